// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The drive-path grammar every layer shares: how a path is taken apart and
// put together, from plain paths to the odd ones a starting file or a typed
// name can bring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DrivePath.h"

namespace zarp::platform {
namespace {

struct PathCase {
  const char* what;
  std::string path;
  char written;  // DriveLetter
  char letter;   // ParseDrivePath
  std::vector<std::string> parts;
  std::string name;
  std::string parent;
  std::string directory;  // DirectoryForm
  std::string joined;     // JoinDrivePath(path, "N")
  bool expressible;       // NameExpressible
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
    const DrivePath parsed = ParseDrivePath(c.path);
    EXPECT_EQ(parsed.letter, c.letter);
    EXPECT_EQ(parsed.parts, c.parts);
    EXPECT_EQ(NameOf(c.path), c.name);
    EXPECT_EQ(ParentOf(c.path), c.parent);
    EXPECT_EQ(DirectoryForm(c.path), c.directory);
    EXPECT_EQ(JoinDrivePath(c.path, "N"), c.joined);
    EXPECT_EQ(NameExpressible(c.path), c.expressible);
    EXPECT_EQ(DirectoriesAlong(c.path), c.along);
  }
  EXPECT_EQ(DriveText('C'), "C:");
  EXPECT_EQ(DriveRoot('C'), "C:\\");
  EXPECT_EQ(DriveRoot('a'), "a:\\");
  EXPECT_EQ(DriveCaption('d', "STICK"), "d: [STICK]");
  EXPECT_EQ(DriveCaption('E', ""), "E:");
}

}  // namespace
}  // namespace zarp::platform
