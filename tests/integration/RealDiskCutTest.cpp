// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A cut of REPORT.TXT onto real disks swapped in one drive, with every
// incident a user meets on the way: a pulled disk, one too small, one
// write-protected.
#include <gtest/gtest.h>

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "tests/integration/RealDiskFixture.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/Volumes.h"

namespace zarp::itest {
namespace {

Bytes Slice(const Bytes& b, size_t from, size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

TEST_F(RealDiskTest, CutOntoSwappedDisksThroughEveryIncident) {
  MakeDisksAndSource();
  const DiskImage tooSmall = MakeExt2Image(base->Path() + "/small.img", kFloppyBytes);
  Insert(disks[0]);
  const char x = LetterOf(drive);
  ASSERT_NE(x, 0) << "no letter for " << drive;
  ASSERT_NE(x, workLetter);
  const std::string X(1, x);
  const std::string insertDisk = "Please insert a disk in drive " + X + ": .";
  auto prompt = [&](int n) { return "Please insert the " + std::to_string(n) + ". disk in drive " + X + ": ."; };

  test::ChooseCut(*state, view,
                  {.source = sourcePath,
                   .targetDirectory = X + ":\\",
                   .pieceSize = kPieceSize,
                   .targetLetter = static_cast<char>(x - 'A' + 'a')});  // the prompts give it in upper case

  auto click = [&] {
    view.warnings.clear();
    view.questions.clear();
    ReadyClick(*state, view);
  };

  view.onModal = [&](test::RecordingStepView& v) {
    EXPECT_EQ(v.status, "3 disks will be needed.");
    click();
    EXPECT_EQ(v.status, insertDisk);
    click();
    EXPECT_EQ(v.status, prompt(2));
    EXPECT_EQ(state->CurrentDisk, 2);

    // The first disk is pulled and nothing is put in.
    Pull();
    EXPECT_TRUE(ListedNotReady(x));
    click();
    EXPECT_EQ(v.warnings, std::vector<std::string>{insertDisk});
    EXPECT_EQ(v.status, prompt(2));
    EXPECT_TRUE(v.readyEnabled);
    EXPECT_TRUE(ListNative(drive).empty()) << "written into the empty mount point";

    // A disk too small for a piece takes over the letter.
    Insert(tooSmall);
    EXPECT_EQ(LetterOf(drive), x);
    v.retryAnswers = {true};
    click();
    EXPECT_EQ(v.questions, std::vector<std::string>{"There is not enough space on the target drive. Try again?"});
    EXPECT_TRUE(v.warnings.empty());
    EXPECT_EQ(v.status, prompt(2));
    EXPECT_TRUE(v.readyEnabled);
    EXPECT_EQ(ListNative(drive), std::vector<std::string>{"lost+found"});

    // The right disk, but write-protected.
    Swap(disks[1], x);
    inDrive.Remount(true);
    click();
    EXPECT_EQ(v.warnings,
              std::vector<std::string>{"Please remove the write-protection on the disk in drive " + X + ": ."});
    EXPECT_TRUE(v.questions.empty());
    EXPECT_EQ(v.status, prompt(2));
    EXPECT_TRUE(v.readyEnabled);
    EXPECT_EQ(state->CurrentDisk, 2);
    EXPECT_EQ(ListNative(drive), std::vector<std::string>{"lost+found"});

    // The protection removed, the same piece is written.
    inDrive.Remount(false);
    click();
    EXPECT_TRUE(v.warnings.empty());
    EXPECT_EQ(v.status, prompt(3));
    EXPECT_EQ(state->CurrentDisk, 3);

    Swap(disks[2], x);
    click();
    EXPECT_TRUE(v.warnings.empty());
    EXPECT_EQ(v.status, "\"REPORT.TXT\" was cut.");
    EXPECT_TRUE(v.closeEnabled);
    return 1;
  };
  OkClick(*state, view);
  Pull();

  EXPECT_EQ(view.modalResult, 1);
  EXPECT_TRUE(view.errors.empty());
  EXPECT_FALSE(state->SourceFile);
  EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);

  // Each disk holds its piece and nothing else.
  const Bytes one = FileOn(disks[0], "REPORT.1");
  ASSERT_EQ(one.size(), kWindowsHeader + kPieceSize);
  const std::string magic(one.begin(), one.begin() + 6);
  EXPECT_EQ(magic, "Zarp32");
  EXPECT_EQ(one[10], 3);
  EXPECT_EQ(Slice(one, kWindowsHeader, kPieceSize), Slice(source, 0, kPieceSize));
  EXPECT_EQ(FileOn(disks[1], "REPORT.2"), Slice(source, kPieceSize, kPieceSize));
  EXPECT_EQ(FileOn(disks[2], "REPORT.3"), Slice(source, 2 * kPieceSize, kSourceSize - 2 * kPieceSize));
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(FilesOn(disks[static_cast<size_t>(n - 1)]), std::vector<std::string>{"REPORT." + std::to_string(n)});
  }
  EXPECT_TRUE(FilesOn(tooSmall).empty());
}

}  // namespace
}  // namespace zarp::itest
