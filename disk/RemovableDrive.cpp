// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "disk/RemovableDrive.h"

#include <cctype>

#include "platform/DrivePath.h"
#include "platform/Platform.h"

namespace zarp {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::optional<platform::DriveKind> DriveKindOf(char letter) {
  letter = Upper(letter);
  for (const platform::DriveInfo& d : platform::CurrentPlatform().Drives()) {
    if (d.letter == letter) return d.kind;
  }
  return std::nullopt;
}

bool RemovableDrive(char letter) {
  const std::optional<platform::DriveKind> kind = DriveKindOf(letter);
  return kind == platform::DriveKind::Floppy || kind == platform::DriveKind::Removable ||
         kind == platform::DriveKind::CdRom;
}

char SharedRemovableDrive(const std::string& a, const std::string& b) {
  const char letter = Upper(platform::DriveLetter(a));
  if (letter == 0 || letter != Upper(platform::DriveLetter(b))) return 0;
  return RemovableDrive(letter) ? letter : 0;
}

}  // namespace zarp
