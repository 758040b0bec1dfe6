// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The platform's drives: the list the user picks from and the space on them.
#include "platform/linux/NativePlatform.h"

#include <utility>

#include "platform/IoError.h"
#include "platform/VolumeSpace.h"

namespace zarp::platform {

// What a user calls a volume: its label, or the folder its mount point is
// (the root file system's is "/").
std::vector<DriveInfo> NativePlatform::Drives() { return DrivesOf(volumes_.Snapshot(), VolumeNaming{}); }

// The machine's figures, with what a held step already knows: a directory
// found is not looked up again, and a fixed drive's file system in memory is
// noted, so that its flushes are left out until the hold ends. Only a fixed
// drive's: a disk that is taken out has its flushes whatever it seems to be.
class NativePlatform::HeldFigures : public FileSystemFigures {
 public:
  HeldFigures(NativePlatform& platform, const DriveKind& kind) : platform_(platform), kind_(kind) {}

  bool IsDirectory(const std::string& native) override {
    return platform_.Held(platform_.heldDirectories_, native) || machine_.IsDirectory(native);
  }

  bool SameFileSystem(const std::string& nativeA, const std::string& nativeB) override {
    return machine_.SameFileSystem(nativeA, nativeB);
  }

  std::optional<RawSpace> Measure(const std::string& nativeDir) override {
    std::optional<RawSpace> raw = machine_.Measure(nativeDir);
    if (raw && raw->inMemory && kind_ == DriveKind::Fixed) platform_.Note(platform_.heldInMemory_, nativeDir);
    return raw;
  }

 private:
  NativePlatform& platform_;
  const DriveKind& kind_;  // the kind of the volume of the place last looked up
  FileSystemFigures& machine_ = MachineFileSystemFigures();
};

std::optional<SpaceInfo> NativePlatform::QuerySpace(const std::string& path) {
  DriveKind kind = DriveKind::Fixed;
  const PlaceFinder place = [this, &kind](const std::string& at) -> std::optional<SpacePlace> {
    try {
      VolumeResolver::Resolved r = Resolve(at);
      kind = r.volume.kind;
      return SpacePlace{std::move(r.native), std::move(r.volume)};
    } catch (const IoError&) {
      return std::nullopt;
    }
  };
  HeldFigures figures(*this, kind);
  return QuerySpaceOf(current_.Absolute(path), place, figures);
}

}  // namespace zarp::platform
