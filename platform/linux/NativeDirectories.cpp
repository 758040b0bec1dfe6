// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The platform's directories: their making and their listings.
#include "platform/linux/NativePlatform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/linux/Descriptor.h"
#include "platform/linux/ErrnoCodes.h"

namespace zarp::platform {

// Answers questions about directories and makes them, each call first turning the drive path into
// a native one through Resolve. DirectoryExists and NameLimit turn a path that cannot be resolved
// into a plain answer, while CreateDirectory and ListDirectory let the error through. Within a
// hold of the drives DirectoryExists remembers the directories it found but not the ones it
// missed, so one created later is still seen.
bool NativePlatform::DirectoryExists(const std::string& path) {
  try {
    const VolumeResolver::Resolved r = Resolve(path);
    if (Held(heldDirectories_, r.native)) return true;
    struct stat st {};
    const bool directory = ::stat(r.native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (directory) Note(heldDirectories_, r.native);
    return directory;
  } catch (const IoError&) {
    return false;
  }
}

void NativePlatform::CreateDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  if (r.readOnly) ThrowWriteProtected(path);
  if (::mkdir(r.native.c_str(), 0777) != 0) ThrowErrno(errno, "Create directory", path);
}

std::vector<DirEntry> NativePlatform::ListDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  const DirectoryStream d(::opendir(r.native.c_str()));
  if (!d) ThrowErrno(errno, "List", path);
  std::vector<DirEntry> out;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string n = e->d_name;
    if (n == "." || n == ".." || !NameExpressible(n) || r.mountedNames.count(n) != 0) continue;
    struct stat st {};
    // Flags of 0 follow links: a link to a directory is listed as a directory, and a dangling one,
    // whose lookup fails, as a non-directory.
    const bool dir = ::fstatat(dirfd(d.get()), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    out.push_back({n, dir});
  }
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::optional<std::size_t> NativePlatform::NameLimit(const std::string& directory) {
  try {
    const long limit = ::pathconf(Resolve(directory).native.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 both on failure and where there is no limit; either way the caller gets
    // nothing.
    if (limit > 0) return static_cast<std::size_t>(limit);
  } catch (const IoError&) {
  }
  return std::nullopt;
}

}  // namespace zarp::platform
