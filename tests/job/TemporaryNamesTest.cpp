// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/TemporaryNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/PieceSet.h"

namespace zarp {
namespace {

// A name FAT keeps as it is written: at most 8 characters, a dot and at most 3.
bool Is83(const std::string& name) {
  const auto dot = name.find('.');
  return dot != std::string::npos && dot >= 1 && dot <= 8 && name.size() - dot - 1 <= 3 &&
         name.find('.', dot + 1) == std::string::npos;
}

TEST(TemporaryNames, AreValid83NamesThatNoPieceOfAnySetHas) {
  struct Case { const char* base; unsigned n; const char* name; };
  const Case cases[] = {
      {"REPORT", 1, "REPORT.~01"},
      {"REPORT", 12, "REPORT.~0C"},
      {"LONGFILE", 255, "LONGFILE.~FF"},
      {"a", 100, "a.~64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TemporaryPieceName(c.base, c.n), c.name);
    EXPECT_TRUE(Is83(c.name));
    EXPECT_TRUE(IsTemporaryPieceName(c.name, c.base));
  }
  // Every piece of a set: its temporary name is its own and is no piece's.
  std::vector<std::string> seen;
  for (unsigned n = 1; n <= 255; ++n) {
    const std::string t = TemporaryPieceName("DATA", n);
    EXPECT_TRUE(Is83(t)) << t;
    for (unsigned k = 1; k <= 255; ++k) EXPECT_NE(t, PieceName("DATA", k));
    for (const std::string& s : seen) EXPECT_NE(s, t);
    seen.push_back(t);
  }
}

TEST(TemporaryNames, AJoinedFileIsWrittenUnderItsStemAndANonNumericExtension) {
  struct Case { const char* stored; const char* temporary; };
  const Case cases[] = {
      {"REPORT.TXT", "REPORT.~ZP"},
      {"archive.tar.gz", "archive.tar.~ZP"},
      {"README", "README.~ZP"},
      {".profile", "ZARP.~ZP"},
      {"ODD.~ZP", "ODD.~ZQ"},   // never the stored name itself
      {"odd.~zp", "odd.~ZQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(TemporaryJoinedName(c.stored), c.temporary);
    EXPECT_FALSE(IsTemporaryPieceName(c.temporary, "REPORT"));
  }
  EXPECT_TRUE(Is83(TemporaryJoinedName("REPORT.TXT")));
}

TEST(TemporaryNames, OnlyTheTemporaryNamesOfASetsOwnPiecesAreItsLeftovers) {
  struct Case { const char* name; bool leftover; };
  const Case cases[] = {
      {"REPORT.~01", true},
      {"report.~0c", true},   // a disk's file system may change the case
      {"REPORT.~FF", true},
      {"REPORT.~00", false},  // no piece has the number 0
      {"REPORT.~ZP", false},  // a joined file's
      {"REPORT.~1", false},
      {"REPORT.~001", false},
      {"REPORT.1", false},
      {"REPORTS.~01", false},
      {"OTHER.~01", false},
      {"REPORT~01", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTemporaryPieceName(c.name, "REPORT"), c.leftover) << c.name;
}

TEST(TemporaryNames, AFinalNameLeadsToTheNamesItIsWrittenUnder) {
  EXPECT_EQ(TemporaryNamesOf("REPORT.3"), (std::vector<std::string>{"REPORT.~ZP", "REPORT.~03"}));
  EXPECT_EQ(TemporaryNamesOf("REPORT.255"), (std::vector<std::string>{"REPORT.~ZP", "REPORT.~FF"}));
  EXPECT_EQ(TemporaryNamesOf("REPORT.TXT"), std::vector<std::string>{"REPORT.~ZP"});
  EXPECT_EQ(TemporaryNamesOf("REPORT.256"), std::vector<std::string>{"REPORT.~ZP"});
  EXPECT_EQ(TemporaryNamesOf("REPORT.03"), std::vector<std::string>{"REPORT.~ZP"});
}

}  // namespace
}  // namespace zarp
