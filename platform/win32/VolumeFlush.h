// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Putting what was written on a volume on its medium, as far as a user's
// rights let a program ask for it: file by file, and the directories that
// name them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace zarp::platform {

// Puts a directory's entries on the medium, as far as the file system lets
// a program ask for it. `path` is the drive path errors name.
void FlushDirectory(const std::string& native, const std::string& path);

struct WrittenFiles;

// The files written through one platform, for the volume flushes made since.
class WrittenFilesRegistry {
 public:
  // A flush of the volume with serial number `volume`; `path` is the drive
  // path errors name. It answers for every file written there from now on.
  std::unique_ptr<VolumeFlush> PrepareFlush(std::uint64_t volume, const std::string& path);
  // Tells every flush made for the file's volume of a file written.
  void Written(const std::string& native, std::uint64_t volume);
  // A flush reaches a written file under the name it has now.
  void Renamed(const std::string& from, const std::string& to);

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<WrittenFiles>> flushes_;
};

}  // namespace zarp::platform
