// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The disks of removable drives as the desktop handles them: a disk the job
// is done with is taken out of use so that it can simply be pulled, and a
// disk put in while the job waits is made ready under the drive's letter.
// Where the machine has no such service, every operation does nothing and
// the job goes on as the user changes the disks by hand.
#pragma once

#include <string>

namespace zarp::platform {

class RemovableMedia {
 public:
  virtual ~RemovableMedia() = default;

  // Unmounts the disk that holds the drive path `path` and, where its drive
  // can do it, ejects it or powers the drive off. Only a disk of a removable
  // drive that the disk service manages is touched; a refusal (the disk is
  // busy, the user may not, the service is not there) is no failure. True
  // when the disk can be pulled now.
  virtual bool Release(const std::string& path) = 0;

  // A job goes disk by disk in the drive of `letter` from now until
  // EndWaiting: a removable disk that arrives while that letter is vacant
  // takes it, and a file system that arrives on a removable drive without
  // being mounted within a moment is mounted.
  virtual void BeginWaiting(char letter) = 0;
  virtual void EndWaiting() = 0;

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
  bool Release(const std::string&) override { return false; }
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

// Waits for the disks of one job: BeginWaiting on making, EndWaiting on
// leaving, also when an error leaves the scope.
class MediaWait {
 public:
  MediaWait(RemovableMedia& media, char letter) : media_(media) { media_.BeginWaiting(letter); }
  ~MediaWait() { media_.EndWaiting(); }
  MediaWait(const MediaWait&) = delete;
  MediaWait& operator=(const MediaWait&) = delete;

 private:
  RemovableMedia& media_;
};

}  // namespace zarp::platform
