// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "disk/RemovableDrive.h"

#include "platform/DrivePath.h"
#include "platform/Platform.h"

namespace zarp {

// Looks a letter up in the platform's drive list, afresh on each call, and derives from its kind
// whether two paths share a drive with a removable medium.
std::optional<platform::DriveKind> DriveKindOf(char letter) {
  letter = platform::FoldCase(letter);
  for (const platform::DriveInfo& d : platform::CurrentPlatform().Drives()) {
    if (d.letter == letter) return d.kind;
  }
  return std::nullopt;
}

bool RemovableDrive(char letter) {
  const std::optional<platform::DriveKind> kind = DriveKindOf(letter);
  // An empty optional equals no kind, so a letter without a drive yields false.
  return kind == platform::DriveKind::Floppy || kind == platform::DriveKind::Removable ||
         kind == platform::DriveKind::CdRom;
}

char SharedRemovableDrive(const platform::DrivePath& a, const platform::DrivePath& b) {
  const char letter = a.Drive();
  // Two paths that both give 0 would compare equal, so 0 is ruled out first.
  if (letter == 0 || letter != b.Drive()) return 0;
  return RemovableDrive(letter) ? letter : 0;
}

}  // namespace zarp
