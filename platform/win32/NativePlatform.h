// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The platform on this machine's drives: drive paths are native paths, files
// are opened with CreateFileA, drives and space come from the system. Given a
// table of substitutes, its letters stand for directories instead (tests).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/CurrentDirectories.h"
#include "platform/Platform.h"
#include "platform/VolumeTable.h"
#include "platform/win32/DriveMapping.h"
#include "platform/win32/LogicalDrives.h"
#include "platform/win32/VolumeFlush.h"

namespace zarp::platform {

class NativePlatform : public Platform {
 public:
  // The machine's drives. The process's working directory is read once,
  // here: it is the first current directory, and relative native paths are
  // taken from it.
  NativePlatform();
  // The letters of `volumes`, each standing for its volume's directory, with
  // its figures where the table gives them; the table must outlive the platform.
  explicit NativePlatform(VolumeTable& volumes);
  ~NativePlatform() override;

  using Platform::Open;
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode, std::uint32_t permissions) override;
  int ProbeOpen(const std::string& path) override;
  std::unique_ptr<KernelBuffer> MakeKernelBuffer(int32_t capacity) override;
  bool DirectoryExists(const std::string& path) override;
  void CreateDirectory(const std::string& path) override;
  void SyncDirectory(const std::string& path) override;
  std::unique_ptr<VolumeFlush> PrepareVolumeFlush(const std::string& dir) override;
  FileIdentity IdentityOf(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  bool NameInUse(const std::string& path) override;
  std::string FileSearch(const std::string& name, const std::vector<std::string>& dirs, OpenMode mode) override;
  std::vector<DirEntry> ListDirectory(const std::string& path) override;
  bool SameFile(const std::string& pathA, const std::string& pathB) override;
  std::optional<std::size_t> NameLimit(const std::string& directory) override;

  std::vector<DriveInfo> Drives() override;
  std::optional<SpaceInfo> QuerySpace(const std::string& path) override;

  std::string CurrentDirectory() override;
  void SetCurrentDirectory(const std::string& path) override;
  std::string DriveDirectory(char letter) override;

  std::string ToNative(const std::string& path) override;
  std::optional<std::string> FromNative(const std::string& nativePath) override;
  std::optional<std::string> FromNativeFollowingLinks(const std::string& nativePath, bool keepName) override;
  bool NativeExists(const std::string& nativePath) override;

 private:
  std::string AbsoluteNative(const std::string& nativePath) const;

  LogicalDrives machine_;
  VolumeTable& volumes_;
  std::string startNative_;
  CurrentDirectories current_;
  DriveMapping mapping_;
  WrittenFilesRegistry written_;
};

}  // namespace zarp::platform
