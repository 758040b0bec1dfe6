// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// zarp32-cli as a user runs it on a terminal, a child process of the test: it
// cuts onto three disks swapped in one drive and pastes them back, the test
// answering each prompt through a pipe after it has swapped the disk with a
// plain unmount and mount. The companion is started in the drive itself, so a
// working directory kept there would make the first swap fail.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Companion.h"
#include "tests/integration/RealDiskFixture.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/Volumes.h"

namespace zarp::itest {
namespace {

using test::Companion;
using test::CompanionLetterOf;
using test::kCompanionPrompt;

const std::string& kPrompt = kCompanionPrompt;

TEST_F(RealDiskTest, TheCompanionCutsAndPastesAcrossThreeSwappedDisks) {
  MakeDisksAndSource();
  std::filesystem::create_directory(workDir + "/OUT");
  Insert(disks[0]);
  const char x = LetterOf(drive);
  ASSERT_NE(x, 0);
  // The companion has letters of its own, from the mount table it starts on.
  const char c = CompanionLetterOf(ZARP_CLI, drive);
  ASSERT_NE(c, 0) << "zarp32-cli drives does not list " << drive;
  const std::string C(1, c);
  // At the prompt for disk 2 and for disk 3: the swap, then Enter.
  auto swapAtEachPrompt = [&](Companion& job, const std::function<std::string(size_t)>& prompt) {
    for (size_t n = 2; n <= 3; ++n) {
      ASSERT_NE(job.Through(prompt(n) + "\n" + kPrompt), "") << job.Output();
      Swap(disks[n - 1], x);
      ASSERT_TRUE(job.Enter());
    }
  };

  {
    // Started in the drive, with the target named relative to it.
    Companion cut(ZARP_CLI, {"cut", workDir + "/REPORT.TXT", "."}, drive);
    ASSERT_TRUE(cut.Started());
    EXPECT_NE(cut.Through("Please insert a disk in drive " + C + ": .\n" + kPrompt), "") << cut.Output();
    ASSERT_TRUE(cut.Enter());
    swapAtEachPrompt(cut, [&](size_t n) {
      return "Please insert the " + std::to_string(n) + ". disk in drive " + C + ": .";
    });
    if (HasFatalFailure()) return;
    EXPECT_NE(cut.Through("\"REPORT.TXT\" was cut.\n"), "") << cut.Output();
    EXPECT_EQ(cut.Wait(), 0) << cut.Output();
    Pull();
  }
  for (size_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(FilesOn(disks[n - 1]), std::vector<std::string>{"REPORT." + std::to_string(n)});
  }

  Insert(disks[0]);
  {
    Companion paste(ZARP_CLI, {"paste", "REPORT.1", workDir + "/OUT"}, drive);
    ASSERT_TRUE(paste.Started());
    swapAtEachPrompt(paste, [&](size_t n) {
      return "Please insert disk " + std::to_string(n) + " in drive " + C + ": .";
    });
    if (HasFatalFailure()) return;
    EXPECT_NE(paste.Through("\"REPORT.TXT\" was pasted.\n"), "") << paste.Output();
    EXPECT_EQ(paste.Wait(), 0) << paste.Output();
    Pull();
  }
  EXPECT_TRUE(ReadNative(workDir + "/OUT/REPORT.TXT") == source) << "the joined file differs from the source";
}

// Long enough for a waiting companion to have read the mount table.
void LetTheCompanionLook() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

// A paste waits for disk 2; the user takes disk 1 out, and an unrelated
// stick arrives before disk 2, with it, sorting first or last, or was there
// before; disk 2 may come to disk 1's old mount point. Disk 2 always gets
// the letter of the prompt, and Enter goes on with it.
TEST_F(RealDiskTest, TheCompanionFindsDisk2WhateverArrivesBeforeIt) {
  MakeDisksAndSource();
  CutOntoTheDisks();
  if (HasFatalFailure()) return;
  const DiskImage stickImage = MakeExt2Image(base->Path() + "/stick.img", kDiskBytes, "STICK");
  struct Case {
    const char* label;
    bool stickBefore;  // mounted before the paste starts
    bool readBetween;  // the companion reads the table between the two
    const char* stickAt;
    const char* disk2At;  // nullptr: disk 1's mount point
  };
  const Case cases[] = {
      {"the stick is seen before disk 2",                 false, true,  "a-stick", "z-disk2"},
      {"both at once, the stick first and sorting first", false, false, "a-stick", "z-disk2"},
      {"both at once, disk 2 sorting first",              false, false, "z-stick", "a-disk2"},
      {"disk 2 at disk 1's mount point",                  false, true,  "a-stick", nullptr},
      {"at once, disk 2 at disk 1's mount point",         false, false, "a-stick", nullptr},
      {"the stick was there before the paste",            true,  true,  "a-stick", "z-disk2"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = workDir + "/OUT" + std::to_string(++round);
    std::filesystem::create_directory(out);
    Mount stick;
    if (c.stickBefore) stick = Mount::Ext2(stickImage, base->Dir(c.stickAt));
    Insert(disks[0]);
    const char x = CompanionLetterOf(ZARP_CLI, drive);
    ASSERT_NE(x, 0);
    const std::string X(1, x);
    Companion paste(ZARP_CLI, {"paste", drive + "/REPORT.1", out}, "/");
    ASSERT_TRUE(paste.Started());
    ASSERT_NE(paste.Through("Please insert disk 2 in drive " + X + ": .\n" + kPrompt), "") << paste.Output();

    Pull();
    if (!c.stickBefore) stick = Mount::Ext2(stickImage, base->Dir(c.stickAt));
    if (c.readBetween) LetTheCompanionLook();
    Mount elsewhere;
    const std::string disk2Point = c.disk2At ? base->Dir(c.disk2At) : drive;
    if (c.disk2At) {
      elsewhere = Mount::Ext2(disks[1], disk2Point);
    } else {
      Insert(disks[1]);
    }
    if (c.disk2At || c.readBetween) {
      // Told on a line of its own before the user presses Enter.
      EXPECT_NE(paste.Through("Drive " + X + ": is now ZARPDISK, mounted at " + disk2Point + ".\n" + kPrompt), "")
          << paste.Output();
    }
    ASSERT_TRUE(paste.Enter());
    ASSERT_NE(paste.Through("Please insert disk 3 in drive " + X + ": .\n" + kPrompt), "") << paste.Output();
    EXPECT_EQ(paste.Output().find("Please insert disk with"), std::string::npos) << paste.Output();

    // The stick goes; disk 3 comes to the drive.
    stick.Unmount();
    if (c.disk2At) {
      elsewhere.Unmount();
    } else {
      Pull();
    }
    Insert(disks[2]);
    ASSERT_TRUE(paste.Enter());
    EXPECT_NE(paste.Through("\"REPORT.TXT\" was pasted.\n"), "") << paste.Output();
    EXPECT_EQ(paste.Wait(), 0) << paste.Output();
    Pull();
    EXPECT_TRUE(ReadNative(out + "/REPORT.TXT") == source) << "the joined file differs from the source";
    // The work volume has room for one joined file at a time.
    std::filesystem::remove_all(out);
  }
}

// A cut at its prompt for disk 2: disk 1 coming back is never the next
// blank disk, and whichever disk takes the letter is named before Enter, an
// unrelated stick too.
TEST_F(RealDiskTest, TheCompanionTellsWhichDiskTheCutsLetterWentTo) {
  source = test::WriteNativeSource(workDir + "/REPORT.TXT", kSourceSize, 7);
  std::vector<DiskImage> d;
  for (const char* label : {"DISK1", "DISK2", "DISK3", "STICK"}) {
    d.push_back(MakeExt2Image(base->Path() + "/" + label + ".img", kDiskBytes, label));
  }
  Insert(d[0]);
  const char x = CompanionLetterOf(ZARP_CLI, drive);
  ASSERT_NE(x, 0);
  const std::string X(1, x);
  const std::string again = base->Dir("b-again");
  const std::string disk2At = base->Dir("c-disk2");
  const std::string stickAt = base->Dir("a-stick");
  {
    Companion cut(ZARP_CLI, {"cut", workDir + "/REPORT.TXT", drive}, "/");
    ASSERT_TRUE(cut.Started());
    ASSERT_NE(cut.Through("Please insert a disk in drive " + X + ": .\n" + kPrompt), "") << cut.Output();
    ASSERT_TRUE(cut.Enter());
    ASSERT_NE(cut.Through("Please insert the 2. disk in drive " + X + ": .\n" + kPrompt), "") << cut.Output();

    // Disk 1 comes back elsewhere, listed before the blank disk 2.
    Pull();
    Mount disk1 = Mount::Ext2(d[0], again);
    Mount disk2 = Mount::Ext2(d[1], disk2At);
    EXPECT_NE(cut.Through("Drive " + X + ": is now DISK2, mounted at " + disk2At + ".\n" + kPrompt), "")
        << cut.Output();
    ASSERT_TRUE(cut.Enter());
    ASSERT_NE(cut.Through("Please insert the 3. disk in drive " + X + ": .\n" + kPrompt), "") << cut.Output();

    // An unrelated stick takes the vacant letter: the user sees it first.
    disk1.Unmount();
    disk2.Unmount();
    Mount stick = Mount::Ext2(d[3], stickAt);
    EXPECT_NE(cut.Through("Drive " + X + ": is now STICK, mounted at " + stickAt + ".\n" + kPrompt), "")
        << cut.Output();
    stick.Unmount();
    Insert(d[2]);
    EXPECT_NE(cut.Through("Drive " + X + ": is now DISK3, mounted at " + drive + ".\n" + kPrompt), "")
        << cut.Output();
    ASSERT_TRUE(cut.Enter());
    EXPECT_NE(cut.Through("\"REPORT.TXT\" was cut.\n"), "") << cut.Output();
    EXPECT_EQ(cut.Wait(), 0) << cut.Output();
    Pull();
  }
  for (size_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(FilesOn(d[n - 1]), std::vector<std::string>{"REPORT." + std::to_string(n)});
  }
  EXPECT_TRUE(FilesOn(d[3]).empty()) << "nothing was written onto the stick";
}

// Letters of the companion, another process, on the mount table the test
// process sees: a bind mount and a mount hidden under a later one get none.
TEST_F(RealDiskTest, TheCompanionLettersOneVolumeOnceAndNoHiddenOne) {
  auto [first, bound, inner, over] = MountTwiceAndHidden();
  EXPECT_NE(CompanionLetterOf(ZARP_CLI, base->Path() + "/m-first"), 0);
  EXPECT_EQ(CompanionLetterOf(ZARP_CLI, base->Path() + "/a-bound"), 0) << "a second letter for one volume";
  EXPECT_EQ(CompanionLetterOf(ZARP_CLI, base->Path() + "/over/inner"), 0) << "a letter for a hidden mount";
  EXPECT_NE(CompanionLetterOf(ZARP_CLI, base->Path() + "/over"), 0);
  over.Unmount();
  EXPECT_NE(CompanionLetterOf(ZARP_CLI, base->Path() + "/over/inner"), 0) << "no longer hidden";
  inner.Unmount();
  bound.Unmount();
  first.Unmount();
}

}  // namespace
}  // namespace zarp::itest
