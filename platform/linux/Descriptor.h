// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Descriptors and directory streams owned by one object: move-only, closed in
// the destructor. Where a caller must report the close's failure, it closes
// it itself.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace zarp::platform {

class Descriptor {
 public:
  Descriptor() = default;
  // Takes over `fd`; a negative one (a failed open) owns nothing.
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Gives the descriptor up to the caller, who closes it from now on.
  int Release() { return std::exchange(fd_, -1); }
  // Closes the descriptor now: 0, or the errno the close failed with. The
  // descriptor is given back either way and closed no more.
  int Close() {
    if (fd_ < 0) return 0;
    return ::close(Release()) == 0 ? 0 : errno;
  }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
};

struct CloseDirectoryStream {
  void operator()(DIR* d) const { ::closedir(d); }
};
// A directory being read; empty when the open failed.
using DirectoryStream = std::unique_ptr<DIR, CloseDirectoryStream>;

}  // namespace zarp::platform
