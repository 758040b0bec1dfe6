// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Injected I/O failures: a platform that fails with a chosen code at a chosen
// path and operation, and otherwise does what the platform below it does.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace zarp::test {

enum class FileOp {
  OpenRead,
  OpenWrite,
  Create,
  Read,
  Write,
  ReadByte,
  WriteByte,
  Seek,
  Size,
  Flush,  // also the sync of a directory and the flush of a volume, at the directory's path
  Close,
  CreateDirectory,
  SameFile,  // at either of the two paths
  PrepareFlush,  // the directory held for a later flush of its volume
  // The system refuses to move a block inside itself (ReadInto of the file
  // read, WriteFrom of the file written); the code is not used. Read and
  // Write faults apply to those moves as to plain reads and writes.
  KernelRead,
  KernelWrite,
  FlushData,  // the write-out of the blocks written so far
  Rename,     // at the new name
};

struct Fault {
  FileOp op = FileOp::Read;
  std::string path;   // drive path; empty matches every path. The letter's case is ignored.
  int code = 0;       // IoError code to throw; 0 with shortBy > 0 makes a short read or write
  int skip = 0;       // matching calls to let through first
  int32_t shortBy = 0;  // for Read and Write: move this many bytes fewer, without an error
  int times = 1;      // how many calls fail after the skipped ones; -1 for all, 0 for none
};

class FaultInjector {
 public:
  void Add(const Fault& f);
  void Clear();
  // The fault that applies to this call, if any; consumes it.
  std::optional<Fault> Hit(FileOp op, const std::string& path);
  std::optional<Fault> Hit(FileOp op, std::initializer_list<std::string> paths);
  // How many faults were triggered so far.
  int Triggered() const;
  // Sees every call that faults may meet, with its first path, in order;
  // set while no call runs.
  std::function<void(FileOp, const std::string&)> watch;

 private:
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  int triggered_ = 0;
};

// Both must outlive the platform and every file it opens.
class FaultyPlatform : public platform::Platform {
 public:
  FaultyPlatform(platform::Platform& inner, FaultInjector& faults);

  using platform::Platform::Open;
  std::unique_ptr<platform::File> Open(const std::string& path, platform::OpenMode mode,
                                       std::uint32_t permissions) override;
  // OpenRead faults apply: the probe gives their code.
  int ProbeOpen(const std::string& path) override;
  std::unique_ptr<platform::KernelBuffer> MakeKernelBuffer(int32_t capacity) override;
  bool DirectoryExists(const std::string& path) override;
  void CreateDirectory(const std::string& path) override;
  void SyncDirectory(const std::string& path) override;
  // Flush faults at the directory's path apply to the volume's flush.
  std::unique_ptr<platform::VolumeFlush> PrepareVolumeFlush(const std::string& dir) override;
  platform::FileIdentity IdentityOf(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  bool NameInUse(const std::string& path) override;
  std::string FileSearch(const std::string& name, const std::vector<std::string>& dirs,
                         platform::OpenMode mode) override;
  std::vector<platform::DirEntry> ListDirectory(const std::string& path) override;
  bool SameFile(const std::string& pathA, const std::string& pathB) override;
  std::optional<std::size_t> NameLimit(const std::string& directory) override;

  std::vector<platform::DriveInfo> Drives() override;
  void HoldDrives(bool on) override { inner_.HoldDrives(on); }
  std::optional<platform::SpaceInfo> QuerySpace(const std::string& path) override;

  std::string CurrentDirectory() override;
  void SetCurrentDirectory(const std::string& path) override;
  std::string DriveDirectory(char letter) override;

  std::string ToNative(const std::string& path) override;
  std::optional<std::string> FromNative(const std::string& nativePath) override;
  std::optional<std::string> FromNativeFollowingLinks(const std::string& nativePath, bool keepName) override;
  bool NativeExists(const std::string& nativePath) override;

 private:
  platform::Platform& inner_;
  FaultInjector& faults_;
};

}  // namespace zarp::test
