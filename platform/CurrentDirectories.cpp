// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/CurrentDirectories.h"

#include <cctype>
#include <string_view>

#include "platform/DrivePath.h"

namespace zarp::platform {

namespace {

std::string Spelled(const DrivePath& dp) {
  std::string out = DriveRoot(dp.letter);
  for (const std::string& part : dp.parts) out = JoinDrivePath(out, part);
  return out;
}

}  // namespace

CurrentDirectories::CurrentDirectories(const std::string& start) {
  const DrivePath dp = ParseDrivePath(start);
  if (dp.letter == 0) return;
  drive_ = dp.letter;
  dirs_[drive_] = Spelled(dp);
}

std::string CurrentDirectories::Current() const {
  std::lock_guard lock(mutex_);
  const auto it = dirs_.find(drive_);
  return it != dirs_.end() ? it->second : DriveRoot(drive_);
}

std::string CurrentDirectories::OfDrive(char letter) const {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::lock_guard lock(mutex_);
  const auto it = dirs_.find(letter);
  return it != dirs_.end() ? it->second : DriveRoot(letter);
}

void CurrentDirectories::Set(const std::string& dir) {
  std::lock_guard lock(mutex_);
  const DrivePath dp = ParseDrivePath(AbsoluteLocked(dir));
  drive_ = dp.letter;
  dirs_[drive_] = Spelled(dp);
}

std::string CurrentDirectories::Absolute(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return AbsoluteLocked(path);
}

std::string CurrentDirectories::AbsoluteLocked(const std::string& path) const {
  DrivePath dp = ParseDrivePath(path);
  if (dp.letter == 0) {
    const bool rooted = !path.empty() && kDriveSeparators.find(path[0]) != std::string_view::npos;
    const auto it = dirs_.find(drive_);
    const std::string base = rooted || it == dirs_.end() ? DriveRoot(drive_) : it->second;
    // ".." stops at the drive's root, as it does in a path with a letter.
    dp = ParseDrivePath(JoinDrivePath(base, path));
  }
  return Spelled(dp);
}

}  // namespace zarp::platform
