// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Native operands as drive paths: a link leads to the volume that holds its target.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/Operands.h"
#include "tests/support/Volumes.h"

namespace zarp::cli {
namespace {

namespace fs = std::filesystem;

TEST(Operands, ALinkIntoAnotherDriveTakesThatDrivesLetter) {
  test::TestVolumes vols;
  vols.AddDrive('D');
  vols.MakeDir("D:\\SET");
  vols.WriteFile("D:\\SET\\REPORT.1", {1});
  const fs::path c = vols.Root('C');
  fs::create_directory_symlink(fs::path(vols.Root('D')) / "SET", c / "disk");
  fs::create_symlink(fs::path(vols.Root('D')) / "SET" / "REPORT.1", c / "START.1");

  // Free space, the drive letter of the prompts and a pulled disk are all D:'s.
  EXPECT_EQ(DrivePathOfOperand((c / "disk").string(), false), "D:\\SET");
  EXPECT_EQ(DrivePathOfOperand((c / "disk" / "REPORT.1").string(), true), "D:\\SET\\REPORT.1");
  EXPECT_EQ(DrivePathOfOperand((c / "disk" / "NEW").string(), false), "D:\\SET\\NEW");
  // A file keeps its own name and directory, where its pieces are looked for.
  EXPECT_EQ(DrivePathOfOperand((c / "START.1").string(), true), "C:\\START.1");
  EXPECT_EQ(DrivePathOfOperand(c.string(), false), "C:\\");
}

}  // namespace
}  // namespace zarp::cli
