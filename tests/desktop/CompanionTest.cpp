// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// zarp32-cli on a desktop's disk stack: a three-disk set cut and pasted with
// the disks plugged in and pulled as the prompts ask and nothing mounted or
// unmounted by hand, and a stick that holds the whole set left in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <functional>

#include "tests/desktop/DesktopStack.h"
#include "tests/support/Companion.h"
#include "tests/integration/NativeFiles.h"
#include "tests/support/Volumes.h"

namespace zarp::dtest {
namespace {

using test::Companion;
using test::kCompanionPrompt;

constexpr std::uint64_t kStickBytes = 8 * 1024 * 1024;  // room for the whole set

class DesktopCompanion : public DesktopJob {
 protected:

  // The letter the companion gives the volume at `point`, as "D".
  static std::string LetterAt(const std::string& point) {
    const char c = test::CompanionLetterOf(ZARP_CLI, point);
    EXPECT_NE(c, 0) << "zarp32-cli drives does not list " << point;
    return std::string(1, c);
  }

  // Waits for `text` followed by the prompt for Enter.
  static void ExpectPrompt(Companion& job, const std::string& text) {
    ASSERT_NE(job.Through(text + "\n" + kCompanionPrompt), "") << "no \"" << text << "\" in:\n" << job.Output();
  }
};

TEST_F(DesktopCompanion, AThreeDiskSetIsCutAndPastedWithTheDisksChangedAsThePromptsAsk) {
  Disk disk1("DISK1", kDiskBytes), disk2("DISK2", kDiskBytes), disk3("DISK3", kDiskBytes);
  // Another stick, whose mount point sorts first, takes the lowest letter.
  Disk other("AAA", kDiskBytes);
  other.PlugIn();
  other.MountAsDesktop();
  disk1.PlugIn();
  disk1.MountAsDesktop();
  if (HasFatalFailure()) return;
  const std::string x = LetterAt(disk1.MountPoint());

  {
    Companion cut(ZARP_CLI, {"cut", work->Path() + "/REPORT.TXT", disk1.MountPoint()}, "/");
    ASSERT_TRUE(cut.Started());
    ExpectPrompt(cut, "Please insert a disk in drive " + x + ": .");
    ASSERT_TRUE(cut.Enter());
    ExpectPrompt(cut, "Please insert the 2. disk in drive " + x + ": .");
    // The other stick goes out too: its lower letter is vacant when the next
    // disk arrives, which must still take the letter the job asks for.
    other.Unmount();
    other.Pull();
    ChangeDisk(disk1, disk2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cut.Enter());
    ExpectPrompt(cut, "Please insert the 3. disk in drive " + x + ": .");
    // This one another automounter mounts at once, in a place of its own.
    EXPECT_EQ(disk2.MountPoint(), "") << "disk 2 was not unmounted before the prompt";
    disk2.Pull();
    disk3.PlugIn();
    disk3.MountByHand("/media/root/BYHAND");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cut.Enter());
    EXPECT_NE(cut.Through("\"REPORT.TXT\" was cut.\n"), "") << cut.Output();
    EXPECT_EQ(cut.Wait(), 0) << cut.Output();
    EXPECT_EQ(cut.Output().find("Warning"), std::string::npos) << cut.Output();
  }
  // The last disk stays in.
  EXPECT_EQ(disk3.MountPoint(), "/media/root/BYHAND");
  EXPECT_EQ(FilesIn("/media/root/BYHAND"), std::vector<std::string>{"REPORT.3"});
  disk3.Unmount();
  disk3.Pull();

  disk1.PlugIn();
  disk1.MountAsDesktop();
  if (HasFatalFailure()) return;
  EXPECT_EQ(FilesIn(disk1.MountPoint()), std::vector<std::string>{"REPORT.1"});
  const std::string y = LetterAt(disk1.MountPoint());
  {
    Companion paste(ZARP_CLI, {"paste", disk1.MountPoint() + "/REPORT.1", work->Path() + "/OUT"}, "/");
    ASSERT_TRUE(paste.Started());
    Disk* disks[] = {&disk1, &disk2, &disk3};
    for (int n = 2; n <= 3; ++n) {
      ExpectPrompt(paste, "Please insert disk " + std::to_string(n) + " in drive " + y + ": .");
      ChangeDisk(*disks[n - 2], *disks[n - 1]);
      if (HasFatalFailure()) return;
      EXPECT_EQ(FilesIn(disks[n - 1]->MountPoint()), std::vector<std::string>{"REPORT." + std::to_string(n)});
      ASSERT_TRUE(paste.Enter());
    }
    EXPECT_NE(paste.Through("\"REPORT.TXT\" was pasted.\n"), "") << paste.Output();
    EXPECT_EQ(paste.Wait(), 0) << paste.Output();
  }
  EXPECT_TRUE(itest::ReadNative(work->Path() + "/OUT/REPORT.TXT") == source) << "the joined file differs";
  ASSERT_NE(disk3.MountPoint(), "") << "the last disk of the paste was taken out";
  disk3.Unmount();
  disk3.Pull();
}

TEST_F(DesktopCompanion, AStickThatHoldsTheWholeSetStaysIn) {
  Disk stick("STICK", kStickBytes);
  stick.PlugIn();
  stick.MountAsDesktop();
  if (HasFatalFailure()) return;
  const int mount = stick.MountId();
  const std::string at = stick.MountPoint();
  const std::string x = LetterAt(at);
  {
    Companion cut(ZARP_CLI, {"cut", work->Path() + "/REPORT.TXT", at}, "/");
    ASSERT_TRUE(cut.Started());
    ExpectPrompt(cut, "Please insert a disk in drive " + x + ": .");
    for (int n = 2; n <= 4; ++n) {
      ASSERT_TRUE(cut.Enter());
      if (n == 4) break;
      ExpectPrompt(cut, "Please insert the " + std::to_string(n) + ". disk in drive " + x + ": .");
      EXPECT_EQ(stick.MountId(), mount) << "the stick was unmounted before disk " << n;
    }
    EXPECT_NE(cut.Through("\"REPORT.TXT\" was cut.\n"), "") << cut.Output();
    EXPECT_EQ(cut.Wait(), 0) << cut.Output();
  }
  EXPECT_EQ(FilesIn(at), (std::vector<std::string>{"REPORT.1", "REPORT.2", "REPORT.3"}));
  {
    Companion paste(ZARP_CLI, {"paste", at + "/REPORT.1", work->Path() + "/OUT"}, "/");
    ASSERT_TRUE(paste.Started());
    for (int n = 2; n <= 3; ++n) {
      ExpectPrompt(paste, "Please insert disk " + std::to_string(n) + " in drive " + x + ": .");
      EXPECT_EQ(stick.MountId(), mount) << "the stick was unmounted before disk " << n;
      ASSERT_TRUE(paste.Enter());
    }
    EXPECT_NE(paste.Through("\"REPORT.TXT\" was pasted.\n"), "") << paste.Output();
    EXPECT_EQ(paste.Wait(), 0) << paste.Output();
  }
  EXPECT_EQ(stick.MountId(), mount);
  EXPECT_TRUE(itest::ReadNative(work->Path() + "/OUT/REPORT.TXT") == source) << "the joined file differs";
  stick.Unmount();
  stick.Pull();
}

// Long enough for a waiting companion to have read the mount table.
void LetTheCompanionLook() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

// Mounted, by the desktop or by the waiting program.
void WaitMounted(Disk& d) {
  ASSERT_TRUE(WaitFor([&] { return !d.MountPoint().empty(); })) << d.Label() << " was not mounted";
}

// A paste waits for disk 2 and an unrelated stick comes too: seen before
// disk 2, plugged in with it, mounted by the desktop just after disk 2 was
// plugged in, or after disk 2. Whoever mounts them, disk 2 gets the letter
// of the prompt and Enter goes on with it.
TEST_F(DesktopCompanion, APasteFindsDisk2WhateverArrivesWithIt) {
  Disk disk1("DISK1", kDiskBytes), disk2("DISK2", kDiskBytes), disk3("DISK3", kDiskBytes);
  Disk stick("STICK", kDiskBytes);
  Disk* disks[] = {&disk1, &disk2, &disk3};
  disk1.PlugIn();
  disk1.MountAsDesktop();
  if (HasFatalFailure()) return;
  {
    const std::string x = LetterAt(disk1.MountPoint());
    Companion cut(ZARP_CLI, {"cut", work->Path() + "/REPORT.TXT", disk1.MountPoint()}, "/");
    ExpectPrompt(cut, "Please insert a disk in drive " + x + ": .");
    ASSERT_TRUE(cut.Enter());
    for (int n = 2; n <= 3; ++n) {
      ExpectPrompt(cut, "Please insert the " + std::to_string(n) + ". disk in drive " + x + ": .");
      ChangeDisk(*disks[n - 2], *disks[n - 1]);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(cut.Enter());
    }
    EXPECT_NE(cut.Through("\"REPORT.TXT\" was cut.\n"), "") << cut.Output();
    EXPECT_EQ(cut.Wait(), 0) << cut.Output();
  }
  disk3.Unmount();
  disk3.Pull();

  struct Case {
    const char* label;
    std::function<void()> arrive;
  };
  const Case cases[] = {
      {"the stick mounted by the desktop and seen, disk 2 mounted by the companion",
       [&] {
         stick.PlugIn();
         stick.MountAsDesktop();
         LetTheCompanionLook();
         disk2.PlugIn();
       }},
      {"both plugged in at once and mounted by the companion",
       [&] {
         stick.PlugIn();
         disk2.PlugIn();
       }},
      {"the desktop mounts the stick just after disk 2 was plugged in",
       [&] {
         disk2.PlugIn();
         stick.PlugIn();
         stick.MountAsDesktop();
       }},
      {"disk 2 mounted by the desktop, then the stick",
       [&] {
         disk2.PlugIn();
         disk2.MountAsDesktop();
         stick.PlugIn();
         stick.MountAsDesktop();
       }},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = work->Path() + "/OUT" + std::to_string(++round);
    std::filesystem::create_directory(out);
    disk1.PlugIn();
    disk1.MountAsDesktop();
    if (HasFatalFailure()) return;
    const std::string y = LetterAt(disk1.MountPoint());
    Companion paste(ZARP_CLI, {"paste", disk1.MountPoint() + "/REPORT.1", out}, "/");
    ExpectPrompt(paste, "Please insert disk 2 in drive " + y + ": .");
    EXPECT_EQ(disk1.MountPoint(), "") << "disk 1 was not unmounted before the prompt";
    disk1.Pull();
    c.arrive();
    WaitMounted(disk2);
    WaitMounted(stick);
    if (HasFatalFailure()) return;
    ExpectPrompt(paste, "Drive " + y + ": is now DISK2, mounted at " + disk2.MountPoint() + ".");
    ASSERT_TRUE(paste.Enter());
    ExpectPrompt(paste, "Please insert disk 3 in drive " + y + ": .");
    EXPECT_EQ(paste.Output().find("Please insert disk with"), std::string::npos) << paste.Output();
    stick.Unmount();
    stick.Pull();
    ChangeDisk(disk2, disk3);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(paste.Enter());
    EXPECT_NE(paste.Through("\"REPORT.TXT\" was pasted.\n"), "") << paste.Output();
    EXPECT_EQ(paste.Wait(), 0) << paste.Output();
    EXPECT_TRUE(itest::ReadNative(out + "/REPORT.TXT") == source) << "the joined file differs";
    std::filesystem::remove_all(out);
    disk3.Unmount();
    disk3.Pull();
  }
}

// A cut waits for disk 2: an unrelated stick that takes the vacant letter is
// named before Enter, and disk 1 put in again is never the next blank disk.
TEST_F(DesktopCompanion, ACutNamesTheDiskItsLetterWentToAndNeverTakesDisk1Again) {
  Disk disk1("DISK1", kDiskBytes), disk2("DISK2", kDiskBytes), disk3("DISK3", kDiskBytes);
  Disk stick("STICK", kDiskBytes);
  disk1.PlugIn();
  disk1.MountAsDesktop();
  if (HasFatalFailure()) return;
  const std::string x = LetterAt(disk1.MountPoint());
  {
    Companion cut(ZARP_CLI, {"cut", work->Path() + "/REPORT.TXT", disk1.MountPoint()}, "/");
    ExpectPrompt(cut, "Please insert a disk in drive " + x + ": .");
    ASSERT_TRUE(cut.Enter());
    ExpectPrompt(cut, "Please insert the 2. disk in drive " + x + ": .");
    EXPECT_EQ(disk1.MountPoint(), "") << "disk 1 was not unmounted before the prompt";
    disk1.Pull();
    stick.PlugIn();
    stick.MountAsDesktop();
    if (HasFatalFailure()) return;
    ExpectPrompt(cut, "Drive " + x + ": is now STICK, mounted at " + stick.MountPoint() + ".");
    // The user sees it is the stick and takes it out again; disk 1 comes
    // back, mounted by the waiting companion, then the blank disk 2.
    stick.Unmount();
    stick.Pull();
    disk1.PlugIn();
    WaitMounted(disk1);
    if (HasFatalFailure()) return;
    LetTheCompanionLook();
    disk2.PlugIn();
    WaitMounted(disk2);
    if (HasFatalFailure()) return;
    ExpectPrompt(cut, "Drive " + x + ": is now DISK2, mounted at " + disk2.MountPoint() + ".");
    EXPECT_EQ(cut.Output().find("is now DISK1"), std::string::npos) << cut.Output();
    ASSERT_TRUE(cut.Enter());
    ExpectPrompt(cut, "Please insert the 3. disk in drive " + x + ": .");
    disk1.Unmount();
    disk1.Pull();
    ChangeDisk(disk2, disk3);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cut.Enter());
    EXPECT_NE(cut.Through("\"REPORT.TXT\" was cut.\n"), "") << cut.Output();
    EXPECT_EQ(cut.Wait(), 0) << cut.Output();
  }
  EXPECT_EQ(FilesIn(disk3.MountPoint()), std::vector<std::string>{"REPORT.3"});
  disk3.Unmount();
  disk3.Pull();
  for (Disk* d : {&disk1, &disk2}) {
    d->PlugIn();
    d->MountAsDesktop();
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(FilesIn(disk1.MountPoint()), std::vector<std::string>{"REPORT.1"});
  EXPECT_EQ(FilesIn(disk2.MountPoint()), std::vector<std::string>{"REPORT.2"});
  disk1.Unmount();
  disk2.Unmount();
  disk1.Pull();
  disk2.Pull();
}

// A user the disk service will not serve: the disk that arrives stays
// unmounted, the prompt says so once, and a disk mounted by hand then does.
TEST_F(DesktopCompanion, ADiskTheServiceMayNotMountIsToldOnce) {
  Disk disk1("DISK1", kDiskBytes), disk2("DISK2", kDiskBytes);
  const std::string here = "/media/z26-user";
  disk1.PlugIn();
  disk1.MountByHand(here + "/DISK1");
  if (HasFatalFailure()) return;
  std::filesystem::permissions(here + "/DISK1", std::filesystem::perms::all);
  const std::string x = LetterAt(disk1.MountPoint());
  // As the unprivileged user nobody, whom the stack's udisks2 refuses.
  Companion cut("/usr/bin/setpriv",
                {"--reuid=65534", "--regid=65534", "--clear-groups", ZARP_CLI, "cut", work->Path() + "/REPORT.TXT",
                 disk1.MountPoint()},
                "/");
  ASSERT_TRUE(cut.Started());
  ExpectPrompt(cut, "Please insert a disk in drive " + x + ": .");
  ASSERT_TRUE(cut.Enter());
  ExpectPrompt(cut, "Please insert the 2. disk in drive " + x + ": .");
  disk1.Unmount();
  disk1.Pull();
  disk2.PlugIn();
  ExpectPrompt(cut, "Drive " + x + ": has a disk that cannot be mounted: not authorised.");
  EXPECT_EQ(disk2.MountPoint(), "");
  disk2.MountByHand(here + "/DISK2");
  if (HasFatalFailure()) return;
  std::filesystem::permissions(here + "/DISK2", std::filesystem::perms::all);
  ExpectPrompt(cut, "Drive " + x + ": is now DISK2, mounted at " + here + "/DISK2.");
  const std::string all = cut.Output();
  size_t told = 0;
  for (size_t at = all.find("cannot be mounted"); at != std::string::npos; at = all.find("cannot be mounted", at + 1)) {
    ++told;
  }
  EXPECT_EQ(told, 1u) << all;
  ASSERT_TRUE(cut.Enter());
  ExpectPrompt(cut, "Please insert the 3. disk in drive " + x + ": .");
  EXPECT_EQ(FilesIn(here + "/DISK2"), std::vector<std::string>{"REPORT.2"});
  disk2.Unmount();
  disk2.Pull();
}

}  // namespace
}  // namespace zarp::dtest
