// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// zarp32-cli on a desktop's disk stack: a three-disk set cut and pasted with
// the disks plugged in and pulled as the prompts ask and nothing mounted or
// unmounted by hand, and a stick that holds the whole set left in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/desktop/DesktopStack.h"
#include "tests/integration/Companion.h"
#include "tests/integration/NativeFiles.h"
#include "tests/support/Volumes.h"

namespace zarp::dtest {
namespace {

using itest::Companion;
using itest::kCompanionPrompt;

constexpr std::uint64_t kDiskBytes = 3 * 1024 * 1024;  // room for one "1,44 MB" piece on ext4
constexpr std::uint64_t kStickBytes = 8 * 1024 * 1024;  // room for the whole set
constexpr size_t kSourceSize = 3000000;                  // three pieces

class DesktopCompanion : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = OutsideTheStack()) GTEST_SKIP() << *why;
    work = std::make_unique<WorkVolume>();
    source = test::Pattern(kSourceSize);
    itest::WriteNative(work->Path() + "/REPORT.TXT", source);
    std::filesystem::create_directory(work->Path() + "/OUT");
  }

  // The letter the companion gives the volume at `point`, as "D".
  static std::string LetterAt(const std::string& point) {
    const char c = itest::CompanionLetterOf(ZARP_CLI, point);
    EXPECT_NE(c, 0) << "zarp32-cli drives does not list " << point;
    return std::string(1, c);
  }

  // Waits for `text` followed by the prompt for Enter.
  static void ExpectPrompt(Companion& job, const std::string& text) {
    ASSERT_NE(job.Through(text + "\n" + kCompanionPrompt), "") << "no \"" << text << "\" in:\n" << job.Output();
  }

  std::unique_ptr<WorkVolume> work;
  Bytes source;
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

}  // namespace
}  // namespace zarp::dtest
