// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/PieceSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/Volumes.h"

namespace zarp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the characters alone, with no terminator and no length byte; a row that needs a length
// writes it itself.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Joins the parts in the order given, which lets a row spell out a header field by field.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One cut and what must come of it: the name, size, count and form go into the job, the later
// fields are compared with what was written and read back.
struct WriteCase {
  const char* label;
  std::string file;  // the name of the file that was cut
  int32_t sourceSize;
  std::uint8_t pieceCount;
  bool windows;
  Bytes header;              // the exact bytes of the header
  std::string firstPiece;    // piece names after any DOS shortening
  std::string lastPiece;
  std::string storedName;    // the name a paste reads back
};

// Headers are written and read through CurrentPlatform(), while raw bytes go in and out through
// vol. Both must reach the same volumes.
class PieceSetTest : public ::testing::Test {
 protected:
  test::TestVolumes vol;
  std::unique_ptr<JobState> state = std::make_unique<JobState>();

  // The state must already hold the name, size and piece count, since WriteHeader takes them from
  // there. The file is closed before its bytes are fetched, so the comparison sees the finished
  // file.
  Bytes WriteAndRead(bool windows, const Bytes& payload) {
    auto f = platform::CurrentPlatform().Open("C:\\piece.1", platform::OpenMode::Create);
    WriteHeader(*f, *state, windows);
    f->Write(payload.data(), static_cast<int32_t>(payload.size()));
    f->Close();
    return vol.ReadFile("C:\\piece.1");
  }

  // The read-count test below injects its fault on this same path; the two must change together.
  HeaderProblem Read(const Bytes& bytes, HeaderInfo& info) {
    vol.WriteFile("C:\\start.1", bytes);
    auto f = platform::CurrentPlatform().Open("C:\\start.1", platform::OpenMode::Read);
    return ReadHeader(*f, info);
  }
};

// The two layouts, worked through for 1450000 bytes in two pieces. Windows: six bytes of magic,
// the size 0x162010 as 10 20 16 00, the count 2, the name length 10, then the name, 22 bytes in
// all. DOS: one length byte, then the name with the decimal count joined to it, so "REPORT.TXT2"
// is led by 11.
const WriteCase kWriteCases[] = {
    {"ReportWindows", "REPORT.TXT", 1450000, 2, true,
     Cat({Text("Zarp32"), {0x10, 0x20, 0x16, 0x00}, {2, 10}, Text("REPORT.TXT")}), "REPORT.1", "REPORT.2",
     "REPORT.TXT"},
    {"ReportDos", "REPORT.TXT", 1450000, 2, false, Cat({{11}, Text("REPORT.TXT2")}), "REPORT.1", "REPORT.2",
     "REPORT.TXT"},
    {"LongNameDos", "LONGFILENAME.HTML", 5000000, 4, false, Cat({{13}, Text("LONGFILE.HTM4")}), "LONGFILE.1",
     "LONGFILE.4", "LONGFILE.HTM"},
    {"NoExtensionWindows", "README", 3000000, 3, true,
     Cat({Text("Zarp32"), {0xC0, 0xC6, 0x2D, 0x00}, {3, 6}, Text("README")}), "README.1", "README.3", "README"},
    {"TwoDotsWindows", "archive.tar.gz", 256, 2, true,
     Cat({Text("Zarp32"), {0x00, 0x01, 0x00, 0x00}, {2, 14}, Text("archive.tar.gz")}), "archive.tar.1",
     "archive.tar.2", "archive.tar.gz"},
    {"MaxPiecesWindows", "REPORT.TXT", 0x7FFFFFFF, 255, true,
     Cat({Text("Zarp32"), {0xFF, 0xFF, 0xFF, 0x7F}, {255, 10}, Text("REPORT.TXT")}), "REPORT.1", "REPORT.255",
     "REPORT.TXT"},
    {"MaxPiecesDos", "REPORT.TXT", 369750000, 255, false, Cat({{13}, Text("REPORT.TXT255")}), "REPORT.1",
     "REPORT.255", "REPORT.TXT"},
};

TEST_F(PieceSetTest, HeadersAreWrittenAndReadBackByteForByte) {
  const Bytes payload = test::Pattern(64);
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.label);
    // Sets base name and extension anew, so one state can serve all the rows.
    SplitFileName(*state, "C:\\DATA\\" + c.file);
    state->SourceSize = c.sourceSize;
    state->PieceCount = c.pieceCount;
    // Has to come before the header and the piece names, since both are made from the shortened
    // parts in the state.
    if (!c.windows) ShortenForDos(*state);

    const Bytes file = WriteAndRead(c.windows, payload);
    EXPECT_EQ(file, Cat({c.header, payload}));
    EXPECT_EQ(PieceName(state->BaseName, 1), c.firstPiece);
    EXPECT_EQ(PieceName(state->BaseName, c.pieceCount), c.lastPiece);
    EXPECT_EQ(PiecePath("A:", state->BaseName, 1), "A:\\" + c.firstPiece);

    HeaderInfo info;
    ASSERT_EQ(Read(file, info), HeaderProblem::None);
    EXPECT_EQ(info.windows, c.windows);
    // A DOS header has no size field, so the reader reports 0 for it.
    EXPECT_EQ(info.sourceSize, c.windows ? c.sourceSize : 0);
    EXPECT_EQ(info.pieceCount, c.pieceCount);
    EXPECT_EQ(info.storedName, c.storedName);
    // This is where the payload begins: at 22 for REPORT.TXT in the Windows form, at 12 in the DOS
    // form.
    EXPECT_EQ(info.headerLength, static_cast<int32_t>(c.header.size()));
  }
}

// The dot counts towards the four of the extension, so ".TEXT" becomes ".TEX". Parts that are
// shorter stay as they are, without padding.
TEST_F(PieceSetTest, DosShorteningChangesTheStateItself) {
  SplitFileName(*state, "C:\\LONGFILENAME.TEXT");
  ShortenForDos(*state);
  EXPECT_EQ(state->BaseName, "LONGFILE");
  EXPECT_EQ(state->Extension, ".TEX");
  SplitFileName(*state, "C:\\SHORT.C");
  ShortenForDos(*state);
  EXPECT_EQ(state->BaseName, "SHORT");
  EXPECT_EQ(state->Extension, ".C");
}

// The DOS header counts bytes, 8 for the base name and 4 for the extension;
// a character of the names' encoding (UTF-8 here) that does not fit whole is
// left out whole.
TEST_F(PieceSetTest, DosShorteningKeepsWholeCharacters) {
  if (!test::NamesAreUtf8()) GTEST_SKIP() << "file names here are not in UTF-8";
  struct Row {
    std::string base, extension, shortBase, shortExtension;
  };
  // The cut falls at the last character end within the limit. Three euro signs take 9 bytes, so
  // two of them stay with 6. In an extension the dot, "t" and the two bytes of Ä fill the 4. A
  // stray byte counts as one: seven letters and one 0xFF make 8.
  const std::vector<Row> rows = {
      {"aaaaaaa\u00c4", ".txt", "aaaaaaa", ".txt"},                  // Ä would take bytes 8 and 9
      {"abcdef\u00c4\u00d6", ".txt", "abcdef\u00c4", ".txt"},        // Ä ends at byte 8
      {"\u20ac\u20ac\u20ac", ".t\u00c4xt", "\u20ac\u20ac", ".t\u00c4"},  // three-byte characters
      {"a\U0001F600\U0001F600", ".\u00c4\u20ac", "a\U0001F600", ".\u00c4"},  // four bytes, and an extension
      // Bytes that begin no character stand for themselves.
      {"abcdefg\xff\xff", ".\x80\x80\x80\x80", "abcdefg\xff", ".\x80\x80\x80"},
      {"abcdefg\xc3", "", "abcdefg\xc3", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.base + r.extension);
    // Copies, because ShortenNameParts changes both strings in place.
    std::string base = r.base, extension = r.extension;
    ShortenNameParts(base, extension);
    EXPECT_EQ(base, r.shortBase);
    EXPECT_EQ(extension, r.shortExtension);
  }
}

TEST_F(PieceSetTest, SizeBytesAreLeastSignificantFirst) {
  auto f = platform::CurrentPlatform().Open("C:\\size", platform::OpenMode::Create);
  // Two values in a row show that each takes exactly four bytes, a zero included; otherwise the
  // second would not start at the fifth byte.
  WriteSizeBytes(*f, 0x01020304);
  WriteSizeBytes(*f, 0);
  f->Close();
  EXPECT_EQ(vol.ReadFile("C:\\size"), (Bytes{4, 3, 2, 1, 0, 0, 0, 0}));
}

struct RefusalCase {
  const char* label;
  Bytes bytes;
  HeaderProblem problem;
};

// Checks nothing, so a row can ask for a zero count, an empty name or a size out of range. The
// length is one byte, which limits a name to 255 characters.
Bytes Windows(Bytes size, std::uint8_t count, const std::string& name) {
  return Cat({Text("Zarp32"), size, {count, static_cast<std::uint8_t>(name.size())}, Text(name)});
}
// The length byte covers the name and the count digits together.
Bytes Dos(const std::string& text) { return Cat({{static_cast<std::uint8_t>(text.size())}, Text(text)}); }

TEST_F(PieceSetTest, HeadersTheWriterNeverMakesAreRefused) {
  const Bytes size = {0x10, 0x20, 0x16, 0x00};
  const Bytes full = Windows(size, 2, "REPORT.TXT");
  // Without the exact magic a file is read as DOS, its first byte being the length: the "z" of
  // "zarp32" asks for 122 bytes of text where 21 follow, hence Truncated. "a.b.TXT2" is refused
  // although a split at its last dot would give a good extension and count.
  const RefusalCase cases[] = {
      {"Empty", {}, HeaderProblem::Truncated},
      {"MagicOnly", Text("Zarp32"), HeaderProblem::Truncated},
      {"SizeCut", Cat({Text("Zarp32"), {0x10, 0x20}}), HeaderProblem::Truncated},
      {"NoNameLength", Cat({Text("Zarp32"), size, {2}}), HeaderProblem::Truncated},
      {"NameCut", Bytes(full.begin(), full.end() - 1), HeaderProblem::Truncated},
      {"WindowsCountZero", Windows(size, 0, "REPORT.TXT"), HeaderProblem::ZeroPieceCount},
      {"WindowsEmptyName", Windows(size, 2, ""), HeaderProblem::EmptyName},
      {"WindowsSize2To31", Windows({0x00, 0x00, 0x00, 0x80}, 2, "REPORT.TXT"), HeaderProblem::SizeOutOfRange},
      {"WindowsSizeAllOnes", Windows({0xFF, 0xFF, 0xFF, 0xFF}, 2, "REPORT.TXT"), HeaderProblem::SizeOutOfRange},
      {"DosTextCut", Cat({{11}, Text("REPORT.TX")}), HeaderProblem::Truncated},
      {"DosEmptyText", Dos(""), HeaderProblem::DosNoDot},
      {"DosNoDot", Dos("README3"), HeaderProblem::DosNoDot},
      {"DosOneAfterDot", Dos("SHORT.C"), HeaderProblem::DosShortExtension},
      {"DosTwoAfterDot", Dos("A.B2"), HeaderProblem::DosShortExtension},
      {"DosNoCount", Dos("REPORT.TXT"), HeaderProblem::DosBadCount},
      {"DosCountZero", Dos("REPORT.TXT0"), HeaderProblem::DosBadCount},
      {"DosCount256", Dos("REPORT.TXT256"), HeaderProblem::DosBadCount},
      {"DosCountFourDigits", Dos("REPORT.TXT1000"), HeaderProblem::DosBadCount},
      {"DosLeadingZero", Dos("REPORT.TXT02"), HeaderProblem::DosBadCount},
      {"DosCountNotDecimal", Dos("REPORT.TXT2a"), HeaderProblem::DosBadCount},
      {"DosNameWithDot", Dos("a.b.TXT2"), HeaderProblem::DosBadCount},
      {"MagicInOtherCase", Cat({Text("zarp32"), size, {2, 10}, Text("REPORT.TXT")}), HeaderProblem::Truncated},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.label);
    HeaderInfo info;
    EXPECT_EQ(Read(c.bytes, info), c.problem);
  }
}

// The three characters after the dot are the extension and the rest is the count. ".ABC1" has an
// empty base name and the count 1, and takes 6 bytes with its length byte.
TEST_F(PieceSetTest, SmallestDosHeadersAreRead) {
  // Shorter than the magic, and a count of three digits at the top of the range.
  const std::pair<Bytes, std::uint8_t> cases[] = {{Dos(".ABC1"), 1}, {Dos("A.BCD255"), 255}};
  for (const auto& [bytes, count] : cases) {
    HeaderInfo info;
    ASSERT_EQ(Read(bytes, info), HeaderProblem::None);
    EXPECT_EQ(info.pieceCount, count);
    EXPECT_EQ(info.headerLength, static_cast<int32_t>(bytes.size()));
  }
}

struct ReadCountCase {
  const char* label;
  Bytes bytes;
  int32_t shortBy;  // the first read gives this many bytes fewer
  int reads;        // reads of the file the header takes
  std::string storedName;
};

TEST_F(PieceSetTest, AHeaderIsReadInOneReadAndReadOnAfterAShortOne) {
  const std::string longName(255, 'N');
  // Makes the files longer than the longest header, 12 + 255 = 267 bytes, so that one read can
  // bring all of it.
  const Bytes payload(1000, 0x5A);
  const ReadCountCase cases[] = {
      {"WindowsWithPayload", Cat({Windows({0x10, 0x20, 0x16, 0x00}, 2, "REPORT.TXT"), payload}), 0, 1, "REPORT.TXT"},
      {"LongestWindowsName", Cat({Windows({0x10, 0x20, 0x16, 0x00}, 2, longName), payload}), 0, 1, longName},
      {"DosWithPayload", Cat({Dos("REPORT.TXT2"), payload}), 0, 1, "REPORT.TXT"},
      // A file shorter than the longest header is read to its end.
      {"DosAlone", Dos("REPORT.TXT2"), 0, 2, "REPORT.TXT"},
      // A read that gives less than asked is no end of the file.
      {"WindowsShortRead", Cat({Windows({0x10, 0x20, 0x16, 0x00}, 2, longName), payload}), 260, 2, longName},
      {"DosShortRead", Cat({Dos("REPORT.TXT2"), payload}), 260, 2, "REPORT.TXT"},
  };
  for (const ReadCountCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A fault of the row before must not shorten this row's reads.
    vol.faults.Clear();
    if (c.shortBy > 0) vol.faults.Add({.op = test::FileOp::Read, .path = "C:\\start.1", .shortBy = c.shortBy});
    int reads = 0;
    // Counts reads on any path; inside Read the starting file is the one being read.
    vol.faults.watch = [&](test::FileOp op, const std::string&) {
      if (op == test::FileOp::Read) ++reads;
    };
    HeaderInfo info;
    const HeaderProblem problem = Read(c.bytes, info);
    // The watch refers to this row's counter, so it is taken off before the row ends, and before
    // the ASSERT that may leave the test early.
    vol.faults.watch = nullptr;
    ASSERT_EQ(problem, HeaderProblem::None);
    EXPECT_EQ(info.pieceCount, 2);
    EXPECT_EQ(info.storedName, c.storedName);
    // The first letter of the label tells the form, so a new Windows row has to begin with W or L.
    const bool windows = c.label[0] == 'W' || c.label[0] == 'L';
    EXPECT_EQ(info.windows, windows);
    // Windows has 12 bytes before the name; DOS has one length byte before it and here one count
    // digit after it.
    EXPECT_EQ(info.headerLength, static_cast<int32_t>((windows ? 12 : 1) + c.storedName.size() + (windows ? 0 : 1)));
    EXPECT_EQ(reads, c.reads);
  }
}

}  // namespace
}  // namespace zarp
