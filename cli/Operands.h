// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The paths of the command line as drive paths: native paths, or paths with
// a drive letter as `zarp32-cli drives` lists the drives.
#pragma once

#include <optional>
#include <string>

namespace zarp::cli {

// The drive path of an operand, as the platform finds it with the links on
// the way followed: a link into a mounted disk gives that disk's letter. With
// `keepName` the last name is kept as given (a file operand is looked at in
// its own directory); a directory is followed to its end. Nothing when no
// drive holds the path.
std::optional<std::string> DrivePathOfOperand(const std::string& native, bool keepName);

// Whether an operand is written with a drive letter: a letter (either case)
// and a colon, as "D:\REPORT.1", "e:/" or "D:".
bool LetteredOperand(const std::string& operand);

// A lettered operand as a drive path: the letter in upper case, "\" between
// the names, "." and ".." taken away; "E:" and "e:/" give "E:\".
std::string LetteredDrivePath(const std::string& operand);

// Whether the platform lists a drive of `letter`, with a disk in it or not.
bool DriveExists(char letter);

// Whether anything is at the place an operand names, native or lettered.
bool OperandExists(const std::string& operand);

}  // namespace zarp::cli
