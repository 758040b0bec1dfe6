// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// zarp32-cli as a user runs it on a terminal, a child process of the test: it
// cuts onto three disks swapped in one drive and pastes them back, the test
// answering each prompt through a pipe after it has swapped the disk with a
// plain unmount and mount. The companion is started in the drive itself, so a
// working directory kept there would make the first swap fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/integration/Companion.h"
#include "tests/integration/RealDiskFixture.h"

namespace zarp::itest {
namespace {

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

}  // namespace
}  // namespace zarp::itest
