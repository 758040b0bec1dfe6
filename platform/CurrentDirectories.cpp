// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/CurrentDirectories.h"

#include <optional>
#include <string_view>

namespace zarp::platform {

CurrentDirectories::CurrentDirectories(const std::string& start) {
  const std::optional<DrivePath> dp = DrivePath::Parse(start);
  if (!dp) return;
  drive_ = dp->Drive();
  dirs_[drive_] = dp->WithUpperLetter();
}

std::string CurrentDirectories::Current() const {
  std::lock_guard lock(mutex_);
  return OfDriveLocked(drive_).Text();
}

std::string CurrentDirectories::OfDrive(char letter) const {
  std::lock_guard lock(mutex_);
  return OfDriveLocked(FoldCase(letter)).Text();
}

DrivePath CurrentDirectories::OfDriveLocked(char letter) const {
  const auto it = dirs_.find(letter);
  return it != dirs_.end() ? it->second : DrivePath(letter);
}

void CurrentDirectories::Set(const std::string& dir) {
  std::lock_guard lock(mutex_);
  const DrivePath dp = AbsoluteLocked(dir);
  drive_ = dp.Drive();
  dirs_[drive_] = dp;
}

std::string CurrentDirectories::Absolute(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return AbsoluteLocked(path).Text();
}

DrivePath CurrentDirectories::AbsoluteLocked(const std::string& path) const {
  if (const std::optional<DrivePath> dp = DrivePath::Parse(path)) return dp->WithUpperLetter();
  const bool rooted = !path.empty() && kDriveSeparators.find(path[0]) != std::string_view::npos;
  // ".." stops at the drive's root, as it does in a path with a letter.
  return (rooted ? DrivePath(drive_) : OfDriveLocked(drive_)).Child(path);
}

}  // namespace zarp::platform
