// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/NativeShared.h"

#include "platform/DrivePath.h"

namespace zarp::platform {

// Picks the first accepted path, giving an empty string when none is, and separately measures
// UTF-8 characters by lead byte.
std::string SearchInOrder(const std::string& name, const std::vector<std::string>& dirs,
                          const std::function<bool(const std::string&)>& isFile) {
  if (isFile(name)) return name;
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    const std::string candidate = JoinDrivePath(dir, name);
    if (isFile(candidate)) return candidate;
  }
  return {};
}

std::size_t Utf8CharacterAt(const std::string& s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  // C0, C1 and F5 upwards never begin valid UTF-8, so they keep length 1.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
  }
  // A sequence cut short counts as one byte: E2 82 at the end of the name gives 1, not 3.
  for (std::size_t k = 1; k < n; ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace zarp::platform
