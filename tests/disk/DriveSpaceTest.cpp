// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "disk/DriveSpace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/Volumes.h"

namespace zarp {
namespace {

constexpr std::uint64_t kPlenty = std::uint64_t{1} << 40;
constexpr int32_t kMax = 2147483647;

TEST(DriveNumber, FoldsLowerCaseAndCountsFromA) {
  const std::pair<std::string, int> cases[] = {
      {"a", 1}, {"A", 1}, {"b", 2}, {"C:\\", 3}, {"C:\\Data", 3}, {"z", 26}, {"Z:", 26},
      // No caller passes these; they must not give a drive's number.
      {"", 0}, {"1", 0}, {"@", 0}, {"[", 0}, {"\xE4", 0},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(DriveNumber(text), number) << text;
}

TEST(StripRootBackslash, LooksOnlyAtTheLength) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\", "C:"}, {"C:", "C:"}, {"C:\\Data", "C:\\Data"}, {"abc", "ab"}, {"", ""}, {"A:\\B", "A:\\B"},
  };
  for (const auto& [path, stripped] : cases) EXPECT_EQ(StripRootBackslash(path), stripped) << path;
}

// Each case puts drive A: in place with the given cluster size; nullopt for the
// cluster size makes A: not ready.
struct ClusterCase {
  std::optional<std::uint64_t> clusterBytes;
  std::uint16_t expected;
};

TEST(BytesPerCluster, IsTheClusterSizeModulo65536) {
  const ClusterCase cases[] = {
      {512, 512},         // 1 sector of 512 bytes
      {1024, 1024},       // 2 sectors
      {32768, 32768},     // 64 sectors
      {65535, 65535},
      {65536, 0},         // 128 sectors of 512 bytes
      {131072, 0},
      {66048, 512},       // 129 sectors of 512 bytes
      {(std::uint64_t{1} << 32) + 4096, 4096},
      {std::nullopt, 0},  // query fails
  };
  for (const ClusterCase& c : cases) {
    test::TestVolumes vol;
    vol.AddDrive('A', kPlenty, c.clusterBytes.value_or(512)).ready = c.clusterBytes.has_value();
    const std::string label = c.clusterBytes ? std::to_string(*c.clusterBytes) : "not ready";
    EXPECT_EQ(BytesPerCluster("A:"), c.expected) << label;
    EXPECT_EQ(BytesPerCluster("a:\\DATA"), c.expected) << label;
    // One query gives the figures of a whole space check.
    EXPECT_EQ(QueryDriveFigures("a:\\DATA").clusterBytes, c.expected) << label;
  }
}

TEST(BytesPerCluster, UnknownDriveGivesZero) {
  test::TestVolumes vol;
  EXPECT_EQ(BytesPerCluster("Q:"), 0);
}

struct RoundCase {
  int32_t n;
  std::optional<std::uint64_t> clusterBytes;  // nullopt: drive not ready
  int32_t expected;
};

TEST(RoundToClusters, RoundsUpToWholeClustersAndNeverWraps) {
  const RoundCase cases[] = {
      {0, 512, 0},
      {512, 512, 512},
      {513, 512, 1024},
      {1, 512, 512},
      // The size presets plus the header reserve.
      {360000 + 267, 1024, 360448},
      {729000 + 267, 1024, 730112},
      {1210000 + 267, 512, 1210368},
      {1450000 + 267, 512, 1450496},
      {1450000 + 267, 32768, 1474560},
      {1450267, 1000, 1451000},
      // No cluster size: 0 whatever the count.
      {1450267, std::nullopt, 0},
      {kMax, std::nullopt, 0},
      {1450267, 65536, 0},
      // Division toward zero, then one cluster on top, as the formula goes.
      {-512, 512, -512},
      {-513, 512, 0},
      {-1, 512, 512},
      {-2147483647 - 1, 512, -2147483647 - 1},
      // The top of the range: the next multiple would be 2^31.
      {2147450880, 32768, 2147450880},
      {2147450881, 32768, kMax},
      {kMax, 32768, kMax},
      {2147483135, 512, 2147483136},
      {2147483137, 512, kMax},
      {kMax, 512, kMax},
      {kMax, 1, kMax},
      {kMax - 1, 65535, kMax},
  };
  for (const RoundCase& c : cases) {
    test::TestVolumes vol;
    vol.AddDrive('A', kPlenty, c.clusterBytes.value_or(512)).ready = c.clusterBytes.has_value();
    EXPECT_EQ(RoundToClusters(c.n, "A:"), c.expected)
        << c.n << " on " << (c.clusterBytes ? std::to_string(*c.clusterBytes) : "not ready");
    EXPECT_EQ(RoundToClusterSize(c.n, QueryDriveFigures("A:").clusterBytes), c.expected) << c.n;
  }
}

struct FreeCase {
  std::optional<std::uint64_t> freeBytes;  // nullopt: drive not ready
  int32_t expected;
};

TEST(DriveFreeBytes, IsCappedAtTheTopOfTheRangeAndMinusOneWhenNotReady) {
  const FreeCase cases[] = {
      {0, 0},
      {1457664, 1457664},
      {2147483647, kMax},
      {2147483648, kMax},
      {4294967296 + 100, kMax},  // must not come out as 100
      {kPlenty, kMax},
      {std::nullopt, -1},
  };
  for (const FreeCase& c : cases) {
    test::TestVolumes vol;
    vol.AddDrive('D', c.freeBytes.value_or(0), 512).ready = c.freeBytes.has_value();
    EXPECT_EQ(DriveFreeBytes(4), c.expected) << (c.freeBytes ? std::to_string(*c.freeBytes) : "not ready");
    EXPECT_EQ(QueryDriveFigures("d:\\X").freeBytes, c.expected);
  }
}

TEST(DriveFreeBytes, NumbersWithoutAReadyDriveGiveMinusOne) {
  test::TestVolumes vol;
  EXPECT_EQ(DriveFreeBytes(17), -1);  // Q: is not in the table
  EXPECT_EQ(DriveFreeBytes(27), -1);
  EXPECT_EQ(DriveFreeBytes(255), -1);
}

TEST(DriveFreeBytes, ZeroAsksTheCurrentDrive) {
  test::TestVolumes vol;
  vol.AddDrive('D', 123456, 512);
  vol.AddDrive('E', 654321, 512);
  vol.platform->SetCurrentDirectory("E:\\");
  EXPECT_EQ(DriveFreeBytes(0), 654321);
  vol.platform->SetCurrentDirectory("D:\\");
  EXPECT_EQ(DriveFreeBytes(0), 123456);
  // A path without a letter, as the current drive's.
  EXPECT_EQ(QueryDriveFigures("\\X").freeBytes, 123456);
  EXPECT_EQ(QueryDriveFigures("\\X").clusterBytes, 0);
}

// A path is measured on the drive it lies on, at its nearest directory that
// exists; one of another drive, or one that would run into a volume mounted
// inside the drive, cannot be measured for it. (The file system of a mount
// without a letter is measured on real volumes.)
TEST(DriveFreeBytes, APathIsMeasuredWhereItLies) {
  test::TestVolumes vol;
  vol.AddDrive('D', 5000, 512);
  vol.AddDrive('E', 9000, 1024);
  vol.MakeDir("D:\\SETS");
  platform::Volume inner = vol.Drive('E');
  inner.letter = 'F';
  inner.mountPoint = vol.Root('D') + "/stick";
  vol.MakeDir("D:\\stick");
  vol.table.Set(inner);
  struct Row {
    std::string path;
    int32_t free;
    std::uint16_t cluster;
  };
  const Row rows[] = {
      {"D:", 5000, 512},
      {"d:\\SETS", 5000, 512},
      {"D:\\SETS\\NEW\\DEEPER", 5000, 512},  // not made yet: the room is SETS's
      {"E:\\SETS", -1, 1024},                  // a path of another drive
      {"D:\\stick\\X", -1, 0},                 // F:'s volume, not D:'s
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DriveFreeBytes(4, r.path), r.free) << r.path;
    EXPECT_EQ(BytesPerCluster(r.path), r.cluster) << r.path;
  }
  EXPECT_EQ(RoundToClusters(513, "D:\\SETS\\NEW"), 1024);
  EXPECT_EQ(DriveFreeBytes(4), 5000);
  EXPECT_TRUE(OtherSizeValid("4", 'D', "D:\\SETS\\NEW"));  // 4267 bytes in 512-byte clusters
  EXPECT_FALSE(OtherSizeValid("4", 'D', "E:\\SETS"));
}

struct OtherCase {
  std::string text;
  std::uint64_t freeBytes;
  std::optional<std::uint64_t> clusterBytes;  // nullopt: drive not ready
  bool valid;
};

TEST(OtherSizeValid, AcceptsPlainNumbersThatFitTheTargetDrive) {
  const OtherCase cases[] = {
      // Refused by the text alone, however much room the drive has.
      {"0", kPlenty, 512, false},
      {"0720", kPlenty, 512, false},
      {" 720", kPlenty, 512, false},
      {"720 ", kPlenty, 512, false},
      {"1.44", kPlenty, 512, false},
      {"-5", kPlenty, 512, false},
      {"+5", kPlenty, 512, false},
      {"1,44", kPlenty, 512, false},
      {"72O", kPlenty, 512, false},
      {"", kPlenty, 512, false},
      {"1\xB2", kPlenty, 512, false},  // a superscript digit of the code page
      // 1440267 is 1440768 in 512-byte clusters: equality passes.
      {"1440", 1440768, 512, true},
      {"1440", 1440767, 512, false},
      {"1440", 1440267, 1, true},
      {"1440", 1440266, 1, false},
      {"360", 360448, 1024, true},
      {"1", 1267, 1, true},
      // A drive that cannot be queried: 0 needed against -1 free.
      {"1440", kPlenty, std::nullopt, false},
      // 64 KB clusters give no cluster size, so nothing is needed.
      {"1440", 0, 65536, true},
      // v × 1000 + 267 fits only up to v = 2147483.
      {"2147483", kPlenty, 1, true},
      {"2147484", kPlenty, 1, false},
      {"9999999", kPlenty, 1, false},
      {"2147483647", kPlenty, 1, false},
      {"4294967296", kPlenty, 1, false},
      {"99999999999999999999", kPlenty, 1, false},
      // The rounding may pass the range too: 32 KB clusters from 2147451 on.
      {"2147450", kPlenty, 32768, true},
      {"2147451", kPlenty, 32768, false},
      {"2147483", kPlenty, 512, false},
  };
  for (const OtherCase& c : cases) {
    test::TestVolumes vol;
    vol.AddDrive('A', c.freeBytes, c.clusterBytes.value_or(512)).ready = c.clusterBytes.has_value();
    EXPECT_EQ(OtherSizeValid(c.text, 'A'), c.valid) << '"' << c.text << "\" free " << c.freeBytes;
    EXPECT_EQ(OtherSizeValid(c.text, 'a'), c.valid) << '"' << c.text << "\" on a";
  }
}

}  // namespace
}  // namespace zarp
