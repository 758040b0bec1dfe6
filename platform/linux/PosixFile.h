// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Plain files on this machine behind the File interface. Every open lets other
// opens read the file but not write it: a table of the open handles keeps the
// rule within one platform, a lock on the open file description extends it to
// other programs that lock.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/File.h"

namespace zarp::platform {

// Share bookkeeping of the open handles, keyed by device and inode.
struct ShareTable {
  struct Counts {
    int readers = 0;
    int writers = 0;
  };
  std::mutex mutex;
  std::map<std::pair<dev_t, ino_t>, Counts> open;
};

// The identity of a file as stat gives it.
FileIdentity IdentityFromStat(const struct stat& st);

// The directory part of a native path, for a file beside it.
std::string NativeDirectoryOf(const std::string& native);

// Opens the native file `native` for the drive path `path`, which the handle
// keeps and every error names; a file that OpenMode::Create makes gets the
// permissions that Platform::Open gives it for `permissions`. A file on a
// file system in memory has nothing to flush: `flushes` false makes its
// Flush return at once. Throws IoError.
std::unique_ptr<File> OpenPosixFile(const std::string& native, const std::string& path, OpenMode mode,
                                    std::uint32_t permissions, const std::shared_ptr<ShareTable>& shares,
                                    bool flushes = true);

}  // namespace zarp::platform
