// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// What the test support asks of this system directly.
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/linux/MountVolumeTable.h"
#include "tests/support/Volumes.h"

namespace zarp::test {

std::error_code ResizeFile(const std::string& native, std::uint64_t size) {
  if (::truncate(native.c_str(), static_cast<off_t>(size)) != 0) return {errno, std::generic_category()};
  return {};
}

int OpenDescriptorCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] != '.') ++n;
    }
    ::closedir(d);
    --n;  // the directory stream itself
  }
  return n;
}

std::unique_ptr<platform::VolumeTable> MachineDrives() { return std::make_unique<platform::MountVolumeTable>(); }

}  // namespace zarp::test
