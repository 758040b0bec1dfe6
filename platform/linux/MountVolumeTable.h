// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The drive letters of this machine: C: is the root file system, every other
// volume a user would see as a disk gets a letter of its own from D: on (a
// floppy drive takes A: or B: first). A volume keeps its letter while it stays
// mounted; when it goes away the letter stays listed as not ready until a new
// volume takes it, so a disk swapped for the next one gets the same letter:
// one mounted in the same place or from the same device, and, while a job
// waits for the next disk of that letter, the removable disk the job wants
// (a paste's next piece on it, or a cut's blank disk), whatever else arrives.
// A mount hidden by a later one gets no letter, and a volume mounted twice
// gets one, at its first mount point.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/RemovableMedia.h"
#include "platform/VolumeTable.h"

namespace zarp::platform {

// What can be learnt cheaply about the device behind a mount.
struct DeviceFacts {
  std::string label;
  bool removable = false;
};

class MountVolumeTable : public VolumeTable {
 public:
  // The mount table in the format of /proc/self/mountinfo; nothing when it
  // cannot be read.
  using MountInfoSource = std::function<std::optional<std::string>()>;
  // Facts about a mount's source ("/dev/sdb1") and device number.
  using DeviceProbe = std::function<DeviceFacts(const std::string& source, unsigned major, unsigned minor)>;

  // This machine's mount table and devices.
  MountVolumeTable();
  // A given mount table (tests); without a probe no device has a label and
  // none is removable.
  explicit MountVolumeTable(MountInfoSource source, DeviceProbe probe = {});

  // Reads the mount table afresh; this machine's table only when the kernel
  // reports a mount or unmount since the last reading. When it cannot be
  // read, the letters of the last reading are given again rather than freed.
  std::vector<Volume> Snapshot() override;
  void Hold(bool on) override;
  bool Holds() const override { return true; }

  // A job waits for the next disk of `letter` (0: no job waits). A new stick
  // is a new device with a mount point of its own; while the letter is
  // vacant, the first removable disk that appears takes it, whoever mounted
  // it.
  void AwaitDisk(char letter);
  // The same, with what the job wants of that disk, asked at each reading: a
  // removable disk that arrives holding a paste's next piece takes the letter
  // even from one that took it without holding the piece; a disk that holds
  // pieces a cut wrote earlier never takes it.
  void AwaitDisk(NextDiskSource next);

 private:
  struct Mounted {
    std::string key;  // mount point and device: one mounting of one volume
    Volume volume;
  };
  std::optional<std::vector<Mounted>> ReadMounts(Volume& root);
  // A letter not held by any volume; never `reserved`.
  char FreeLetter(DriveKind kind, char reserved) const;
  // A vacant letter other than `reserved` whose last volume sat in the same
  // drive as `m`: at the same mount point, or on the same device; 0 when
  // there is none.
  char LetterOfSameDrive(const Mounted& m, char reserved) const;
  // Which of the volumes new at this reading takes the letter the job waits
  // for; the one holding it may have to give it back. Nothing when none.
  const Mounted* TakerOfAwaitedLetter(const std::vector<const Mounted*>& arrived, const std::vector<Mounted>& mounts,
                                      const NextDisk& next);

  int holds_ = 0;
  bool lookedInHold_ = false;
  MountInfoSource source_;
  DeviceProbe probe_;
  // True when the table may have changed since the last call; none means
  // every snapshot reads the table.
  std::function<bool()> changed_;
  std::mutex mutex_;
  std::map<char, std::string> held_;    // letter -> key of the volume holding it
  std::map<char, DriveKind> lastKind_;  // what a letter last stood for
  std::set<char> vacant_;               // letters whose volume went away
  std::map<char, Mounted> lastHeld_;    // the volume a letter last stood for
  std::vector<Volume> last_;
  char awaited_ = 0;
  NextDiskSource next_;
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
