// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/NativeShared.h"
#include "platform/Platform.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

// File names come in the system's ANSI code page: one byte a character, two
// for the lead bytes of a double-byte code page, or UTF-8 where the system
// has been set to it.
std::size_t WholeCharacterBytes(const std::string& name, std::size_t limit) {
  const UINT codePage = GetACP();
  if (codePage == CP_UTF8) return WholeCharacters(name, limit, Utf8CharacterAt);
  return WholeCharacters(name, limit, [codePage](const std::string& s, std::size_t i) -> std::size_t {
    return IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  });
}

bool NamesInUtf8() { return GetACP() == CP_UTF8; }

}  // namespace zarp::platform
