// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The platform's files: opens, names and identities.
#include "platform/linux/NativePlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/IoError.h"
#include "platform/NativeShared.h"
#include "platform/linux/Descriptor.h"
#include "platform/linux/ErrnoCodes.h"
#include "platform/linux/KernelPipe.h"

namespace zarp::platform {

// Opens, renames, removes and compares files by resolving each drive path to a native one and
// making the POSIX call on that. Open, Rename and Remove refuse a read-only volume before that
// call. NameInUse and FileSearch take a path that cannot be resolved as a no, and ProbeOpen
// returns its error code, whereas the other methods that resolve a path let the error reach the
// caller.
std::unique_ptr<File> NativePlatform::Open(const std::string& path, OpenMode mode, std::uint32_t permissions) {
  const VolumeResolver::Resolved r = Resolve(path);
  if (Writes(mode) && r.readOnly) {
    ThrowWriteProtected(path);
  }
  // QuerySpace notes such directories during a hold. A file opened in one, say /mnt/a/x.bin in
  // /mnt/a, has a Flush that does nothing until it is closed, even if the hold ends first.
  const bool flushes = !Held(heldInMemory_, NativeDirectoryOf(r.native));
  return OpenPosixFile(r.native, path, mode, permissions, shares_, flushes);
}

int NativePlatform::ProbeOpen(const std::string& path) {
  std::string native;
  try {
    native = Resolve(path).native;
  } catch (const IoError& e) {
    return e.Code();  // a drive without a disk, above all
  }
  // Non-blocking, so that a FIFO of that name cannot hang the click; whatever
  // opens is closed unread.
  const Descriptor fd(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return CodeFromErrno(errno);
  return 0;
}

std::unique_ptr<KernelBuffer> NativePlatform::MakeKernelBuffer(int32_t capacity) { return KernelPipe::Make(capacity); }

FileIdentity NativePlatform::IdentityOf(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  struct stat st {};
  if (::stat(r.native.c_str(), &st) != 0) ThrowErrno(errno, "Identity of", path);
  return IdentityFromStat(st);
}

void NativePlatform::Rename(const std::string& from, const std::string& to) {
  const VolumeResolver::Resolved a = Resolve(from);
  const VolumeResolver::Resolved b = Resolve(to);
  if (a.readOnly || b.readOnly) ThrowWriteProtected(to);
  if (::rename(a.native.c_str(), b.native.c_str()) != 0) ThrowErrno(errno, "Rename to", to);
}

void NativePlatform::Remove(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  if (r.readOnly) ThrowWriteProtected(path);
  if (::unlink(r.native.c_str()) != 0) ThrowErrno(errno, "Remove", path);
}

bool NativePlatform::NameInUse(const std::string& path) {
  try {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as a name in use.
    return ::lstat(Resolve(path).native.c_str(), &st) == 0;
  } catch (const IoError&) {
    return false;
  }
}

std::string NativePlatform::FileSearch(const std::string& name, const std::vector<std::string>& dirs, OpenMode mode) {
  auto isFile = [this, mode](const std::string& p) {
    try {
      const std::string native = Resolve(p).native;
      struct stat st {};
      // With ReadNoLink the later open refuses to follow a link, so lstat passes a link over here
      // and the search goes by plain files alone.
      const int rc = mode == OpenMode::ReadNoLink ? ::lstat(native.c_str(), &st) : ::stat(native.c_str(), &st);
      return rc == 0 && S_ISREG(st.st_mode);
    } catch (const IoError&) {
      return false;
    }
  };
  return SearchInOrder(name, dirs, isFile);
}

bool NativePlatform::SameFile(const std::string& pathA, const std::string& pathB) {
  const std::string a = Resolve(pathA).native;
  const std::string b = Resolve(pathB).native;
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    // Two hard links to one file match here, as do a symbolic link and its target.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  // When either file cannot be looked up, as when one is yet to be made, only equal native paths
  // count as the same.
  return a == b;
}

}  // namespace zarp::platform
