// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drive paths: "C:\DATA\REPORT.TXT", a root as "C:" or "C:\". A lettered path
// is read from its text once into a DrivePath and handed on as that value;
// the functions on plain text serve the texts that may be no lettered path.
// Every layer takes paths apart and puts them together here, so that they all
// read a path as the platform resolves it.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarp::platform {

// A slash separates like a backslash, as on the original platform; were it
// passed through inside a name, "D:\x/../.." would climb out of D:'s volume.
inline constexpr std::string_view kDriveSeparators = "\\/";

// The components of `text` between any of `separators`; empty ones are left out.
std::vector<std::string> SplitComponents(const std::string& text, std::string_view separators);

// Drops "." and lets ".." take away the component before it, so that no path
// climbs above its start.
std::vector<std::string> ResolveDots(const std::vector<std::string>& parts);

// Any text taken apart as a drive path: its letter (upper case, 0 when it has
// none) and the components after the root, with "." and ".." resolved. For
// the texts that may lack a letter, such as a path relative to a current
// directory; a path that has one is a DrivePath.
struct PathParts {
  char letter = 0;
  std::vector<std::string> parts;
};
PathParts ParseDrivePath(const std::string& path);

// Letters and names compare as a drive's file names do: a to z and A to Z
// alike, every other byte as itself.
char FoldCase(char c);
bool SameLetters(std::string_view a, std::string_view b);

// A lettered path, taken apart once: the drive's letter and the components
// below its root, none of them empty, ".", ".." or holding a separator. It
// keeps the letter as it was written, since the texts that show a path show
// it so, and compares case-blind. An empty DrivePath names no path.
class DrivePath {
 public:
  DrivePath() = default;
  // `letter` is a to z or A to Z; `parts` are resolved as Child resolves them.
  explicit DrivePath(char letter, const std::vector<std::string>& parts = {});

  // "C:\DATA\REPORT.TXT", "c:/data/", "C:" or "C:\": either separator, any
  // number of them, "." and ".." resolved below the root. Nothing for a text
  // without a letter and colon in front ("", "C", "\DATA", "1:\X").
  static std::optional<DrivePath> Parse(std::string_view text);
  // Parse, with an empty DrivePath for a text that names no path.
  static DrivePath FromText(std::string_view text);

  bool Empty() const { return letter_ == 0; }
  // The letter as written; Drive() the same in upper case, as the drive
  // queries and the prompts name it.
  char Letter() const { return letter_; }
  char Drive() const { return FoldCase(letter_); }
  const std::vector<std::string>& Parts() const { return parts_; }
  bool IsRoot() const { return !Empty() && parts_.empty(); }
  // The same path with its letter in upper case, as the platform spells the
  // paths it gives back.
  DrivePath WithUpperLetter() const&;
  DrivePath WithUpperLetter() &&;

  // The last component; empty for a root.
  std::string Name() const;
  // The directory above; a root is its own parent.
  DrivePath Parent() const;
  // `name` below this path; a name with separators or dots goes down (and
  // up, never above the root) as it would in the text of a path.
  DrivePath Child(std::string_view name) const;
  // The root, each directory below it in turn, and this path last.
  std::vector<DrivePath> Along() const;

  // The drive's form: "C:\DATA\REPORT.TXT", a root as "C:\"; empty for no
  // path.
  std::string Text() const;
  // A directory as a job holds it and its texts show it: as Text(), but a
  // root as "C:", so that a name joins it with one backslash.
  std::string DirectoryText() const;
  // A file name in this directory as the texts show it: DirectoryText(), one
  // backslash and `name` as it is given, whatever it holds.
  std::string TextWith(std::string_view name) const;

  friend bool operator==(const DrivePath& a, const DrivePath& b);
  // Whether `text` names this path; a text that names none matches an empty
  // DrivePath only.
  friend bool operator==(const DrivePath& a, std::string_view text);

 private:
  std::string Prefix(size_t extra) const;

  char letter_ = 0;
  std::vector<std::string> parts_;
};

// Writes Text(), so that a failed check shows the path.
std::ostream& operator<<(std::ostream& out, const DrivePath& path);

// The nearest directory at or above `path` for which `exists` holds, walked
// from the path up to its root; nothing when not even the root does. What
// `exists` throws ends the walk and reaches the caller.
std::optional<DrivePath> NearestExisting(const DrivePath& path, const std::function<bool(const DrivePath&)>& exists);

// The letter a path begins with, as it is written ("c:\X" gives 'c'); 0 when
// it begins with none.
char DriveLetter(const std::string& path);

// A drive as the space queries name it: 'C' gives "C:".
std::string DriveText(char letter);

// The root of a drive: 'C' gives "C:\".
std::string DriveRoot(char letter);

// A drive as the drive lists show it, with the name of its volume: 'd' and
// "STICK" give "d: [STICK]"; without a name the drive text alone.
std::string DriveCaption(char letter, const std::string& name);

// A name joined to a directory with one backslash: "C:" or "C:\" and "A" give
// "C:\A", "C:\DATA" and "A" give "C:\DATA\A".
std::string JoinDrivePath(const std::string& dir, const std::string& name);

// The name part: the characters after the last "\" or ":" (the whole text when
// it holds neither).
std::string NameOf(const std::string& path);

// What is left of a path without its name part, with the backslash before the
// name: "C:\DATA\REPORT.TXT" gives "C:\DATA", "C:\REPORT.TXT" and "C:REPORT.TXT"
// give "C:", a bare name gives an empty text.
std::string ParentOf(const std::string& path);

// The path and every directory above it, as the path spells them: the text
// before each of its backslashes, then the whole path. "C:\A\B" gives "C:",
// "C:\A" and "C:\A\B", each one the directory above the next.
std::vector<std::string> DirectoriesAlong(const std::string& path);

// A directory as the platform and the lists give one: a root as "C:\", any
// other directory without a trailing backslash, the letter in upper case.
std::string DirectoryForm(const std::string& path);

// Whether a native file name can be written in a drive path.
bool NameExpressible(const std::string& name);

}  // namespace zarp::platform
