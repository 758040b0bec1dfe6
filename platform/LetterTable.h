// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drive letters for the volumes a system lists without letters of its own.
// C: is the system's root, every other volume gets a letter of its own from
// D: on (a floppy drive takes A: or B: first). A volume keeps its letter while
// it stays listed; when it goes away the letter stays listed as not ready
// until a new volume takes it, so a disk swapped for the next one gets the
// same letter: one mounted in the same place or from the same device, and,
// while a job waits for the next disk of that letter, the removable disk the
// job wants (a paste's next piece on it, or a cut's blank disk), whatever
// else arrives.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/RemovableMedia.h"
#include "platform/VolumeTable.h"

namespace zarp::platform {

// One volume as the system lists it, before it has a letter.
struct ListedVolume {
  Volume volume;  // its letter is not looked at
  // The device it is mounted from, as the system numbers it.
  std::string device;
  // Whether that number stands for one drive: numbers the system hands out
  // again to unrelated mounts do not.
  bool deviceIsDrive = true;
};

// What a system tells of its volumes: the part of the drive letters that
// differs from system to system.
class VolumeSource {
 public:
  virtual ~VolumeSource() = default;
  // The volumes other than the root, in the order they were mounted; the
  // root's own facts go into `root`. Nothing when the list cannot be read.
  virtual std::optional<std::vector<ListedVolume>> List(Volume& root) = 0;
  // Where the root is mounted.
  virtual std::string RootMountPoint() = 0;
  // False only when the list has surely not changed since the last call.
  virtual bool MayHaveChanged() { return true; }
  // The size of the plain file `name` in `directory` below a mount point;
  // nothing for no such file, or anything else of the name. Only looked at,
  // never opened.
  virtual std::optional<std::uint64_t> PlainFileSize(const std::string& mountPoint,
                                                     const std::vector<std::string>& directory,
                                                     const std::string& name) = 0;
};

class LetterTable : public VolumeTable {
 public:
  explicit LetterTable(std::unique_ptr<VolumeSource> source);

  // Reads the list afresh, unless the source says it has not changed. When
  // it cannot be read, the letters of the last reading are given again
  // rather than freed.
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
    ListedVolume listed;
    const Volume& volume() const { return listed.volume; }
  };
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
  bool HoldsPiece(const std::string& mountPoint, const std::vector<std::string>& directory, const PieceOnDisk& piece);
  bool HoldsAnyPiece(const std::string& mountPoint, const NextDisk& next);

  std::unique_ptr<VolumeSource> source_;
  int holds_ = 0;
  bool lookedInHold_ = false;
  std::mutex mutex_;
  std::map<char, std::string> held_;    // letter -> key of the volume holding it
  std::map<char, DriveKind> lastKind_;  // what a letter last stood for
  std::set<char> vacant_;               // letters whose volume went away
  std::map<char, Mounted> lastHeld_;    // the volume a letter last stood for
  std::vector<Volume> last_;
  char awaited_ = 0;
  NextDiskSource next_;
};

}  // namespace zarp::platform
