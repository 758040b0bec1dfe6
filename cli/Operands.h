// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The native paths of the command line as drive paths.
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

}  // namespace zarp::cli
