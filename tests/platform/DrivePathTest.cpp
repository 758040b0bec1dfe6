// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The drive-path grammar every layer shares: how a path is taken apart and
// put together, from plain paths to the odd ones a starting file or a typed
// name can bring.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DrivePath.h"

namespace zarp::platform {
namespace {

// Pins down the rules for drive paths in three parts: free functions that work on plain text, the
// DrivePath value that parses a text once and prints it in one form, and the upward search for an
// existing directory. Most checks run over tables, with the row's label traced on a failure. The
// text functions mostly keep a path as written, while parsing resolves dots and treats both
// slashes as separators, so one row can expect quite different answers from the two.
struct PathCase {
  const char* what;
  std::string path;
  // The case is kept here and folded to a capital in the next field: "c:" gives 'c' and then 'C'.
  // Both are 0 when the text does not begin with a letter and a colon.
  char written;  // DriveLetter
  char letter;   // ParseDrivePath
  // Split at both kinds of slash with dots resolved, and ".." at the root has no effect: A, B,
  // three times ".." and Z leave only Z.
  std::vector<std::string> parts;
  // What follows the last backslash or colon. A forward slash does not cut, so "D:\X/../../../etc"
  // has the name "X/../../../etc".
  std::string name;
  // The text before the name, without the one backslash that divides them but with a colon kept:
  // "C:REPORT.TXT" gives "C:".
  std::string parent;
  // The first letter becomes a capital and trailing backslashes go, except that a root is given
  // one: "c:" becomes "C:\". Dots are left as they stand.
  std::string directory;  // DirectoryForm
  std::string joined;     // JoinDrivePath(path, "N")
  // True only for a bare name; a separator, a colon or an empty text makes it false.
  bool expressible;       // NameExpressible
  // The text cut before each backslash in turn, then the whole text, with nothing resolved or
  // merged. Hence "C:\" yields both "C:" and "C:\".
  std::vector<std::string> along;  // DirectoriesAlong
};

TEST(DrivePaths, OneGrammarForEveryLayer) {
  // A job holds its directories as "C:" for a root and without a trailing
  // backslash otherwise; joined to a name, these get exactly one backslash.
  const std::vector<PathCase> rows = {
      {"file", "C:\\DATA\\REPORT.TXT", 'C', 'C', {"DATA", "REPORT.TXT"}, "REPORT.TXT", "C:\\DATA",
       "C:\\DATA\\REPORT.TXT", "C:\\DATA\\REPORT.TXT\\N", false, {"C:", "C:\\DATA", "C:\\DATA\\REPORT.TXT"}},
      {"directory as a job holds it", "A:\\SET", 'A', 'A', {"SET"}, "SET", "A:", "A:\\SET", "A:\\SET\\N", false,
       {"A:", "A:\\SET"}},
      {"bare root, as a job holds a root", "c:", 'c', 'C', {}, "", "c:", "C:\\", "c:\\N", false, {"c:"}},
      {"root", "C:\\", 'C', 'C', {}, "", "C:", "C:\\", "C:\\N", false, {"C:", "C:\\"}},
      {"trailing backslashes", "c:\\DATA\\\\", 'c', 'C', {"DATA"}, "", "c:\\DATA\\", "C:\\DATA", "c:\\DATA\\\\N",
       false, {"c:", "c:\\DATA", "c:\\DATA\\", "c:\\DATA\\\\"}},
      {"slash cannot climb out", "D:\\X/../../../etc", 'D', 'D', {"etc"}, "X/../../../etc", "D:",
       "D:\\X/../../../etc", "D:\\X/../../../etc\\N", false, {"D:", "D:\\X/../../../etc"}},
      {"dots stop at the root", "C:\\A\\.\\B\\..\\..\\..\\Z", 'C', 'C', {"Z"}, "Z", "C:\\A\\.\\B\\..\\..\\..",
       "C:\\A\\.\\B\\..\\..\\..\\Z", "C:\\A\\.\\B\\..\\..\\..\\Z\\N", false,
       {"C:", "C:\\A", "C:\\A\\.", "C:\\A\\.\\B", "C:\\A\\.\\B\\..", "C:\\A\\.\\B\\..\\..",
        "C:\\A\\.\\B\\..\\..\\..", "C:\\A\\.\\B\\..\\..\\..\\Z"}},
      {"letter without backslash", "C:REPORT.TXT", 'C', 'C', {"REPORT.TXT"}, "REPORT.TXT", "C:", "C:REPORT.TXT",
       "C:REPORT.TXT\\N", false, {"C:REPORT.TXT"}},
      {"bare name", "REPORT.TXT", 0, 0, {"REPORT.TXT"}, "REPORT.TXT", "", "REPORT.TXT", "REPORT.TXT\\N", true,
       {"REPORT.TXT"}},
      {"rooted without letter", "\\TOP", 0, 0, {"TOP"}, "TOP", "", "\\TOP", "\\TOP\\N", false, {"", "\\TOP"}},
      {"digit is no letter", "1:\\X", 0, 0, {"1:", "X"}, "X", "1:", "1:\\X", "1:\\X\\N", false, {"1:", "1:\\X"}},
      {"colon ends the name part", "a/b\\c:REPORT.TXT", 0, 0, {"a", "b", "c:REPORT.TXT"}, "REPORT.TXT", "a/b\\c:",
       "A/b\\c:REPORT.TXT", "a/b\\c:REPORT.TXT\\N", false, {"a/b", "a/b\\c:REPORT.TXT"}},
      {"empty", "", 0, 0, {}, "", "", "", "\\N", false, {""}},
  };
  for (const PathCase& c : rows) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DriveLetter(c.path), c.written);
    const PathParts parsed = ParseDrivePath(c.path);
    EXPECT_EQ(parsed.letter, c.letter);
    EXPECT_EQ(parsed.parts, c.parts);
    EXPECT_EQ(NameOf(c.path), c.name);
    EXPECT_EQ(ParentOf(c.path), c.parent);
    EXPECT_EQ(DirectoryForm(c.path), c.directory);
    EXPECT_EQ(JoinDrivePath(c.path, "N"), c.joined);
    EXPECT_EQ(NameExpressible(c.path), c.expressible);
    EXPECT_EQ(DirectoriesAlong(c.path), c.along);
  }
  // These two keep the letter's case, unlike DirectoryForm().
  EXPECT_EQ(DriveText('C'), "C:");
  EXPECT_EQ(DriveRoot('C'), "C:\\");
  EXPECT_EQ(DriveRoot('a'), "a:\\");
  EXPECT_EQ(DriveCaption('d', "STICK"), "d: [STICK]");
  EXPECT_EQ(DriveCaption('E', ""), "E:");
}

// A lettered path read from text once: what the texts of a job print back,
// and what a text without a letter gives.
struct LetteredCase {
  const char* what;
  std::string text;
  char letter;                     // as written
  std::vector<std::string> parts;  // below the root
  std::string printed;             // Text()
  std::string directory;           // DirectoryText()
};

// Text() writes a root as "C:\" and DirectoryText() writes it as "C:"; for the other rows the two
// agree. Runs of separators shrink to one backslash and trailing ones vanish.
TEST(LetteredPaths, ParseOnceAndPrintInTheDrivesForm) {
  const std::vector<LetteredCase> rows = {
      {"file", "C:\\DATA\\REPORT.TXT", 'C', {"DATA", "REPORT.TXT"}, "C:\\DATA\\REPORT.TXT", "C:\\DATA\\REPORT.TXT"},
      {"root with backslash", "C:\\", 'C', {}, "C:\\", "C:"},
      {"root as a job holds it", "C:", 'C', {}, "C:\\", "C:"},
      {"letter kept as written", "a:\\set", 'a', {"set"}, "a:\\set", "a:\\set"},
      {"trailing separators", "D:\\OUT\\\\//", 'D', {"OUT"}, "D:\\OUT", "D:\\OUT"},
      {"both separators", "D:/SET\\PART/X.1", 'D', {"SET", "PART", "X.1"}, "D:\\SET\\PART\\X.1", "D:\\SET\\PART\\X.1"},
      {"doubled separators", "D:\\\\A//B", 'D', {"A", "B"}, "D:\\A\\B", "D:\\A\\B"},
      {"no backslash after the colon", "c:NAME", 'c', {"NAME"}, "c:\\NAME", "c:\\NAME"},
      {"dots resolved, never above the root", "E:\\A\\.\\..\\..\\B", 'E', {"B"}, "E:\\B", "E:\\B"},
      {"a slash cannot climb out", "D:\\X/../../../etc", 'D', {"etc"}, "D:\\etc", "D:\\etc"},
      {"three dots are a name", "F:\\...", 'F', {"..."}, "F:\\...", "F:\\..."},
  };
  for (const LetteredCase& c : rows) {
    SCOPED_TRACE(c.what);
    const std::optional<DrivePath> p = DrivePath::Parse(c.text);
    // Stops here on a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Letter(), c.letter);
    EXPECT_EQ(p->Drive(), FoldCase(c.letter));
    EXPECT_EQ(p->Parts(), c.parts);
    EXPECT_EQ(p->IsRoot(), c.parts.empty());
    EXPECT_EQ(p->Text(), c.printed);
    EXPECT_EQ(p->DirectoryText(), c.directory);
    // What is printed reads back as the same path, letter and all.
    const std::optional<DrivePath> again = DrivePath::Parse(p->Text());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Letter(), c.letter);
    EXPECT_EQ(again->Parts(), c.parts);
    // The directory form of a root, "C:", has to read back as the root and print as "C:\".
    EXPECT_EQ(DrivePath::Parse(p->DirectoryText())->Text(), c.printed);
  }
}

TEST(LetteredPaths, TextWithoutALetterNamesNoPath) {
  // "@" is the character just before 'A', and \xC4 is a letter only outside ASCII; neither can
  // name a drive.
  for (const std::string text : {"", "C", "CD", ":\\X", "\\DATA", "DATA\\X", "1:\\X", "\xC4:\\X", "@:", "C;\\X"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DrivePath::Parse(text).has_value());
    const DrivePath empty = DrivePath::FromText(text);
    EXPECT_TRUE(empty.Empty());
    // An empty path has no parts either, so IsRoot() must also look at the letter.
    EXPECT_FALSE(empty.IsRoot());
    EXPECT_EQ(empty.Text(), "");
    EXPECT_EQ(empty.DirectoryText(), "");
    EXPECT_TRUE(empty.Along().empty());
    EXPECT_TRUE(empty.Child("X").Empty());
  }
  EXPECT_TRUE(DrivePath('1').Empty());
  // Parts handed to the constructor follow the same rules as text: "A\B" is split in two, ".."
  // removes B, and C is added.
  EXPECT_EQ(DrivePath('z', {"A\\B", "..", "C"}).Text(), "z:\\A\\C");
}

TEST(LetteredPaths, CompareCaseBlindAsTheDrivesNames) {
  const DrivePath a = DrivePath::FromText("c:\\Data\\Report.txt");
  EXPECT_EQ(a, DrivePath::FromText("C:\\DATA\\REPORT.TXT"));
  EXPECT_EQ(a, DrivePath::FromText("C:/data/report.txt/"));
  // A path also compares directly with a text, by the same rules.
  EXPECT_EQ(a, "C:\\data\\REPORT.txt");
  EXPECT_NE(a, DrivePath::FromText("D:\\DATA\\REPORT.TXT"));
  EXPECT_NE(a, DrivePath::FromText("C:\\DATA\\REPORT.TX"));
  EXPECT_NE(a, DrivePath::FromText("C:\\DATA"));
  EXPECT_NE(a, DrivePath::FromText("C:\\DATA\\REPORT.TXT\\X"));
  // Only a to z fold: other bytes of a name compare as themselves.
  EXPECT_NE(DrivePath::FromText("C:\\\xE4"), DrivePath::FromText("C:\\\xC4"));
  EXPECT_EQ(DrivePath::FromText("c:"), DrivePath::FromText("C:\\"));
  // A root and an empty path both lack parts, but the letter keeps them apart.
  EXPECT_NE(DrivePath::FromText("C:"), DrivePath());
  EXPECT_EQ(DrivePath(), DrivePath::FromText(""));
  // The text has no drive letter, so it counts as an empty path and equals one.
  EXPECT_EQ(DrivePath(), "no letter");
  EXPECT_TRUE(SameLetters("Report.1", "REPORT.1"));
  EXPECT_FALSE(SameLetters("REPORT.1", "REPORT.10"));
  // These two differ by the same single bit as a capital and its small letter, so folding by that
  // bit without a range check would wrongly match them.
  EXPECT_FALSE(SameLetters("[", "{"));
}

TEST(LetteredPaths, WalkAlongAndAboveAPath) {
  const DrivePath p = DrivePath::FromText("a:\\SET\\PART\\REPORT.1");
  EXPECT_EQ(p.Name(), "REPORT.1");
  EXPECT_EQ(p.Parent().Text(), "a:\\SET\\PART");
  EXPECT_EQ(p.Parent().Parent().Parent().Text(), "a:\\");
  // The parent of a root is the root itself, so a loop that climbs with Parent() needs IsRoot() to
  // end.
  EXPECT_EQ(p.Parent().Parent().Parent().Parent().Text(), "a:\\");
  EXPECT_EQ(DrivePath::FromText("a:").Name(), "");
  std::vector<std::string> along;
  for (const DrivePath& d : p.Along()) along.push_back(d.Text());
  // The root comes first and the path itself last, the reverse of the order in which
  // NearestExisting() asks.
  EXPECT_EQ(along, (std::vector<std::string>{"a:\\", "a:\\SET", "a:\\SET\\PART", "a:\\SET\\PART\\REPORT.1"}));
  // A child goes down, and up, as it would in the text of a path.
  EXPECT_EQ(DrivePath::FromText("C:").Child("NEW").Text(), "C:\\NEW");
  // Two steps up from the three parts leave SET, then OTHER and X are added; the forward slash
  // separates here too.
  EXPECT_EQ(p.Child("..\\..\\OTHER/X").Text(), "a:\\SET\\OTHER\\X");
  EXPECT_EQ(p.Child("..\\..\\..\\..\\..").Text(), "a:\\");
  EXPECT_EQ(p.Child("").Text(), p.Text());
  // A file name is shown as given, after one backslash.
  EXPECT_EQ(DrivePath::FromText("C:\\").TextWith("REPORT.1"), "C:\\REPORT.1");
  EXPECT_EQ(DrivePath::FromText("C:\\OUT").TextWith("REPORT.1"), "C:\\OUT\\REPORT.1");
  // TextWith() resolves nothing, whereas Child() would turn the same name into "C:\X".
  EXPECT_EQ(DrivePath::FromText("C:\\OUT").TextWith("..\\X"), "C:\\OUT\\..\\X");
  std::ostringstream shown;
  shown << p;
  EXPECT_EQ(shown.str(), "a:\\SET\\PART\\REPORT.1");
}

TEST(LetteredPaths, NearestExistingDirectoryIsFoundFromThePathUp) {
  const DrivePath p = DrivePath::FromText("D:\\A\\B\\C");
  struct NearestCase {
    const char* what;
    // Held in the form Text() prints, because the lookup below compares exact strings: the root is
    // "D:\", not "D:".
    std::set<std::string> existing;
    std::optional<std::string> nearest;
    // The walk ends at the first hit, so when "D:\A\B" exists, "D:\A" is never asked about even
    // though it is missing.
    std::vector<std::string> asked;  // in the order of the walk
  };
  const std::vector<NearestCase> rows = {
      {"the path itself", {"D:\\", "D:\\A", "D:\\A\\B", "D:\\A\\B\\C"}, "D:\\A\\B\\C", {"D:\\A\\B\\C"}},
      {"two levels missing", {"D:\\", "D:\\A"}, "D:\\A", {"D:\\A\\B\\C", "D:\\A\\B", "D:\\A"}},
      {"only the root", {"D:\\"}, "D:\\", {"D:\\A\\B\\C", "D:\\A\\B", "D:\\A", "D:\\"}},
      {"a deeper one stands, one above it not", {"D:\\A\\B"}, "D:\\A\\B", {"D:\\A\\B\\C", "D:\\A\\B"}},
      {"not even the root", {}, std::nullopt, {"D:\\A\\B\\C", "D:\\A\\B", "D:\\A", "D:\\"}},
  };
  for (const NearestCase& c : rows) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> asked;
    const std::optional<DrivePath> found = NearestExisting(p, [&](const DrivePath& d) {
      asked.push_back(d.Text());
      return c.existing.count(d.Text()) != 0;
    });
    // Turned into text so that an empty result can be compared with nullopt.
    EXPECT_EQ(found ? std::optional<std::string>(found->Text()) : std::nullopt, c.nearest);
    EXPECT_EQ(asked, c.asked);
  }
  // What the question throws ends the walk.
  int asked = 0;
  EXPECT_THROW(NearestExisting(p,
                               [&](const DrivePath&) -> bool {
                                 // The first call answers false and sends the walk up one level;
                                 // the second throws. A count of 2 afterwards shows that nothing
                                 // was asked again.
                                 if (++asked == 2) throw std::runtime_error("drive gone");
                                 return false;
                               }),
               std::runtime_error);
  EXPECT_EQ(asked, 2);
  // An empty path has no directory to ask about, so even a question that says yes to everything
  // finds nothing.
  EXPECT_FALSE(NearestExisting(DrivePath(), [](const DrivePath&) { return true; }).has_value());
}

}  // namespace
}  // namespace zarp::platform
