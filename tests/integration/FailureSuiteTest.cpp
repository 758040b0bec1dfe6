// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// After every failure path of a cut or a paste, nothing stays open and every
// byte written before the failure is still there: each piece and the joined
// file are exactly the expected prefix of what a complete job writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "job/PieceSet.h"
#include "platform/IoError.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/Volumes.h"

namespace zarp {
namespace {

using test::Fault;
using test::FileOp;
using Bytes = std::vector<std::uint8_t>;
namespace code = platform::code;

// These sizes give exactly three pieces, two with 1450000 bytes of payload and a last one with
// 3000000 - 2900000 = 100000. The literal lengths in the table and the header built in SetUp
// depend on them and must change with them.
constexpr int32_t kSize = 3000000;
constexpr int32_t kPiece = 1450000;
constexpr int32_t kFull1 = 22 + kPiece;  // header and payload of the starting file
constexpr int32_t kLast = kSize - 2 * kPiece;
// Keeps a file that must not exist apart from one that exists with 0 bytes, which is what a failed
// first write to piece 3 leaves.
constexpr int32_t kAbsent = -1;

struct FailureCase {
  const char* what;
  bool cut;                                      // false: a paste of a clean set
  unsigned disk;                                 // the piece whose click fails
  std::function<void(test::TestVolumes&)> fail;  // what goes wrong before that click
  std::vector<int32_t> lengths;                  // cut: bytes of pieces 1 to 3; paste: of the joined file
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

// `skip` is the number of matching operations that succeed before the fault strikes. Blocks are
// 100000 bytes, so a write fault with skip 2 leaves 200000 bytes; with code 0 and shortBy 1 the
// third block comes out one byte short and leaves 299999.
Fault At(FileOp op, const std::string& path, int c, int skip = 0, int32_t shortBy = 0) {
  return Fault{op, path, c, skip, shortBy, 1};
}

// Only wraps the fault. Job arms it by calling the result right before the chosen click, so
// operations on earlier pieces do not use up `skip`. The capture is by copy because the Fault
// passed in by the table is a temporary, gone by then.
std::function<void(test::TestVolumes&)> Inject(const Fault& f) {
  return [f](test::TestVolumes& v) { v.faults.Add(f); };
}

// These strings must be defined above kCases: all of them are initialised at run time in order of
// definition, and the rows copy these.
const std::string kSrc = "C:\\REPORT.TXT";
const std::string kJoined = "C:\\OUT\\REPORT.TXT";

// The third block of a piece is the one that fails (skip 2).
const FailureCase kCases[] = {
    {"cut: read, not ready", true, 2, Inject(At(FileOp::Read, kSrc, code::NotReady, 2)), {kFull1, 200000, kAbsent}},
    {"cut: read, CRC", true, 2, Inject(At(FileOp::Read, kSrc, code::Crc, 2)), {kFull1, 200000, kAbsent}},
    {"cut: read, sector", true, 2, Inject(At(FileOp::Read, kSrc, code::SectorNotFound, 2)), {kFull1, 200000, kAbsent}},
    {"cut: read, read fault", true, 2, Inject(At(FileOp::Read, kSrc, code::ReadFault, 2)), {kFull1, 200000, kAbsent}},
    {"cut: read, other", true, 2, Inject(At(FileOp::Read, kSrc, code::GenFailure, 2)), {kFull1, 200000, kAbsent}},
    {"cut: read in piece 1", true, 1, Inject(At(FileOp::Read, kSrc, code::GenFailure, 2)), {22 + 200000}},
    {"cut: write, not ready", true, 2, Inject(At(FileOp::Write, "A:\\REPORT.2", code::NotReady, 2)),
     {kFull1, 200000, kAbsent}},
    {"cut: write, disk full", true, 2, Inject(At(FileOp::Write, "A:\\REPORT.2", code::DiskFull, 2)),
     {kFull1, 200000, kAbsent}},
    {"cut: short write", true, 2, Inject(At(FileOp::Write, "A:\\REPORT.2", 0, 2, 1)), {kFull1, 299999, kAbsent}},
    {"cut: first write of the last piece", true, 3, Inject(At(FileOp::Write, "A:\\REPORT.3", code::DiskFull)),
     {kFull1, kPiece, 0}},
    {"cut: flush of a piece", true, 2, Inject(At(FileOp::Flush, "A:\\REPORT.2", code::GenFailure)),
     {kFull1, kPiece, kAbsent}},
    {"cut: directory sync", true, 2, Inject(At(FileOp::Flush, "A:", code::GenFailure)), {kFull1, kPiece, kAbsent}},
    {"cut: closing a finished piece", true, 2, Inject(At(FileOp::Close, "A:\\REPORT.2", code::GenFailure)),
     {kFull1, kPiece, kAbsent}},
    // The 22 header bytes go out in one write; the disk takes 7 of them.
    {"cut: header byte", true, 1, Inject(At(FileOp::Write, "A:\\REPORT.1", 0, 0, 22 - 7)), {7}},
    {"cut: header refused", true, 1, Inject(At(FileOp::Write, "A:\\REPORT.1", code::DiskFull)), {0}},
    {"cut: closing the header", true, 1, Inject(At(FileOp::Close, "A:\\REPORT.1", code::GenFailure)), {22}},
    {"cut: reopening the starting file", true, 1, Inject(At(FileOp::OpenWrite, "A:\\REPORT.1", code::AccessDenied)),
     {22}},
    {"cut: size of the starting file", true, 1, Inject(At(FileOp::Size, "A:\\REPORT.1", code::GenFailure)), {22}},
    {"cut: seek in the starting file", true, 1, Inject(At(FileOp::Seek, "A:\\REPORT.1", code::GenFailure)), {22}},
    {"cut: creating the starting file", true, 1, Inject(At(FileOp::Create, "A:\\REPORT.1", code::WriteProtect)),
     {kAbsent}},
    {"cut: creating piece 2", true, 2, Inject(At(FileOp::Create, "A:\\REPORT.2", code::AccessDenied)),
     {kFull1, kAbsent}},
    {"cut: probe, no disk", true, 2, Inject(At(FileOp::OpenRead, "A:\\Test.fil", code::NotReady)), {kFull1, kAbsent}},
    {"cut: no space, answered No", true, 2, [](test::TestVolumes& v) { v.Drive('A').freeBytes = 1000; },
     {kFull1, kAbsent}},
    {"paste: seek in the starting file", false, 1, Inject(At(FileOp::Seek, "A:\\REPORT.1", code::GenFailure)), {0}},
    {"paste: size of a piece", false, 2, Inject(At(FileOp::Size, "A:\\REPORT.2", code::GenFailure)), {kPiece}},
    {"paste: opening a piece", false, 2, Inject(At(FileOp::OpenRead, "A:\\REPORT.2", code::AccessDenied)), {kPiece}},
    {"paste: opening a piece, no disk", false, 2, Inject(At(FileOp::OpenRead, "A:\\REPORT.2", code::NotReady)),
     {kPiece}},
    {"paste: closing a finished piece", false, 2, Inject(At(FileOp::Close, "A:\\REPORT.2", code::GenFailure)),
     {2 * kPiece}},
    {"paste: read in the last piece", false, 3, Inject(At(FileOp::Read, "A:\\REPORT.3", code::Crc)), {2 * kPiece}},
    {"paste: flush of the joined file", false, 3, Inject(At(FileOp::Flush, kJoined, code::DiskFull)), {kSize}},
    {"paste: directory sync of the joined file", false, 3, Inject(At(FileOp::Flush, "C:\\OUT", code::GenFailure)),
     {kSize}},
};

// `n` has to lie between 0 and b.size(), so kAbsent must be filtered out before the call.
Bytes Prefix(const Bytes& b, int32_t n) { return Bytes(b.begin(), b.begin() + n); }

Bytes Concat(Bytes a, const Bytes& b, size_t from, size_t n) {
  a.insert(a.end(), b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
  return a;
}

class FailureSuite : public ::testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override {
    vol.AddDrive('A', 100000000, 512);
    vol.MakeDir("C:\\OUT");
    vol.WriteFile(kSrc, source);
    const Bytes header = test::WindowsHeaderBytes(static_cast<std::uint32_t>(kSize), 3, "REPORT.TXT");
    pieces = {Concat(header, source, 0, kPiece), Concat({}, source, kPiece, kPiece),
              Concat({}, source, 2 * kPiece, kLast)};
  }

  // The OK click of a cut of C:\REPORT.TXT into A:\ or of a paste of A:\REPORT.1
  // into C:\OUT. Before the click on piece `failAt`, `fail` runs; after that
  // click the user leaves the dialog with Cancel if it is still open.
  void Job(bool cut, unsigned failAt, const std::function<void(test::TestVolumes&)>& fail) {
    state = std::make_unique<JobState>();
    view = test::RecordingStepView{};
    state->CutMode = cut;
    state->PieceSize = kPiece;
    view.selectedFile = cut ? kSrc : "A:\\REPORT.1";
    view.sourceLetter = cut ? 'C' : 'A';
    view.targetLetter = cut ? 'A' : 'C';
    view.sourceDirectory = "A:\\";
    view.targetDirectory = cut ? "A:\\" : "C:\\OUT";
    view.onModal = [&, failAt](test::RecordingStepView& v) {
      // The cut's first click only asks for a disk; the paste's reads piece 1.
      if (cut) ReadyClick(*state, v);
      for (int i = 0; i < 10 && state->CurrentDisk < failAt; ++i) ReadyClick(*state, v);
      EXPECT_EQ(state->CurrentDisk, failAt);
      if (fail) fail(vol);
      try {
        ReadyClick(*state, v);
      } catch (const platform::IoError&) {
        // Reaches the default report; the dialog stays stuck until Cancel.
        stuck = true;
      }
      return v.closeEnabled && !v.cancelled ? 1 : 2;
    };
    OkClick(*state, view);
    vol.faults.Clear();
  }

  void ExpectNothingOpen() {
    EXPECT_FALSE(state->SourceFile);
    EXPECT_FALSE(state->TargetFile);
    EXPECT_FALSE(state->ProbeFile);
    // Catches a descriptor that `state` no longer refers to, which the three checks above would
    // miss.
    EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);
  }

  test::TestVolumes vol;
  const Bytes source = test::Pattern(kSize, 3);
  std::vector<Bytes> pieces;
  std::unique_ptr<JobState> state;
  test::RecordingStepView view;
  bool stuck = false;
  int descriptorsBefore = test::OpenDescriptorCount();
};

TEST_P(FailureSuite, NothingStaysOpenAndNoWrittenByteIsLost) {
  const FailureCase& c = GetParam();
  if (!c.cut) {
    Job(true, 3, nullptr);  // a clean set to paste from
    ASSERT_EQ(view.modalResult, 1) << view.status;
  }
  // Counted again after the clean cut, so that the comparison covers the failing job alone.
  descriptorsBefore = test::OpenDescriptorCount();
  Job(c.cut, c.disk, c.fail);

  // The failure really happened: the job did not complete.
  EXPECT_FALSE(view.closeEnabled && !view.cancelled) << view.status;
  EXPECT_EQ(view.modalResult, 2);
  EXPECT_TRUE(stuck || !view.warnings.empty() || !view.errors.empty() || !view.questions.empty());
  ExpectNothingOpen();

  if (c.cut) {
    for (unsigned n = 1; n <= 3; ++n) {
      SCOPED_TRACE("piece " + std::to_string(n));
      // A row may list fewer than three lengths, and the pieces left out must not exist: {7} means
      // 7 bytes of piece 1 and no piece 2 or 3.
      const int32_t want = n <= c.lengths.size() ? c.lengths[n - 1] : kAbsent;
      const std::string path = PiecePath("A:", "REPORT", n);
      ASSERT_EQ(vol.Exists(path), want != kAbsent);
      if (want == kAbsent) continue;
      const Bytes got = vol.ReadFile(path);
      EXPECT_EQ(got.size(), static_cast<size_t>(want));
      EXPECT_TRUE(got == Prefix(pieces[n - 1], want)) << "piece " << n << " is not what was written";
    }
  } else {
    // The joined file is expected even where nothing was appended: a failed seek in piece 1 leaves
    // it with 0 bytes. A failing close of piece 2 comes after its payload was appended, so 2900000
    // bytes must remain.
    const Bytes got = vol.ReadFile(kJoined);
    EXPECT_EQ(got.size(), static_cast<size_t>(c.lengths[0]));
    EXPECT_TRUE(got == Prefix(source, c.lengths[0])) << "the joined file is not what was appended";
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
// "cut: read, CRC" becomes cut__read__CRC, so two descriptions must differ in more than
// punctuation.
INSTANTIATE_TEST_SUITE_P(Runs, FailureSuite, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
}  // namespace zarp
