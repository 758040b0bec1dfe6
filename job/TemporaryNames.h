// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The names a piece and a joined file are written under until they are
// complete. Each is a valid 8.3 name where its final name is one, lies in the
// same directory, and can never be the name of a piece of any set, whose
// extension is a decimal number: a name that holds a file is whole, and a
// leftover of a job that was killed is recognised by its name.
#pragma once

#include <string>
#include <vector>

#include "platform/DrivePath.h"

namespace zarp {

// Piece n (1 to 255) of `baseName` while it is written: baseName + ".~" and
// the number in two upper-case hexadecimal digits, "REPORT.~0C" for piece 12.
std::string TemporaryPieceName(const std::string& baseName, unsigned n);

// The joined file `storedName` while it is written: its name before the last
// dot (or "ZARP" where that is empty) + ".~ZP"; ".~ZQ" for a stored name that
// itself ends so.
std::string TemporaryJoinedName(const std::string& storedName);

// Whether `name` is the temporary name of some piece of `baseName`; letters
// are compared without regard to case, as a disk's file system may do.
bool IsTemporaryPieceName(const std::string& name, const std::string& baseName);

// The temporary names that a file under `finalName` may have been written
// under: that of the joined file, and that of the piece where the name is one.
std::vector<std::string> TemporaryNamesOf(const std::string& finalName);

// Removes from `dir` every leftover temporary piece of `baseName` (of a job
// that was killed or lost its disk), quietly: what cannot be removed stays.
void RemoveLeftoverPieces(const platform::DrivePath& dir, const std::string& baseName);

// Renames `temporary` to `final` in their directory `dir` and, with `sync`,
// puts the directory on the medium; false when either failed, which the
// caller reports.
bool RenameInto(const platform::DrivePath& dir, const std::string& temporary, const std::string& final, bool sync);

}  // namespace zarp
