// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Directories, volumes and their room, as the system's volume calls tell them.
#include <tuple>

#include "platform/VolumeSpace.h"
#include "platform/win32/FileLook.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

namespace {

class VolumeFigures : public FileSystemFigures {
 public:
  bool IsDirectory(const std::string& native) override { return IsDirectoryAt(native); }

  bool SameFileSystem(const std::string& nativeA, const std::string& nativeB) override {
    // The first part of each file id decides. A path whose id cannot be had makes the answer
    // false, even when both paths are the same.
    const auto a = FileId(nativeA);
    const auto b = a ? FileId(nativeB) : std::nullopt;
    return a && b && std::get<0>(*a) == std::get<0>(*b);
  }

  std::optional<RawSpace> Measure(const std::string& nativeDir) override {
    char root[MAX_PATH + 1];
    // GetDiskFreeSpaceA wants a volume's root, which for a volume mounted in a folder is that
    // folder and not the drive letter.
    if (!GetVolumePathNameA(nativeDir.c_str(), root, sizeof root)) return std::nullopt;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return std::nullopt;
    RawSpace raw;
    // Widened before multiplying, so the product is taken in 64 bits: 8 sectors of 512 bytes give
    // 4096.
    raw.clusterBytes = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    raw.freeClusters = freeClusters;
    ULARGE_INTEGER available;
    // Counts what this user may still take, quotas included; if the call fails, the cluster
    // figures are returned all the same.
    if (GetDiskFreeSpaceExA(nativeDir.c_str(), &available, nullptr, nullptr)) raw.availableBytes = available.QuadPart;
    return raw;
  }
};

}  // namespace

FileSystemFigures& MachineFileSystemFigures() {
  static VolumeFigures figures;
  return figures;
}

}  // namespace zarp::platform
