// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/IoError.h"

namespace zarp::platform {

// Throws failures as one exception type; ThrowWriteProtected goes through ThrowCode, which also
// appends the number to the text, so code 19 ends it with "(code 19)".
IoError::IoError(int c, const std::string& what) : std::runtime_error(what), code_(c) {}

void ThrowCode(int code, const std::string& text) {
  throw IoError(code, text + " (code " + std::to_string(code) + ")");
}

void ThrowWriteProtected(const std::string& path) {
  ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
}

}  // namespace zarp::platform
