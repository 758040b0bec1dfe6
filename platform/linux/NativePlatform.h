// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The platform on this machine's file system, with the drive letters of a
// volume table: the resolver finds a drive path's place, the POSIX file opens
// it, and the directory and drive queries are answered by the class, one
// file per concern (NativeFiles, NativeDirectories, NativeFlush, NativeDrives).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/CurrentDirectories.h"
#include "platform/Platform.h"
#include "platform/VolumeTable.h"
#include "platform/linux/PosixFile.h"
#include "platform/linux/VolumeResolver.h"

namespace zarp::platform {

class NativePlatform : public Platform {
 public:
  // The table must outlive the platform. The process's working directory is
  // read once, here: it is the first current directory, and relative native
  // paths are taken from it.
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
  void HoldDrives(bool on) override;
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
  // The place of `path`, worked out once per hold for a lettered path: the
  // drives stay as they were first looked up until the hold ends.
  VolumeResolver::Resolved Resolve(const std::string& path);
  // What a hold of the drives has learnt of native directories, answers that
  // cannot change while the step that holds them runs: which are
  // directories (heldDirectories_), and which lie on a fixed drive's file
  // system in memory (heldInMemory_). Forgotten when the hold ends.
  bool Held(const std::set<std::string>& facts, const std::string& native);
  void Note(std::set<std::string>& facts, const std::string& native);
  // The space figures of the machine as a held step sees them.
  class HeldFigures;

  VolumeTable& volumes_;
  std::string startNative_;
  CurrentDirectories current_;
  VolumeResolver resolver_;
  std::shared_ptr<ShareTable> shares_;
  std::mutex heldMutex_;
  int holds_ = 0;
  std::map<std::string, VolumeResolver::Resolved> heldResolved_;
  std::set<std::string> heldDirectories_;
  std::set<std::string> heldInMemory_;
};

}  // namespace zarp::platform
