// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/win32/ErrorCodes.h"

#include "platform/IoError.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

std::string SystemText(unsigned long error) {
  char buf[512];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buf,
                           sizeof buf, nullptr);
  while (n > 0 && (buf[n - 1] == '\r' || buf[n - 1] == '\n' || buf[n - 1] == ' ' || buf[n - 1] == '.')) --n;
  if (n == 0) return "error " + std::to_string(error);
  return std::string(buf, n);
}

void ThrowSystemError(unsigned long error, const std::string& operation, const std::string& path) {
  // A failure that left no code must still not pass for a success or for one
  // of the codes the job logic names.
  const int c = error == 0 ? code::GenFailure : static_cast<int>(error);
  ThrowCode(c, operation + " \"" + path + "\": " + SystemText(error));
}

void ThrowLastError(const std::string& operation, const std::string& path) {
  ThrowSystemError(GetLastError(), operation, path);
}

}  // namespace zarp::platform
