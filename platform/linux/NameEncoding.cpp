// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/NativeShared.h"
#include "platform/Platform.h"

namespace zarp::platform {

std::size_t WholeCharacterBytes(const std::string& name, std::size_t limit) {
  return WholeCharacters(name, limit, Utf8CharacterAt);
}

bool NamesInUtf8() { return true; }

}  // namespace zarp::platform
