// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/JobState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zarp {
namespace {

struct SplitCase {
  std::string path, base, extension;
};

TEST(SplitFileName, SplitsTheNamePartAtItsLastDot) {
  const SplitCase cases[] = {
      {"C:\\DATA\\REPORT.TXT", "REPORT", ".TXT"},
      {"C:\\archive.tar.gz", "archive.tar", ".gz"},
      {"C:\\README", "README", ""},
      {"C:\\.profile", "", ".profile"},
      {"C:\\name.", "name", "."},
      {"A:\\data.1", "data", ".1"},
      // A dot in a directory is not the name's.
      {"C:\\DIR.OLD\\README", "README", ""},
      // The name part also starts after a colon.
      {"A:data.1", "data", ".1"},
      {"C:\\" + std::string(251, 'x') + ".txt", std::string(251, 'x'), ".txt"},
  };
  auto state = std::make_unique<JobState>();
  for (const SplitCase& c : cases) {
    // Left-overs of an earlier job must not survive the split.
    state->BaseName = "old";
    state->Extension = ".old";
    SplitFileName(*state, c.path);
    EXPECT_EQ(state->BaseName, c.base) << c.path;
    EXPECT_EQ(state->Extension, c.extension) << c.path;
  }
}

struct PercentCase {
  std::int64_t part, whole;
  int percent;
};

TEST(Percent, RoundsToTheNearestWithHalvesToEven) {
  const PercentCase cases[] = {
      {0, 7, 0},
      {1, 8, 12},    // 12.5
      {3, 8, 38},    // 37.5
      {5, 8, 62},    // 62.5
      {1, 200, 0},   // 0.5
      {3, 200, 2},   // 1.5
      {23, 40, 58},  // 57.5, which a floating quotient gets just below the half
      {109, 200, 54},  // 54.5, which a floating quotient gets just above it
      {1, 3, 33},
      {2, 3, 67},
      {8, 8, 100},
      {1450000, 3000000, 48},
      {2147483646, 2147483647, 100},
      {1073741824, 2147483647, 50},
  };
  for (const PercentCase& c : cases) {
    EXPECT_EQ(Percent(c.part, c.whole), c.percent) << c.part << " of " << c.whole;
  }
}

TEST(Percent, NoPositiveWholeGivesZero) {
  EXPECT_EQ(Percent(5, 0), 0);
  EXPECT_EQ(Percent(5, -10), 0);
  EXPECT_EQ(Percent(-5, 10), 0);
}

}  // namespace
}  // namespace zarp
