// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// What the native platforms of both systems do alike: the order in which a
// file is searched for, and the length of a UTF-8 character in a name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zarp::platform {

// `name` itself, then `name` in each of `dirs` in turn (empty ones passed
// over): the first path that `isFile` accepts, or nothing.
std::string SearchInOrder(const std::string& name, const std::vector<std::string>& dirs,
                          const std::function<bool(const std::string&)>& isFile);

// The bytes of the UTF-8 character that begins at `i`. A byte that begins no
// well-formed sequence stands for itself, as a file manager shows it.
std::size_t Utf8CharacterAt(const std::string& s, std::size_t i);

// How many of the first `limit` bytes of `name` are whole characters, each
// `characterAt(name, i)` bytes long.
template <class CharacterAt>
std::size_t WholeCharacters(const std::string& name, std::size_t limit, CharacterAt characterAt) {
  const std::size_t end = std::min(limit, name.size());
  std::size_t i = 0;
  while (i < end) {
    const std::size_t n = characterAt(name, i);
    if (i + n > end) break;
    i += n;
  }
  return i;
}

}  // namespace zarp::platform
