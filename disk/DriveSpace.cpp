// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "disk/DriveSpace.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "job/JobState.h"
#include "platform/DrivePath.h"
#include "platform/Platform.h"

namespace zarp {

namespace {

constexpr std::int64_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr std::int64_t kMin32 = std::numeric_limits<int32_t>::min();

int32_t Clamp32(std::int64_t v) {
  if (v > kMax32) return static_cast<int32_t>(kMax32);
  if (v < kMin32) return static_cast<int32_t>(kMin32);
  return static_cast<int32_t>(v);
}

// n rounded up to a multiple of c > 0 as the 32-bit arithmetic would give it
// (division toward zero, then one cluster on top), but without overflow.
std::int64_t RoundUp(std::int64_t n, std::int64_t c) { return n % c == 0 ? n : (n / c) * c + c; }

int32_t FreeOf(const std::optional<platform::SpaceInfo>& space) {
  if (!space) return -1;
  // A large drive is held at the top of the range: it must never look smaller
  // than a piece it can hold.
  return space->freeBytes > static_cast<std::uint64_t>(kMax32) ? static_cast<int32_t>(kMax32)
                                                               : static_cast<int32_t>(space->freeBytes);
}

std::uint16_t ClusterOf(const std::optional<platform::SpaceInfo>& space) {
  return space ? static_cast<std::uint16_t>(space->clusterBytes % 65536) : 0;
}

}  // namespace

int32_t SaturatingAdd(int32_t a, int32_t b) { return Clamp32(std::int64_t{a} + b); }

std::uint8_t DriveNumber(const std::string& text) {
  // No caller passes an empty text or a non-letter; such a text gives 0, which
  // no drive answers to as a letter would.
  if (text.empty()) return 0;
  const int n = static_cast<unsigned char>(platform::FoldCase(text[0])) - 64;
  return (n >= 1 && n <= 26) ? static_cast<std::uint8_t>(n) : 0;
}

std::uint16_t BytesPerCluster(const std::string& text) {
  if (platform::DriveLetter(text) == 0) return 0;
  return ClusterOf(platform::CurrentPlatform().QuerySpace(text));
}

int32_t RoundToClusterSize(int32_t n, std::uint16_t clusterBytes) {
  if (clusterBytes == 0) return 0;
  return Clamp32(RoundUp(n, clusterBytes));
}

int32_t RoundToClusters(int32_t n, const std::string& drive) { return RoundToClusterSize(n, BytesPerCluster(drive)); }

int32_t DriveFreeBytes(std::uint8_t d, const std::string& path) {
  platform::Platform& p = platform::CurrentPlatform();
  char letter = 0;
  if (d == 0) {
    letter = platform::FoldCase(platform::DriveLetter(p.CurrentDirectory()));
    if (letter == 0) return -1;
  } else if (d <= 26) {
    letter = static_cast<char>(d + 64);
  } else {
    return -1;
  }
  // A path of another drive says nothing about this one.
  if (!path.empty() && platform::FoldCase(platform::DriveLetter(path)) != letter) return -1;
  return FreeOf(p.QuerySpace(path.empty() ? platform::DriveText(letter) : path));
}

DriveFigures QueryDriveFigures(const std::string& path) {
  // Without a letter the free bytes are the current drive's, and no drive
  // answers for the cluster size.
  if (platform::DriveLetter(path) == 0) return {DriveFreeBytes(DriveNumber(path)), BytesPerCluster(path)};
  const auto space = platform::CurrentPlatform().QuerySpace(path);
  return {FreeOf(space), ClusterOf(space)};
}

bool OtherSizeValid(const std::string& text, char targetDriveLetter, const std::string& targetPath) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  if (text[0] == '0') return false;
  // v × 1000 + 267 must fit a signed 32-bit count: v at most 2147483.
  if (text.size() > 7) return false;
  const std::int64_t v = std::stoll(text);
  const std::int64_t bytes = v * 1000 + HeaderReserve;
  if (bytes > kMax32) return false;
  const std::string drive = targetPath.empty() ? platform::DriveText(targetDriveLetter) : targetPath;
  const std::int64_t c = BytesPerCluster(drive);
  // Checked before it is held at the top of the range: a size whose rounding
  // passes 2147483647 is refused, not measured against a capped free figure.
  const std::int64_t needed = c == 0 ? 0 : RoundUp(bytes, c);
  if (needed > kMax32) return false;
  const int32_t free = DriveFreeBytes(DriveNumber(std::string(1, targetDriveLetter)), targetPath);
  return needed <= free;
}

std::string StripRootBackslash(const std::string& path) { return path.size() == 3 ? path.substr(0, 2) : path; }

}  // namespace zarp
