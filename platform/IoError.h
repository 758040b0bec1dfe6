// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// I/O errors as the job logic sees them: one exception type carrying a
// Windows-compatible error code, so messages can be chosen by code.
#pragma once

#include <stdexcept>
#include <string>

namespace zarp::platform {

// The codes the job logic tells apart; everything else is "any other code".
namespace code {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidHandle = 6;
inline constexpr int WriteProtect = 19;
inline constexpr int NotReady = 21;
inline constexpr int Crc = 23;
inline constexpr int SectorNotFound = 27;
inline constexpr int ReadFault = 30;
inline constexpr int GenFailure = 31;
inline constexpr int SharingViolation = 32;
inline constexpr int HandleEof = 38;
inline constexpr int InvalidParameter = 87;
inline constexpr int DiskFull = 112;
inline constexpr int AlreadyExists = 183;
}  // namespace code

class IoError : public std::runtime_error {
 public:
  IoError(int code, const std::string& what);
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

// Throws IoError with `text` and the code after it.
[[noreturn]] void ThrowCode(int code, const std::string& text);

// Throws the refusal to change anything at `path` on a write-protected disk.
[[noreturn]] void ThrowWriteProtected(const std::string& path);

}  // namespace zarp::platform
