// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/ErrnoCodes.h"

#include <cerrno>
#include <cstring>

#include "platform/IoError.h"

namespace zarp::platform {

// Looks the errno up in a fixed table and gives the matching IoError code. Several values share
// one code, so the errno cannot be recovered from the result: EACCES, EPERM and EISDIR all come
// back as AccessDenied.
int CodeFromErrno(int err) noexcept {
  struct Row {
    int err;
    int code;
  };
  static constexpr Row table[] = {
      {ENOENT, code::FileNotFound},
      {ENOTDIR, code::PathNotFound},
      {EACCES, code::AccessDenied},
      {EPERM, code::AccessDenied},
      {EISDIR, code::AccessDenied},
      {EBADF, code::InvalidHandle},
      {EROFS, code::WriteProtect},
      {ENOMEDIUM, code::NotReady},
      {ENXIO, code::NotReady},
      {ENODEV, code::NotReady},
      {ENOTCONN, code::NotReady},
      // A FUSE disk whose server died is a drive without its disk.
      {ECONNABORTED, code::NotReady},
      {EIO, code::Crc},
      {EBADMSG, code::Crc},
      {ENOSPC, code::DiskFull},
      {EDQUOT, code::DiskFull},
      {EEXIST, code::AlreadyExists},
      {EINVAL, code::InvalidParameter},
      {ENAMETOOLONG, 206},
      {EMFILE, 4},
      {ENFILE, 4},
      {ENOTEMPTY, 145},
      {EBUSY, 170},
      {EFBIG, 223},
      {ELOOP, 1921},
  };
  for (const Row& r : table) {
    if (r.err == err) return r.code;
  }
  // Reached by every value without a row, 0 included, so a caller must know that the call failed
  // before asking.
  return code::GenFailure;
}

// The system's own words go into the text because the code alone may stand for several errno
// values.
void ThrowErrno(int err, const std::string& operation, const std::string& path) {
  ThrowCode(CodeFromErrno(err), operation + " \"" + path + "\": " + std::strerror(err));
}

}  // namespace zarp::platform
