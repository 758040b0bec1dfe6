// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drive numbers, cluster sizes, free space and the "Other" piece size, all in
// signed 32-bit figures.
#pragma once

#include <cstdint>
#include <string>

namespace zarp {

// 1 for A to 26 for Z, from the first character (a-z folded to upper case).
std::uint8_t DriveNumber(const std::string& text);
// Bytes per cluster, modulo 65536, of the drive named by the first two
// characters ("C:"): of its root for the drive text alone, of the file system
// that holds the path for a longer text ("C:\DATA"). 0 when the query fails.
std::uint16_t BytesPerCluster(const std::string& text);
// n rounded up to whole clusters of the drive (or the path, as for
// BytesPerCluster); 0 when it has no cluster size. A result beyond the 32-bit
// range is held at 2147483647, so it never wraps into a figure that passes a
// space check.
int32_t RoundToClusters(int32_t n, const std::string& drive);
// Free bytes of drive d (0 is the current drive), at most 2147483647; -1 when
// the drive cannot be queried. Without a path those of the drive's root; with
// one, a path on that drive, those of the file system that holds the path
// (its nearest directory that exists), which may be another than the root's.
int32_t DriveFreeBytes(std::uint8_t d, const std::string& path = {});
// Free bytes and bytes per cluster at `path`, from one query of the file
// system that holds it, as DriveFreeBytes(DriveNumber(path), path) and
// BytesPerCluster(path) give them for a path with a letter.
struct DriveFigures {
  int32_t freeBytes = -1;
  std::uint16_t clusterBytes = 0;
};
DriveFigures QueryDriveFigures(const std::string& path);
// n rounded up to whole clusters of `clusterBytes`, as RoundToClusters does.
int32_t RoundToClusterSize(int32_t n, std::uint16_t clusterBytes);
// Whether the "Other" text (units of 1000 bytes) is a usable piece size for
// the target drive, measured at `targetPath` when one is given.
bool OtherSizeValid(const std::string& text, char targetDriveLetter, const std::string& targetPath = {});
// "C:\" gives "C:"; every other path is returned unchanged.
std::string StripRootBackslash(const std::string& path);

// a + b held inside the 32-bit range.
int32_t SaturatingAdd(int32_t a, int32_t b);

}  // namespace zarp
