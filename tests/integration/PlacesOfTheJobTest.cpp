// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Where a job's files lie on real volumes: a small file system mounted where
// it gets no letter is measured as itself, and a stick that holds the whole
// job is cut and pasted on without ever being changed, while a job on it that
// would need another disk is refused at OK.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <filesystem>

#include "disk/DriveSpace.h"
#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "platform/Platform.h"
#include "tests/integration/RealDiskFixture.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/Volumes.h"

namespace zarp::itest {
namespace {

std::uint64_t FreeBytes(const std::string& native) {
  struct statvfs st {};
  return ::statvfs(native.c_str(), &st) == 0 ? std::uint64_t{st.f_bavail} * st.f_frsize : 0;
}

TEST_F(RealDiskTest, AFileSystemWithoutALetterIsMeasuredAsItself) {
  MakeDisksAndSource();
  // Shown as C:\tmp\... when /tmp lies on the root file system.
  MountSmallWithoutLetter();
  if (HasFatalFailure()) return;
  const char letter = smallAt[0];
  // Without the mount the directory would have the room of its drive.
  ASSERT_GT(DriveFreeBytes(DriveNumber(smallAt)), 2 * kPieceSize) << "the drive of " << smallAt << " is too full";

  test::ChooseCut(*state, view, {.source = sourcePath, .targetDirectory = smallAt, .pieceSize = kPieceSize});
  OkClick(*state, view);
  EXPECT_EQ(view.warnings, std::vector<std::string>{"There is not enough space on the target drive."});
  EXPECT_EQ(view.Count("ShowDialogModal"), 0);

  // Pieces of 600000 bytes fit one at a time: before the second the run
  // finds the room of the small file system taken.
  test::RecordingStepView v;
  v.selectedFile = sourcePath;
  v.sourceLetter = workLetter;
  v.targetLetter = letter;
  v.targetDirectory = smallAt;
  v.otherChosen = true;
  v.otherText = "600";
  v.retryAnswers = {false};
  state->PieceSize = 0;
  v.onModal = [&](test::RecordingStepView& d) {
    ReadyClick(*state, d);  // asks for the first disk
    ReadyClick(*state, d);  // piece 1
    EXPECT_EQ(state->CurrentDisk, 2) << d.status;
    // Not the drive's own file system: it could be a stick, and the prompt
    // must leave it free to go.
    EXPECT_TRUE(HoldersOf(smallDir).empty());
    ReadyClick(*state, d);
    return d.cancelled ? 2 : 1;
  };
  OkClick(*state, v);
  EXPECT_TRUE(v.warnings.empty());
  EXPECT_EQ(v.questions, std::vector<std::string>{"There is not enough space on the target drive. Try again?"});
  EXPECT_EQ(v.modalResult, 2);
  EXPECT_EQ(ListNative(smallDir), std::vector<std::string>{"REPORT.1"});
  EXPECT_EQ(ReadNative(smallDir + "/REPORT.1").size(), kWindowsHeader + 600000);
  small.Unmount();
}

// A stick as a desktop mounts it, below /media: a removable drive.
class OneStick : public RealDiskTest {
 protected:
  void SetUp() override {
    RealDiskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    media = std::make_unique<MountBase>("/media");
    stickDir = media->Dir("stick");
    image = MakeExt2Image(base->Path() + "/stick.img", 4 * 1024 * 1024);
    stick = Mount::Ext2(image, stickDir);
    letter = LetterOf(stickDir);
    ASSERT_NE(letter, 0);
    S = std::string(1, letter);
    bool removable = false;
    for (const platform::DriveInfo& d : platform::CurrentPlatform().Drives()) {
      removable = removable || (d.letter == letter && d.kind == platform::DriveKind::Removable);
    }
    ASSERT_TRUE(removable) << "a disk below /media is not a removable drive";
    data = test::WriteNativeSource(stickDir + "/REPORT.TXT", kStickSource, 3);
  }
  void TearDown() override {
    stick = Mount{};
    media.reset();
    RealDiskTest::TearDown();
  }

  // Clicks through the dialog while it lets the user; the disk stays in.
  static int RunThrough(JobState& s, test::RecordingStepView& d) {
    for (int i = 0; i < 10 && d.readyEnabled && !d.closeEnabled && !d.cancelled; ++i) ReadyClick(s, d);
    return d.closeEnabled ? 1 : 2;
  }

  static constexpr std::int32_t kStickSource = 1000000;  // three "&360 KB" pieces
  std::unique_ptr<MountBase> media;
  std::string stickDir;
  DiskImage image;
  Mount stick;
  char letter = 0;
  std::string S;
  Bytes data;
};

TEST_F(OneStick, ACutOnTheStickOfItsSourceRunsWhenEveryPieceFitsAndIsRefusedOtherwise) {
  // Room for the first piece, not for all three.
  const std::uint64_t room = 700000;
  WriteNative(stickDir + "/FILLER", Bytes(FreeBytes(stickDir) - room));
  ASSERT_GT(FreeBytes(stickDir), 360267u + 1024);
  ASSERT_LT(FreeBytes(stickDir), static_cast<std::uint64_t>(kStickSource));
  test::ChooseCut(*state, view, {.source = S + ":\\REPORT.TXT", .targetDirectory = S + ":\\", .pieceSize = 360000});
  OkClick(*state, view);
  ASSERT_EQ(view.warnings.size(), 1u);
  EXPECT_EQ(view.warnings[0].rfind("The sourcefile is on the disk in drive " + S + ":, and not all pieces fit", 0), 0u)
      << view.warnings[0];
  EXPECT_EQ(view.Count("ShowDialogModal"), 0);
  EXPECT_TRUE(HoldersOf(stickDir).empty());

  // With the room made, the whole set goes onto the stick beside its source.
  std::filesystem::remove(stickDir + "/FILLER");
  test::RecordingStepView v;
  v.selectedFile = view.selectedFile;
  v.sourceLetter = letter;
  v.targetLetter = letter;
  v.targetDirectory = S + ":\\";
  v.onModal = [&](test::RecordingStepView& d) { return RunThrough(*state, d); };
  OkClick(*state, v);
  EXPECT_EQ(v.modalResult, 1) << v.status;
  EXPECT_TRUE(v.warnings.empty());
  EXPECT_EQ(v.status, "\"REPORT.TXT\" was cut.");
  stick.Unmount();  // after the job nothing holds the stick

  Bytes joined;
  stick = Mount::Ext2(image, stickDir);
  for (int n = 1; n <= 3; ++n) {
    const Bytes piece = ReadNative(stickDir + "/REPORT." + std::to_string(n));
    joined.insert(joined.end(), piece.begin() + (n == 1 ? kWindowsHeader : 0), piece.end());
  }
  EXPECT_TRUE(joined == data);
}

TEST_F(OneStick, APasteOntoTheStickOfItsPiecesRunsWhenEveryPieceIsThereAndIsRefusedOtherwise) {
  std::filesystem::create_directory(stickDir + "/SET");
  std::filesystem::create_directory(stickDir + "/OUT");
  // The set as a cut writes it, made on the work volume and copied over.
  {
    auto s = std::make_unique<JobState>();
    test::RecordingStepView v;
    std::filesystem::copy_file(stickDir + "/REPORT.TXT", workDir + "/REPORT.TXT");
    test::ChooseCut(*s, v,
                    {.source = std::string(1, workLetter) + ":\\REPORT.TXT",
                     .targetDirectory = S + ":\\SET",
                     .pieceSize = 360000});
    v.onModal = [&](test::RecordingStepView& d) { return RunThrough(*s, d); };
    OkClick(*s, v);
    ASSERT_EQ(v.modalResult, 1) << v.status;
  }
  const std::string piece3 = stickDir + "/SET/REPORT.3";
  const Bytes third = ReadNative(piece3);
  std::filesystem::remove(piece3);

  test::ChoosePaste(*state, view,
                    {.startingFile = S + ":\\SET\\REPORT.1",
                     .targetDirectory = S + ":\\OUT",
                     .sourceDirectory = S + ":\\SET"});
  OkClick(*state, view);
  ASSERT_EQ(view.warnings.size(), 1u);
  EXPECT_EQ(view.warnings[0].rfind("The target directory is on the disk in drive " + S + ":, and not all pieces", 0),
            0u)
      << view.warnings[0];
  EXPECT_TRUE(ListNative(stickDir + "/OUT").empty());
  EXPECT_TRUE(HoldersOf(stickDir).empty());

  WriteNative(piece3, third);
  test::RecordingStepView v = view;
  v.warnings.clear();
  v.onModal = [&](test::RecordingStepView& d) { return RunThrough(*state, d); };
  OkClick(*state, v);
  EXPECT_EQ(v.modalResult, 1) << v.status;
  EXPECT_TRUE(v.warnings.empty());
  EXPECT_TRUE(ReadNative(stickDir + "/OUT/REPORT.TXT") == data);
  stick.Unmount();  // after the job nothing holds the stick
}

}  // namespace
}  // namespace zarp::itest
