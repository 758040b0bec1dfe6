// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The paste run: one piece per click, its prompts, progress and failures.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/IoError.h"
#include "tests/paste/PasteFixture.h"

namespace zarp::test {
namespace {

namespace fs = std::filesystem;

const std::string kSelected = "A:\\SET\\REPORT.1";
const std::string kJoined = "C:\\OUT\\REPORT.TXT";
constexpr std::int32_t kPiece = 250000;  // two and a half blocks

// REPORT.TXT of `size` bytes as a Windows set of kPiece-byte pieces in A:\SET.
class PasteRunTest : public PasteFixture {
 protected:
  Bytes MakeSet(size_t size, bool windows = true) {
    data = Pattern(size, 7);
    WriteSet("A:\\SET", "REPORT.TXT", data, kPiece, windows);
    return data;
  }
  Bytes Payload(size_t pieces) { return Slice(data, 0, pieces * kPiece); }
  // The calls made while the dialog was shown, up to its reset.
  std::vector<std::string> DialogCalls(const std::string& name) {
    const auto begin = std::find(view.calls.begin(), view.calls.end(), "ShowDialogModal()");
    std::vector<std::string> out;
    for (auto it = begin; it != view.calls.end() && *it != "SetFileProgressEnabled(true)"; ++it) {
      if (it->rfind(name + "(", 0) == 0) out.push_back(it->substr(name.size() + 1, it->size() - name.size() - 2));
    }
    // The reset after the dialog sets both bars to 0 once more.
    return out;
  }
  Bytes data;
};

TEST_F(PasteRunTest, TheFirstClickAlreadyReadsPieceOne) {
  MakeSet(600000);
  view.sourceLetter = 'a';
  view.onModal = [this](RecordingStepView& v) {
    Click();
    EXPECT_EQ(v.readyCaption, "&Ready");
    EXPECT_EQ(state->CurrentDisk, 2);
    EXPECT_EQ(state->BytesDone, kPiece);
    EXPECT_EQ(v.status, "Please insert disk 2 in drive A: .");
    EXPECT_TRUE(v.readyEnabled);
    EXPECT_EQ(v.focusedButton, "Ready");
    return 2;
  };

  Ok(kSelected);

  EXPECT_EQ(vols.ReadFile(kJoined), Payload(1));
}

TEST_F(PasteRunTest, ProgressAfterEveryBlock) {
  // Two pieces of eight blocks each: 1 of 8 is 12 % (12.5 to even), 3 of 8 is 38 %.
  data = Pattern(1600000, 3);
  WriteSet("A:\\SET", "REPORT.TXT", data, 800000, true);
  RunDialog();

  Ok(kSelected);

  const std::vector<std::string> disk = DialogCalls("SetDiskPercent");
  const std::vector<std::string> onePiece = {"0", "12", "25", "38", "50", "62", "75", "88", "100"};
  std::vector<std::string> both = onePiece;
  both.insert(both.end(), onePiece.begin(), onePiece.end());
  EXPECT_EQ(disk, both);
  const std::vector<std::string> file = DialogCalls("SetFilePercent");
  ASSERT_EQ(file.size(), 16u);
  EXPECT_EQ(file[0], "6");
  EXPECT_EQ(file[1], "12");
  EXPECT_EQ(file[7], "50");
  EXPECT_EQ(file.back(), "100");
  EXPECT_EQ(view.Args("ShowWarning").size(), 0u);
  EXPECT_EQ(vols.ReadFile(kJoined), data);
  const std::vector<std::string> reading = {"Reading disk 1 of 2 ...", "Reading disk 2 of 2 ..."};
  for (const std::string& r : reading) {
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "SetStatusText(" + r + ")"), view.calls.end()) << r;
  }
}

class FlushTest : public PasteRunTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FlushTest, CompletionPutsTheFileOnTheMediumBeforeItSaysSo) {
  MakeSet(600000);
  RunDialog();
  // A failing flush of the file or of its directory is no pasted file.
  vols.faults.Add({FileOp::Flush, GetParam(), 5});

  Ok(kSelected);

  EXPECT_EQ(view.errors, std::vector<std::string>{"I could not write data in the targetfile."});
  EXPECT_EQ(view.Count("CancelDialog"), 1);
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "SetStatusText(\"REPORT.TXT\" was pasted.)"), 0);
  EXPECT_EQ(vols.faults.Triggered(), 1);
}

INSTANTIATE_TEST_SUITE_P(Flushes, FlushTest, ::testing::Values(kJoined, "C:\\OUT"));

TEST_F(PasteRunTest, AClickAfterTheLastPieceAppendsNothing) {
  MakeSet(600000);
  vols.WriteFile("A:\\SET\\REPORT.4", Pattern(10));
  view.onModal = [this](RecordingStepView& v) {
    for (int i = 0; i < 3; ++i) Click();
    EXPECT_TRUE(v.closeEnabled);
    Click();
    EXPECT_EQ(state->CurrentDisk, 4);
    return 1;
  };

  Ok(kSelected);

  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

// --- Opening a piece -------------------------------------------------------

struct OpenCase {
  int code;
  std::string message;
};

class PieceOpenTest : public PasteRunTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PieceOpenTest, WarnsPromptsWithTheSourcePathLetterAndTriesAgain) {
  MakeSet(600000);
  // The prompt's letter comes from SourcePath, not from the drive box.
  view.sourceLetter = 'x';
  vols.faults.Add({FileOp::OpenRead, "A:\\SET\\REPORT.2", GetParam().code});
  view.onModal = [this](RecordingStepView& v) {
    Click();
    Click();
    EXPECT_EQ(v.warnings, std::vector<std::string>{GetParam().message});
    EXPECT_EQ(v.status, "Please insert disk 2 in drive A: .");
    EXPECT_TRUE(v.readyEnabled);
    EXPECT_EQ(state->CurrentDisk, 2);
    EXPECT_EQ(state->BytesDone, kPiece);
    EXPECT_FALSE(state->SourceFile);
    while (v.readyEnabled && !v.closeEnabled) Click();
    return 1;
  };

  Ok(kSelected);

  EXPECT_EQ(view.status, "\"REPORT.TXT\" was pasted.");
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

INSTANTIATE_TEST_SUITE_P(Codes, PieceOpenTest,
                         ::testing::Values(OpenCase{21, "Please insert a disk in drive A: ."},
                                           OpenCase{5, "The file \"REPORT.2\" could not be opened."},
                                           OpenCase{32, "The file \"REPORT.2\" could not be opened."}));

TEST_F(PasteRunTest, AMissingPieceIsAskedForUntilItIsThere) {
  MakeSet(900000);
  const std::string third = vols.Native("A:\\SET\\REPORT.3");
  fs::rename(third, third + ".away");
  view.onModal = [&](RecordingStepView& v) {
    Click();
    Click();
    Click();
    Click();
    EXPECT_EQ(v.status, "Please insert disk with \"REPORT.3\" .");
    EXPECT_TRUE(v.readyEnabled);
    EXPECT_EQ(state->CurrentDisk, 3);
    EXPECT_EQ(state->BytesDone, 2 * kPiece);
    fs::rename(third + ".away", third);
    Click();
    EXPECT_EQ(state->CurrentDisk, 4);
    while (v.readyEnabled && !v.closeEnabled) Click();
    return 1;
  };

  Ok(kSelected);

  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

// A further piece is found by its name alone: what stands in its place and is
// no plain file of that name is never read. It does not go away by asking for
// the disk again, so the job fails and says why; what was joined stays.
TEST_F(PasteRunTest, ALinkOrAnythingButAPlainFileInAPiecesPlaceFailsTheJob) {
  namespace fs = std::filesystem;
  struct Kind {
    const char* what;
    std::function<void(const std::string& native)> place;
  };
  const std::string secret = vols.Native("C:\\SECRET");
  const std::vector<Kind> kinds = {
      {"a directory", [](const std::string& n) { fs::create_directory(n); }},
#ifndef _WIN32
      // The standard library makes no links on Windows, whose file systems
      // have no FIFOs; the platform's own tests cover its links there.
      {"a link to another file", [&](const std::string& n) { fs::create_symlink(secret, n); }},
      {"a link to the piece itself", [&](const std::string& n) { fs::create_symlink(n + ".away", n); }},
      {"a link that leads nowhere", [&](const std::string& n) { fs::create_symlink(n + ".none", n); }},
      {"a pipe", [](const std::string& n) { ASSERT_EQ(::mkfifo(n.c_str(), 0600), 0); }},
#endif
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    MakeSet(600000);
    vols.WriteFile("C:\\SECRET", Pattern(kPiece, 9));
    const std::string second = vols.Native("A:\\SET\\REPORT.2");
    fs::rename(second, second + ".away");
    k.place(second);
    view = RecordingStepView{};
    view.sourceLetter = 'A';
    view.sourceDirectory = "A:\\SET";
    view.targetDirectory = "C:\\OUT";
    view.onModal = [&](RecordingStepView& v) {
      Click();
      Click();
      EXPECT_EQ(v.errors, std::vector<std::string>{"The file \"REPORT.2\" is not a plain file, so it is no piece of this set."});
      EXPECT_TRUE(v.cancelled);
      EXPECT_EQ(state->CurrentDisk, 2);
      EXPECT_FALSE(state->SourceFile);
      return 2;
    };

    Ok(kSelected);

    EXPECT_FALSE(view.closeEnabled);
    // The job failed and said so: piece 1 is kept under the file's name.
    EXPECT_EQ(vols.ReadFile(kJoined), Payload(1));
    EXPECT_TRUE(NoDescriptorLeft());
    fs::remove(second);
    fs::rename(second + ".away", second);
  }
}

// The user chose the starting file, so it may be reached through a link.
TEST_F(PasteRunTest, AStartingFileChosenThroughALinkIsPasted) {
  MakeSet(600000);
  const std::string first = vols.Native(kSelected);
  std::filesystem::rename(first, first + ".real");
  std::error_code link;
  std::filesystem::create_symlink(first + ".real", first, link);
  if (link) GTEST_SKIP() << "no symbolic link made here: " << link.message();
  RunDialog();

  Ok(kSelected);

  EXPECT_EQ(view.status, "\"REPORT.TXT\" was pasted.");
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

TEST_F(PasteRunTest, APieceFoundOnlyInTheCurrentDirectoryIsNotOpenedFromThere) {
  MakeSet(600000);
  vols.MakeDir("C:\\ELSE");
  std::filesystem::rename(vols.Native("A:\\SET\\REPORT.2"), vols.Native("C:\\ELSE\\REPORT.2"));
  vols.platform->SetCurrentDirectory("C:\\ELSE");
  view.onModal = [this](RecordingStepView&) {
    Click();
    Click();
    return 2;
  };

  Ok(kSelected);

  // The search takes the bare name first; the open looks in SourcePath only.
  EXPECT_EQ(view.warnings, std::vector<std::string>{"The file \"REPORT.2\" could not be opened."});
  EXPECT_EQ(view.status, "Please insert disk 2 in drive A: .");
  EXPECT_EQ(vols.ReadFile(kJoined), Payload(1));
}

TEST_F(PasteRunTest, PiecesInADriveRoot) {
  data = Pattern(600000, 2);
  WriteSet("A:", "REPORT.TXT", data, kPiece, true);
  view.sourceDirectory = "A:\\";
  RunDialog();

  Ok("A:\\REPORT.1");

  EXPECT_EQ(state->SourcePath, "A:");
  EXPECT_EQ(view.status, "\"REPORT.TXT\" was pasted.");
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

TEST_F(PasteRunTest, PiecesOnAWriteProtectedDisk) {
  // Every piece is only read: a write-protected floppy or a CD holds a set.
  MakeSet(600000);
  vols.Drive('A').readOnly = true;
  RunDialog();

  Ok(kSelected);

  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(view.status, "\"REPORT.TXT\" was pasted.");
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

TEST_F(PasteRunTest, PiecesInADirectoryWhoseNameHoldsASemicolon) {
  // The search runs along the one directory of the pieces, never along parts
  // of its name.
  vols.MakeDir("A:\\SET;2");
  data = Pattern(600000, 4);
  WriteSet("A:\\SET;2", "REPORT.TXT", data, kPiece, true);
  view.sourceDirectory = "A:\\SET;2";
  RunDialog();

  Ok("A:\\SET;2\\REPORT.1");

  EXPECT_EQ(view.status, "\"REPORT.TXT\" was pasted.");
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

// --- Read and write failures end the job ------------------------------------

struct CopyFailure {
  const char* what;
  FileOp op;
  std::string path;
  int code;
  std::int32_t shortBy;
  std::string message;
  size_t piecesJoined;  // whole pieces in the joined file afterwards
  size_t extraBytes;    // and bytes of the failed piece
};

class CopyFailureTest : public PasteRunTest, public ::testing::WithParamInterface<CopyFailure> {};

TEST_P(CopyFailureTest, ShowsItsErrorClosesThePieceAndEndsTheJob) {
  const CopyFailure& c = GetParam();
  MakeSet(900000);
  vols.faults.Add({c.op, c.path, c.code, 1, c.shortBy});
  RunDialog();

  Ok(kSelected);

  EXPECT_EQ(view.errors, std::vector<std::string>{c.message});
  EXPECT_EQ(view.Count("CancelDialog"), 1);
  EXPECT_EQ(view.calls.back(), "RefreshFileList()");
  EXPECT_FALSE(state->SourceFile);
  EXPECT_EQ(vols.ReadFile(kJoined), Slice(data, 0, c.piecesJoined * kPiece + c.extraBytes));
  EXPECT_TRUE(NoDescriptorLeft());
}

// The faults let one call through: the first block of piece 2 passes, the second fails.
INSTANTIATE_TEST_SUITE_P(
    Failures, CopyFailureTest,
    ::testing::Values(
        CopyFailure{"read_21", FileOp::Read, "A:\\SET\\REPORT.2", 21, 0, "You have removed the disk of drive A: .", 1,
                    100000},
        CopyFailure{"read_23", FileOp::Read, "A:\\SET\\REPORT.2", 23, 0, "A CRC-error is occurred.", 1, 100000},
        CopyFailure{"read_27", FileOp::Read, "A:\\SET\\REPORT.2", 27, 0, "A sector on drive A: could not be found.",
                    1, 100000},
        CopyFailure{"read_30", FileOp::Read, "A:\\SET\\REPORT.2", 30, 0, "Data error in the sourcefile.", 1, 100000},
        CopyFailure{"read_other", FileOp::Read, "A:\\SET\\REPORT.2", 5, 0,
                    "I could not read data from the sourcefile.", 1, 100000},
        CopyFailure{"write_21", FileOp::Write, kJoined, 21, 0, "You have removed the disk of drive C: .", 0, 100000},
        CopyFailure{"write_other", FileOp::Write, kJoined, 112, 0, "I could not write data in the targetfile.", 0,
                    100000},
        CopyFailure{"short_write", FileOp::Write, kJoined, 0, 1, "I could not write data in the targetfile.", 0,
                    199999}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PasteRunTest, APieceThatShrinksUnderTheReadIsAReadFailure) {
  MakeSet(600000);
  std::error_code shrink;
  view.onModal = [&](RecordingStepView& v) {
    Click();
    // The length is taken at the open; the piece then loses its tail.
    v.onPending = [&](RecordingStepView&) {
      if (state->BytesDone == kPiece + 100000) shrink = ResizeFile(vols.Native("A:\\SET\\REPORT.2"), 150000);
    };
    while (v.readyEnabled && !v.closeEnabled && !v.cancelled) Click();
    return 2;
  };

  Ok(kSelected);

#ifdef _WIN32
  // There the open piece shares reading only: nobody can cut it short.
  EXPECT_TRUE(shrink) << "a piece being read was cut short";
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(vols.ReadFile(kJoined), data);
#else
  ASSERT_FALSE(shrink) << shrink.message();
  EXPECT_EQ(view.errors, std::vector<std::string>{"I could not read data from the sourcefile."});
  EXPECT_EQ(vols.ReadFile(kJoined), Slice(data, 0, kPiece + 100000));
#endif
}

TEST_F(PasteRunTest, CancelWhilePieceTwoIsReadFinishesThatPieceOnly) {
  MakeSet(900000);
  view.onPending = [this](RecordingStepView& v) {
    if (state->CurrentDisk == 2) v.cancelled = true;  // the user presses Cancel
  };
  RunDialog();

  Ok(kSelected);

  EXPECT_EQ(vols.ReadFile(kJoined), Payload(2));
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "SetStatusText(Reading disk 3 of 4 ...)"), 0);
  EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "SetStatusText(Please insert disk 3 in drive A: .)"),
            view.calls.end());
  EXPECT_TRUE(NoDescriptorLeft());
}

// --- What the pieces add up to ----------------------------------------------

class SizeCheckTest : public PasteRunTest, public ::testing::WithParamInterface<std::int64_t> {};

// The windows still show the completion text, after the warning; the
// companion's exit status is the terminal view's concern.
TEST_P(SizeCheckTest, AJoinedFileOfTheWrongLengthIsWarnedOfBeforeTheCompletionText) {
  const std::int64_t delta = GetParam();
  data = Pattern(3000, 5);
  const auto claimed = static_cast<std::uint32_t>(3000 + delta);
  vols.WriteFile(kSelected, Join(WindowsHeaderBytes(claimed, 2, "REPORT.TXT"), Slice(data, 0, 1000)));
  vols.WriteFile("A:\\SET\\REPORT.2", Slice(data, 1000, 2000));
  RunDialog();

  Ok(kSelected);

  const std::string done = "SetStatusText(\"REPORT.TXT\" was pasted.)";
  const auto completion = std::find(view.calls.begin(), view.calls.end(), done);
  ASSERT_NE(completion, view.calls.end());
  if (delta == 0) {
    EXPECT_TRUE(view.warnings.empty());
  } else {
    const std::string warning = "ShowWarning(The file \"REPORT.TXT\" should hold " + std::to_string(claimed) +
                                " bytes, but it holds 3000 bytes.)";
    const auto w = std::find(view.calls.begin(), view.calls.end(), warning);
    ASSERT_NE(w, view.calls.end());
    EXPECT_LT(w, completion);
    EXPECT_EQ(view.warnings.size(), 1u);
  }
  for (const std::string& f : view.Args("SetFilePercent")) EXPECT_LE(std::stoi(f), 100);
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

INSTANTIATE_TEST_SUITE_P(Deltas, SizeCheckTest, ::testing::Values(0, 1, -1, -1000, 250000));

struct EmptyCase {
  const char* what;
  bool emptyStart;  // the starting file holds its header only
};

class EmptyPieceTest : public PasteRunTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyPieceTest, APieceWithoutPayloadAddsNothingAndShowsAFullDiskBar) {
  data = Pattern(2000, 4);
  const Bytes header = WindowsHeaderBytes(2000, 3, "REPORT.TXT");
  if (GetParam().emptyStart) {
    vols.WriteFile(kSelected, header);
    vols.WriteFile("A:\\SET\\REPORT.2", Slice(data, 0, 1000));
  } else {
    vols.WriteFile(kSelected, Join(header, Slice(data, 0, 1000)));
    vols.WriteFile("A:\\SET\\REPORT.2", {});
  }
  vols.WriteFile("A:\\SET\\REPORT.3", Slice(data, 1000, 1000));
  const unsigned emptyDisk = GetParam().emptyStart ? 1 : 2;
  int diskBarAfterEmpty = -1;
  view.onModal = [&](RecordingStepView& v) {
    while (v.readyEnabled && !v.closeEnabled) {
      Click();
      if (state->CurrentDisk == emptyDisk + 1 && diskBarAfterEmpty < 0) diskBarAfterEmpty = v.diskPercent;
    }
    return 1;
  };

  Ok(kSelected);

  EXPECT_EQ(diskBarAfterEmpty, 100);
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(view.status, "\"REPORT.TXT\" was pasted.");
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

INSTANTIATE_TEST_SUITE_P(Pieces, EmptyPieceTest,
                         ::testing::Values(EmptyCase{"EmptyPieceTwo", false}, EmptyCase{"HeaderOnlyStart", true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PasteRunTest, APieceTooLargeForAnySetIsNotAppended) {
  MakeSet(600000);
  // Sparse: 2^31 bytes, more than a job can count.
  ASSERT_FALSE(ResizeFile(vols.Native("A:\\SET\\REPORT.2"), 0x80000000ULL));
  view.onModal = [this](RecordingStepView& v) {
    Click();
    Click();
    EXPECT_EQ(v.warnings, std::vector<std::string>{"The file \"REPORT.2\" is too large to be a piece of this set."});
    EXPECT_EQ(v.status, "Please insert disk 2 in drive A: .");
    EXPECT_TRUE(v.readyEnabled);
    EXPECT_EQ(state->CurrentDisk, 2);
    return 2;
  };

  Ok(kSelected);

  EXPECT_EQ(vols.ReadFile(kJoined), Payload(1));
  EXPECT_TRUE(NoDescriptorLeft());
}

TEST_F(PasteRunTest, AnUnguardedFailureLeavesTheDialogStuckAndTheOkClickClosesEverything) {
  MakeSet(600000);
  vols.faults.Add({FileOp::Size, "A:\\SET\\REPORT.2", 5});
  view.onModal = [this](RecordingStepView& v) {
    Click();
    EXPECT_THROW(Click(), platform::IoError);
    EXPECT_FALSE(v.readyEnabled);
    EXPECT_FALSE(v.closeEnabled);
    return 2;  // the user leaves with Cancel
  };

  Ok(kSelected);

  EXPECT_FALSE(state->SourceFile);
  EXPECT_FALSE(state->TargetFile);
  EXPECT_TRUE(NoDescriptorLeft());
}

TEST_F(PasteRunTest, AnErrorEscapingTheDialogClosesTheJoinedFileAndAStuckPiece) {
  MakeSet(600000);
  vols.faults.Add({FileOp::Size, "A:\\SET\\REPORT.2", 5});
  view.onModal = [this](RecordingStepView&) -> int {
    Click();
    Click();  // stuck on piece 2, which stays open; the error leaves the dialog
    return 1;
  };

  EXPECT_THROW(Ok(kSelected), platform::IoError);

  EXPECT_FALSE(state->SourceFile);
  EXPECT_FALSE(state->TargetFile);
  EXPECT_TRUE(NoDescriptorLeft());
  EXPECT_EQ(vols.ReadFile(kJoined), Payload(1));
}

// --- A DOS header gives no size ---------------------------------------------

TEST_F(PasteRunTest, ADosJobNeverMovesTheFileBar) {
  MakeSet(600000, false);
  bool groupDuringDialog = true;
  view.onModal = [&](RecordingStepView& v) {
    groupDuringDialog = v.fileProgressEnabled;
    while (v.readyEnabled && !v.closeEnabled) Click();
    return 1;
  };

  Ok(kSelected);

  EXPECT_EQ(state->SourceSize, 0);
  EXPECT_FALSE(groupDuringDialog);
  EXPECT_TRUE(DialogCalls("SetFilePercent").empty());
  EXPECT_EQ(DialogCalls("SetDiskPercent").back(), "100");
  // Only the reset after the dialog touches the file bar.
  EXPECT_EQ(view.Args("SetFilePercent"), std::vector<std::string>{"0"});
  EXPECT_EQ(view.Args("SetFileProgressEnabled"), (std::vector<std::string>{"false", "true"}));
  EXPECT_TRUE(view.fileProgressEnabled);
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(view.status, "\"REPORT.TXT\" was pasted.");
  EXPECT_EQ(vols.ReadFile(kJoined), data);
}

TEST_F(PasteRunTest, TheDiskIsReleasedWhenTheNextPieceIsNotOnIt) {
  namespace fs = std::filesystem;
  MakeSet(600000);
  vols.MakeDir("C:\\AWAY");
  // Outside the drive: disk 1 holds only the starting file, disk 2 the rest.
  auto move = [&](const std::string& from, const std::string& to) { fs::rename(vols.Native(from), vols.Native(to)); };
  // A refused release shows nothing more than an accepted one.
  std::vector<std::string> dialogCalls[2];
  const RecordingStepView choices = view;
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released ? "released" : "refused");
    state = std::make_unique<JobState>();
    view = choices;
    vols.media.calls.clear();
    vols.media.releaseAnswer = released;
    std::vector<std::string> statusAtRelease;
    vols.media.onRelease = [&](const std::string&) { statusAtRelease.push_back(view.status); };
    for (const char* n : {"2", "3"}) move(std::string("A:\\SET\\REPORT.") + n, std::string("C:\\AWAY\\REPORT.") + n);
    view.onModal = [&](RecordingStepView& v) {
      Click();
      EXPECT_EQ(vols.media.Released(), std::vector<std::string>{"A:\\SET"});
      EXPECT_EQ(statusAtRelease, std::vector<std::string>{"Reading disk 1 of 3 ..."});
      EXPECT_EQ(v.status, "Please insert disk 2 in drive A: .");
      move("A:\\SET\\REPORT.1", "C:\\AWAY\\REPORT.1");
      for (const char* n : {"2", "3"}) move(std::string("C:\\AWAY\\REPORT.") + n, std::string("A:\\SET\\REPORT.") + n);
      // Piece 3 is on the same disk as piece 2, and after the last nothing is asked for.
      for (int i = 0; i < 10 && v.readyEnabled && !v.closeEnabled; ++i) Click();
      EXPECT_TRUE(v.closeEnabled);
      return 1;
    };
    Ok(kSelected);
    EXPECT_EQ(vols.ReadFile(kJoined), data);
    EXPECT_EQ(vols.media.calls, (std::vector<std::string>{"BeginWaiting(A)", "Release(A:\\SET)", "EndWaiting()"}));
    dialogCalls[released ? 0 : 1] = view.calls;
    move("C:\\AWAY\\REPORT.1", "A:\\SET\\REPORT.1");
  }
  EXPECT_EQ(dialogCalls[0], dialogCalls[1]);
}

}  // namespace
}  // namespace zarp::test
