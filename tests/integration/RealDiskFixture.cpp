// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/integration/RealDiskFixture.h"

#include <algorithm>

#include "platform/Platform.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/Volumes.h"

namespace zarp::itest {

// Sets up the volumes a test works on and swaps ext2 images through one mount point. The Mount
// members own what is mounted, so giving one a new value unmounts what it held, and TearDown
// empties them before the directories below them go. CutOntoTheDisks relies on the disks and
// source path that MakeDisksAndSource leaves behind. FilesOn and FileOn look into an image through
// a mount of their own, apart from the drive.
void RealDiskTest::SetUp() {
  if (const auto why = MountingRefused()) GTEST_SKIP() << *why;
  base = std::make_unique<MountBase>();
  // Mounted first, so that it takes the lower of the two letters.
  workDir = base->Dir("work");
  work = Mount::Tmpfs(workDir, 16 * 1024 * 1024);
  drive = base->Dir("drive");
  workLetter = LetterOf(workDir);
  ASSERT_NE(workLetter, 0) << "no letter for the work volume " << workDir;
  descriptorsBefore = test::OpenDescriptorCount();
}

void RealDiskTest::TearDown() {
  // No base means SetUp skipped the test before anything was mounted.
  if (!base) return;
  small = Mount{};
  outside.reset();
  inDrive = Mount{};
  work = Mount{};
  // Lets the table see the volumes go, so a later test starts from the
  // letters as they are then.
  platform::CurrentPlatform().Drives();
  base.reset();
}

char RealDiskTest::LetterOf(const std::string& native) {
  const auto p = platform::CurrentPlatform().FromNative(native);
  if (!p || p->size() < 3 || p->substr(1) != ":\\") return 0;  // only the root of a volume
  return (*p)[0];
}

bool RealDiskTest::ListedNotReady(char letter) {
  for (const platform::DriveInfo& d : platform::CurrentPlatform().Drives()) {
    if (d.letter == letter) return !d.ready;
  }
  return false;
}

void RealDiskTest::Insert(const DiskImage& image, bool readOnly) {
  // The new mount is made before the assignment releases the old one, and both use the same point,
  // so the drive must be empty by now. Swap pulls first for this reason.
  inDrive = Mount::Ext2(image, drive, readOnly);
}

// Needs a disk in the drive: a second Pull would unmount an empty path, which fails the test.
void RealDiskTest::Pull() { inDrive.Unmount(); }

void RealDiskTest::Swap(const DiskImage& image, char letter) {
  Pull();
  Insert(image);
  EXPECT_EQ(LetterOf(drive), letter) << "the swapped disk did not take over the drive's letter";
}

void RealDiskTest::MakeDisksAndSource() {
  // Three disks, because 3000000 bytes cut at 1450000 make pieces of 1450000, 1450000 and 100000.
  for (int n = 1; n <= 3; ++n) {
    disks.push_back(MakeExt2Image(base->Path() + "/disk" + std::to_string(n) + ".img", kDiskBytes));
  }
  source = test::WriteNativeSource(workDir + "/REPORT.TXT", kSourceSize, 7);
  sourcePath = std::string(1, workLetter) + ":\\REPORT.TXT";
}

void RealDiskTest::CutOntoTheDisks() {
  Insert(disks[0]);
  const char letter = LetterOf(drive);
  ASSERT_NE(letter, 0);
  // A job and view of its own leave the fixture's `state` and `view` unused for the test that
  // follows.
  auto s = std::make_unique<JobState>();
  test::RecordingStepView v;
  test::ChooseCut(*s, v, {.source = sourcePath, .targetDirectory = std::string(1, letter) + ":\\", .pieceSize = kPieceSize});
  test::CutDiskByDisk(*s, v, 3, [&](unsigned n) {
    Pull();
    Insert(disks[n - 1]);
  });
  if (HasFatalFailure()) return;
  Pull();
}

void RealDiskTest::MountSmallWithoutLetter() {
  outside = std::make_unique<MountBase>("/tmp");
  smallDir = outside->Dir("small");
  small = Mount::Tmpfs(smallDir, 1024 * 1024);
  const std::optional<std::string> at = platform::CurrentPlatform().FromNative(smallDir);
  ASSERT_TRUE(at) << smallDir << " is on no drive";
  ASSERT_EQ(LetterOf(smallDir), 0) << smallDir << " got a letter of its own";
  smallAt = *at;
}

TwiceAndHidden RealDiskTest::MountTwiceAndHidden() {
  const DiskImage image = MakeExt2Image(base->Path() + "/a.img", kDiskBytes, "TWICE");
  const DiskImage hiddenImage = MakeExt2Image(base->Path() + "/h.img", kDiskBytes, "HIDDEN");
  // The braces run left to right, and the order matters: the bind needs m-first mounted, and inner
  // must be there before the tmpfs covers it. Destruction runs in reverse, so inner is uncovered
  // before it is unmounted.
  return {Mount::Ext2(image, base->Dir("m-first")), Mount::Bind(base->Path() + "/m-first", base->Dir("a-bound")),
          Mount::Ext2(hiddenImage, base->Dir("over/inner")), Mount::Tmpfs(base->Path() + "/over", kFloppyBytes)};
}

std::vector<std::string> RealDiskTest::FilesOn(const DiskImage& image) {
  // Read-only, so that looking changes nothing on the image; `m` unmounts it on return, once the
  // names are copied out.
  Mount m = Mount::Ext2(image, base->Dir("check"), true);
  std::vector<std::string> names = ListNative(base->Path() + "/check");
  names.erase(std::remove(names.begin(), names.end(), "lost+found"), names.end());
  return names;
}

Bytes RealDiskTest::FileOn(const DiskImage& image, const std::string& name) {
  Mount m = Mount::Ext2(image, base->Dir("check"), true);
  return ReadNative(base->Path() + "/check/" + name);
}

}  // namespace zarp::itest
