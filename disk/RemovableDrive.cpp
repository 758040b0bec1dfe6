#include "disk/RemovableDrive.h"

#include <cctype>

#include "platform/DrivePath.h"
#include "platform/Platform.h"

namespace zarp {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

bool RemovableDrive(char letter) {
  letter = Upper(letter);
  for (const platform::DriveInfo& d : platform::CurrentPlatform().Drives()) {
    if (d.letter != letter) continue;
    return d.kind == platform::DriveKind::Floppy || d.kind == platform::DriveKind::Removable ||
           d.kind == platform::DriveKind::CdRom;
  }
  return false;
}

char SharedRemovableDrive(const std::string& a, const std::string& b) {
  const char letter = Upper(platform::DriveLetter(a));
  if (letter == 0 || letter != Upper(platform::DriveLetter(b))) return 0;
  return RemovableDrive(letter) ? letter : 0;
}

}  // namespace zarp
