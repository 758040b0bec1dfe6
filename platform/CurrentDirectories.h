// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The current drive and the current directory of each drive, kept as values.
// The process's own working directory is never moved by them: a working
// directory on a disk keeps that disk busy, and the user could not take it out.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/DrivePath.h"

namespace zarp::platform {

class CurrentDirectories {
 public:
  // `start` is a drive path of a directory; its drive becomes the current one.
  explicit CurrentDirectories(const std::string& start);

  // The current directory of the current drive, "C:\" for a root.
  std::string Current() const;
  // The one remembered for a drive; its root until one of it was made current.
  std::string OfDrive(char letter) const;
  // Makes `dir` the current directory of its drive and that drive the current
  // one. A path without a letter is taken as Absolute gives it.
  void Set(const std::string& dir);
  // The absolute drive path of `path`, "." and ".." resolved: a relative one
  // joined to the current directory, a rooted one ("\X") put on the current
  // drive; one with a letter stays on that drive.
  std::string Absolute(const std::string& path) const;

 private:
  DrivePath AbsoluteLocked(const std::string& path) const;
  DrivePath OfDriveLocked(char letter) const;

  mutable std::mutex mutex_;
  char drive_ = 'C';
  std::map<char, DrivePath> dirs_;
};

}  // namespace zarp::platform
