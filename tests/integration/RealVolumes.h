// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Real volumes for the tests: tmpfs mounts and ext2 images on loop devices,
// mounted under a fresh directory below /mnt so that the machine's mount table
// gives them drive letters. Everything mounted is unmounted again by the
// destructors, also when a test fails. Every unmount is a plain one, as a
// user's desktop makes it: a busy disk fails the test with what holds it, and
// only then is it detached lazily.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/integration/NativeFiles.h"

namespace zarp::itest {

// Why real mounts cannot be made here (not root, mounting refused, no loop
// devices, no mkfs.ext2), or nothing when they can. Asked once per process.
std::optional<std::string> MountingRefused();

// Moves the process into a mount namespace of its own, so that mounts of
// other programs cannot move the letters under a test and nothing a test
// mounts is seen outside (or outlives the process). Best effort.
void PrivateMountNamespace();

// A fresh directory below `parent`, removed with everything left in it. What
// is mounted below /mnt gets a letter; below /media too, as a removable disk
// that a desktop mounts; below /tmp a tmpfs gets none.
class MountBase {
 public:
  explicit MountBase(const std::string& parent = "/mnt");
  ~MountBase();
  MountBase(const MountBase&) = delete;
  MountBase& operator=(const MountBase&) = delete;

  // A new empty directory below the base.
  std::string Dir(const std::string& name);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// An ext2 file system image with 1024-byte blocks, kept in a file while it is
// not mounted, as a disk keeps its files while it is out of the drive.
struct DiskImage {
  std::string file;
};
DiskImage MakeExt2Image(const std::string& file, std::uint64_t bytes, const std::string& label = "ZARPDISK");

// One mounted volume at a mount point; unmounted by the destructor.
class Mount {
 public:
  Mount() = default;
  ~Mount();
  Mount(Mount&& other) noexcept;
  Mount& operator=(Mount&& other) noexcept;
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

  static Mount Tmpfs(const std::string& point, std::uint64_t bytes);
  static Mount Ext2(const DiskImage& image, const std::string& point, bool readOnly = false);
  // The directory `from` mounted again at `point` (a bind mount).
  static Mount Bind(const std::string& from, const std::string& point);

  void Remount(bool readOnly);
  // Unmounts now; the mount point stays, empty. A busy volume fails the test.
  void Unmount();
  bool Mounted() const { return !point_.empty(); }

 private:
  std::string point_;
};

}  // namespace zarp::itest
