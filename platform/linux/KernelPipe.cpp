// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/KernelPipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/ErrnoCodes.h"

namespace zarp::platform {

std::unique_ptr<KernelPipe> KernelPipe::Make(int32_t capacity) {
  int fds[2];
  if (capacity <= 0 || ::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  std::unique_ptr<KernelPipe> pipe(new KernelPipe(Descriptor(fds[0]), Descriptor(fds[1])));
  // Bytes spliced from a file fill one slot per page they touch, and a block
  // that starts inside a page touches one page more than it fills.
  const long page = ::sysconf(_SC_PAGESIZE);
  const long slots = (capacity + page - 1) / page + 1;
  const int size = ::fcntl(pipe->WriteEnd(), F_SETPIPE_SZ, static_cast<int>(slots * page));
  if (size < slots * page) return nullptr;
  return pipe;
}

int32_t KernelPipe::TakeOut(std::uint8_t* buffer, int32_t n) {
  // Only what it holds: a read of more would wait for ever on the pipe's own
  // write end.
  const int32_t wanted = std::min(n, held_);
  int32_t done = 0;
  while (done < wanted) {
    const ssize_t r = ::read(ReadEnd(), buffer + done, static_cast<size_t>(wanted - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, "Read from", "the pipe of a copy");
    }
    if (r == 0) break;
    done += static_cast<int32_t>(r);
    held_ -= static_cast<int32_t>(r);
  }
  return done;
}

bool SpliceRefused(int err) noexcept {
  return err == EINVAL || err == ENOSYS || err == EXDEV || err == EOPNOTSUPP || err == EAGAIN;
}

}  // namespace zarp::platform
