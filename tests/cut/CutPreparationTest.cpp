// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "flow/OkClick.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "job/PieceSet.h"
#include "platform/IoError.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace zarp {
namespace {

using test::Fault;
using test::FileOp;
namespace code = platform::code;

// One TiB, far above any need in these tests, so the free space decides a case only where the case
// sets its own figure.
constexpr std::uint64_t kPlenty = std::uint64_t{1} << 40;
// Small on purpose: three pieces are 3000 bytes, and a source one byte past 255 pieces is 255001.
constexpr int32_t kPiece = 1000;
// kPiece + 267 in 512-byte clusters.
constexpr std::uint64_t kNeed = 1536;
const std::string kSource = "C:\\DATA\\REPORT.TXT";

// A view whose target directory read, which falls between the opening checks
// and the cut branch's own look at the source, can change the source.
class ChangingView : public test::RecordingStepView {
 public:
  // Runs at each read of the target directory, before the read is recorded and answered. Left
  // empty, it changes nothing.
  std::function<void()> onTargetDirectory;
  std::string TargetDirectory() override {
    if (onTargetDirectory) onTargetDirectory();
    return RecordingStepView::TargetDirectory();
  }
};

// One OK click on real files: the source on C:, the pieces meant for A:.
struct CutRequest {
  // Must stay ahead of the state. Members are destroyed in reverse order, so the state, with any
  // file it still holds, goes before the volumes do.
  test::TestVolumes vol;
  std::unique_ptr<JobState> state = std::make_unique<JobState>();
  ChangingView view;
  // The process's open descriptors before the click, against which ExpectNothingLeftOpen compares.
  int descriptorsBefore = 0;

  // Sets up a cut that would be accepted: 3000 bytes on C:, three pieces, plenty of room on A:. A
  // test then changes the one thing it is about.
  CutRequest() {
    vol.AddDrive('A', kPlenty, 512);
    vol.MakeDir("C:\\DATA");
    SetSourceSize(3 * kPiece);
    test::ChooseCut(*state, view, {.source = kSource, .targetDirectory = "A:\\", .pieceSize = kPiece});
    // Taken last, so that whatever the set-up itself opened and keeps open does not count as a
    // leak of the click.
    descriptorsBefore = test::OpenDescriptorCount();
  }

  // Sizes of 2 GB and more cost nothing: the file stays sparse.
  void SetSourceSize(std::uintmax_t size) {
    const std::string native = vol.Native(kSource);
    // A resize needs a file that is there. The temporary stream creates an empty one and closes it
    // in the same statement, so it holds no descriptor afterwards.
    if (!std::filesystem::exists(native)) std::ofstream{native};
    // A fatal assertion may stand only in a function returning void, hence this helper rather than
    // the constructor's body. It ends the helper alone, not the test that called it.
    ASSERT_FALSE(test::ResizeFile(native, size));
  }

  void Click() { OkClick(*state, view); }

  // The calls after the warning: the click must end with them.
  std::vector<std::string> CallsAfterWarning() const {
    // Starts behind the first warning, so a second warning would show up in the result as an
    // unexpected call.
    for (size_t i = 0; i < view.calls.size(); ++i) {
      if (view.calls[i].rfind("ShowWarning(", 0) == 0) return {view.calls.begin() + i + 1, view.calls.end()};
    }
    // A marker that equals none of the expected lists. Without it a click that never warned would
    // look like one that warned and then did nothing.
    return {"no warning"};
  }

  // The calls that change what the windows show, in order.
  std::vector<std::string> Writes() const {
    // The view's queries. Any call not listed here counts as a write, so a new query of the view
    // has to be added or it turns up in the expected sequences.
    static const std::vector<std::string> reads = {"SelectedFile",      "OtherSizeChosen",   "OtherSizeText",
                                                   "SourceDriveLetter", "TargetDriveLetter", "TargetDirectory",
                                                   "SourceDirectory",   "WindowsHeaderChosen"};
    std::vector<std::string> out;
    for (const std::string& c : view.calls) {
      bool read = false;
      // The added parenthesis makes the whole name match; a call whose name merely begins the same
      // way is kept.
      for (const std::string& r : reads) read = read || c.rfind(r + "(", 0) == 0;
      if (!read) out.push_back(c);
    }
    return out;
  }

  // The three handles show a file left in the job state. The descriptor count also catches one
  // that was opened and forgotten somewhere else.
  void ExpectNothingLeftOpen() const {
    EXPECT_FALSE(state->ProbeFile);
    EXPECT_FALSE(state->SourceFile);
    EXPECT_FALSE(state->TargetFile);
    EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);
  }
};

// One refused click. The arrangement is applied to a fresh, otherwise acceptable request, after
// the mode has been set.
struct Refusal {
  const char* label;
  bool cutMode;
  std::function<void(CutRequest&)> arrange;
  std::string warning;
  std::vector<std::string> after;  // calls between the warning and the end of the click
};

const std::vector<std::string> kNone;
const std::vector<std::string> kFocusList = {"FocusMainControl(SourceFileList)"};
const std::vector<std::string> kFocusEdit = {"FocusMainControl(OtherSizeEdit)"};
// The lists are compared in order: the edit field gets the focus first and its text is selected
// after that.
const std::vector<std::string> kFocusEditSelected = {"FocusMainControl(OtherSizeEdit)", "SelectOtherSizeText()"};

const char* const kNoFile = "You did not select a file.";
const char* const kNoSize = "You did not enter a filesize.";
const char* const kBadSize = "The entered filesize is not valid.";
const char* const kSmaller = "The sourcefile is smaller than the specified filesize.";
const char* const kLarger = "The sourcefile is larger than 2147483647 bytes and cannot be cut.";
const char* const kNoSpace = "There is not enough space on the target drive.";
const char* const kTooMany = "A file can only be cut in 255 single files.";
// Names the file without its directory. The same text serves a failed open, a failed size query
// and a failed close.
const char* const kCannotOpen = "The file \"REPORT.TXT\" could not be opened.";

// Chooses "Other" with a typed size. The zero piece size means that the click has to work the size
// out from the text; the 1000 bytes of the set-up cannot pass for it.
void Other(CutRequest& r, const std::string& text) {
  r.view.otherChosen = true;
  r.view.otherText = text;
  r.state->PieceSize = 0;  // as the main window leaves it for "Other"
}

// Makes an operation on the source fail after `skip` matching ones have gone through. With 0 the
// failure falls in the opening checks, with 1 or 2 in the later looks at the source.
void Inject(CutRequest& r, FileOp op, int code, int skip = 0) { r.vol.faults.Add(Fault{op, kSource, code, skip}); }

// `name` in C:\DATA, of three pieces, is the file to cut.
void Select(CutRequest& r, const std::string& name) {
  // Three pieces long, so that a source named with the ending .2 or .3 lies within the range of
  // its own piece numbers.
  r.vol.WriteFile("C:\\DATA\\" + name, test::Pattern(3 * kPiece));
  r.view.selectedFile = "C:\\DATA\\" + name;
}

// The target directory is C:\DATA under `spelling`.
void TargetData(CutRequest& r, const std::string& spelling) {
  // The view reports the letter and the directory separately, and both have to name C:. The room
  // is asked for by the letter, as the case of the unknown drive Q shows.
  r.view.targetLetter = 'C';
  r.view.targetDirectory = spelling;
}

// Gives one file a second name, even on another test drive. No comparison of path texts can find
// that clash; only the identity of the file can. Both native roots must lie on one file system, or
// the link throws.
void HardLink(CutRequest& r, const std::string& from, const std::string& to) {
  std::filesystem::create_hard_link(r.vol.Native(from), r.vol.Native(to));
}

std::string ReplacesSource(const std::string& piece, const std::string& source) {
  return "The piece \"" + piece + "\" would replace the sourcefile \"" + source +
         "\". Please choose another target directory.";
}

// Runs each row as one click on real files. Where a row holds two faults, such as no file and no
// size text, the single expected warning also fixes which check comes first.
TEST(CutRequest, EachRefusalShowsItsTextLeavesTheFocusAndNothingOpen) {
  const std::vector<Refusal> cases = {
      {"no file, no size text either", true, [](CutRequest& r) { r.view.selectedFile = ""; Other(r, ""); }, kNoFile,
       kFocusList},
      {"a directory, not a file", true, [](CutRequest& r) { r.view.selectedFile = "C:\\DATA\\"; }, kNoFile, kFocusList},
      {"size text empty", true, [](CutRequest& r) { Other(r, ""); }, kNoSize, kFocusEdit},
      {"size text with a leading zero", true, [](CutRequest& r) { Other(r, "0720"); }, kBadSize, kFocusEditSelected},
      {"size larger than the target's room", true,
       [](CutRequest& r) {
         // "1" asks for pieces of 1000 bytes. With 267 more that is 1267, or 1536 in clusters, and
         // the drive has 1535. The typed size gets the blame here, while the same shortage with a
         // preset size reads as a lack of space.
         Other(r, "1");
         r.vol.AddDrive('A', kNeed - 1, 512);
       },
       kBadSize, kFocusEditSelected},
      // The letter as the drive box holds it.
      {"source drive not ready", true,
       [](CutRequest& r) {
         r.view.sourceLetter = 'c';
         // Of the open errors tried here, not ready is the one that asks for a disk. Access denied
         // and a data error both give the general text.
         Inject(r, FileOp::OpenRead, code::NotReady);
       },
       "Please insert a disk in drive c: .", kNone},
      {"selected file gone", true, [](CutRequest& r) { r.view.selectedFile = "C:\\DATA\\GONE.TXT"; },
       "The file \"GONE.TXT\" could not be opened.", kNone},
      {"open refused", true, [](CutRequest& r) { Inject(r, FileOp::OpenRead, code::AccessDenied); }, kCannotOpen,
       kNone},
      {"open with a data error", true, [](CutRequest& r) { Inject(r, FileOp::OpenRead, code::Crc); }, kCannotOpen,
       kNone},
      {"size query fails", true, [](CutRequest& r) { Inject(r, FileOp::Size, code::Crc); }, kCannotOpen, kNone},
      {"close fails", true, [](CutRequest& r) { Inject(r, FileOp::Close, code::Crc); }, kCannotOpen, kNone},
      {"source of exactly one piece", true, [](CutRequest& r) { r.SetSourceSize(kPiece); }, kSmaller, kNone},
      {"empty source", true, [](CutRequest& r) { r.SetSourceSize(0); }, kSmaller, kNone},
      {"source of 2^31 bytes", true, [](CutRequest& r) { r.SetSourceSize(std::uintmax_t{1} << 31); }, kLarger, kNone},
      {"source of 5 GB", true, [](CutRequest& r) { r.SetSourceSize(std::uintmax_t{5} << 30); }, kLarger, kNone},
      {"target one byte short", true, [](CutRequest& r) { r.vol.AddDrive('A', kNeed - 1, 512); }, kNoSpace, kNone},
      {"target holds the bare piece and header only", true,
       [](CutRequest& r) { r.vol.AddDrive('A', kPiece + 267, 512); }, kNoSpace, kNone},
      {"target not ready", true, [](CutRequest& r) { r.vol.Drive('A').ready = false; }, kNoSpace, kNone},
      {"target drive unknown", true, [](CutRequest& r) { r.view.targetLetter = 'Q'; }, kNoSpace, kNone},
      {"256 pieces", true, [](CutRequest& r) { r.SetSourceSize(255 * kPiece + 1); }, kTooMany, kNone},
      {"256 pieces and no room: the room is checked first", true,
       [](CutRequest& r) {
         // 255001 bytes make 256 pieces, one too many, and the drive is a byte short as well. Just
         // the shortage may be reported.
         r.SetSourceSize(255 * kPiece + 1);
         r.vol.AddDrive('A', kNeed - 1, 512);
       },
       kNoSpace, kNone},
      // The piece names that the run would write.
      {"the source among its own pieces", true,
       [](CutRequest& r) {
         // The base name is "data", so the pieces would be data.1 to data.3, and the second would
         // overwrite the file being read.
         Select(r, "data.2");
         TargetData(r, "C:\\DATA");
       },
       ReplacesSource("data.2", "data.2"), kNone},
      {"the source among its pieces in the directory spelt another way", true,
       [](CutRequest& r) {
         Select(r, "data.3");
#ifdef _WIN32
         // There names are found whatever their case.
         TargetData(r, "c:\\data\\.");
#else
         // The link, the small drive letter and the trailing dot make the path differ from C:\DATA
         // in its text while it leads to the same directory.
         std::filesystem::create_directory_symlink(r.vol.Native("C:\\DATA"), r.vol.Native("C:\\LINK"));
         TargetData(r, "c:\\LINK\\.");
#endif
       },
       ReplacesSource("data.3", "data.3"), kNone},
      {"a piece name that is another name of the source", true,
       [](CutRequest& r) { HardLink(r, kSource, "A:\\REPORT.3"); }, ReplacesSource("REPORT.3", "REPORT.TXT"), kNone},
      {"a DOS piece name that is another name of the source", true,
       [](CutRequest& r) {
         Select(r, "LONGFILENAME.TXT");
         // With the DOS header the piece names are built from the first eight characters, so
         // LONGFILENAME.TXT gives LONGFILE.1 to LONGFILE.3. With the Windows header the linked
         // name would not be among them.
         r.view.windowsHeader = false;
         HardLink(r, "C:\\DATA\\LONGFILENAME.TXT", "A:\\LONGFILE.2");
       },
       ReplacesSource("LONGFILE.2", "LONGFILENAME.TXT"), kNone},
#ifndef _WIN32
      // 254 bytes and ".3" is one byte more than a name can have here. (On
      // Windows the length of the source's own path holds such a name to
      // less: PieceNamesUpToTheTargetsLimitAreAccepted tries the limit there.)
      {"piece names too long for the target", true, [](CutRequest& r) { Select(r, std::string(254, 'n')); },
       "The names of the pieces of \"" + std::string(254, 'n') +
           "\" are too long for the target drive. Please give the file a shorter name.",
       kNone},
#endif

      // The opening steps in paste mode: same texts, focus left alone.
      {"paste: no file, no size text either", false, [](CutRequest& r) { r.view.selectedFile = ""; Other(r, ""); },
       kNoFile, kFocusList},
      {"paste: size text empty", false, [](CutRequest& r) { Other(r, ""); }, kNoSize, kNone},
      {"paste: size text invalid", false, [](CutRequest& r) { Other(r, "1.44"); }, kBadSize, kNone},
      {"paste: drive not ready", false,
       [](CutRequest& r) {
         r.view.sourceLetter = 'c';
         Inject(r, FileOp::OpenRead, code::NotReady);
       },
       "Please insert a disk in drive c: .", kNone},
      {"paste: file gone", false, [](CutRequest& r) { r.view.selectedFile = "C:\\DATA\\GONE.1"; },
       "The file \"GONE.1\" could not be opened.", kNone},
      {"paste: size query fails", false, [](CutRequest& r) { Inject(r, FileOp::Size, code::Crc); }, kCannotOpen,
       kNone},
      {"paste: close fails", false, [](CutRequest& r) { Inject(r, FileOp::Close, code::Crc); }, kCannotOpen, kNone},
      // The starting file's own size is the base: 3000 + 267 is 3584 in clusters.
      {"paste: target one byte short", false, [](CutRequest& r) { r.vol.AddDrive('A', 3583, 512); }, kNoSpace,
       kNone},
      {"paste: file of 2^31 bytes", false, [](CutRequest& r) { r.SetSourceSize(std::uintmax_t{1} << 31); },
       "The file \"REPORT.TXT\" is no ZARP-starting-file.", kNone},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.label);
    // A new request for each row: faults, recorded calls and drive settings of one row must not
    // reach the next.
    CutRequest r;
    // Set before the arrangement. The source, target and piece size chosen for a cut stay in place
    // for the paste rows too.
    r.state->CutMode = c.cutMode;
    c.arrange(r);
    r.Click();
    // Compares the whole list, so a second warning in the same click fails as surely as a wrong
    // text.
    EXPECT_EQ(r.view.warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(r.CallsAfterWarning(), c.after);
    // A refusal comes before the dialog is prepared, so not even its title may have been set.
    EXPECT_EQ(r.view.Count("SetDialogTitle"), 0);
    EXPECT_EQ(r.view.Count("ShowDialogModal"), 0);
    r.ExpectNothingLeftOpen();
  }
}

struct Boundary {
  const char* label;
  std::uintmax_t sourceSize;
  std::uint64_t freeBytes;
  std::string warning;  // empty: accepted
  // Looked at for accepted rows only; the refused ones hold 0.
  int pieces;
};

// The count is the size divided by 1000, rounded up: 1001 and 2000 bytes give 2 pieces, 2001 give
// 3, and 255001 would give 256 and are refused. The limits of the room are exact to the byte in
// the same way.
TEST(CutRequest, PieceCountAndRoomAtTheirBoundaries) {
  const Boundary cases[] = {
      {"one byte over one piece", kPiece + 1, kPlenty, "", 2},
      {"two whole pieces", 2 * kPiece, kPlenty, "", 2},
      {"a byte into the third", 2 * kPiece + 1, kPlenty, "", 3},
      {"255 whole pieces", 255 * kPiece, kPlenty, "", 255},
      {"one byte more than 255 pieces", 255 * kPiece + 1, kPlenty, kTooMany, 0},
      {"free bytes equal to the need", 3 * kPiece, kNeed, "", 3},
      {"free bytes one short of the need", 3 * kPiece, kNeed - 1, kNoSpace, 0},
  };
  for (const Boundary& c : cases) {
    SCOPED_TRACE(c.label);
    CutRequest r;
    r.SetSourceSize(c.sourceSize);
    // Room for the first piece is enough to start. 1536 free bytes are accepted for three pieces,
    // although together they would take 3584, since a disk can be changed in between.
    r.vol.AddDrive('A', c.freeBytes, 512);
    r.Click();
    if (c.warning.empty()) {
      EXPECT_TRUE(r.view.warnings.empty());
      EXPECT_EQ(r.view.Count("ShowDialogModal"), 1);
      EXPECT_EQ(r.state->PieceCount, c.pieces);
      EXPECT_EQ(r.view.Args("SetStatusText"), std::vector<std::string>{std::to_string(c.pieces) + " disks will be needed."});
    } else {
      EXPECT_EQ(r.view.warnings, std::vector<std::string>{c.warning});
      EXPECT_EQ(r.view.Count("ShowDialogModal"), 0);
    }
    // Holds for accepted clicks as well: the source that was open during the dialog is closed once
    // the dialog returns.
    r.ExpectNothingLeftOpen();
  }
}

// The source stays open while the dialog waits for the next disk. On the
// removable drive the pieces go to, that disk could not be changed: such a
// cut is taken only when every piece fits on the disk in the drive.
TEST(CutRequest, ASourceOnTheRemovableTargetDriveNeedsRoomForEveryPiece) {
  // Pieces of 1000 + 267, 1000 and 1000 bytes in 512-byte clusters.
  constexpr std::uint64_t kAllPieces = 1536 + 1024 + 1024;
  const std::string kOnTheDisk =
      "The sourcefile is on the disk in drive A:, and not all pieces fit on that disk. The disk cannot be changed "
      "while the sourcefile is open. Please copy the sourcefile to another drive first, or choose another target "
      "drive.";
  struct Row {
    const char* label;
    platform::DriveKind kind;
    // When false, the source stays on C: as the set-up left it, and the source size of the row is
    // not used.
    bool sourceOnTarget;
    std::uint64_t freeBytes;
    std::string warning;  // empty: the dialog is shown
    // 2100 bytes leave 100 for the third piece. That takes one cluster of 512, but 1024 are asked
    // for, so the sum stays 3584 and 3583 free bytes are refused.
    size_t sourceBytes = 3 * kPiece;
  };
  using K = platform::DriveKind;
  const Row rows[] = {
      {"every piece fits exactly", K::Removable, true, kAllPieces, ""},
      {"one byte short for the last piece", K::Removable, true, kAllPieces - 1, kOnTheDisk},
      // Before its disk a short last piece is asked room for a whole one.
      {"a short last piece with room for a whole one", K::Removable, true, kAllPieces, "", 2100},
      {"a short last piece with room for itself only", K::Removable, true, kAllPieces - 1, kOnTheDisk, 2100},
      {"a floppy", K::Floppy, true, kAllPieces - 1, kOnTheDisk},
      {"an optical drive", K::CdRom, true, kAllPieces - 1, kOnTheDisk},
      // The disk stays in: the user can make room between the prompts.
      {"a fixed disk", K::Fixed, true, kAllPieces - 1, ""},
      {"a RAM disk", K::RamDisk, true, kAllPieces - 1, ""},
      {"a network share", K::Remote, true, kAllPieces - 1, ""},
      {"the source on another drive", K::Removable, false, kNeed, ""},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(c.label);
    CutRequest r;
    // Describes A: anew with the row's room, then sets its kind through the returned reference.
    // The kind decides whether the disk counts as changeable.
    r.vol.AddDrive('A', c.freeBytes, 512).kind = c.kind;
    if (c.sourceOnTarget) {
      r.vol.MakeDir("A:\\DATA");
      r.vol.WriteFile("A:\\DATA\\REPORT.TXT", test::Pattern(c.sourceBytes));
      r.view.selectedFile = "A:\\DATA\\REPORT.TXT";
      // A small letter in the drive box, while the expected text says A:, so the warning does not
      // repeat the box.
      r.view.sourceLetter = 'a';
    }
    r.Click();
    if (c.warning.empty()) {
      EXPECT_TRUE(r.view.warnings.empty());
      EXPECT_EQ(r.view.Count("ShowDialogModal"), 1);
    } else {
      EXPECT_EQ(r.view.warnings, std::vector<std::string>{c.warning});
      EXPECT_EQ(r.CallsAfterWarning(), kNone);
      EXPECT_EQ(r.view.Count("SetDialogTitle"), 0);
      EXPECT_EQ(r.view.Count("ShowDialogModal"), 0);
    }
    r.ExpectNothingLeftOpen();
  }
}

// 2147483 thousand is the largest typed size that still fits 32 signed bits; one more would be
// 2147484000. The source is at the limit of 2147483647 itself, so adding a piece size to it for
// rounding up would overflow in 32 bits. The second piece gets the remaining 647 bytes.
TEST(CutRequest, LargestSourceAndPieceSizeTheStateCanHold) {
  CutRequest r;
  // With clusters of one byte, rounding up adds nothing to the need.
  r.vol.AddDrive('A', kPlenty, 1);
  r.SetSourceSize(2147483647);
  Other(r, "2147483");
  r.Click();
  EXPECT_TRUE(r.view.warnings.empty());
  EXPECT_EQ(r.state->PieceSize, 2147483000);
  EXPECT_EQ(r.state->SourceSize, 2147483647);
  EXPECT_EQ(r.state->BytesLeft, 2147483647);
  EXPECT_EQ(r.state->PieceCount, 2);
  r.ExpectNothingLeftOpen();
}

TEST(CutRequest, OtherSizeIsTakenInThousandsOfBytes) {
  CutRequest r;
  // One byte more than two pieces of 360000, so a size taken in units of 1024 would give 2 pieces
  // instead of 3.
  r.SetSourceSize(720001);
  Other(r, "360");
  r.Click();
  EXPECT_TRUE(r.view.warnings.empty());
  EXPECT_EQ(r.state->PieceSize, 360000);
  EXPECT_EQ(r.state->PieceCount, 3);
}

// The job reads the target directory once, as the one path it names, and
// keeps its letter as written for the texts that show it.
TEST(CutRequest, TakesTheTargetDirectoryAsThePathItNamesHoweverItIsWritten) {
  struct TargetCase {
    std::string written;
    std::string held;  // DirectoryText()
  };
  // Slashes become backslashes, trailing separators go and dots are resolved. A root is held
  // without its backslash, so "A:/" becomes "A:". The case of the letter stays.
  for (const TargetCase& c : std::vector<TargetCase>{{"a:/DISKS/", "a:\\DISKS"},
                                                     {"A:\\DISKS\\\\", "A:\\DISKS"},
                                                     {"A:\\.\\SET\\..\\DISKS", "A:\\DISKS"},
                                                     {"a:", "a:"},
                                                     {"A:/", "A:"}}) {
    SCOPED_TRACE(c.written);
    CutRequest r;
    r.SetSourceSize(2500);
    r.view.targetDirectory = c.written;
    r.view.onModal = [](test::RecordingStepView&) { return 1; };
    r.Click();
    EXPECT_TRUE(r.view.warnings.empty());
    EXPECT_EQ(r.state->TargetDir.DirectoryText(), c.held);
    // The path is joined with one backslash whether a root or a directory is held: "A:" gives
    // A:\REPORT.2 and "A:\DISKS" gives A:\DISKS\REPORT.2.
    EXPECT_EQ(PiecePath(r.state->TargetDir, r.state->BaseName, 2), c.held + "\\REPORT.2");
    // The drive is a capital even where the held text begins with a small letter.
    EXPECT_EQ(r.state->TargetDir.Drive(), 'A');
    r.ExpectNothingLeftOpen();
  }
}

TEST(CutRequest, FillsTheJobStateAndHoldsTheSourceOpenWhileTheDialogIsShown) {
  for (const std::string& target : {std::string("A:\\"), std::string("A:\\DISKS")}) {
    SCOPED_TRACE(target);
    CutRequest r;
    r.SetSourceSize(2500);
    r.view.targetDirectory = target;
    // Left-overs of an earlier job.
    r.state->CurrentDisk = 7;
    // Values that a click must overwrite. If it merely relied on a fresh state, the checks for
    // disk 1 and 0 bytes done would fail.
    r.state->BytesDone = 99;
    r.state->SourcePath = *platform::DrivePath::Parse("B:\\OLD.DAT");
    // Proves that the callback ran. Its checks would otherwise be skipped without a failure if the
    // dialog were never shown.
    bool shown = false;
    r.view.onModal = [&](test::RecordingStepView&) {
      shown = true;
      EXPECT_TRUE(r.state->SourceFile);
      if (r.state->SourceFile) {
        EXPECT_EQ(r.state->SourceFile->Path(), kSource);
      }
      EXPECT_FALSE(r.state->ProbeFile);
      // Exactly one more than before: the source is held and the handle used for probing is
      // already closed.
      EXPECT_EQ(test::OpenDescriptorCount(), r.descriptorsBefore + 1);
      return 1;
    };
    r.Click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(r.state->CutMode);
    EXPECT_EQ(r.state->SourcePath, kSource);
    // The root is held without its backslash, so it cannot be compared with the text as written.
    EXPECT_EQ(r.state->TargetDir, target == "A:\\" ? "A:" : target);
    EXPECT_EQ(r.state->CurrentDisk, 1);
    EXPECT_EQ(r.state->BytesDone, 0);
    EXPECT_EQ(r.state->SourceSize, 2500);
    EXPECT_EQ(r.state->BytesLeft, 2500);
    EXPECT_EQ(r.state->PieceSize, kPiece);
    EXPECT_EQ(r.state->PieceCount, 3);
    EXPECT_EQ(r.state->BaseName, "REPORT");
    EXPECT_EQ(r.state->Extension, ".TXT");
    r.ExpectNothingLeftOpen();
  }
}

// The reset follows the dialog for both results, so the next job finds empty bars, an enabled
// ready button and a disabled close button. The file list is refreshed last, also for both.
TEST(CutRequest, AnnouncesTheJobAndResetsTheDialogAfterwardsWhateverItsResult) {
  for (const int result : {1, 2}) {
    SCOPED_TRACE(result);
    CutRequest r;
    r.view.onModal = [result](test::RecordingStepView& v) {
      // Where a job leaves the dialog, as the run would have set it.
      v.diskPercent = 40;
      v.filePercent = 70;
      v.readyEnabled = false;
      v.closeEnabled = true;
      return result;
    };
    r.Click();
    // The full order of the writes. The title, caption and disk count have to be there before the
    // modal call, because that call does not return until the dialog is done.
    const std::vector<std::string> expected = {
        "SetBarMaximum(100)",    "SetDialogTitle(Cut a File)", "SetReadyCaption(&Proceed)",
        "SetStatusText(3 disks will be needed.)", "ShowDialogModal()", "SetDiskPercent(0)",
        "SetFilePercent(0)",     "SetReadyEnabled(true)",      "SetCloseEnabled(false)",
        "RefreshFileList()"};
    EXPECT_EQ(r.Writes(), expected);
    EXPECT_EQ(r.view.diskPercent, 0);
    EXPECT_EQ(r.view.filePercent, 0);
    EXPECT_TRUE(r.view.readyEnabled);
    EXPECT_FALSE(r.view.closeEnabled);
    EXPECT_EQ(r.view.refreshes, 1);
    r.ExpectNothingLeftOpen();
  }
}

struct SourceFailure {
  const char* label;
  Fault fault;
  std::string warning;
  bool announced;  // the dialog was set up before the failure
};

// The source is looked at three times: by the opening checks, by the cut branch, and when it is
// opened for the dialog. The last number of a fault lets one or two of these looks pass, which
// places the failure in the second or third.
TEST(CutRequest, FailuresAtTheSourceNameTheFirstCharacterOfItsPath) {
  // The drive box holds another letter: the branch's messages do not read it.
  const SourceFailure cases[] = {
      {"step 11 open, not ready", {FileOp::OpenRead, kSource, code::NotReady, 1}, "Please insert a disk in drive C: .",
       false},
      {"step 11 open, refused", {FileOp::OpenRead, kSource, code::AccessDenied, 1}, kCannotOpen, false},
      {"step 11 size query", {FileOp::Size, kSource, code::Crc, 1}, kCannotOpen, false},
      {"step 11 close", {FileOp::Close, kSource, code::Crc, 1}, kCannotOpen, false},
      {"step 16 open, not ready", {FileOp::OpenRead, kSource, code::NotReady, 2}, "Please insert a disk in drive C: .",
       true},
      {"step 16 open, missing", {FileOp::OpenRead, kSource, code::FileNotFound, 2}, kCannotOpen, true},
  };
  for (const SourceFailure& c : cases) {
    SCOPED_TRACE(c.label);
    CutRequest r;
    // Differs from the C: of the source path, so a message built from the drive box would read
    // "x:" and fail the row.
    r.view.sourceLetter = 'x';
    r.vol.faults.Add(c.fault);
    r.Click();
    EXPECT_EQ(r.view.warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(r.CallsAfterWarning(), kNone);
    // The title is set before the last open. A failure there leaves it set, but the dialog is not
    // shown and no reset follows the warning.
    EXPECT_EQ(r.view.Count("SetDialogTitle"), c.announced ? 1 : 0);
    EXPECT_EQ(r.view.Count("ShowDialogModal"), 0);
    r.ExpectNothingLeftOpen();
  }
}

// The opening checks see 3000 bytes and pass. The hook then changes the size, so a branch that
// trusted the earlier figure would go on with a source that is too small or too large.
TEST(CutRequest, ASourceThatChangedAfterTheOpeningChecksIsRefused) {
  const std::pair<std::uintmax_t, std::string> cases[] = {
      {kPiece, kSmaller},
      {0, kSmaller},
      {std::uintmax_t{1} << 31, kLarger},
  };
  for (const auto& [size, warning] : cases) {
    SCOPED_TRACE(size);
    CutRequest r;
    // The capture makes a copy under its own name, since a structured binding cannot be named in a
    // capture list before C++20. A repeated read sets the same size again and does no harm.
    r.view.onTargetDirectory = [&r, s = size] { r.SetSourceSize(s); };
    r.Click();
    EXPECT_EQ(r.view.warnings, std::vector<std::string>{warning});
    EXPECT_EQ(r.view.Count("SetDialogTitle"), 0);
    EXPECT_EQ(r.view.Count("ShowDialogModal"), 0);
    r.ExpectNothingLeftOpen();
  }
}

// The longest piece name counts; with the DOS header the shortened one.
TEST(CutRequest, PieceNamesUpToTheTargetsLimitAreAccepted) {
  struct Row {
    // With a limit of 255, a row of 2 gives 253 characters and "n.3" ends at 255, while a row of 1
    // ends at 256 and is refused. A row of 4 with .TXT fills the limit with the source's own name,
    // yet its pieces need just 253.
    std::size_t stem;  // bytes short of the limit
    std::string extension;
    bool windows;
    bool accepted;
  };
  // The limit is 255 bytes where the file system sets it; on Windows the
  // length of the whole path may hold a name to less.
  const std::vector<Row> rows = {
      {2, "", true, true},        // the limit with ".3"
      {1, "", true, false},       // one more
      {4, ".TXT", true, true},    // the extension is no part of a piece name
      {4, ".TXT", false, true},
  };
  for (const Row& row : rows) {
    CutRequest r;
    // A target as long as the source's directory, so that the source can
    // have the name whose pieces it tries.
    r.vol.MakeDir("A:\\DATA");
    r.view.targetDirectory = "A:\\DATA";
    // Asks the platform for the limit of this very directory and falls back to 255 where it gives
    // none.
    const std::size_t limit = r.vol.platform->NameLimit("A:\\DATA").value_or(255);
    // Keeps the unsigned subtraction below from wrapping. It also leaves at least nine characters
    // in the stem, so the DOS row really has a name to shorten.
    ASSERT_GT(limit, 12u);
    SCOPED_TRACE(limit - row.stem);
    Select(r, std::string(limit - row.stem, 'n') + row.extension);
    r.view.windowsHeader = row.windows;
    r.view.onModal = [](test::RecordingStepView&) { return 2; };
    r.Click();
    EXPECT_EQ(r.view.Count("ShowDialogModal"), row.accepted ? 1 : 0);
    EXPECT_EQ(r.view.warnings.empty(), row.accepted);
    r.ExpectNothingLeftOpen();
  }
}

// The exception passes through the click and skips whatever would follow the dialog, so the source
// has to be closed by the unwinding itself.
TEST(CutRequest, AnErrorEscapingTheDialogStillClosesTheSource) {
  CutRequest r;
  // The return type has to be written out: a body that only throws would be deduced as void, which
  // does not fit a callback that returns the dialog's result.
  r.view.onModal = [](test::RecordingStepView&) -> int { throw platform::IoError(code::Crc, "unguarded"); };
  EXPECT_THROW(r.Click(), platform::IoError);
  r.ExpectNothingLeftOpen();
}

}  // namespace
}  // namespace zarp
