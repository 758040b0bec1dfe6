// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/TemporaryNames.h"

#include <cstdio>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"

namespace zarp {

namespace {

// Builds the temporary names that stand beside the final ones, recognises them again, removes
// leftover pieces and renames a file to its final name. RemoveLeftoverPieces deletes whatever
// IsTemporaryPieceName accepts, so that test and TemporaryPieceName must change together.
constexpr char kJoined[] = ".~ZP";
constexpr char kJoinedOther[] = ".~ZQ";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Piece 10 of LETTER becomes LETTER.~0A and piece 255 LETTER.~FF. The mask keeps two digits, so
// 256 would wrap to 00, which IsTemporaryPieceName refuses.
std::string TemporaryPieceName(const std::string& baseName, unsigned n) {
  char number[8];
  std::snprintf(number, sizeof number, "%02X", n & 0xFFu);
  return baseName + ".~" + number;
}

// The last extension is replaced: LETTER.TXT gives LETTER.~ZP. A name already ending in .~ZP takes
// .~ZQ, so the temporary name differs from the final one.
std::string TemporaryJoinedName(const std::string& storedName) {
  const auto dot = storedName.rfind('.');
  std::string stem = dot == std::string::npos ? storedName : storedName.substr(0, dot);
  if (stem.empty()) stem = "ZARP";
  const std::string extension = dot == std::string::npos ? std::string() : storedName.substr(dot);
  return stem + (platform::SameLetters(extension, kJoined) ? kJoinedOther : kJoined);
}

bool IsTemporaryPieceName(const std::string& name, const std::string& baseName) {
  if (name.size() != baseName.size() + 4) return false;
  if (!platform::SameLetters(name.substr(0, baseName.size()), baseName)) return false;
  const std::string tail = name.substr(baseName.size());
  // "00" is no piece's number.
  return tail[0] == '.' && tail[1] == '~' && IsHexDigit(tail[2]) && IsHexDigit(tail[3]) && tail.substr(2) != "00";
}

std::vector<std::string> TemporaryNamesOf(const std::string& finalName) {
  std::vector<std::string> out = {TemporaryJoinedName(finalName)};
  const auto dot = finalName.rfind('.');
  // At most three characters after the dot also keep `n` from overflowing below.
  if (dot == std::string::npos || dot + 1 == finalName.size() || finalName.size() - dot > 4) return out;
  unsigned n = 0;
  for (size_t i = dot + 1; i < finalName.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(finalName[i]))) return out;
    n = n * 10 + static_cast<unsigned>(finalName[i] - '0');
  }
  // A.12 adds A.~0C, while A.012 and A.300 are no piece names and keep the joined form alone.
  if (n >= 1 && n <= 255 && finalName[dot + 1] != '0') out.push_back(TemporaryPieceName(finalName.substr(0, dot), n));
  return out;
}

// Failures stay silent: an unreadable directory ends the search, a file that cannot be removed is
// passed over for the next.
void RemoveLeftoverPieces(const platform::DrivePath& dir, const std::string& baseName) {
  platform::Platform& p = platform::CurrentPlatform();
  std::vector<platform::DirEntry> entries;
  try {
    entries = p.ListDirectory(dir.DirectoryText());
  } catch (const platform::IoError&) {
    return;
  }
  for (const platform::DirEntry& e : entries) {
    if (e.isDirectory || !IsTemporaryPieceName(e.name, baseName)) continue;
    try {
      p.Remove(dir.TextWith(e.name));
    } catch (const platform::IoError&) {
      // Left where it is: it is only ever taken for what it is.
    }
  }
}

// `dir` serves the sync alone; both names go to Rename as given. False after a failed sync can
// mean that the file already bears its final name.
bool RenameInto(const platform::DrivePath& dir, const std::string& temporary, const std::string& final, bool sync) {
  platform::Platform& p = platform::CurrentPlatform();
  try {
    p.Rename(temporary, final);
    if (sync) p.SyncDirectory(dir.DirectoryText());
  } catch (const platform::IoError&) {
    return false;
  }
  return true;
}

}  // namespace zarp
