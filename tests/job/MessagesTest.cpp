// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/IoError.h"

namespace zarp {
namespace {

// The note after a cut names the pieces that went missing as a list in
// words: one alone, two joined by "and", more with commas before the "and".
TEST(Messages, PiecesTakenOutListsTheNamesInWords) {
  struct Case {
    std::vector<std::string> names;
    std::string note;
  };
  const Case cases[] = {
      {{"REPORT.2"},
       "The piece \"REPORT.2\" was taken out of \"D:\\SETS\" after it was written, before the cut was done."},
      {{"REPORT.1", "REPORT.3"},
       "The pieces \"REPORT.1\" and \"REPORT.3\" were taken out of \"D:\\SETS\" after they were written, before the "
       "cut was done."},
      {{"REPORT.1", "REPORT.2", "REPORT.4"},
       "The pieces \"REPORT.1\", \"REPORT.2\" and \"REPORT.4\" were taken out of \"D:\\SETS\" after they were "
       "written, before the cut was done."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    EXPECT_EQ(PiecesTakenOut(c.names, "D:\\SETS"), c.note);
  }
}

// A path without a letter leaves a blank (the paste) or a "?" (the cut) where
// the letter stands; the ": ." that closes a prompt stays in either case.
TEST(Messages, PromptsKeepTheirFormWithoutALetter) {
  EXPECT_EQ(PasteDiskPrompt(3, ' '), "Please insert disk 3 in drive  : .");
  EXPECT_EQ(CutDiskPrompt(2, '?'), "Please insert the 2. disk in drive ?: .");
}

// A failed open asks for a disk only when the drive has none.
TEST(Messages, OpenFailureAsksForADiskOnlyWhenTheDriveIsNotReady) {
  EXPECT_EQ(OpenFailure(platform::code::NotReady, 'A', "X.1"), "Please insert a disk in drive A: .");
  EXPECT_EQ(OpenFailure(platform::code::FileNotFound, 'A', "X.1"), "The file \"X.1\" could not be opened.");
}

}  // namespace
}  // namespace zarp
