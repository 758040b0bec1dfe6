// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The volumes of this machine's mount table: C: is the root file system, every
// other volume a user would see as a disk gets a letter (LetterTable keeps
// the rules of the letters).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/LetterTable.h"

namespace zarp::platform {

// What can be learnt cheaply about the device behind a mount.
struct DeviceFacts {
  std::string label;
  bool removable = false;
};

// The letters of this machine's mount table. A mount hidden by a later one
// gets no letter, and a volume mounted twice gets one, at its first mount
// point.
class MountVolumeTable : public LetterTable {
 public:
  // The mount table in the format of /proc/self/mountinfo; nothing when it
  // cannot be read.
  using MountInfoSource = std::function<std::optional<std::string>()>;
  // Facts about a mount's source ("/dev/sdb1") and device number.
  using DeviceProbe = std::function<DeviceFacts(const std::string& source, unsigned major, unsigned minor)>;

  // This machine's mount table and devices, read afresh only when the
  // kernel reports a mount or unmount since the last reading.
  MountVolumeTable();
  // A given mount table (tests), read at every snapshot; without a probe no
  // device has a label and none is removable.
  explicit MountVolumeTable(MountInfoSource source, DeviceProbe probe = {});
};

// The table of this machine's mount table, made on first use.
MountVolumeTable& MachineVolumeTable();

// A watch on this process's mount table: each call says whether a mount or an
// unmount happened since the last call (always true when it cannot tell).
std::function<bool()> WatchMountTable();
// The text of /proc/self/mountinfo.
std::optional<std::string> ReadProcMountInfo();
// Label read from the disk itself (libblkid), else from /dev/disk/by-label;
// removable flag from /sys/dev/block; an image attached to a loop device
// counts as removable.
DeviceFacts ProbeDevice(const std::string& source, unsigned major, unsigned minor);
// The label of the file system on a device or in an image file, as its
// superblock holds it; empty when it has none or cannot be read.
std::string LabelOnDisk(const std::string& device);

}  // namespace zarp::platform
