// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/win32/LogicalDrives.h"

#include "platform/DrivePath.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

namespace {

// Lists the system's drive letters as volumes. Snapshot walks the bits of the drive mask, takes
// each kind from the drive type through KindOf, and lets NoMedium decide whether a failed volume
// query means the drive is not ready.
DriveKind KindOf(UINT type, char letter) {
  switch (type) {
    case DRIVE_REMOVABLE:
      return letter <= 'B' ? DriveKind::Floppy : DriveKind::Removable;
    case DRIVE_REMOTE:
      return DriveKind::Remote;
    case DRIVE_CDROM:
      return DriveKind::CdRom;
    case DRIVE_RAMDISK:
      return DriveKind::RamDisk;
    default:
      return DriveKind::Fixed;
  }
}

// The errors of a drive that has no usable medium, as opposed to one that
// only keeps its volume information to itself.
bool NoMedium(DWORD e) {
  return e == ERROR_NOT_READY || e == ERROR_NO_MEDIA_IN_DRIVE || e == ERROR_UNRECOGNIZED_VOLUME ||
         e == ERROR_UNRECOGNIZED_MEDIA || e == ERROR_DEV_NOT_EXIST;
}

}  // namespace

bool DriveLetterExists(char letter) {
  // The range check also keeps the shift valid; 'C' tests bit 2.
  if (letter < 'A' || letter > 'Z') return false;
  return (GetLogicalDrives() >> (letter - 'A')) & 1u;
}

// The inner call returns the mode in force while setting 0, so the outer one adds its flags to
// those already set.
void FailCriticalErrors() { SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

std::vector<Volume> LogicalDrives::Snapshot() {
  std::vector<Volume> out;
  const DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!((mask >> i) & 1u)) continue;
    const char letter = static_cast<char>('A' + i);
    const std::string root = DriveRoot(letter);
    const UINT type = GetDriveTypeA(root.c_str());
    // The letter is in the mask but has no usable root, so it is left out.
    if (type == DRIVE_NO_ROOT_DIR) continue;
    Volume v;
    v.letter = letter;
    v.mountPoint = root;
    v.kind = KindOf(type, letter);
    char label[MAX_PATH + 1] = {};
    DWORD flags = 0;
    if (GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, &flags, nullptr, 0)) {
      v.label = label;
      v.readOnly = (flags & FILE_READ_ONLY_VOLUME) != 0;
    } else {
      // Any other error leaves the drive ready, only without a label.
      v.ready = !NoMedium(GetLastError());
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace zarp::platform
