// Drive numbers, cluster sizes, free space and the "Other" piece size, all in
// signed 32-bit figures.
#pragma once

#include <cstdint>
#include <string>

namespace zarp {

// 1 for A to 26 for Z, from the first character (a-z folded to upper case).
std::uint8_t DriveNumber(const std::string& text);
// Bytes per cluster of the drive named by the first two characters ("C:"),
// modulo 65536; 0 when the query fails.
std::uint16_t BytesPerCluster(const std::string& text);
// n rounded up to whole clusters of the drive; 0 when it has no cluster size.
// A result beyond the 32-bit range is held at 2147483647, so it never wraps
// into a figure that passes a space check.
int32_t RoundToClusters(int32_t n, const std::string& drive);
// Free bytes of drive d (0 is the current drive), at most 2147483647; -1 when
// the drive cannot be queried.
int32_t DriveFreeBytes(std::uint8_t d);
// Free bytes and bytes per cluster of the drive whose letter begins `path`,
// from one query of its volume, as DriveFreeBytes(DriveNumber(path)) and
// BytesPerCluster of that letter give them.
struct DriveFigures {
  int32_t freeBytes = -1;
  std::uint16_t clusterBytes = 0;
};
DriveFigures QueryDriveFigures(const std::string& path);
// n rounded up to whole clusters of `clusterBytes`, as RoundToClusters does.
int32_t RoundToClusterSize(int32_t n, std::uint16_t clusterBytes);
// Whether the "Other" text (units of 1000 bytes) is a usable piece size for
// the target drive.
bool OtherSizeValid(const std::string& text, char targetDriveLetter);
// "C:\" gives "C:"; every other path is returned unchanged.
std::string StripRootBackslash(const std::string& path);

// a + b held inside the 32-bit range.
int32_t SaturatingAdd(int32_t a, int32_t b);

}  // namespace zarp
