// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Directories, file systems and their room, as stat and statfs tell them.
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include "platform/VolumeSpace.h"

namespace zarp::platform {

namespace {

class StatFigures : public FileSystemFigures {
 public:
  bool IsDirectory(const std::string& native) override {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  bool SameFileSystem(const std::string& nativeA, const std::string& nativeB) override {
    struct stat a {};
    struct stat b {};
    return ::stat(nativeA.c_str(), &a) == 0 && ::stat(nativeB.c_str(), &b) == 0 && a.st_dev == b.st_dev;
  }

  std::optional<RawSpace> Measure(const std::string& nativeDir) override {
    // statfs rather than statvfs: the same figures, and the file system's type.
    struct statfs fs {};
    if (::statfs(nativeDir.c_str(), &fs) != 0) return std::nullopt;
    RawSpace raw;
    raw.clusterBytes = static_cast<std::uint64_t>(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize);
    raw.freeClusters = static_cast<std::uint64_t>(fs.f_bavail);
    const auto type = static_cast<unsigned long>(fs.f_type);
    raw.inMemory = type == TMPFS_MAGIC || type == RAMFS_MAGIC;
    return raw;
  }
};

}  // namespace

FileSystemFigures& MachineFileSystemFigures() {
  static StatFigures figures;
  return figures;
}

}  // namespace zarp::platform
