// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Disks on the private disk stack that stack.sh starts: ext4 images with
// labels, attached through udisks2 as loop devices that the stack's udev
// marks as a user's disks, as a stick on a plug is; and a work volume for
// the source and the joined file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarp::dtest {

using Bytes = std::vector<std::uint8_t>;

// Why the tests cannot run in this process: it is not inside the stack, or
// the stack does not answer. Nothing when they can.
std::optional<std::string> OutsideTheStack();

// True once `done` holds, within 15 s; `idle` runs between two looks (an
// event loop's turn, say).
bool WaitFor(const std::function<bool()>& done, const std::function<void()>& idle = {});

class Disk {
 public:
  // A fresh image of `bytes` with the label, in the stack's scratch folder.
  Disk(const std::string& label, std::uint64_t bytes);
  ~Disk();
  Disk(const Disk&) = delete;
  Disk& operator=(const Disk&) = delete;

  // Into the drive: the device appears, nobody has mounted it yet.
  void PlugIn();
  // Out of the drive; it must not be mounted any more.
  void Pull();
  // What a desktop does as a stick comes in: udisks2 mounts it.
  void MountAsDesktop();
  // Mounted at `point` by someone other than the disk service.
  void MountByHand(const std::string& point);
  // A plain unmount; a busy disk fails the test with what holds it.
  void Unmount();

  // Where it is mounted in this mount namespace; empty when it is not.
  std::string MountPoint() const;
  // The id of that mount; another one after an unmount and a new mount.
  int MountId() const;
  const std::string& Label() const { return label_; }

 private:
  std::string label_;
  std::string image_;
  std::string device_;  // while plugged in
};

// A tmpfs at /media/zarp-work, where it gets a letter of its own; unmounted
// plainly at the end.
class WorkVolume {
 public:
  WorkVolume();
  ~WorkVolume();
  WorkVolume(const WorkVolume&) = delete;
  WorkVolume& operator=(const WorkVolume&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Room for one "1,44 MB" piece on ext4: a floppy's part in these tests.
inline constexpr std::uint64_t kDiskBytes = 3 * 1024 * 1024;

// What a job on the stack starts from: the work volume with REPORT.TXT, of
// three "1,44 MB" pieces, and an empty OUT beside it for the paste; skipped
// outside the stack.
class DesktopJob : public ::testing::Test {
 protected:
  void SetUp() override;

  std::unique_ptr<WorkVolume> work;
  Bytes source;
};

// The files in a directory, sorted, without the file system's lost+found.
std::vector<std::string> FilesIn(const std::string& dir);

// The user at the prompt for the next disk: the disk in the drive must be
// unmounted already; it is pulled and the next plugged in, and nobody but the
// waiting program mounts it. `idle` as for WaitFor.
void ChangeDisk(Disk& out, Disk& in, const std::function<void()>& idle = {});

}  // namespace zarp::dtest
