// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A Dos-format cut is only made for names whose header reads back as the same
// name and piece count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "flow/OkClick.h"
#include "job/PieceSet.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace zarp {
namespace {

struct NameCase {
  const char* file;
  int pieces;
  bool windows;
  bool accepted;
};

class DosNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DosNameTest, RefusedAtOkUnlessTheHeaderReadsBack) {
  const NameCase& c = GetParam();
  const std::string name = c.file;
  if (!test::NamesAreUtf8() && std::any_of(name.begin(), name.end(), [](char ch) { return ch & 0x80; })) {
    GTEST_SKIP() << "file names here are not in UTF-8";
  }
  test::TestVolumes vol;
  vol.AddDrive('A', std::uint64_t{1} << 30, 512);
  vol.MakeDir("C:\\DATA");
  const std::string source = std::string("C:\\DATA\\") + c.file;
  constexpr int32_t kPiece = 1000;
  test::WriteSource(vol, source, static_cast<size_t>(kPiece * (c.pieces - 1) + 1));

  auto state = std::make_unique<JobState>();
  test::RecordingStepView view;
  test::ChooseCut(*state, view, {.source = source, .targetDirectory = "A:\\", .pieceSize = kPiece, .windows = c.windows});
  const int descriptors = test::OpenDescriptorCount();

  OkClick(*state, view);

  EXPECT_EQ(view.Count("ShowDialogModal"), c.accepted ? 1 : 0);
  if (c.accepted) {
    EXPECT_TRUE(view.warnings.empty());
  } else {
    ASSERT_EQ(view.warnings.size(), 1u);
    EXPECT_EQ(view.warnings[0], std::string("The name \"") + c.file +
                                    "\" cannot be kept in the Dos format. Please choose Zarp 32 (Windows).");
    EXPECT_TRUE(std::filesystem::is_empty(vol.Root('A')));
  }
  EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DosNameTest,
    ::testing::Values(NameCase{"REPORT.TXT", 3, false, true},
                      NameCase{"LONGFILENAME.HTML", 2, false, true},
                      // Stem "archive." and ".gz" read back as they were written.
                      NameCase{"archive.tar.gz", 2, false, true},
                      NameCase{"README", 2, false, false},      // no dot to find
                      NameCase{"FILE.C", 3, false, false},      // too short after the dot
                      NameCase{"FILE.CC", 12, false, false},    // would read as FILE.CC1 in 2 pieces
                      NameCase{"my.file.txt", 2, false, false}, // the stem's dot moves the count
                      // Shortened to whole characters: "aaaaaaa" and ".t\u00c4".
                      NameCase{"aaaaaaa\u00c4.txt", 2, false, true},
                      NameCase{"data.t\u00c4xt", 2, false, true},
                      // ".tx\u00c4" keeps ".tx", too short after the dot.
                      NameCase{"data.tx\u00c4", 2, false, false},
                      NameCase{"README", 2, true, true}),       // the Windows header keeps any name
    [](const auto& info) {
      std::string n = std::string(info.param.file) + (info.param.windows ? "_win" : "_dos");
      for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(DosHeaderReadsBack, ComparesTheReadNameAndCount) {
  EXPECT_TRUE(DosHeaderReadsBack("REPORT", ".TXT", 255));
  EXPECT_TRUE(DosHeaderReadsBack("LONGFILENAME", ".HTML", 7));  // shortened first
  EXPECT_FALSE(DosHeaderReadsBack("FILE", ".CC", 12));
  EXPECT_FALSE(DosHeaderReadsBack("FILE", ".CC", 2));  // "FILE.CC2" leaves no count
  EXPECT_FALSE(DosHeaderReadsBack("NAME", "", 2));
  if (test::NamesAreUtf8()) {
    EXPECT_TRUE(DosHeaderReadsBack("aaaaaaa\u00c4", ".txt", 2));
    EXPECT_FALSE(DosHeaderReadsBack("data", ".tx\u00c4", 2));
  }
}

}  // namespace
}  // namespace zarp
