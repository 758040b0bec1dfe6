// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The system's error codes as the codes of IoError: on Windows they are the
// same numbers, so only the text is made here.
#pragma once

#include <string>

namespace zarp::platform {

// The system's text for an error code, without the line break at its end.
std::string SystemText(unsigned long error);

// Throws IoError with code `error`, a text naming the operation and path.
[[noreturn]] void ThrowSystemError(unsigned long error, const std::string& operation, const std::string& path);

// The same with the calling thread's last error.
[[noreturn]] void ThrowLastError(const std::string& operation, const std::string& path);

}  // namespace zarp::platform
