// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// What the test support asks of this system directly.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <system_error>

#include "platform/win32/LogicalDrives.h"
#include "tests/support/Volumes.h"

namespace zarp::test {

namespace {

// Handle values are multiples of four, handed out lowest first: a test
// process keeps a few dozen, far below this bound.
constexpr ULONG_PTR kHighestHandle = 4096;

}  // namespace

// The C library's own truncation refuses to grow a file beyond what it takes
// for the disk's free space, which it cannot always tell: the system's call
// grows a file sparsely or cuts it short.
std::error_code ResizeFile(const std::string& native, std::uint64_t size) {
  HANDLE h = CreateFileA(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {static_cast<int>(GetLastError()), std::system_category()};
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(size);
  std::error_code ec;
  if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) {
    ec = {static_cast<int>(GetLastError()), std::system_category()};
  }
  CloseHandle(h);
  return ec;
}

// The handles this process has open, found one by one: GetProcessHandleCount
// would be the plain way, but wine's always says 0, and its table of every
// process's handles brings wine's server down when tests ask for it at once.
int OpenDescriptorCount() {
  // Two kinds of handle are opened once and then stay: the system's for the
  // first exception a process throws (four under wine), and GoogleTest's for
  // the first trace or assertion of a thread (a handle on the thread, watched
  // for its end). Both are opened before the first count, so that only the
  // job's handles make counts differ.
  static const bool opened = [] {
    try {
      throw std::runtime_error("first");
    } catch (const std::runtime_error&) {
    }
    const ::testing::ScopedTrace trace(__FILE__, __LINE__, "first count of handles");
    return true;
  }();
  (void)opened;
  int n = 0;
  for (ULONG_PTR value = 4; value <= kHighestHandle; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++n;
  }
  return n;
}

std::unique_ptr<platform::VolumeTable> MachineDrives() { return std::make_unique<platform::LogicalDrives>(); }

}  // namespace zarp::test
