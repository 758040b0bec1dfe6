// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The platform's flushes of a directory's entries and of a whole volume.
#include "platform/linux/NativePlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/IoError.h"
#include "platform/linux/Descriptor.h"
#include "platform/linux/ErrnoCodes.h"

namespace zarp::platform {

void NativePlatform::SyncDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  // A file system in memory has no medium to put the entries on.
  if (Held(heldInMemory_, r.native)) return;
  const Descriptor fd(::open(r.native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) ThrowErrno(errno, "Open directory", path);
  const int rc = ::fsync(fd.Get());
  const int e = errno;
  if (rc != 0 && e != EINVAL) ThrowErrno(e, "Flush of directory", path);
}

namespace {

// Holds the directory open: errors of writing back anything of the volume
// from its opening on are kept for the descriptor, also when others have
// seen them.
class SyncfsFlush : public VolumeFlush {
 public:
  SyncfsFlush(Descriptor fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

  void Flush() override {
    if (::syncfs(fd_.Get()) != 0) ThrowErrno(errno, "Flush of the volume of", path_);
  }

 private:
  Descriptor fd_;
  std::string path_;
};

}  // namespace

std::unique_ptr<VolumeFlush> NativePlatform::PrepareVolumeFlush(const std::string& dir) {
  const VolumeResolver::Resolved r = Resolve(dir);
  Descriptor fd(::open(r.native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) ThrowErrno(errno, "Open directory", dir);
  // The flush holds the directory open until the job ends. A file system
  // mounted where no letter of its own shows it, a stick among them, is not
  // the drive's own and may be taken out between prompts: nothing may hold it.
  struct stat here {};
  struct stat root {};
  if (::fstat(fd.Get(), &here) != 0 || ::stat(r.volume.mountPoint.c_str(), &root) != 0 || here.st_dev != root.st_dev) {
    ThrowCode(code::InvalidParameter, "\"" + dir + "\" lies on a file system other than its drive's");
  }
  return std::make_unique<SyncfsFlush>(std::move(fd), dir);
}

}  // namespace zarp::platform
