// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The disks of removable drives as the desktop handles them: a disk the job
// is done with is taken out of use so that it can simply be pulled, and a
// disk put in while the job waits is made ready under the drive's letter.
// Where the machine has no such service, every operation does nothing and
// the job goes on as the user changes the disks by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zarp::platform {

// A piece as a disk holds it: a plain file of this name in the job's
// directory, of a size within the bounds.
struct PieceOnDisk {
  std::string name;
  std::uint64_t minBytes = 0;
  std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max();
};

// What a job that waits in the drive of its letter wants of the next disk
// put in there. A paste wants the disk that holds its next piece; a cut
// wants a blank disk, which holds none of the pieces already written: a disk
// from earlier in the job that comes back is not the next one.
struct NextDisk {
  char letter = 0;                          // upper case; 0 when no job waits
  std::vector<std::string> directory;       // the job's directory below the drive's root
  std::optional<PieceOnDisk> holding;       // a paste: the piece the next disk holds
  std::vector<PieceOnDisk> alreadyWritten;  // a cut: the pieces on earlier disks
};
// Asked afresh whenever the drives are read while the job waits, since the
// job moves on from disk to disk.
using NextDiskSource = std::function<NextDisk()>;

// What a release of a disk waits for while the disk service works on it.
enum class ReleaseStep { Unmount, Eject };
// Called about every tenth of a second while a release waits for the
// service, so that the caller can keep its windows alive and say why.
using ReleaseWaiting = std::function<void(ReleaseStep)>;

class RemovableMedia {
 public:
  virtual ~RemovableMedia() = default;

  // Unmounts the disk that holds the drive path `path` and, where its drive
  // can do it, ejects it or powers the drive off. Only a disk of a removable
  // drive that the disk service manages is touched; a refusal (the disk is
  // busy, the user may not, the service is not there) is no failure. True
  // when the disk can be pulled now. `whileWaiting`, where given, runs again
  // and again while the service has not answered yet.
  virtual bool Release(const std::string& path, const ReleaseWaiting& whileWaiting) = 0;

  // A job goes disk by disk in the drive of `letter` from now until
  // EndWaiting: a removable disk that arrives while that letter is vacant
  // takes it, and a file system that arrives on a removable drive without
  // being mounted within a moment is mounted.
  virtual void BeginWaiting(char letter) = 0;
  virtual void EndWaiting() = 0;
  // What the job waiting since BeginWaiting wants of its next disk; without
  // it any removable disk is the next one.
  virtual void DescribeNextDisk(NextDiskSource next) { (void)next; }

  // Texts for the status line that arose while the job waited (a disk the
  // service refused to mount), each given once.
  virtual std::vector<std::string> TakeNotices() { return {}; }

  // What a waiting event loop watches for Poll: a descriptor that becomes
  // readable when the service has news (-1 for none), and the milliseconds
  // after which Poll is due even without news (-1 for never).
  virtual int Descriptor() = 0;
  virtual int TimeoutMs() = 0;
  // Takes in the news and mounts what has waited long enough; returns soon.
  virtual void Poll() = 0;
};

// A machine without a disk service: nothing is released or mounted.
class NoRemovableMedia : public RemovableMedia {
 public:
  bool Release(const std::string&, const ReleaseWaiting&) override { return false; }
  void BeginWaiting(char) override {}
  void EndWaiting() override {}
  int Descriptor() override { return -1; }
  int TimeoutMs() override { return -1; }
  void Poll() override {}
};

// The media the job logic and the waits use. Defaults to the machine's.
RemovableMedia& CurrentRemovableMedia();

// The media of this machine, made on first use; each operating system has
// its own.
RemovableMedia& MachineRemovableMedia();

// Makes `m` the current media for the lifetime of the object (tests).
class ScopedRemovableMedia {
 public:
  explicit ScopedRemovableMedia(RemovableMedia& m);
  ~ScopedRemovableMedia();
  ScopedRemovableMedia(const ScopedRemovableMedia&) = delete;
  ScopedRemovableMedia& operator=(const ScopedRemovableMedia&) = delete;

 private:
  RemovableMedia* previous_;
};

// Which volume stands behind the letter a job waits on, so that the user is
// told when the letter goes to another disk: a stick plugged in for another
// reason must show before the job writes to it.
class LetterWatch {
 public:
  // Remembers what the letter stands for now.
  explicit LetterWatch(char letter);
  // What the letter stands for now, when that is a ready volume other than
  // the one it last stood for, told by its name and mount point; a disk of
  // the same name at the same place is the same to the user. Nothing
  // otherwise.
  struct Holder {
    std::string name;
    std::string mountPoint;
  };
  std::optional<Holder> Changed();
  char Letter() const { return letter_; }

 private:
  std::optional<Holder> Look() const;

  char letter_;
  std::optional<Holder> last_;
};

// Waits for the disks of one job: BeginWaiting on making, EndWaiting on
// leaving, also when an error leaves the scope.
class MediaWait {
 public:
  MediaWait(RemovableMedia& media, char letter, NextDiskSource next = {}) : media_(media) {
    media_.BeginWaiting(letter);
    if (next) media_.DescribeNextDisk(std::move(next));
  }
  ~MediaWait() { media_.EndWaiting(); }
  MediaWait(const MediaWait&) = delete;
  MediaWait& operator=(const MediaWait&) = delete;

 private:
  RemovableMedia& media_;
};

}  // namespace zarp::platform
