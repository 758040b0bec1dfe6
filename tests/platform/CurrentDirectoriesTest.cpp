// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The current drive and directories as values: how a path without a letter
// is completed, and what each drive remembers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CurrentDirectories.h"

namespace zarp::platform {
namespace {

TEST(CurrentDirectories, RelativeAndRootedPathsAreCompletedOnTheCurrentDrive) {
  CurrentDirectories dirs("c:\\WORK\\SETS\\");
  EXPECT_EQ(dirs.Current(), "C:\\WORK\\SETS");
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"", "C:\\WORK\\SETS"},
      {".", "C:\\WORK\\SETS"},
      {"REPORT.2", "C:\\WORK\\SETS\\REPORT.2"},
      {"SUB\\REPORT.2", "C:\\WORK\\SETS\\SUB\\REPORT.2"},
      {"..\\OTHER", "C:\\WORK\\OTHER"},
      {"..\\..\\..\\..\\TOP", "C:\\TOP"},  // ".." stops at the root
      {"\\TOP", "C:\\TOP"},
      {"/TOP/X", "C:\\TOP\\X"},
      {"D:\\A\\..\\B", "D:\\B"},  // a letter keeps its own drive
      {"d:", "D:\\"},
  };
  for (const auto& [path, absolute] : rows) EXPECT_EQ(dirs.Absolute(path), absolute) << '"' << path << '"';
}

TEST(CurrentDirectories, EachDriveKeepsItsOwnAndTheLastSetDriveIsCurrent) {
  CurrentDirectories dirs("C:\\");
  EXPECT_EQ(dirs.Current(), "C:\\");
  EXPECT_EQ(dirs.OfDrive('d'), "D:\\");

  dirs.Set("C:\\WORK");
  dirs.Set("d:\\SETS");
  EXPECT_EQ(dirs.Current(), "D:\\SETS");
  EXPECT_EQ(dirs.OfDrive('C'), "C:\\WORK");
  EXPECT_EQ(dirs.OfDrive('d'), "D:\\SETS");
  EXPECT_EQ(dirs.Absolute("REPORT.1"), "D:\\SETS\\REPORT.1");
  EXPECT_EQ(dirs.Absolute("\\"), "D:\\");

  // A relative directory is taken from the current one, and a root is kept
  // in the form "D:\".
  dirs.Set("..");
  EXPECT_EQ(dirs.Current(), "D:\\");
  dirs.Set("C:");
  EXPECT_EQ(dirs.Current(), "C:\\");
  EXPECT_EQ(dirs.OfDrive('D'), "D:\\");
}

}  // namespace
}  // namespace zarp::platform
