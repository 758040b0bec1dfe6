// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The system's errno values as the codes of IoError.
#pragma once

#include <string>

namespace zarp::platform {

// The one errno -> code table. Codes outside 19, 21, 23, 27 and 30 are chosen
// for everything the job logic does not name, so its "any other" texts apply.
int CodeFromErrno(int err) noexcept;

// Throws IoError for errno value `err` with a text naming the operation and path.
[[noreturn]] void ThrowErrno(int err, const std::string& operation, const std::string& path);

}  // namespace zarp::platform
