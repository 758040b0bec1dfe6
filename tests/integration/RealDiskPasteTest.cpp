// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A paste from real disks swapped in one drive, with a pulled disk on the way.
#include <gtest/gtest.h>

#include <filesystem>

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "tests/integration/RealDiskFixture.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/Volumes.h"

namespace zarp::itest {
namespace {

// Cuts the source onto three images, then pastes it back and compares the bytes. OkClick starts
// the paste, and the onModal callback plays the user: it changes the disk between calls to
// ReadyClick and checks the status after each.
TEST_F(RealDiskTest, PasteFromSwappedDisksGivesTheFileBack) {
  MakeDisksAndSource();
  CutOntoTheDisks();
  // A fatal failure in a helper only leaves that helper, so the test has to stop itself.
  if (HasFatalFailure()) return;
  std::filesystem::create_directory(workDir + "/OUT");

  Insert(disks[0]);
  const char y = LetterOf(drive);
  ASSERT_NE(y, 0);
  const std::string Y(1, y);
  const std::string W(1, workLetter);
  test::ChoosePaste(*state, view,
                    {.startingFile = Y + ":\\REPORT.1", .targetDirectory = W + ":\\OUT", .sourceDirectory = Y + ":\\"});
  // Counted anew, now that the cut is over and the first disk is in.
  descriptorsBefore = test::OpenDescriptorCount();

  view.onModal = [&](test::RecordingStepView& v) {
    EXPECT_EQ(v.status, "The file was cut in 3 single files.");
    ReadyClick(*state, v);
    EXPECT_EQ(v.status, "Please insert disk 2 in drive " + Y + ": .");

    // The user pulls the disk and clicks before putting the next one in.
    Pull();
    EXPECT_TRUE(ListedNotReady(y));
    ReadyClick(*state, v);
    EXPECT_EQ(v.status, "Please insert disk with \"REPORT.2\" .");
    EXPECT_TRUE(v.readyEnabled);
    EXPECT_TRUE(v.warnings.empty());
    // The failed click has not moved the job on, so the same step can be repeated with the right
    // disk.
    EXPECT_EQ(state->CurrentDisk, 2);

    // Insert rather than Swap, as the drive is already empty; the letter is therefore checked
    // here.
    Insert(disks[1]);
    EXPECT_EQ(LetterOf(drive), y);
    ReadyClick(*state, v);
    EXPECT_EQ(v.status, "Please insert disk 3 in drive " + Y + ": .");

    Swap(disks[2], y);
    ReadyClick(*state, v);
    EXPECT_EQ(v.status, "\"REPORT.TXT\" was pasted.");
    EXPECT_TRUE(v.closeEnabled);
    return 1;
  };
  OkClick(*state, view);
  // Also fails the test if the finished job still holds something on the last disk.
  Pull();

  EXPECT_EQ(view.modalResult, 1);
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_TRUE(view.errors.empty());
  EXPECT_FALSE(state->TargetFile);
  EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);
  EXPECT_EQ(ListNative(workDir + "/OUT"), std::vector<std::string>{"REPORT.TXT"});
  EXPECT_TRUE(ReadNative(workDir + "/OUT/REPORT.TXT") == source) << "the joined file differs from the source";
}

}  // namespace
}  // namespace zarp::itest
