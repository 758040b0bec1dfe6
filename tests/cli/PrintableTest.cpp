// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Names from outside reach the terminal only as text: no control character,
// no byte that begins no character, and nothing else changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/DriveTable.h"
#include "cli/Printable.h"

namespace zarp::cli {
namespace {

struct Case {
  const char* what;
  std::string text;
  std::string utf8;      // as Printable shows it for UTF-8 names
  std::string codePage;  // for names in a code page of one byte a character
};

const std::vector<Case> kCases = {
    {"plain text", "REPORT.TXT", "REPORT.TXT", "REPORT.TXT"},
    {"a drive path keeps its backslashes", "C:\\DATA\\x41.TXT", "C:\\DATA\\x41.TXT", "C:\\DATA\\x41.TXT"},
    {"ESC of a colour sequence", "R\x1b[31mX", "R\\e[31mX", "R\\e[31mX"},
    {"BEL", "a\x07" "b", "a\\ab", "a\\ab"},
    {"CR that would overwrite the line", "x\rSPOOF", "x\\rSPOOF", "x\\rSPOOF"},
    {"the other named C0 controls", "\b\t\n\v\f", "\\b\\t\\n\\v\\f", "\\b\\t\\n\\v\\f"},
    {"unnamed C0 controls and NUL", std::string("\x01\x1f\0z", 4), "\\x01\\x1f\\x00z", "\\x01\\x1f\\x00z"},
    {"DEL", "a\x7f", "a\\x7f", "a\\x7f"},
    {"U+009B, a CSI alone", "A\xc2\x9b" "31m", "A\\x9b31m", "A\xc2\x9b" "31m"},
    {"U+0080 and U+009F, the ends of C1", "\xc2\x80\xc2\x9f", "\\x80\\x9f", "\xc2\x80\xc2\x9f"},
    {"U+00A0 and U+00C4 are characters", "\xc2\xa0\xc3\x84", "\xc2\xa0\xc3\x84", "\xc2\xa0\xc3\x84"},
    {"three and four bytes", "\xe2\x82\xac\xf0\x9f\x98\x80", "\xe2\x82\xac\xf0\x9f\x98\x80", "\xe2\x82\xac\xf0\x9f\x98\x80"},
    {"a byte alone that begins nothing", "a\xff" "b\x9b", "a\\xffb\\x9b", "a\xff" "b\x9b"},
    {"a lead byte without its follower", "a\xc3", "a\\xc3", "a\xc3"},
    {"a lead byte before a control", "\xc3\x1b", "\\xc3\\e", "\xc3\\e"},
    {"an overlong ESC", "\xc0\x9b\xe0\x80\x9b", "\\xc0\\x9b\\xe0\\x80\\x9b", "\xc0\x9b\xe0\x80\x9b"},
    {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\xed\xa0\x80"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\xf4\x90\x80\x80"},
    {"a cut-off character at the end", "ok\xe2\x82", "ok\\xe2\\x82", "ok\xe2\x82"},
};

TEST(Printable, EscapesWhatCouldSteerATerminalAndNothingElse) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Printable(c.text, NameEncoding::Utf8), c.utf8);
    EXPECT_EQ(Printable(c.text, NameEncoding::CodePage), c.codePage);
  }
}

// What comes out holds no byte a terminal acts on, whatever came in.
TEST(Printable, NothingThatSteersATerminalComesThrough) {
  for (int b = 0; b < 256; ++b) {
    for (int follower : {0x1b, 0x80, 0x9b, 0xbf}) {
      const std::string text = {static_cast<char>(b), static_cast<char>(follower), 'z'};
      const std::string shown = Printable(text, NameEncoding::Utf8);
      for (unsigned char c : shown) {
        ASSERT_FALSE(c < 0x20 || c == 0x7f) << b << " " << follower << ": " << shown;
      }
      ASSERT_EQ(shown.find("\xc2\x9b"), std::string::npos) << shown;
      // A byte of 0x80 or more is only ever part of a character.
      if (b >= 0x80 && b < 0xc2) {
        ASSERT_EQ(shown.substr(0, 2), "\\x") << shown;
      }
    }
  }
}

TEST(DriveTable, LabelsAndMountPointsAreShownEscaped) {
  std::vector<platform::DriveInfo> drives(3);
  drives[0].letter = 'C';
  drives[0].nativeRoot = "/";
  drives[0].name = "/";
  drives[1].letter = 'D';
  drives[1].nativeRoot = "/media/ann/\x1b[2J\xc2\x9b";
  drives[1].name = "\x1b[2J\xc2\x9b";
  drives[1].kind = platform::DriveKind::Removable;
  drives[2].letter = 'E';
  drives[2].nativeRoot = "/media/ann/\xff";
  drives[2].label = "B\x07\rSPOOF";
  drives[2].name = "B\x07\rSPOOF";
  drives[2].kind = platform::DriveKind::Removable;
  drives[2].ready = false;
  // The columns line up as the terminal shows them, escapes and all.
  EXPECT_EQ(DriveTable(drives),
            R"(Drive            Mount point           Kind       Ready
C: [/]           /                     fixed      yes
D: [\e[2J\x9b]   /media/ann/\e[2J\x9b  removable  yes
E: [B\a\rSPOOF]  /media/ann/\xff       removable  no
)");
}

}  // namespace
}  // namespace zarp::cli
