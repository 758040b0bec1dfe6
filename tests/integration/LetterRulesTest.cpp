// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The drive letters of real mounts: a mounted disk keeps its letter while
// other media come and go, and a medium mounted after a disk was pulled takes
// over that disk's letter.
#include <gtest/gtest.h>

#include "platform/IoError.h"
#include "platform/Platform.h"
#include "tests/integration/RealDiskFixture.h"

namespace zarp::itest {
namespace {

// The code an open for reading of `path` fails with; 0 when it succeeds.
int OpenCode(const std::string& path) {
  try {
    platform::CurrentPlatform().Open(path, platform::OpenMode::Read)->Close();
    return 0;
  } catch (const platform::IoError& e) {
    return e.Code();
  }
}

TEST_F(RealDiskTest, LettersOfRealMounts) {
  // The disk sits at a mount point that sorts after the other medium's, so a
  // letter handed out by the order of mount points would show.
  const std::string diskPoint = base->Dir("b-disk");
  const std::string mediumPoint = base->Dir("a-medium");
  const std::string laterPoint = base->Dir("c-later");
  Mount disk = Mount::Tmpfs(diskPoint, kFloppyBytes);
  WriteNative(diskPoint + "/KEEP.TXT", {1, 2, 3});
  const char d = LetterOf(diskPoint);
  ASSERT_NE(d, 0);
  ASSERT_NE(d, workLetter);
  const std::string keep = std::string(1, d) + ":\\KEEP.TXT";

  // Another medium comes and goes twice; the disk's letter never moves.
  char medium = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Mount m = Mount::Tmpfs(mediumPoint, kFloppyBytes);
    const char now = LetterOf(mediumPoint);
    ASSERT_NE(now, 0);
    EXPECT_NE(now, d);
    EXPECT_NE(now, workLetter);
    if (round == 1) {
      EXPECT_EQ(now, medium) << "the medium came back to its old letter";
    }
    medium = now;
    EXPECT_EQ(LetterOf(diskPoint), d);
    m.Unmount();
    EXPECT_TRUE(ListedNotReady(medium));
    EXPECT_EQ(OpenCode(std::string(1, medium) + ":\\ANY.TXT"), platform::code::NotReady);
    EXPECT_EQ(LetterOf(diskPoint), d);
    EXPECT_EQ(OpenCode(keep), 0);
    EXPECT_EQ(LetterOf(workDir), workLetter);
  }

  // The disk is pulled: its letter reads not ready until another medium,
  // mounted elsewhere, takes it over.
  disk.Unmount();
  EXPECT_TRUE(ListedNotReady(d));
  EXPECT_EQ(OpenCode(keep), platform::code::NotReady);
  Mount later = Mount::Tmpfs(laterPoint, kFloppyBytes);
  EXPECT_EQ(LetterOf(laterPoint), d);
  EXPECT_FALSE(ListedNotReady(d));
  EXPECT_EQ(OpenCode(keep), platform::code::FileNotFound) << "the new medium holds no KEEP.TXT";
  EXPECT_TRUE(ListNative(diskPoint).empty());
}

// Which drives keep their medium decides when pieces are flushed: a disk
// image on a loop device is detached and another attached as a disk is
// changed, so it is no fixed disk.
TEST_F(RealDiskTest, ADiskImageIsRemovable) {
  Insert(MakeExt2Image(base->Path() + "/disk.img", kDiskBytes));
  const char letter = LetterOf(drive);
  ASSERT_NE(letter, 0);
  auto kindOf = [](char l) {
    for (const platform::DriveInfo& d : platform::CurrentPlatform().Drives()) {
      if (d.letter == l) return d.kind;
    }
    return platform::DriveKind::Fixed;
  };
  EXPECT_EQ(kindOf(letter), platform::DriveKind::Removable);
  EXPECT_EQ(kindOf(workLetter), platform::DriveKind::RamDisk);
}

}  // namespace
}  // namespace zarp::itest
