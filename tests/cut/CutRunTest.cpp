// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cut/CutRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "job/PieceSet.h"
#include "job/TemporaryNames.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace zarp {
namespace {

using test::Fault;
using test::FileOp;
using Bytes = std::vector<std::uint8_t>;

// 1450000 rounded to 512-byte clusters.
constexpr int32_t kNeed1450000 = 1450496;

// A failure while piece 2 is copied, and the error it must give.
struct CopyFailure {
  const char* label;
  Fault fault;
  std::string error;
};

class CutRunTest : public ::testing::Test {
 protected:
  test::TestVolumes vol;
  std::unique_ptr<JobState> state = std::make_unique<JobState>();
  test::RecordingStepView view;
  test::RecordingStepView atEnd;  // the dialog as it stood when it ended
  Bytes source;
  int descriptorsBefore = 0;

  void SetUp() override {
    vol.AddDrive('A', 100000000, 512);
    descriptorsBefore = test::OpenDescriptorCount();
  }

  // The source on C: and the main window's choices for cutting it into A:\.
  void Choose(int32_t size, int32_t pieceSize, const std::string& name = "REPORT.TXT", bool windows = true) {
    source = test::WriteSource(vol, "C:\\" + name, static_cast<size_t>(size));
    test::ChooseCut(*state, view,
                    {.source = "C:\\" + name,
                     .targetDirectory = "A:\\",
                     .pieceSize = pieceSize,
                     .windows = windows,
                     .targetLetter = 'a'});  // the prompts show it in upper case
  }

  // Cuts onto the root of `letter` instead of A:\.
  void TargetRoot(char letter) {
    view.targetLetter = letter;
    view.targetDirectory = std::string(1, letter) + ":\\";
  }

  // The OK click; `user` plays the user while the dialog is shown.
  void Run(const std::function<void()>& user) {
    view.onModal = [this, user](test::RecordingStepView&) {
      user();
      atEnd = view;
      return view.cancelled ? 2 : 1;
    };
    OkClick(*state, view);
  }

  void Click() { ReadyClick(*state, view); }

  // A new job on an empty disk, for the next case of a table.
  void Fresh() {
    state = std::make_unique<JobState>();
    view = test::RecordingStepView{};
    std::filesystem::remove_all(vol.Root('A'));
    std::filesystem::create_directories(vol.Root('A'));
  }

  // A fresh job of three pieces onto the root of the fixed disk D:, with no
  // faults left from an earlier case.
  void FreshOntoFixedDisk() {
    Fresh();
    vol.faults.Clear();
    vol.AddDrive('D');
    Choose(3000000, 1450000);
    TargetRoot('D');
  }

  // Clicks until the job is complete, cancelled or stuck.
  void ClickToEnd() {
    for (int i = 0; i < 1000 && !view.closeEnabled && !view.cancelled && view.readyEnabled; ++i) Click();
  }

  // Clicks until piece `n` is the next one to write.
  void ClickUntilDisk(unsigned n) {
    if (view.readyCaption == "&Proceed") Click();
    for (int i = 0; i < 1000 && state->CurrentDisk < n; ++i) Click();
    ASSERT_EQ(state->CurrentDisk, n);
  }

  Bytes Piece(unsigned n) { return vol.ReadFile(PiecePath("A:", state->BaseName, n)); }
  bool PieceExists(unsigned n) { return vol.Exists(PiecePath("A:", state->BaseName, n)); }

  // The payload of the whole set, behind a header of `header` bytes.
  Bytes Joined(size_t header) {
    Bytes out = Piece(1);
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(header));
    for (unsigned n = 2; n <= state->PieceCount; ++n) {
      const Bytes p = Piece(n);
      out.insert(out.end(), p.begin(), p.end());
    }
    return out;
  }

  // The calls of the dialog that tell the states apart: progress, pending
  // messages and reads of the view left out.
  std::vector<std::string> StateCalls(size_t from, size_t to) const {
    static const std::vector<std::string> noise = {"SetDiskPercent", "SetFilePercent", "ProcessPendingMessages",
                                                   "TargetDriveLetter", "WindowsHeaderChosen"};
    std::vector<std::string> out;
    for (size_t i = from; i < to; ++i) {
      const std::string& c = view.calls[i];
      bool skip = false;
      for (const std::string& n : noise) skip = skip || c.rfind(n + "(", 0) == 0;
      if (!skip) out.push_back(c);
    }
    return out;
  }

  void ExpectNoDescriptorLeft() { EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore); }

  // The job ends with the error and the dialog cancelled; piece 1 stays as it
  // was and piece 2 as far as it was written.
  void ExpectJobEndsWith(const CopyFailure& c) {
    SCOPED_TRACE(c.label);
    Fresh();
    Choose(3000000, 1450000);
    Bytes piece1;
    Run([&] {
      ClickUntilDisk(2);
      piece1 = Piece(1);
      vol.faults.Add(c.fault);
      view.ClearCalls();
      Click();
      EXPECT_EQ(view.errors, std::vector<std::string>{c.error});
      EXPECT_TRUE(view.warnings.empty());
      EXPECT_EQ(view.Count("CancelDialog"), 1);
      EXPECT_EQ(view.calls.back(), "CancelDialog()");
      EXPECT_EQ(state->CurrentDisk, 2);
      EXPECT_FALSE(state->TargetFile);
    });
    vol.faults.Clear();
    EXPECT_EQ(view.modalResult, 2);
    EXPECT_EQ(Piece(1), piece1);
    EXPECT_TRUE(PieceExists(2));
    EXPECT_FALSE(PieceExists(3));
    ExpectNoDescriptorLeft();
  }
};

TEST_F(CutRunTest, WholeJobRunsThroughItsStatesInOrder) {
  Choose(3000000, 1450000);
  size_t modalStart = 0, modalEnd = 0;
  Run([&] {
    modalStart = view.calls.size();
    ClickToEnd();
    modalEnd = view.calls.size();
    // A click after the last piece changes nothing on the disk.
    Click();
  });
  const std::vector<std::string> expected = {
      // Announced -> waiting for disk 1
      "FocusButton(Ready)", "SetReadyCaption(&Ready)", "SetStatusText(Please insert a disk in drive A: .)",
      // disk 1, no probe and no space check
      "FocusButton(Ready)", "SetReadyEnabled(false)", "FocusButton(Cancel)",
      "SetStatusText(Writing Disk 1 of 3 ...)", "SetStatusText(Please insert the 2. disk in drive A: .)",
      "SetReadyEnabled(true)", "FocusButton(Ready)",
      // disk 2
      "FocusButton(Ready)", "SetReadyEnabled(false)", "FocusButton(Cancel)",
      "SetStatusText(Writing Disk 2 of 3 ...)", "SetStatusText(Please insert the 3. disk in drive A: .)",
      "SetReadyEnabled(true)", "FocusButton(Ready)",
      // disk 3 and completion
      "FocusButton(Ready)", "SetReadyEnabled(false)", "FocusButton(Cancel)",
      "SetStatusText(Writing Disk 3 of 3 ...)", "SetStatusText(\"REPORT.TXT\" was cut.)", "SetCloseEnabled(true)",
      "FocusButton(Close)"};
  EXPECT_EQ(StateCalls(modalStart, modalEnd), expected);
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(view.modalResult, 1);

  EXPECT_EQ(state->CurrentDisk, 4);
  EXPECT_EQ(state->BytesLeft, 0);
  EXPECT_EQ(state->BytesDone, 3000000);
  EXPECT_EQ(Piece(1).size(), 22u + 1450000u);
  EXPECT_EQ(Piece(2).size(), 1450000u);
  EXPECT_EQ(Piece(3).size(), 100000u);
  EXPECT_FALSE(PieceExists(4));
  const Bytes p1 = Piece(1);
  const Bytes header(p1.begin(), p1.begin() + 22);
  const std::string magic(header.begin(), header.begin() + 6);
  EXPECT_EQ(magic, "Zarp32");
  EXPECT_EQ(header[10], 3);
  EXPECT_EQ(Joined(22), source);
  EXPECT_FALSE(vol.Exists("A:\\Test.fil"));
  ExpectNoDescriptorLeft();
}

TEST_F(CutRunTest, DosHeaderShortensThePieceNamesButNotTheCompletionText) {
  Choose(1000000, 360000, "LONGFILENAME.TEXT", false);
  Run([&] { ClickToEnd(); });
  EXPECT_EQ(state->BaseName, "LONGFILE");
  EXPECT_EQ(state->Extension, ".TEX");
  EXPECT_TRUE(vol.Exists("A:\\LONGFILE.1"));
  EXPECT_TRUE(vol.Exists("A:\\LONGFILE.3"));
  EXPECT_EQ(atEnd.status, "\"LONGFILENAME.TEXT\" was cut.");
  const Bytes p1 = Piece(1);
  EXPECT_EQ(std::string(p1.begin(), p1.begin() + 14), "\x0DLONGFILE.TEX3");
  EXPECT_EQ(Joined(14), source);
}

// A piece name gets a new file: a file that is another name of the old one
// keeps its bytes, for the starting file with its header as for the others.
TEST_F(CutRunTest, TheOtherNamesOfAReplacedPieceKeepTheirBytes) {
  Choose(3000000, 1450000);
  vol.WriteFile("C:\\KEEP1", test::Pattern(100, 3));
  vol.WriteFile("C:\\KEEP2", test::Pattern(100, 4));
  std::filesystem::create_hard_link(vol.Native("C:\\KEEP1"), vol.Native("A:\\REPORT.1"));
  std::filesystem::create_hard_link(vol.Native("C:\\KEEP2"), vol.Native("A:\\REPORT.2"));
  Run([&] { ClickToEnd(); });
  EXPECT_EQ(atEnd.status, "\"REPORT.TXT\" was cut.");
  EXPECT_EQ(vol.ReadFile("C:\\KEEP1"), test::Pattern(100, 3));
  EXPECT_EQ(vol.ReadFile("C:\\KEEP2"), test::Pattern(100, 4));
  EXPECT_EQ(Joined(22), source);
  ExpectNoDescriptorLeft();
}

// Sizes of each block as the piece file grows, per disk.
TEST_F(CutRunTest, PiecesMoveInBlocksOfAtMostChunkSize) {
  struct Case {
    int32_t sourceSize, pieceSize;
    std::vector<std::vector<std::int64_t>> blocks;
  };
  const std::vector<std::int64_t> floppy = {100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000,
                                            100000, 100000, 100000, 100000, 100000, 100000, 50000};
  const std::vector<std::int64_t> twelve(12, 100000);
  const Case cases[] = {
      {2900000, 1450000, {floppy, floppy}},
      {2400000, 1200000, {twelve, twelve}},
      {1450001, 1450000, {floppy, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceSize);
    Fresh();
    Choose(c.sourceSize, c.pieceSize);
    std::map<unsigned, std::vector<std::int64_t>> sizes;
    std::map<unsigned, std::vector<int>> diskBar;
    view.onPending = [&](test::RecordingStepView& v) {
      const unsigned n = state->CurrentDisk;
      // Under its temporary name until it is whole; nothing under its own.
      EXPECT_FALSE(PieceExists(n));
      auto size = static_cast<std::int64_t>(
          std::filesystem::file_size(vol.Native(platform::JoinDrivePath("A:", TemporaryPieceName("REPORT", n)))));
      if (n == 1) size -= 22;
      sizes[n].push_back(size);
      diskBar[n].push_back(v.diskPercent);
    };
    Run([&] { ClickToEnd(); });
    ASSERT_EQ(sizes.size(), c.blocks.size());
    for (unsigned n = 1; n <= c.blocks.size(); ++n) {
      std::vector<std::int64_t> blocks;
      for (size_t i = 0; i < sizes[n].size(); ++i) blocks.push_back(sizes[n][i] - (i ? sizes[n][i - 1] : 0));
      EXPECT_EQ(blocks, c.blocks[n - 1]) << "piece " << n;
      EXPECT_EQ(diskBar[n].back(), 100) << "piece " << n;
    }
    EXPECT_EQ(atEnd.Count("SetFilePercent"), atEnd.Count("ProcessPendingMessages"));
    EXPECT_EQ(atEnd.filePercent, 100);
    EXPECT_EQ(Joined(22), source);
  }
}

TEST_F(CutRunTest, PercentagesRoundHalvesToEven) {
  Choose(1600000, 800000);
  Run([&] { ClickToEnd(); });
  const std::vector<std::string> disk = atEnd.Args("SetDiskPercent");
  // Each click starts at 0; piece 1 is the second click.
  const std::vector<std::string> piece1(disk.begin() + 2, disk.begin() + 10);
  EXPECT_EQ(piece1, (std::vector<std::string>{"12", "25", "38", "50", "62", "75", "88", "100"}));
  const std::vector<std::string> file = atEnd.Args("SetFilePercent");
  ASSERT_EQ(file.size(), 16u);
  EXPECT_EQ(file[0], "6");   // 6.25
  EXPECT_EQ(file[1], "12");  // 12.5
  EXPECT_EQ(file[5], "38");  // 37.5
  EXPECT_EQ(file[15], "100");
}

TEST_F(CutRunTest, A255PieceSetEndsAtDisk256) {
  Choose(254 * 1000 + 1, 1000);
  Run([&] { ClickToEnd(); });
  EXPECT_EQ(state->PieceCount, 255);
  EXPECT_EQ(state->CurrentDisk, 256);
  EXPECT_TRUE(atEnd.closeEnabled);
  EXPECT_EQ(atEnd.status, "\"REPORT.TXT\" was cut.");
  EXPECT_EQ(Piece(255).size(), 1u);
  EXPECT_FALSE(PieceExists(256));
  EXPECT_EQ(Piece(1)[10], 255);
  EXPECT_EQ(Joined(22), source);
}

TEST_F(CutRunTest, EveryPieceAndItsDirectoryEntryIsFlushed) {
  Choose(3000000, 1450000);
  // Faults without a code only count the calls.
  for (const char* p : {"A:\\REPORT.1", "A:\\REPORT.2", "A:\\REPORT.3", "A:"}) {
    vol.faults.Add(Fault{FileOp::Flush, p, 0, 0, 0, -1});
  }
  Run([&] { ClickToEnd(); });
  EXPECT_EQ(vol.faults.Triggered(), 3 + 3);
}

// A piece is flushed, with its directory, before the next disk is asked for
// wherever the medium can be taken out; on a fixed disk the pieces' volume is
// flushed once, when the job is done, and their directory once after it, with
// the final names they get only then.
TEST_F(CutRunTest, WhenPiecesAreFlushedFollowsTheKindOfDrive) {
  using platform::DriveKind;
  const DriveKind kinds[] = {DriveKind::Floppy, DriveKind::Removable, DriveKind::CdRom,
                             DriveKind::Remote, DriveKind::RamDisk,   DriveKind::Fixed};
  for (const DriveKind kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const bool fixed = kind == DriveKind::Fixed;
    Fresh();
    vol.faults.Clear();
    const int before = vol.faults.Triggered();
    vol.AddDrive('E').kind = kind;
    Choose(3000000, 1450000);
    TargetRoot('E');
    // Faults without a code only count the flushes.
    for (const char* p : {"E:\\REPORT.1", "E:\\REPORT.2", "E:\\REPORT.3", "E:"}) {
      vol.faults.Add(Fault{FileOp::Flush, p, 0, 0, 0, -1});
    }
    std::vector<int> flushedAtPrompt;
    Run([&] {
      Click();
      for (unsigned n = 1; n <= 3; ++n) {
        Click();
        flushedAtPrompt.push_back(vol.faults.Triggered() - before);
      }
    });
    const std::vector<int> expected = fixed ? std::vector<int>{0, 0, 2} : std::vector<int>{2, 4, 6};
    EXPECT_EQ(flushedAtPrompt, expected);
    EXPECT_EQ(atEnd.status, "\"REPORT.TXT\" was cut.");
    EXPECT_TRUE(state->Unflushed.empty());
    Bytes joined = vol.ReadFile("E:\\REPORT.1");
    joined.erase(joined.begin(), joined.begin() + 22);
    for (const char* p : {"E:\\REPORT.2", "E:\\REPORT.3"}) {
      const Bytes b = vol.ReadFile(p);
      joined.insert(joined.end(), b.begin(), b.end());
    }
    EXPECT_EQ(joined, source);
    ExpectNoDescriptorLeft();
  }
}

// A fixed disk's directory that cannot be held for one flush at the end has
// its pieces flushed one by one: for the rest of the job when it lies on a
// file system of its own, from the next piece on when it was not there yet.
TEST_F(CutRunTest, AFixedDiskThatRefusesTheFlushAtTheEndFlushesEachPiece) {
  struct Case {
    const char* what;
    int code;
    std::vector<int> flushedAtPrompt;
  };
  const Case cases[] = {
      // The refusal counts once, with the first piece. Pieces that wait have
      // the volume flushed at the end, then the directory of their names.
      {"a file system of its own", platform::code::InvalidParameter, {3, 5, 7}},
      {"a directory not yet there", platform::code::FileNotFound, {3, 3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshOntoFixedDisk();
    vol.faults.Add(Fault{FileOp::PrepareFlush, "D:", c.code});
    // Faults without a code only count the flushes.
    for (const char* p : {"D:\\REPORT.1", "D:\\REPORT.2", "D:\\REPORT.3", "D:"}) {
      vol.faults.Add(Fault{FileOp::Flush, p, 0, 0, 0, -1});
    }
    std::vector<int> flushedAtPrompt;
    Run([&] {
      Click();
      const int before = vol.faults.Triggered();
      for (unsigned n = 1; n <= 3; ++n) {
        Click();
        flushedAtPrompt.push_back(vol.faults.Triggered() - before);
      }
      EXPECT_EQ(view.status, "\"REPORT.TXT\" was cut.");
    });
    EXPECT_EQ(flushedAtPrompt, c.flushedAtPrompt);
    ExpectNoDescriptorLeft();
  }
}

// A fixed disk's pieces are flushed before the job says it is done; when
// that fails, or another file stands under a piece's name, the job ends on a
// write failure that names the volume's directory or the piece, and nothing
// says the file was cut. A piece that is gone is not such a file (below).
TEST_F(CutRunTest, AFailedFlushAtTheEndOfAFixedDiskIsNoCut) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;  // before the click that writes the last piece
    std::string error;
  };
  auto inject = [this](const Fault& f) { return [this, f] { vol.faults.Add(f); }; };
  const std::string piece2 = "I could not write data in the file \"D:\\REPORT.2\" .";
  const Case cases[] = {
      {"the volume's flush", inject(Fault{FileOp::Flush, "D:", platform::code::GenFailure}),
       "I could not write data in the directory \"D:\" ."},
      {"the volume's flush, the disk gone", inject(Fault{FileOp::Flush, "D:", platform::code::NotReady}),
       "You have removed the disk of drive D: ."},
      {"a piece replaced",
       // The piece as it stands until the end: under its temporary name.
       [this] {
         vol.WriteFile("D:\\REPORT.new", test::Pattern(1450000, 99));
         std::filesystem::rename(vol.Native("D:\\REPORT.new"), vol.Native("D:\\REPORT.~02"));
       },
       piece2},
      {"a piece changed",
       [this] {
         // A file's times may be as coarse as a tick of the system's clock.
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         std::fstream f(vol.Native("D:\\REPORT.~02"), std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(1000);
         f.put('\0');
       },
       piece2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshOntoFixedDisk();
    Run([&] {
      ClickUntilDisk(3);
      c.meanwhile();
      Click();
      EXPECT_EQ(view.errors, std::vector<std::string>{c.error});
      EXPECT_EQ(view.Count("CancelDialog"), 1);
      EXPECT_FALSE(view.closeEnabled);
      EXPECT_FALSE(state->TargetFile);
    });
    EXPECT_EQ(view.modalResult, 2);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "SetStatusText(\"REPORT.TXT\" was cut.)"), 0);
    ExpectNoDescriptorLeft();
  }
}

TEST_F(CutRunTest, ACutLeftEarlyOnAFixedDiskHoldsNothingOpen) {
  vol.AddDrive('D');
  Choose(3000000, 1450000);
  TargetRoot('D');
  Run([&] {
    ClickUntilDisk(2);
    view.cancelled = true;  // the user presses Cancel
  });
  EXPECT_EQ(view.modalResult, 2);
  EXPECT_TRUE(vol.Exists("D:\\REPORT.1"));
  EXPECT_FALSE(state->UnflushedVolume);
  ExpectNoDescriptorLeft();

  // The windows keep one state for every job: the next cut onto that disk
  // finds no piece of this one still waiting to be flushed and checked.
  view = test::RecordingStepView{};
  Choose(3000000, 1450000);
  TargetRoot('D');
  Run([&] { ClickToEnd(); });
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(atEnd.status, "\"REPORT.TXT\" was cut.");
  ExpectNoDescriptorLeft();
}

TEST_F(CutRunTest, DriveProbe) {
  struct Case {
    int code;
    bool warns;
  };
  const Case cases[] = {{platform::code::NotReady, true},
                        {platform::code::FileNotFound, false},
                        {platform::code::AccessDenied, false},
                        {platform::code::Crc, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Fresh();
    Choose(3000000, 1450000);
    Run([&] {
      ClickUntilDisk(2);
      vol.faults.Add(Fault{FileOp::OpenRead, "A:\\Test.fil", c.code});
      view.ClearCalls();
      Click();
      if (c.warns) {
        EXPECT_EQ(view.warnings, std::vector<std::string>{"Please insert a disk in drive A: ."});
        EXPECT_EQ(view.status, "Please insert the 2. disk in drive A: .");
        EXPECT_TRUE(view.readyEnabled);
        EXPECT_EQ(view.Count("AskRetry"), 0);
        EXPECT_EQ(state->CurrentDisk, 2);
        EXPECT_FALSE(PieceExists(2));
      } else {
        EXPECT_TRUE(view.warnings.empty());
        EXPECT_EQ(state->CurrentDisk, 3);
      }
      ClickToEnd();
    });
    EXPECT_TRUE(atEnd.closeEnabled);
    EXPECT_EQ(Joined(22), source);
    ExpectNoDescriptorLeft();
  }
}

// The drive itself, not an injected code: no disk before disk 2, and a
// write-protected disk for disk 3.
TEST_F(CutRunTest, DriveWithoutDiskAndWriteProtectedDisk) {
  Choose(3500000, 1450000);
  Run([&] {
    ClickUntilDisk(2);
    vol.Drive('A').ready = false;
    Click();
    EXPECT_EQ(view.warnings, std::vector<std::string>{"Please insert a disk in drive A: ."});
    EXPECT_EQ(state->CurrentDisk, 2);
    vol.Drive('A').ready = true;
    Click();
    EXPECT_EQ(state->CurrentDisk, 3);
    vol.Drive('A').readOnly = true;
    Click();
    EXPECT_EQ(view.warnings.back(), "Please remove the write-protection on the disk in drive A: .");
    EXPECT_EQ(view.status, "Please insert the 3. disk in drive A: .");
    EXPECT_TRUE(view.readyEnabled);
    vol.Drive('A').readOnly = false;
    ClickToEnd();
  });
  EXPECT_EQ(atEnd.warnings.size(), 2u);
  EXPECT_TRUE(atEnd.closeEnabled);
  EXPECT_EQ(Joined(22), source);
  ExpectNoDescriptorLeft();
}

TEST_F(CutRunTest, ProbeLeavesAnExistingTestFileUnchanged) {
  Choose(3000000, 1450000);
  const Bytes keep = {'k', 'e', 'e', 'p'};
  vol.WriteFile("A:\\Test.fil", keep);
  const auto before = std::filesystem::last_write_time(vol.Native("A:\\Test.fil"));
  Run([&] { ClickToEnd(); });
  EXPECT_TRUE(atEnd.closeEnabled);
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(vol.ReadFile("A:\\Test.fil"), keep);
  EXPECT_EQ(std::filesystem::last_write_time(vol.Native("A:\\Test.fil")), before);
}

TEST_F(CutRunTest, FailedCreationRetriesTheSamePiece) {
  struct Case {
    unsigned disk;
    int code;
    std::string warning;
  };
  const Case cases[] = {
      {1, platform::code::WriteProtect, "Please remove the write-protection on the disk in drive A: ."},
      {1, platform::code::NotReady, "Please insert a disk in drive A: ."},
      {1, platform::code::AccessDenied, "The file \"REPORT.1\" could not be created."},
      {3, platform::code::WriteProtect, "Please remove the write-protection on the disk in drive A: ."},
      {3, platform::code::NotReady, "Please insert a disk in drive A: ."},
      {3, platform::code::PathNotFound, "The file \"REPORT.3\" could not be created."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning + " for disk " + std::to_string(c.disk));
    Fresh();
    Choose(3500000, 1450000);
    Run([&] {
      ClickUntilDisk(c.disk);
      const int32_t left = state->BytesLeft, done = state->BytesDone;
      vol.faults.Add(Fault{FileOp::Create, PiecePath("A:", "REPORT", c.disk), c.code});
      view.ClearCalls();
      Click();
      EXPECT_EQ(view.warnings, std::vector<std::string>{c.warning});
      EXPECT_EQ(view.status, "Please insert the " + std::to_string(c.disk) + ". disk in drive A: .");
      EXPECT_TRUE(view.readyEnabled);
      EXPECT_EQ(view.focusedButton, "Cancel");
      EXPECT_FALSE(view.cancelled);
      EXPECT_EQ(state->CurrentDisk, c.disk);
      EXPECT_EQ(state->BytesLeft, left);
      EXPECT_EQ(state->BytesDone, done);
      EXPECT_FALSE(PieceExists(c.disk));
      ClickToEnd();
    });
    EXPECT_TRUE(atEnd.closeEnabled);
    EXPECT_EQ(Piece(3).size(), 600000u);
    EXPECT_EQ(Joined(22), source);
    ExpectNoDescriptorLeft();
  }
}

TEST_F(CutRunTest, FailedReopenOfTheStartingFileLeavesTheDialogStuck) {
  Choose(3000000, 1450000);
  Run([&] {
    Click();
    vol.faults.Add(Fault{FileOp::OpenWrite, "A:\\REPORT.1", platform::code::AccessDenied});
    Click();
    EXPECT_EQ(view.warnings, std::vector<std::string>{"The file \"REPORT.1\" could not be opened."});
    EXPECT_EQ(view.status, "Writing Disk 1 of 3 ...");
    EXPECT_FALSE(view.readyEnabled);
    EXPECT_FALSE(view.closeEnabled);
    EXPECT_EQ(view.focusedButton, "Cancel");
    EXPECT_FALSE(view.cancelled);
    EXPECT_EQ(state->CurrentDisk, 1);
  });
  EXPECT_EQ(Piece(1).size(), 22u);
  ExpectNoDescriptorLeft();
}

TEST_F(CutRunTest, UnguardedFailuresReachTheCallerAndCloseTheirHandles) {
  struct Case {
    const char* label;
    Fault fault;
    unsigned disk;
  };
  const Case cases[] = {
      // The 22 header bytes go out in one write; the disk takes 7 of them.
      {"header byte", Fault{FileOp::Write, "A:\\REPORT.1", 0, 0, 22 - 7}, 1},
      {"header refused", Fault{FileOp::Write, "A:\\REPORT.1", platform::code::DiskFull}, 1},
      {"closing the header", Fault{FileOp::Close, "A:\\REPORT.1", platform::code::GenFailure}, 1},
      {"size of the starting file", Fault{FileOp::Size, "A:\\REPORT.1", platform::code::GenFailure}, 1},
      {"seek", Fault{FileOp::Seek, "A:\\REPORT.1", platform::code::GenFailure}, 1},
      {"closing a finished piece", Fault{FileOp::Close, "A:\\REPORT.2", platform::code::GenFailure}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    Choose(3000000, 1450000);
    Run([&] {
      ClickUntilDisk(c.disk);
      vol.faults.Add(c.fault);
      EXPECT_THROW(Click(), platform::IoError);
      EXPECT_FALSE(view.readyEnabled);
      EXPECT_FALSE(view.closeEnabled);
      EXPECT_FALSE(view.cancelled);
      EXPECT_TRUE(view.warnings.empty());
      EXPECT_TRUE(view.errors.empty());
      EXPECT_EQ(state->CurrentDisk, c.disk);
      EXPECT_FALSE(state->ProbeFile);
      EXPECT_FALSE(state->TargetFile);
    });
    vol.faults.Clear();
    ExpectNoDescriptorLeft();
  }
}

TEST_F(CutRunTest, ReadFailuresEndTheJob) {
  const std::string src = "C:\\REPORT.TXT";
  // The third block of piece 2.
  const CopyFailure cases[] = {
      {"21", Fault{FileOp::Read, src, platform::code::NotReady, 2}, "You have removed the disk of drive C: ."},
      {"23", Fault{FileOp::Read, src, platform::code::Crc, 2}, "A CRC-error is occurred."},
      {"27", Fault{FileOp::Read, src, platform::code::SectorNotFound, 2},
       "A sector could not be found on the disk in drive C: ."},
      {"30", Fault{FileOp::Read, src, platform::code::ReadFault, 2}, "Data error in the sourcefile."},
      {"other", Fault{FileOp::Read, src, platform::code::GenFailure, 2}, "I could not read from the sourcefile."},
  };
  for (const CopyFailure& c : cases) ExpectJobEndsWith(c);
}

TEST_F(CutRunTest, ASourceThatShrankIsAReadFailure) {
  Choose(3000000, 1450000);
  Run([&] {
    ClickUntilDisk(2);
    const std::error_code shrink = test::ResizeFile(vol.Native("C:\\REPORT.TXT"), 1450000 + 250000);
#ifdef _WIN32
    // There the open source shares reading only: nobody can cut it short.
    EXPECT_TRUE(shrink) << "the source was cut short while the job held it";
    Click();
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(state->CurrentDisk, 3);
#else
    ASSERT_FALSE(shrink) << shrink.message();
    Click();
    EXPECT_EQ(view.errors, std::vector<std::string>{"I could not read from the sourcefile."});
    EXPECT_TRUE(view.cancelled);
    EXPECT_EQ(state->CurrentDisk, 2);
#endif
  });
#ifdef _WIN32
  EXPECT_EQ(Piece(2).size(), 1450000u);
#else
  EXPECT_EQ(Piece(2).size(), 200000u);
#endif
  ExpectNoDescriptorLeft();
}

// The set holds the size found at OK; a source of another size at the end was
// changed under the cut, which the last click says before its completion text.
TEST_F(CutRunTest, ASourceThatChangedSizeDuringTheCutIsWarnedOf) {
  struct Case {
    const char* what;
    unsigned disk;          // while this piece is copied ...
    std::uintmax_t size;    // ... the source gets this size
  };
  const std::vector<Case> cases = {
      {"grown", 1, 3000500},
      // After the last block was read: no read comes short.
      {"shrunk at the very end", 3, 2999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Choose(3000000, 1450000);
    std::error_code resized;
    view.onPending = [&](test::RecordingStepView&) {
      if (state->CurrentDisk == c.disk && state->BytesDone == (c.disk == 3 ? 3000000 : 100000)) {
        resized = test::ResizeFile(vol.Native("C:\\REPORT.TXT"), c.size);
      }
    };
    Run([&] { ClickToEnd(); });
#ifdef _WIN32
    // There the open source shares reading only: nobody can change its size.
    EXPECT_TRUE(resized) << "the source changed size while the job held it";
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(atEnd.status, "\"REPORT.TXT\" was cut.");
    EXPECT_EQ(Joined(22), source);
    continue;
#endif
    ASSERT_FALSE(resized) << resized.message();
    const std::string warning = "ShowWarning(The file \"REPORT.TXT\" was changed during the cut: it held 3000000 "
                                "bytes when the cut began and holds " + std::to_string(c.size) +
                                " bytes now. Please cut it again.)";
    const auto w = std::find(view.calls.begin(), view.calls.end(), warning);
    const auto done = std::find(view.calls.begin(), view.calls.end(), "SetStatusText(\"REPORT.TXT\" was cut.)");
    ASSERT_NE(w, view.calls.end());
    EXPECT_LT(w, done);
    EXPECT_EQ(view.warnings.size(), 1u);
    EXPECT_TRUE(atEnd.closeEnabled);
    // The pieces hold what the source held at OK, as far as it lasted.
    EXPECT_EQ(Joined(22), source);
    ExpectNoDescriptorLeft();
  }
}

TEST_F(CutRunTest, WriteFailuresEndTheJob) {
  const std::string piece = "A:\\REPORT.2";
  const std::string other = "I could not write data in the file \"A:\\REPORT.2\" .";
  const CopyFailure cases[] = {
      {"21", Fault{FileOp::Write, piece, platform::code::NotReady, 2}, "You have removed the disk of drive A: ."},
      {"other", Fault{FileOp::Write, piece, platform::code::DiskFull, 2}, other},
      {"short write", Fault{FileOp::Write, piece, 0, 2, 1}, other},
      {"failed flush", Fault{FileOp::Flush, piece, platform::code::GenFailure}, other},
      {"flush, disk gone", Fault{FileOp::Flush, piece, platform::code::NotReady},
       "You have removed the disk of drive A: ."},
      {"directory sync", Fault{FileOp::Flush, "A:", platform::code::GenFailure}, other},
  };
  for (const CopyFailure& c : cases) ExpectJobEndsWith(c);
}

TEST_F(CutRunTest, NotEnoughSpaceAsksToTryAgain) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    Fresh();
    Choose(3000000, 1450000);
    Run([&] {
      ClickUntilDisk(2);
      vol.Drive('A').freeBytes = kNeed1450000 - 1;
      view.retryAnswers = {yes};
      view.ClearCalls();
      Click();
      EXPECT_EQ(view.questions, std::vector<std::string>{"There is not enough space on the target drive. Try again?"});
      EXPECT_EQ(state->SpaceAnswer, yes ? 1 : 2);
      EXPECT_EQ(view.cancelled, !yes);
      EXPECT_EQ(view.status, "Please insert the 2. disk in drive A: .");
      EXPECT_TRUE(view.readyEnabled);
      EXPECT_EQ(view.Count("SetReadyEnabled"), 0);
      EXPECT_EQ(state->CurrentDisk, 2);
      EXPECT_FALSE(PieceExists(2));
      if (yes) {
        vol.Drive('A').freeBytes = kNeed1450000;
        ClickToEnd();
        EXPECT_TRUE(view.closeEnabled);
        EXPECT_EQ(Joined(22), source);
      }
    });
    EXPECT_EQ(Piece(1).size(), 22u + 1450000u);
    ExpectNoDescriptorLeft();
  }
}

TEST_F(CutRunTest, CancelDuringACopyFinishesThePiece) {
  Choose(3000000, 1450000);
  int blocks = 0;
  view.onPending = [&](test::RecordingStepView& v) {
    // The dialog only records the Cancel result while a step runs.
    if (state->CurrentDisk == 2 && ++blocks == 3) v.cancelled = true;
  };
  Run([&] { ClickToEnd(); });
  EXPECT_EQ(view.modalResult, 2);
  EXPECT_EQ(Piece(2).size(), 1450000u);
  EXPECT_FALSE(PieceExists(3));
  EXPECT_EQ(state->CurrentDisk, 3);
  EXPECT_EQ(state->BytesLeft, 100000);
  EXPECT_EQ(atEnd.status, "Please insert the 3. disk in drive A: .");
  EXPECT_TRUE(atEnd.readyEnabled);
  EXPECT_EQ(atEnd.focusedButton, "Ready");
  EXPECT_EQ(atEnd.Count("CancelDialog"), 0);
  ExpectNoDescriptorLeft();
}

TEST_F(CutRunTest, SpaceCheckChargesAClusterPerMissingDirectory) {
  struct Case {
    const char* label;
    bool firstExists;
    std::int64_t free;
    std::uint8_t answer;
    int syncs;  // each new directory and the parent that holds its entry
  };
  const Case cases[] = {
      {"two missing, exactly enough", false, kNeed1450000 + 1024, 0, 3},
      {"two missing, one byte short", false, kNeed1450000 + 1023, 2, 0},
      {"one missing, exactly enough", true, kNeed1450000 + 512, 0, 2},
      {"one missing, one byte short", true, kNeed1450000 + 511, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(vol.Native("A:\\X"));
    if (c.firstExists) vol.MakeDir("A:\\X");
    vol.Drive('A').freeBytes = static_cast<std::uint64_t>(c.free);
    view = test::RecordingStepView{};
    state->PieceSize = 1450000;
    state->SpaceAnswer = 7;
    vol.faults.Clear();
    const int before = vol.faults.Triggered();
    for (const char* d : {"A:", "A:\\X", "A:\\X\\Y"}) vol.faults.Add(Fault{FileOp::Flush, d, 0, 0, 0, -1});
    CheckTargetSpace(*state, view, "A:\\X\\Y");
    EXPECT_EQ(vol.faults.Triggered() - before, c.syncs);
    EXPECT_EQ(state->SpaceAnswer, c.answer);
    EXPECT_EQ(view.Count("AskRetry"), c.answer == 0 ? 0 : 1);
    EXPECT_EQ(vol.Exists("A:\\X\\Y"), c.answer == 0);
    EXPECT_EQ(vol.Exists("A:\\X"), c.answer == 0 || c.firstExists);
  }
}

TEST_F(CutRunTest, MissingDirectoriesExistBeforeThePieceIsCreated) {
  Choose(3000000, 1450000);
  vol.MakeDir("A:\\X\\Y");
  view.targetDirectory = "A:\\X\\Y";
  Run([&] {
    ClickUntilDisk(2);
    // A fresh disk without the target path.
    std::filesystem::remove_all(vol.Native("A:\\X"));
    vol.Drive('A').freeBytes = kNeed1450000 + 1024;
    // The piece's creation fails, so what exists afterwards was made before it.
    vol.faults.Add(Fault{FileOp::Create, "A:\\X\\Y\\REPORT.2", platform::code::AccessDenied});
    Click();
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(view.warnings, std::vector<std::string>{"The file \"REPORT.2\" could not be created."});
    EXPECT_TRUE(vol.Exists("A:\\X\\Y"));
    ClickToEnd();
  });
  EXPECT_TRUE(atEnd.closeEnabled);
  EXPECT_EQ(vol.ReadFile("A:\\X\\Y\\REPORT.2").size(), 1450000u);
}

TEST_F(CutRunTest, ADiskWithoutRoomForTheNextPieceIsReleasedBeforeThePrompt) {
  // A refused release shows nothing more than an accepted one.
  std::vector<std::string> dialogCalls[2];
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released ? "released" : "refused");
    Fresh();
    vol.media.calls.clear();
    vol.media.releaseAnswer = released;
    std::vector<std::string> statusAtRelease;
    vol.media.onRelease = [&](const std::string&) { statusAtRelease.push_back(view.status); };
    vol.Drive('A').freeBytes = 100000000;
    Choose(3000000, 1450000);
    // Each disk has room for one piece: the piece being copied takes it.
    view.onPending = [&](test::RecordingStepView&) { vol.Drive('A').freeBytes = kNeed1450000 - 1; };
    Run([&] {
      Click();
      EXPECT_TRUE(vol.media.Released().empty()) << "the first click only asks";
      Click();
      EXPECT_EQ(vol.media.Released(), std::vector<std::string>{"A:"});
      EXPECT_EQ(statusAtRelease, std::vector<std::string>{"Writing Disk 1 of 3 ..."});
      EXPECT_EQ(view.status, "Please insert the 2. disk in drive A: .");
      vol.Drive('A').freeBytes = kNeed1450000;
      Click();
      EXPECT_EQ(vol.media.Released().size(), 2u);
      vol.Drive('A').freeBytes = kNeed1450000;
      Click();
    });
    EXPECT_TRUE(atEnd.closeEnabled);
    EXPECT_EQ(Joined(22), source);
    // The last disk stays in; the dialog waited on the target drive throughout.
    EXPECT_EQ(vol.media.calls, (std::vector<std::string>{"BeginWaiting(A)", "Release(A:)", "Release(A:)", "EndWaiting()"}));
    dialogCalls[released ? 0 : 1] = view.calls;
  }
  EXPECT_EQ(dialogCalls[0], dialogCalls[1]);
}

// A release the disk service takes its time over keeps the dialog redrawn
// throughout; once it has waited longer than a moment the status says what
// for, and the prompt follows when it is done.
TEST_F(CutRunTest, AReleaseThatTakesLongSaysWhatItWaitsFor) {
  vol.media.waits = {{platform::ReleaseStep::Unmount, std::chrono::milliseconds(300)},
                     {platform::ReleaseStep::Eject, std::chrono::milliseconds(1200)}};
  bool releasing = false;
  int redrawn = 0;
  vol.media.onRelease = [&](const std::string&) {
    releasing = true;
    view.ClearCalls();
  };
  Choose(3000000, 1450000);
  view.onPending = [&](test::RecordingStepView&) {
    vol.Drive('A').freeBytes = kNeed1450000 - 1;
    if (releasing) ++redrawn;
  };
  std::vector<std::string> statuses;
  Run([&] {
    Click();
    Click();
    releasing = false;
    statuses = view.Args("SetStatusText");
  });
  EXPECT_EQ(vol.media.Released(), std::vector<std::string>{"A:"});
  // The unmount was quick enough to go unsaid.
  EXPECT_EQ(statuses, (std::vector<std::string>{"Waiting for the disk in drive A: to be ejected ...",
                                                "Please insert the 2. disk in drive A: ."}));
  EXPECT_GE(redrawn, 10);
}

TEST_F(CutRunTest, ADiskWithRoomForTheNextPieceStaysIn) {
  // Room for exactly one more piece after each, the piece 2 of a subdirectory too.
  Choose(3000000, 1450000);
  vol.MakeDir("A:\\SET");
  view.targetDirectory = "A:\\SET";
  vol.Drive('A').freeBytes = kNeed1450000;
  Run([&] { ClickToEnd(); });
  EXPECT_TRUE(atEnd.closeEnabled);
  EXPECT_EQ(vol.media.calls, (std::vector<std::string>{"BeginWaiting(A)", "EndWaiting()"}));
}

TEST_F(CutRunTest, AFullFixedDiskStaysInForRoomToBeMade) {
  // Nobody pulls a fixed disk: the user frees room on it and goes on.
  vol.AddDrive('E', 100000000, 512).kind = platform::DriveKind::Fixed;
  Choose(3000000, 1450000);
  TargetRoot('E');
  view.onPending = [&](test::RecordingStepView&) { vol.Drive('E').freeBytes = kNeed1450000 - 1; };
  Run([&] {
    Click();
    Click();
    EXPECT_EQ(view.status, "Please insert the 2. disk in drive E: .");
    vol.Drive('E').freeBytes = kNeed1450000;
    Click();
    vol.Drive('E').freeBytes = kNeed1450000;
    Click();
  });
  EXPECT_EQ(atEnd.status, "\"REPORT.TXT\" was cut.");
  EXPECT_TRUE(vol.media.Released().empty());
}

// --- Whole or not there --------------------------------------------------

// What a killed job left of this set's pieces under their temporary names is
// recognised and removed by the next cut of the same name; nothing else is.
TEST_F(CutRunTest, LeftoverTemporaryPiecesOfTheSetAreRemovedByTheNextCut) {
  Choose(2900000, 1450000);
  const std::vector<std::string> leftovers = {"A:\\REPORT.~01", "A:\\REPORT.~02", "A:\\REPORT.~07", "A:\\report.~0c"};
  const std::vector<std::string> kept = {"A:\\OTHER.~01", "A:\\REPORT.~ZZ", "A:\\REPORT.TXT.~01", "A:\\REPORT.~ZP"};
  for (const std::string& f : leftovers) vol.WriteFile(f, test::Pattern(5000, 3));
  for (const std::string& f : kept) vol.WriteFile(f, test::Pattern(5000, 4));
  Run([&] { ClickToEnd(); });
  EXPECT_TRUE(atEnd.closeEnabled);
  EXPECT_EQ(Joined(22), source);
  for (const std::string& f : leftovers) EXPECT_FALSE(vol.Exists(f)) << f;
  for (const std::string& f : kept) EXPECT_TRUE(vol.Exists(f)) << f;
}

// The space check counts the room a file of the piece's own name gives back
// when the piece replaces it, as a second cut onto the same disk finds it, at
// OK for piece 1 and before every further disk. Where the disk has no room
// for both, the old file goes before the new piece is written.
TEST_F(CutRunTest, TheRoomOfAnOldPieceOfTheSameNameCountsAsFree) {
  // Room for one piece of 1450000 bytes and its header, not for two.
  vol.AddDrive('A', 1000000, 512);
  Choose(2900000, 1450000);
  vol.WriteFile("A:\\REPORT.1", test::Pattern(1450022, 5));
  vol.WriteFile("A:\\REPORT.2", test::Pattern(1450000, 6));
  Run([&] {
    ClickUntilDisk(2);
    EXPECT_TRUE(PieceExists(1));
    ClickToEnd();
  });
  EXPECT_TRUE(view.questions.empty());
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_TRUE(atEnd.closeEnabled);
  EXPECT_EQ(Joined(22), source);

  // Without the old pieces the same figures are short of room.
  Fresh();
  Choose(2900000, 1450000);
  Run([&] { ClickToEnd(); });
  EXPECT_EQ(view.warnings, std::vector<std::string>{"There is not enough space on the target drive."});
}

// On a fixed disk the pieces are checked once the volume is flushed: a piece
// the user took away meanwhile is no failure of the job; the completion text
// stays and a note after it names the pieces no longer there.
TEST_F(CutRunTest, APieceTakenAwayFromAFixedDiskIsNoFailure) {
  FreshOntoFixedDisk();
  Run([&] {
    ClickUntilDisk(3);
    // Until the job is done they are under their temporary names.
    std::filesystem::rename(vol.Native("D:\\REPORT.~01"), vol.Native("D:\\KEPT.1"));
    std::filesystem::remove(vol.Native("D:\\REPORT.~02"));
    Click();
  });
  EXPECT_TRUE(view.errors.empty());
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(view.status, "\"REPORT.TXT\" was cut.");
  EXPECT_EQ(view.notes, std::vector<std::string>{"The pieces \"REPORT.1\" and \"REPORT.2\" were taken out of \"D:\" "
                                                 "after they were written, before the cut was done."});
  EXPECT_EQ(view.modalResult, 1);
  EXPECT_TRUE(PieceExists(3) || vol.Exists("D:\\REPORT.3"));
  ExpectNoDescriptorLeft();
}

// A piece being written is never under its final name; a failure that ends
// the job keeps what was written under it, as the job said.
TEST_F(CutRunTest, APieceHasItsNameOnlyWhenWholeOrWhenTheJobSaidItIsNot) {
  Choose(2900000, 1450000);
  bool finalSeenDuringCopy = false;
  bool temporarySeenDuringCopy = false;
  view.onPending = [&](test::RecordingStepView&) {
    finalSeenDuringCopy |= PieceExists(state->CurrentDisk);
    temporarySeenDuringCopy |= vol.Exists("A:\\REPORT.~0" + std::to_string(state->CurrentDisk));
  };
  vol.faults.Add(Fault{FileOp::Write, "A:\\REPORT.2", platform::code::GenFailure, 3});
  Run([&] { ClickToEnd(); });
  EXPECT_FALSE(finalSeenDuringCopy);
  EXPECT_TRUE(temporarySeenDuringCopy);
  EXPECT_EQ(Piece(1).size(), 1450022u);
  EXPECT_EQ(Piece(2).size(), 300000u);
  EXPECT_FALSE(vol.Exists("A:\\REPORT.~01"));
  EXPECT_FALSE(vol.Exists("A:\\REPORT.~02"));
  EXPECT_EQ(view.errors, std::vector<std::string>{"I could not write data in the file \"A:\\REPORT.2\" ."});
}

// On a fixed disk the pieces wait for one flush of their volume: until it
// has returned none of them has its final name, so that a power cut leaves no
// final name on a piece not all on the disk; then they are renamed and their
// directory flushed once. However the job ends, what it wrote whole ends
// under the final names and nothing under the temporary ones, and a prompt
// that waits for the user has the pieces before it on the disk by name.
TEST_F(CutRunTest, AFixedDiskPieceHasItsNameOnlyOnceItsVolumeIsFlushed) {
  struct Case {
    const char* what;
    bool promptWaits;
    std::function<void()> atDisk3;  // before the click that writes piece 3
    std::vector<unsigned> whole;    // the pieces whole under their names at the end
  };
  const Case cases[] = {
      {"complete", false, [] {}, {1, 2, 3}},
      {"cancelled at the prompt for disk 3", false, [this] { view.cancelled = true; }, {1, 2}},
      {"a write failure in piece 3",
       false,
       [this] { vol.faults.Add(Fault{FileOp::Write, "D:\\REPORT.3", platform::code::GenFailure}); },
       {1, 2}},
      {"the volume's flush failing at the end",
       false,
       [this] { vol.faults.Add(Fault{FileOp::Flush, "D:", platform::code::GenFailure}); },
       {1, 2, 3}},
      {"a prompt that waits for the user", true, [] {}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshOntoFixedDisk();
    std::filesystem::remove_all(vol.Root('D'));
    std::filesystem::create_directories(vol.Root('D'));
    view.promptWaits = c.promptWaits;
    std::vector<std::string> order;  // volume or directory flushes and renames to a final name
    // The final names that stood at a flush of the volume (one not right
    // after a rename) without having been given by a rename before it.
    std::vector<std::string> unaccounted;
    vol.faults.watch = [&](FileOp op, const std::string& path) {
      if (op == FileOp::Flush && path == "D:") {
        if (order.empty() || order.back().rfind("rename ", 0) != 0) {
          for (unsigned n = 1; n <= 3; ++n) {
            const std::string name = PieceName("REPORT", n);
            if (vol.Exists(PiecePath("D:", "REPORT", n)) &&
                std::find(order.begin(), order.end(), "rename " + name) == order.end()) {
              unaccounted.push_back(name);
            }
          }
        }
        order.push_back("flush");
      } else if (op == FileOp::Rename && path.find('~') == std::string::npos) {
        order.push_back("rename " + platform::NameOf(path));
      }
    };
    std::vector<bool> namedAtPrompt;
    Run([&] {
      ClickUntilDisk(2);
      namedAtPrompt.push_back(vol.Exists("D:\\REPORT.1"));
      Click();
      namedAtPrompt.push_back(vol.Exists("D:\\REPORT.2"));
      c.atDisk3();
      if (!view.cancelled) Click();
    });
    vol.faults.watch = nullptr;
    vol.faults.Clear();
    EXPECT_EQ(namedAtPrompt, std::vector<bool>(2, c.promptWaits));
    // Each flush of the volume comes before the renames it answers for, and
    // the directory's flush after them.
    EXPECT_TRUE(unaccounted.empty()) << ::testing::PrintToString(unaccounted);
    std::vector<std::string> expected;
    const size_t settles = c.promptWaits ? c.whole.size() : 1;
    for (size_t i = 0; i < settles; ++i) {
      expected.push_back("flush");
      for (size_t k = c.promptWaits ? i : 0; k < (c.promptWaits ? i + 1 : c.whole.size()); ++k) {
        expected.push_back("rename " + PieceName("REPORT", c.whole[k]));
      }
      expected.push_back("flush");
    }
    if (std::string(c.what) == "a write failure in piece 3") {
      // The piece the failure ended keeps what was written under its name at
      // once, as the error says, with its directory; the whole ones wait for
      // the flush.
      expected.insert(expected.begin(), {"rename REPORT.3", "flush"});
    }
    EXPECT_EQ(order, expected);
    const Bytes payload = [&] {
      Bytes out;
      for (unsigned n : c.whole) {
        Bytes b = vol.ReadFile(PiecePath("D:", "REPORT", n));
        out.insert(out.end(), b.begin() + (n == 1 ? 22 : 0), b.end());
      }
      return out;
    }();
    EXPECT_EQ(payload, Bytes(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(payload.size())));
    EXPECT_EQ(payload.size(), std::min<size_t>(source.size(), c.whole.size() * 1450000u));
    for (unsigned n = 1; n <= 3; ++n) EXPECT_FALSE(vol.Exists(platform::JoinDrivePath("D:", TemporaryPieceName("REPORT", n)))) << n;
    ExpectNoDescriptorLeft();
  }
}

}  // namespace
}  // namespace zarp
