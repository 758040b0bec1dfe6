// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Free space and cluster size of the place a drive path names, worked out
// alike on every system from the few figures each system's file systems give.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/VolumeTable.h"

namespace zarp::platform {

// What a file system tells of its room: its clusters (blocks) and how many
// are free to the user; and where the system also gives them, the bytes free
// to the user as one figure, which no cluster count limits.
struct RawSpace {
  std::uint64_t clusterBytes = 0;
  std::uint64_t freeClusters = 0;
  std::optional<std::uint64_t> availableBytes;
  // A file system in memory: flushing its files puts nothing on a medium.
  bool inMemory = false;
};

// What each system answers about its native paths, and nothing more.
class FileSystemFigures {
 public:
  virtual ~FileSystemFigures() = default;
  virtual bool IsDirectory(const std::string& native) = 0;
  // Whether two existing native places lie on one file system.
  virtual bool SameFileSystem(const std::string& nativeA, const std::string& nativeB) = 0;
  // The figures of the file system that holds a native directory; nothing
  // when the system cannot tell.
  virtual std::optional<RawSpace> Measure(const std::string& nativeDir) = 0;
};

// The figures of a file system as the job reckons with them: the free bytes
// are the clusters' (never wrapped past the top of the range), or past 2 GB,
// where a cluster count may stop short, the system's own bytes figure.
SpaceInfo SpaceFrom(const RawSpace& raw);

// Where a drive path lies: its native place, and the lettered volume it lies
// on with any figures a test's table gives in place of the file system's.
struct SpacePlace {
  std::string native;
  std::optional<Volume> volume;
};
// The place of an absolute drive path; nothing for a drive without a ready
// volume.
using PlaceFinder = std::function<std::optional<SpacePlace>(const std::string& drivePath)>;

// Platform::QuerySpace of an absolute drive path: the figures of the file
// system that holds its nearest directory that exists, whatever letter shows
// it ("C:" alone measures the drive's root). A volume's substitute figures
// stand for its own file system only, not for one mounted in a folder of it.
std::optional<SpaceInfo> QuerySpaceOf(const std::string& absolutePath, const PlaceFinder& place,
                                      FileSystemFigures& figures);

// This system's answers, one per system (linux/, win32/).
FileSystemFigures& MachineFileSystemFigures();

}  // namespace zarp::platform
