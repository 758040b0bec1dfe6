// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The grammar of drive paths, as text alone: "C:\DATA\REPORT.TXT", a root as
// "C:" or "C:\". Every layer takes paths apart and puts them together here,
// so that they all read a path as the platform resolves it.
#pragma once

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

// A drive path taken apart: its letter (upper case, 0 when it has none) and
// the components after the root, with "." and ".." resolved.
struct DrivePath {
  char letter = 0;
  std::vector<std::string> parts;
};
DrivePath ParseDrivePath(const std::string& path);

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
