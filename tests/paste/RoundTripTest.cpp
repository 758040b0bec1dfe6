// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A file cut into a piece set and pasted back is the same file, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "flow/OkClick.h"
#include "job/JobState.h"
#include "tests/paste/PasteFixture.h"

namespace zarp::test {
namespace {

// Cuts a file into numbered pieces and pastes them back, once for each row of a table of sizes,
// piece sizes and names. Cut() drives the dialog through the cut and leaves the same state and
// view ready for a paste; the test then names piece 1 as the starting file and compares the result
// with the source bytes. The cut has to come first, since its pieces on A: are the paste's only
// input.
struct RoundTrip {
  const char* what;
  std::string fileName;
  size_t size;
  // In bytes, and in whole thousands, because Cut() divides by 1000 for the typed text: 1450000
  // becomes "1450".
  std::int32_t pieceSize;
  bool windows;
  std::string joinedName;
  // The size divided by the piece size, rounded up: 360001 over 360000 gives 2, while 3 * 729000
  // over 729000 gives 3 and no empty fourth.
  unsigned pieces;
};

class RoundTripTest : public PasteFixture, public ::testing::WithParamInterface<RoundTrip> {
 protected:
  // Cuts C:\SRC\fileName onto A:\SET through the OK and Ready clicks of a
  // cut, then sets the main window up for the paste into C:\OUT.
  void Cut(const RoundTrip& c, const Bytes& data) {
    vols.MakeDir("C:\\SRC");
    vols.WriteFile("C:\\SRC\\" + c.fileName, data);
    // The size as typed under "&Other:", in KB.
    ChooseCut(*state, view, {.source = "C:\\SRC\\" + c.fileName, .targetDirectory = "A:\\SET", .windows = c.windows});
    view.otherChosen = true;
    view.otherText = std::to_string(c.pieceSize / 1000);
    RunDialog();
    OkClick(*state, view);
    // A failed ASSERT leaves only Cut(), so the caller has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(view.warnings.empty());
    ASSERT_TRUE(view.errors.empty());
    ASSERT_EQ(view.modalResult, 1);

    // The starting file is chosen by Ok().
    ChoosePaste(*state, view, {.targetDirectory = "C:\\OUT", .sourceLetter = 'A'});
    view.otherChosen = false;
    // The checks on progress and status text must see the calls of the paste alone.
    view.ClearCalls();
  }
};

TEST_P(RoundTripTest, GivesTheFileBackByteForByte) {
  const RoundTrip& c = GetParam();
  const Bytes data = Pattern(c.size, static_cast<std::uint32_t>(c.size));
  ASSERT_NO_FATAL_FAILURE(Cut(c, data));
  // Only the last dot counts, so "archive.tar.gz" gives "archive.tar"; without a dot rfind returns
  // npos and "README" stays whole.
  const std::string base = c.fileName.substr(0, c.fileName.rfind('.'));
  const std::string stem = c.windows ? base : base.substr(0, 8);
  ASSERT_TRUE(vols.Exists("A:\\SET\\" + stem + "." + std::to_string(c.pieces)));
  RunDialog();

  Ok("A:\\SET\\" + stem + ".1");

  EXPECT_TRUE(view.warnings.empty());
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(state->PieceCount, c.pieces);
  // The disk counter ends one past the last piece: 3 pieces leave it at 4.
  EXPECT_EQ(state->CurrentDisk, c.pieces + 1);
  EXPECT_EQ(state->StoredName, c.joinedName);
  EXPECT_EQ(view.Args("SetStatusText").back(), "\"" + c.joinedName + "\" was pasted.");
  EXPECT_EQ(view.modalResult, 1);
  EXPECT_EQ(state->BytesDone, static_cast<std::int32_t>(c.size));
  // The last file percentage before the reset.
  const std::vector<std::string> file = view.Args("SetFilePercent");
  if (c.windows) {
    // Keeps size() - 2 from wrapping around, as the size is unsigned.
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[file.size() - 2], "100");
  } else {
    EXPECT_EQ(file, std::vector<std::string>{"0"});
  }
  // The list is compared as a whole, so a leftover or temporary file on C: fails the test too.
  EXPECT_EQ(FilesOnC(), (std::vector<std::string>{"OUT/" + c.joinedName, "SRC/" + c.fileName}));
  EXPECT_EQ(vols.ReadFile("C:\\OUT\\" + c.joinedName), data);
  EXPECT_TRUE(NoDescriptorLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RoundTripTest,
    ::testing::Values(
        RoundTrip{"just_above_one_piece_win", "REPORT.TXT", 360001, 360000, true, "REPORT.TXT", 2},
        RoundTrip{"just_above_one_piece_dos", "REPORT.TXT", 360001, 360000, false, "REPORT.TXT", 2},
        RoundTrip{"multiple_of_piece_win", "REPORT.TXT", 3 * 729000, 729000, true, "REPORT.TXT", 3},
        RoundTrip{"multiple_of_piece_dos", "REPORT.TXT", 3 * 729000, 729000, false, "REPORT.TXT", 3},
        RoundTrip{"multiple_of_chunk_win", "DATA.BIN", 7 * ChunkSize, 250000, true, "DATA.BIN", 3},
        RoundTrip{"multiple_of_both_dos", "DATA.BIN", 9 * ChunkSize, 300000, false, "DATA.BIN", 3},
        RoundTrip{"pieces_255_win", "REPORT.TXT", 255 * 1000, 1000, true, "REPORT.TXT", 255},
        RoundTrip{"pieces_255_last_byte_dos", "REPORT.TXT", 254 * 1000 + 1, 1000, false, "REPORT.TXT", 255},
        RoundTrip{"long_name_dos", "LONGFILENAME.HTML", 1500000, 729000, false, "LONGFILE.HTM", 3},
        RoundTrip{"long_name_win", "LONGFILENAME.HTML", 1500000, 729000, true, "LONGFILENAME.HTML", 3},
        RoundTrip{"two_dots_win", "archive.tar.gz", 800000, 360000, true, "archive.tar.gz", 3},
        RoundTrip{"no_extension_win", "README", 400000, 360000, true, "README", 2},
        RoundTrip{"example_1_44_win", "REPORT.TXT", 3000000, 1450000, true, "REPORT.TXT", 3}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zarp::test
