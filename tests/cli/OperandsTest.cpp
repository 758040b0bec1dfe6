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

// An operand with a letter is a path on that drive as written: either case,
// either separator, dots resolved; a native path is none, whatever it holds.
TEST(Operands, ALetterAndAColonMakeADrivePath) {
  struct Case {
    const char* operand;
    bool lettered;
    const char* drivePath;
  };
  const Case cases[] = {
      {"D:\\REPORT.1",           true,  "D:\\REPORT.1"},
      {"d:/set/report.1",         true,  "D:\\set\\report.1"},
      {"E:\\",                   true,  "E:\\"},
      {"e:",                      true,  "E:\\"},
      {"D:SET\\..\\..\\X",        true,  "D:\\X"},
      {"D:\\SET\\.\\X/",          true,  "D:\\SET\\X"},
      {"/media/u/D:X",            false, ""},
      {"./D:X",                   false, ""},
      {"DD:X",                    false, ""},
      {"1:X",                     false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    EXPECT_EQ(LetteredOperand(c.operand), c.lettered);
    if (c.lettered) {
      EXPECT_EQ(LetteredDrivePath(c.operand), c.drivePath);
    }
  }
}

TEST(Operands, ADriveIsThereWithOrWithoutADisk) {
  test::TestVolumes vols;
  vols.AddDrive('D');
  vols.AddDrive('E').ready = false;
  vols.MakeDir("D:\\SET");
  EXPECT_TRUE(DriveExists('d'));
  EXPECT_TRUE(DriveExists('E')) << "a drive without a disk is still a drive";
  EXPECT_FALSE(DriveExists('Q'));
  EXPECT_TRUE(OperandExists("d:/SET"));
  EXPECT_FALSE(OperandExists("D:\\NOWHERE"));
  EXPECT_FALSE(OperandExists("E:\\")) << "no disk, nothing there";
  EXPECT_TRUE(OperandExists(vols.Root('D')));
}

}  // namespace
}  // namespace zarp::cli
