// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The paste branch of the OK click: which starting files it accepts, where the
// joined file lands, and what it leaves behind after a refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/paste/PasteFixture.h"

namespace zarp::test {
namespace {

// The starting file that WriteTwoPieces writes and most tests select; the injected faults name it
// by this same path.
const std::string kSelected = "A:\\SET\\REPORT.1";

// The warning quotes the bare file name, without its directory.
std::string NoStartingFile(const std::string& name) { return "The file \"" + name + "\" is no ZARP-starting-file."; }

// A two-piece set REPORT.1/REPORT.2 in A:\SET whose header stores `storedName`.
Bytes WriteTwoPieces(TestVolumes& vols, const std::string& storedName, const Bytes& data, std::uint8_t count = 2) {
  // An odd size leaves the larger half to the second piece: 1001 bytes split into 500 and 501. The
  // header states the whole size, and the second piece has no header. A count above 2 is written
  // as given, and the caller adds the further pieces.
  const size_t half = data.size() / 2;
  vols.WriteFile(kSelected, Join(WindowsHeaderBytes(static_cast<std::uint32_t>(data.size()), count, storedName),
                                 Slice(data, 0, half)));
  vols.WriteFile("A:\\SET\\REPORT.2", Slice(data, half, data.size()));
  return data;
}

// --- The name test -------------------------------------------------------

struct NameCase {
  std::string fileName;
  bool accepted;
};

// Each row has its own file name with the same contents behind it.
class NameTest : public PasteFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, OnlyTheLastExtensionDotOneIsAStartingFile) {
  const NameCase& c = GetParam();
  const std::string path = "A:\\SET\\" + c.fileName;
  // A good header for a one-piece set with its three bytes of payload, the same in each row, so
  // that a refusal can come from the file name alone.
  vols.WriteFile(path, Join(WindowsHeaderBytes(3, 1, "R.TXT"), {1, 2, 3}));

  Ok(path);

  if (c.accepted) {
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(view.Count("ShowDialogModal"), 1);
    // Nothing in this test clicks Ready. The starting file holds the whole set, so the joined file
    // has its final name without a click.
    EXPECT_EQ(FilesOnC(), std::vector<std::string>{"OUT/R.TXT"});
  } else {
    EXPECT_EQ(view.warnings, std::vector<std::string>{NoStartingFile(c.fileName)});
    EXPECT_EQ(view.Count("ShowDialogModal"), 0);
    EXPECT_TRUE(FilesOnC().empty());
  }
  EXPECT_TRUE(NoDescriptorLeft());
}

// The extension must be exactly ".1" and the last one: "REPORT.10" and "REPORT.11" merely begin
// with it, and "REPORT.1.BAK" has it in the middle.
INSTANTIATE_TEST_SUITE_P(Names, NameTest,
                         ::testing::Values(NameCase{"REPORT.1", true}, NameCase{"REPORT.1.BAK", false},
                                           NameCase{"REPORT.10", false}, NameCase{"REPORT", false},
                                           NameCase{"REPORT.11", false}));

// --- Starting files that are refused -----------------------------------

struct BadStart {
  const char* what;
  Bytes bytes;
};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Each row puts different bytes behind the same good name, so here the contents decide.
class RefusedHeaderTest : public PasteFixture, public ::testing::WithParamInterface<BadStart> {};

TEST_P(RefusedHeaderTest, IsNoStartingFileAndCreatesNothing) {
  vols.WriteFile(kSelected, GetParam().bytes);
  // The second piece is there, so a missing piece cannot be the cause of the refusal.
  vols.WriteFile("A:\\SET\\REPORT.2", Text("payload"));

  Ok(kSelected);

  EXPECT_EQ(view.warnings, std::vector<std::string>{NoStartingFile("REPORT.1")});
  EXPECT_EQ(view.Count("ShowDialogModal"), 0);
  EXPECT_TRUE(FilesOnC().empty());
  // The file bar may have been disabled for a DOS header before the refusal came; it must be
  // usable again for the next job.
  EXPECT_TRUE(view.fileProgressEnabled);
  EXPECT_FALSE(state->TargetFile);
  EXPECT_TRUE(NoDescriptorLeft());
}

// The first rows break the header itself: 16 bytes of the REPORT.TXT header end after four letters
// of the name, and 0x80000000 is one more than a signed 32-bit size can hold. From "name .." on,
// the header is well formed but its name gives no usable file name: nothing is left behind the
// last separator, only dots are, or a control character is inside. The names with a NUL are built
// with an explicit length, 8 and 6, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedHeaderTest,
    ::testing::Values(
        BadStart{"empty file", {}},
        BadStart{"ends in the size field", Text("Zarp32\x01\x02")},
        BadStart{"ends inside the name", Slice(WindowsHeaderBytes(9, 2, "REPORT.TXT"), 0, 16)},
        BadStart{"count 0", Join(WindowsHeaderBytes(3, 0, "A.TXT"), {1, 2, 3})},
        BadStart{"empty name", Join(WindowsHeaderBytes(3, 2, ""), {1, 2, 3})},
        BadStart{"size of 2^31", Join(WindowsHeaderBytes(0x80000000u, 2, "A.TXT"), {1})},
        BadStart{"DOS text cut short", Slice(DosHeaderBytes("REPORT.TXT2"), 0, 6)},
        BadStart{"DOS without dot", Join(DosHeaderBytes("REPORT2"), {1})},
        BadStart{"DOS extension too short", Join(DosHeaderBytes("REPORT.TX"), {1})},
        BadStart{"DOS without count", Join(DosHeaderBytes("REPORT.TXT"), {1})},
        BadStart{"DOS count 0", Join(DosHeaderBytes("REPORT.TXT0"), {1})},
        BadStart{"DOS count 256", Join(DosHeaderBytes("REPORT.TXT256"), {1})},
        BadStart{"DOS count not decimal", Join(DosHeaderBytes("REPORT.TXTx"), {1})},
        BadStart{"name ..", Join(WindowsHeaderBytes(1, 2, ".."), {1})},
        BadStart{"name .", Join(WindowsHeaderBytes(1, 2, "."), {1})},
        BadStart{"name ..\\..", Join(WindowsHeaderBytes(1, 2, "..\\.."), {1})},
        BadStart{"a directory without name", Join(WindowsHeaderBytes(1, 2, "DATA\\"), {1})},
        BadStart{"a slash at the end", Join(WindowsHeaderBytes(1, 2, "DATA/"), {1})},
        BadStart{"a drive alone", Join(WindowsHeaderBytes(1, 2, "C:"), {1})},
        BadStart{"NUL inside", Join(WindowsHeaderBytes(1, 2, std::string("OUT\0.TXT", 8)), {1})},
        BadStart{"NUL behind a path", Join(WindowsHeaderBytes(1, 2, std::string("..\\A\0B", 6)), {1})},
        BadStart{"control character", Join(WindowsHeaderBytes(1, 2, "A\x01.TXT"), {1})},
        BadStart{"tab", Join(WindowsHeaderBytes(1, 2, "A\t.TXT"), {1})},
        BadStart{"DEL", Join(WindowsHeaderBytes(1, 2, "A\x7F.TXT"), {1})},
        BadStart{"DOS name with newline", Join(DosHeaderBytes("A\n.TXT2"), {1})}),
    [](const auto& info) {
      // Test names may hold letters, digits and underscores alone and must differ within the
      // suite. Rows that differ in punctuation are told apart by length: "name ." gives two
      // underscores, "name .." three. The cast matters because isalnum is undefined for negative
      // values.
      std::string n;
      for (char c : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// --- Stored names with a directory part ---------------------------------

class StoredPathTest : public PasteFixture, public ::testing::WithParamInterface<std::string> {};

// A stored name may bring a path from elsewhere. The part behind the last backslash, slash or
// colon is kept, and the chosen target directory goes before it.
TEST_P(StoredPathTest, JoinedFileLandsInTheTargetDirectoryOnly) {
  const Bytes data = WriteTwoPieces(vols, GetParam(), Pattern(1001));
  // Has to be set before Ok(), which runs the dialog to its end before it returns.
  RunDialog();

  Ok(kSelected);

  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(state->StoredName, "REPORT.TXT");
  // The list covers the whole of C:, so a file that had climbed out of OUT to the root would show
  // here, and so would a temporary file left over.
  EXPECT_EQ(FilesOnC(), std::vector<std::string>{"OUT/REPORT.TXT"});
  EXPECT_EQ(vols.ReadFile("C:\\OUT\\REPORT.TXT"), data);
  EXPECT_EQ(view.status, "\"REPORT.TXT\" was pasted.");
}

// The separators also come mixed: in "a/b\\c:REPORT.TXT" the colon is the last one, and
// "C:REPORT.TXT" has a drive without any backslash.
INSTANTIATE_TEST_SUITE_P(Paths, StoredPathTest,
                         ::testing::Values("..\\REPORT.TXT", "../REPORT.TXT", "..\\..\\..\\REPORT.TXT",
                                           "C:\\REPORT.TXT", "C:REPORT.TXT", "/tmp/REPORT.TXT",
                                           "OUT\\..\\..\\REPORT.TXT", "a/b\\c:REPORT.TXT"));

// --- The joined file must not be one of the pieces -----------------------

struct TargetCase {
  const char* what;
  std::string targetDirectory;
  std::string storedName;
  bool refused;
};

class TargetIsPieceTest : public PasteFixture, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetIsPieceTest, RefusedBeforeAnythingIsCreated) {
  const TargetCase& c = GetParam();
  // B: is a second letter for the volume behind A:.
  vols.AddDrive('B');
  // Both letters now lead to the same files, so comparing the paths as text would miss that B:\SET
  // is the directory of the pieces.
  vols.Drive('B').mountPoint = vols.Root('A');
  vols.MakeDir("A:\\OTHER");
  view.targetDirectory = c.targetDirectory;
  // Follows the directory as it is spelled, so the row with "a:" passes a lower-case letter on.
  view.targetLetter = c.targetDirectory[0];
  // The header claims three pieces while the helper writes two; the third is added below with
  // bytes of its own, which makes a change to it easy to see.
  const Bytes data = WriteTwoPieces(vols, c.storedName, Pattern(5000), 3);
  vols.WriteFile("A:\\SET\\REPORT.3", Text("third"));
  // Taken before the OK click, to show afterwards that no piece was emptied or written over.
  const Bytes piece1 = vols.ReadFile(kSelected), piece2 = vols.ReadFile("A:\\SET\\REPORT.2");

  Ok(kSelected);

  if (c.refused) {
    EXPECT_EQ(view.warnings, std::vector<std::string>{"The file \"" + c.storedName +
                                                      "\" would replace a piece of this set. Please choose "
                                                      "another target directory."});
    EXPECT_EQ(view.Count("ShowDialogModal"), 0);
    // No title was set, so the refusal comes before the dialog is prepared.
    EXPECT_EQ(view.Count("SetDialogTitle"), 0);
    EXPECT_TRUE(view.fileProgressEnabled);
  } else {
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(view.Count("ShowDialogModal"), 1);
  }
  // Holds for the accepted rows as well: a joined file beside the pieces must leave them as they
  // were.
  EXPECT_EQ(vols.ReadFile(kSelected), piece1);
  EXPECT_EQ(vols.ReadFile("A:\\SET\\REPORT.2"), piece2);
  EXPECT_EQ(vols.ReadFile("A:\\SET\\REPORT.3"), Text("third"));
  EXPECT_TRUE(NoDescriptorLeft());
}

// With a count of 3 the piece names are REPORT.1 to REPORT.3, in whatever case or spelling of the
// directory they are reached. REPORT.4, REPORT.0 and REPORT.02 are names no piece of this set has,
// so they may lie beside the pieces. REPORT.2 in another directory is a different file and is
// accepted too.
INSTANTIATE_TEST_SUITE_P(
    Targets, TargetIsPieceTest,
    ::testing::Values(TargetCase{"second piece", "A:\\SET", "REPORT.2", true},
                      TargetCase{"starting file", "A:\\SET", "REPORT.1", true},
                      TargetCase{"last piece", "A:\\SET", "REPORT.3", true},
                      TargetCase{"other case", "A:\\SET", "report.2", true},
                      TargetCase{"dot dot spelling", "A:\\OTHER\\..\\SET", "REPORT.2", true},
                      TargetCase{"dot spelling", "A:\\.\\SET", "REPORT.2", true},
                      TargetCase{"other drive letter", "B:\\SET", "REPORT.2", true},
                      TargetCase{"lower-case drive letter", "a:\\SET", "REPORT.3", true},
                      TargetCase{"beyond the count", "A:\\SET", "REPORT.4", false},
                      TargetCase{"piece 0", "A:\\SET", "REPORT.0", false},
                      TargetCase{"leading zero", "A:\\SET", "REPORT.02", false},
                      TargetCase{"other name", "A:\\SET", "REPORT.TXT", false},
                      TargetCase{"other directory", "A:\\OTHER", "REPORT.2", false}),
    [](const auto& info) {
      std::string n;
      for (char c : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// The platform answers whether the target is the pieces' directory, so that
// a substituted volume or an injected fault reaches that question too.
TEST_F(PasteFixture, ThePieceCheckAsksThePlatform) {
  view.targetDirectory = "A:\\SET";
  view.targetLetter = 'A';
  WriteTwoPieces(vols, "REPORT.2", Pattern(5000));
  vols.faults.Add({FileOp::SameFile, "", 0, 0, 0, -1});  // counts, fails nothing

  Ok(kSelected);

  // One question settles it for the whole directory, not one for each piece.
  EXPECT_EQ(vols.faults.Triggered(), 1);
  EXPECT_EQ(view.Count("ShowDialogModal"), 0);
}

// The joined file stays open while the dialog waits for the next disk. On the
// removable drive of the pieces, that disk could not be changed: such a
// paste is taken only when every piece is on the disk in the drive.
TEST_F(PasteFixture, ATargetOnTheRemovableDriveOfThePiecesNeedsEveryPieceThere) {
  const std::string kOnTheDisk =
      "The target directory is on the disk in drive A:, and not all pieces of the set are on that disk. The disk "
      "cannot be changed while the joined file is open. Please choose a target directory on another drive.";
  // A row is refused when the drive can change its disk and a piece is not there; the last two
  // fields say how REPORT.3 goes missing.
  struct Row {
    const char* label;
    platform::DriveKind kind;
    bool allPieces;
    std::string warning;  // empty: the dialog is shown
    bool linked = false;  // piece 3 is a link to the piece elsewhere
  };
  using K = platform::DriveKind;
  // The fixed disk is accepted with piece 3 missing, because the rule is for drives whose disk is
  // changed. The stick passes with the whole set on it.
  const Row rows[] = {
      {"every piece on the stick", K::Removable, true, ""},
      {"piece 3 on another disk", K::Removable, false, kOnTheDisk},
      {"a floppy", K::Floppy, false, kOnTheDisk},
      {"a fixed disk", K::Fixed, false, ""},
#ifndef _WIN32
      // The run finds a further piece by its name alone, never through a link.
      {"piece 3 a link off the disk", K::Removable, true, kOnTheDisk, true},
#endif
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(c.label);
    vols.Drive('A').kind = c.kind;
    vols.MakeDir("A:\\OUT");
    const Bytes data = Pattern(3000, 4);
    // Writes REPORT.3 again in each row, as an earlier row may have removed it.
    WriteSet("A:\\SET", "REPORT.TXT", data, 1000, false);
    // The linked row removes the piece as well, since a link cannot be created where a file
    // already stands.
    if (!c.allPieces || c.linked) std::filesystem::remove(vols.Native("A:\\SET\\REPORT.3"));
    // The link may point at nothing for now; its target is written just below, before the OK
    // click.
    if (c.linked) std::filesystem::create_symlink(vols.Native("C:\\OUT\\REPORT.3"), vols.Native("A:\\SET\\REPORT.3"));
    // A piece of that name elsewhere is no piece of this disk's set.
    vols.WriteFile("C:\\OUT\\REPORT.3", Slice(data, 2000, 1000));
    // A check that looked for the bare name REPORT.3 would now find the file in C:\OUT and take
    // the set for complete. It has to look in the directory of the pieces.
    vols.platform->SetCurrentDirectory("C:\\OUT");
    // A new view forgets the warnings and calls of the row before, but also the choices the
    // fixture made, so drive letters and directories are set again.
    view = RecordingStepView();
    view.sourceLetter = 'A';
    view.sourceDirectory = "A:\\SET";
    view.targetLetter = 'A';
    view.targetDirectory = "A:\\OUT";

    Ok(kSelected);

    if (c.warning.empty()) {
      EXPECT_TRUE(view.warnings.empty());
      EXPECT_EQ(view.Count("ShowDialogModal"), 1);
    } else {
      EXPECT_EQ(view.warnings, std::vector<std::string>{c.warning});
      EXPECT_EQ(view.Count("ShowDialogModal"), 0);
      // The refusal comes before the joined file exists under its final name.
      EXPECT_FALSE(vols.Exists("A:\\OUT\\REPORT.TXT"));
      // The DOS header had disabled the file bar; a refusal enables it again.
      EXPECT_TRUE(view.fileProgressEnabled);
    }
    EXPECT_TRUE(NoDescriptorLeft());
    // Clears away what an accepted row created, so that the next row starts without a joined file
    // on A:.
    std::filesystem::remove_all(vols.Native("A:\\OUT"));
    // A link left in place could lead a later write of REPORT.3 to the file in C:\OUT.
    if (c.linked) std::filesystem::remove(vols.Native("A:\\SET\\REPORT.3"));
  }
}

// --- The joined file -----------------------------------------------------

// An existing file of the stored name stays whole until the joined file is
// complete where the disk has room for both; the joined file is made under
// its temporary name meanwhile. Where the disk has not, the old file goes at
// OK, as emptying it there would.
TEST_F(PasteFixture, AnExistingFileOfTheStoredNameIsReplacedWhenTheJoinedFileIsWhole) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> freeBytes;
    size_t oldSizeAtDialog;
  };
  // With 512-byte clusters 1536 bytes take the starting file, not the whole.
  const Case cases[] = {{"room for both", std::nullopt, 300000}, {"room for one", 1536, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vols.WriteFile("C:\\OUT\\REPORT.TXT", Pattern(300000, 9));
    const Bytes data = WriteTwoPieces(vols, "REPORT.TXT", Pattern(2000));
    vols.Drive('C').freeBytes = c.freeBytes;
    vols.Drive('C').clusterBytes = 512;
    // A value that no row expects, so a dialog that never ran fails the comparison below.
    size_t sizeAtDialog = 99;
    std::string joinedPath;
    // The new view loses the fixture's choices, so they are made again here.
    view = RecordingStepView{};
    view.sourceLetter = 'A';
    view.sourceDirectory = "A:\\SET";
    view.targetDirectory = "C:\\OUT";
    view.onModal = [&](RecordingStepView&) {
      // A missing file counts as size 0, the same as an empty one; the second row accepts either.
      sizeAtDialog = vols.Exists("C:\\OUT\\REPORT.TXT") ? vols.ReadFile("C:\\OUT\\REPORT.TXT").size() : 0;
      // Read while the dialog runs, because the job lets go of the file at the end.
      joinedPath = state->TargetFile->Path();
      // Clicks by hand instead of through RunDialog, so that the disk can be looked at between two
      // clicks.
      while (view.readyEnabled && !view.closeEnabled) {
        Click();
        // Never a part of the joined file under its name: the old file or none.
        const bool old = vols.Exists("C:\\OUT\\REPORT.TXT");
        // Once Close is enabled the joined file is complete and may have taken the name, so the
        // old size is no longer expected.
        if (!view.closeEnabled) {
          EXPECT_EQ(old ? vols.ReadFile("C:\\OUT\\REPORT.TXT").size() : 0u, c.oldSizeAtDialog);
        }
      }
      return 1;
    };

    Ok(kSelected);

    EXPECT_EQ(sizeAtDialog, c.oldSizeAtDialog);
    EXPECT_EQ(joinedPath, "C:\\OUT\\REPORT.~ZP");
    EXPECT_EQ(vols.ReadFile("C:\\OUT\\REPORT.TXT"), data);
    // The temporary file has become the final one; no second copy stays behind.
    EXPECT_FALSE(vols.Exists("C:\\OUT\\REPORT.~ZP"));
    // A later row writes its files before it sets limits of its own, so these must not outlast the
    // row.
    vols.Drive('C').freeBytes = std::nullopt;
    vols.Drive('C').clusterBytes = std::nullopt;
  }
}

// The stored name gets a new file: a file that is another name of the old one
// keeps its bytes, even when it is a piece of the set still to be read.
TEST_F(PasteFixture, TheOtherNamesOfAReplacedFileKeepTheirBytes) {
  const Bytes data = WriteTwoPieces(vols, "REPORT.TXT", Pattern(2000));
  const Bytes piece2 = vols.ReadFile("A:\\SET\\REPORT.2");
  // Both names now stand for one file on the disk. Emptying REPORT.TXT in place would empty piece
  // 2 as well, before it was read. Hard links need both volumes' roots on one file system.
  std::filesystem::create_hard_link(vols.Native("A:\\SET\\REPORT.2"), vols.Native("C:\\OUT\\REPORT.TXT"));
  view.onModal = [&](RecordingStepView&) {
    // Left as it is until the joined file takes the name.
    EXPECT_EQ(vols.ReadFile("C:\\OUT\\REPORT.TXT"), piece2);
    EXPECT_EQ(vols.ReadFile("A:\\SET\\REPORT.2"), piece2);
    while (view.readyEnabled && !view.closeEnabled) Click();
    return 1;
  };

  Ok(kSelected);

  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(vols.ReadFile("C:\\OUT\\REPORT.TXT"), data);
  // The name was given to a new file, and the bytes under the other name were never written to.
  EXPECT_EQ(vols.ReadFile("A:\\SET\\REPORT.2"), piece2);
}

TEST_F(PasteFixture, ADriveRootTargetGetsOneBackslash) {
  // The root already ends in a backslash. It is taken off for TargetDir, so that joining directory
  // and name with one backslash gives "C:\\REPORT.~ZP" and not two in a row.
  view.targetDirectory = "C:\\";
  const Bytes data = WriteTwoPieces(vols, "REPORT.TXT", Pattern(2000));
  std::string joinedPath;
  view.onModal = [&](RecordingStepView&) {
    // Kept for the check below, since the path can be asked for only while the file is open.
    joinedPath = state->TargetFile->Path();
    while (view.readyEnabled && !view.closeEnabled) Click();
    return 1;
  };

  Ok(kSelected);

  EXPECT_EQ(state->TargetDir, "C:");
  EXPECT_EQ(joinedPath, "C:\\REPORT.~ZP");
  EXPECT_EQ(vols.ReadFile("C:\\REPORT.TXT"), data);
}

// Follows one whole paste from the values taken out of the header to the state the window is left
// in.
TEST_F(PasteFixture, PreparesTheDialogAndResetsItAfterwards) {
  WriteTwoPieces(vols, "REPORT.TXT", Pattern(2000), 2);
  RunDialog();

  Ok(kSelected);

  EXPECT_EQ(state->SourcePath, "A:\\SET");
  // Twelve bytes of fixed fields and the ten letters of REPORT.TXT; the payload is read from
  // there.
  EXPECT_EQ(state->HeaderLength, 22);
  EXPECT_EQ(state->SourceSize, 2000);
  EXPECT_EQ(state->PieceCount, 2);
  EXPECT_EQ(view.title, "Paste a File");
  // The first status text is meant here; later ones follow as the pieces are joined.
  EXPECT_EQ(view.Args("SetStatusText").front(), "The file was cut in 2 single files.");
  EXPECT_EQ(view.Args("SetReadyCaption"), (std::vector<std::string>{"&Proceed", "&Ready"}));
  // After the dialog: the joined file closed, then the reset.
  const std::vector<std::string> tail(view.calls.end() - 5, view.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"SetDiskPercent(0)", "SetFilePercent(0)", "SetReadyEnabled(true)",
                                            "SetCloseEnabled(false)", "RefreshFileList()"}));
  EXPECT_FALSE(state->TargetFile);
  EXPECT_TRUE(NoDescriptorLeft());
}

// --- Failures of the starting file and of the joined file ----------------

struct OpenCase {
  int code;
  std::string message;
};

// The codes differ in the text alone: one leads to a prompt for a disk in the drive of the pieces,
// the others name the file.
class StartOpenTest : public PasteFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(StartOpenTest, TheSecondOpenOfTheStartingFileFails) {
  WriteTwoPieces(vols, "REPORT.TXT", Pattern(100));
  // The opening checks open it once for its size; the header read is the second open.
  vols.faults.Add({FileOp::OpenRead, kSelected, GetParam().code, 1});

  Ok(kSelected);

  EXPECT_EQ(view.warnings, std::vector<std::string>{GetParam().message});
  EXPECT_EQ(view.Count("ShowDialogModal"), 0);
  // Without a header there is no stored name, so nothing can have been created.
  EXPECT_TRUE(FilesOnC().empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, StartOpenTest,
                         ::testing::Values(OpenCase{21, "Please insert a disk in drive A: ."},
                                           OpenCase{5, "The file \"REPORT.1\" could not be opened."},
                                           OpenCase{23, "The file \"REPORT.1\" could not be opened."}));

// A read that fails gives the same warning as a failed open, but here the file is already open and
// has to be closed on the way out.
TEST_F(PasteFixture, AFailingHeaderReadIsReportedAndClosesTheFile) {
  WriteTwoPieces(vols, "REPORT.TXT", Pattern(100));
  vols.faults.Add({FileOp::Read, kSelected, 23});

  Ok(kSelected);

  EXPECT_EQ(view.warnings, std::vector<std::string>{"The file \"REPORT.1\" could not be opened."});
  EXPECT_TRUE(FilesOnC().empty());
  EXPECT_FALSE(state->ProbeFile);
  EXPECT_TRUE(NoDescriptorLeft());
}

struct CreateCase {
  int code;
  bool windows;
  std::string message;
};

// Each code that asks something of the user is tried with both header forms, because they leave
// the file bar in different states.
class CreateFailureTest : public PasteFixture, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateFailureTest, WarnsAndEnablesTheFileGroupAgain) {
  const CreateCase& c = GetParam();
  if (c.windows) {
    WriteTwoPieces(vols, "REPORT.TXT", Pattern(100));
  } else {
    // Only the starting file is written: the creation fails before the second piece is needed.
    vols.WriteFile(kSelected, Join(DosHeaderBytes("REPORT.TXT2"), Pattern(50)));
  }
  // The fault names the final path although the joined file is first made as REPORT.~ZP; the test
  // relies on it meeting that creation too.
  vols.faults.Add({FileOp::Create, "C:\\OUT\\REPORT.TXT", c.code});

  Ok(kSelected);

  EXPECT_EQ(view.warnings, std::vector<std::string>{c.message});
  EXPECT_EQ(view.Count("ShowDialogModal"), 0);
  const std::vector<std::string> group = view.Args("SetFileProgressEnabled");
  // A DOS header has no total size, so the file bar is disabled while it is read and enabled again
  // on the refusal. With a Windows header the one call is the enabling.
  const std::vector<std::string> expected =
      c.windows ? std::vector<std::string>{"true"} : std::vector<std::string>{"false", "true"};
  EXPECT_EQ(group, expected);
  EXPECT_TRUE(view.fileProgressEnabled);
  EXPECT_TRUE(NoDescriptorLeft());
}

// The prompts name C:, the drive of the target, and not the drive of the pieces; the remaining
// codes name the file.
INSTANTIATE_TEST_SUITE_P(
    Codes, CreateFailureTest,
    ::testing::Values(CreateCase{19, true, "Please remove the write-protection of the disk in drive C: ."},
                      CreateCase{21, true, "Please insert a disk in drive C: ."},
                      CreateCase{5, true, "The file \"REPORT.TXT\" could not be created."},
                      CreateCase{19, false, "Please remove the write-protection of the disk in drive C: ."},
                      CreateCase{21, false, "Please insert a disk in drive C: ."},
                      CreateCase{112, false, "The file \"REPORT.TXT\" could not be created."}));

// Here the volume itself is read-only and no fault is injected, so the warning must come from what
// the platform reports for such a disk.
TEST_F(PasteFixture, AWriteProtectedTargetVolumeIsReportedAsSuch) {
  WriteTwoPieces(vols, "REPORT.TXT", Pattern(100));
  vols.Drive('C').readOnly = true;

  Ok(kSelected);

  EXPECT_EQ(view.warnings,
            std::vector<std::string>{"Please remove the write-protection of the disk in drive C: ."});
}

}  // namespace
}  // namespace zarp::test
