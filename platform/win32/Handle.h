// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A system handle owned by one object: move-only, closed in the destructor.
// Where a caller must report the close's failure, it closes it itself.
#pragma once

#include <utility>

#include "platform/win32/WinApi.h"

namespace zarp::platform {

// `Closer::Close` gives a handle of its kind back: CloseHandle for files and
// directories, FindClose for a directory listing.
template <class Closer>
class BasicHandle {
 public:
  BasicHandle() = default;
  explicit BasicHandle(HANDLE h) : h_(h) {}
  ~BasicHandle() { Reset(); }
  BasicHandle(BasicHandle&& other) noexcept : h_(other.Release()) {}
  BasicHandle& operator=(BasicHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = other.Release();
    }
    return *this;
  }
  BasicHandle(const BasicHandle&) = delete;
  BasicHandle& operator=(const BasicHandle&) = delete;

  explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE Get() const { return h_; }
  // Gives the handle up to the caller, who closes it from now on.
  HANDLE Release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
  // Closes the handle now: whether the system closed it (GetLastError tells
  // why not). A handle closed once is closed no more.
  bool Close() {
    if (!*this) return true;
    return Closer::Close(Release()) != 0;
  }

 private:
  void Reset() {
    if (*this) Closer::Close(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

  HANDLE h_ = INVALID_HANDLE_VALUE;
};

struct CloseFileHandle {
  static BOOL Close(HANDLE h) { return CloseHandle(h); }
};
struct CloseFindHandle {
  static BOOL Close(HANDLE h) { return FindClose(h); }
};
using Handle = BasicHandle<CloseFileHandle>;
using FindHandle = BasicHandle<CloseFindHandle>;

}  // namespace zarp::platform
