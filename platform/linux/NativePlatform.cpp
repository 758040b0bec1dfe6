// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/NativePlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/NativeShared.h"
#include "platform/linux/ErrnoCodes.h"
#include "platform/linux/KernelPipe.h"
#include "platform/linux/MountVolumeTable.h"

namespace zarp::platform {

namespace {

std::string WorkingDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// What a user calls a volume: its label, or the folder its mount point is
// (the root file system's is "/"); nothing for a drive without a volume.
std::string VolumeName(const Volume& v) {
  if (!v.ready || v.mountPoint.empty()) return {};
  if (!v.label.empty()) return v.label;
  const std::vector<std::string> parts = SplitComponents(v.mountPoint, "/");
  return parts.empty() ? "/" : parts.back();
}

}  // namespace

Platform& MachinePlatform() {
  static NativePlatform platform(MachineVolumeTable());
  // The platform has read the directory the process was started in; from now
  // on the process holds none of any volume, so a disk it was started on can
  // be taken out. "/" is the root file system, which is never unmounted.
  static const bool leftStartDirectory = ::chdir("/") == 0;
  (void)leftStartDirectory;
  return platform;
}

std::unique_ptr<Platform> MakeNativePlatform(VolumeTable& volumes) { return std::make_unique<NativePlatform>(volumes); }

NativePlatform::NativePlatform(VolumeTable& volumes)
    : volumes_(volumes),
      startNative_(WorkingDirectory()),
      current_("C:\\"),
      resolver_(volumes, current_),
      shares_(std::make_shared<ShareTable>()) {
  if (const std::optional<std::string> start = resolver_.FromNative(startNative_)) current_.Set(*start);
}

NativePlatform::~NativePlatform() = default;

std::string NativePlatform::AbsoluteNative(const std::string& nativePath) const {
  if (!nativePath.empty() && nativePath[0] == '/') return nativePath;
  return nativePath.empty() ? startNative_ : startNative_ + "/" + nativePath;
}

std::string NativePlatform::ToNative(const std::string& path) { return Resolve(path).native; }

std::optional<std::string> NativePlatform::FromNative(const std::string& nativePath) {
  return resolver_.FromNative(AbsoluteNative(nativePath));
}

std::optional<std::string> NativePlatform::FromNativeFollowingLinks(const std::string& nativePath, bool keepName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(AbsoluteNative(nativePath));
  const fs::path name = path.filename();
  const bool followAll = !keepName || name.empty() || name == "." || name == "..";
  const fs::path dir = followAll ? path : path.parent_path();
  fs::path real = fs::weakly_canonical(dir, ec);
  if (ec) real = dir;
  if (!followAll) real /= name;
  return FromNative(real.string());
}

bool NativePlatform::NativeExists(const std::string& nativePath) {
  std::error_code ec;
  return std::filesystem::exists(AbsoluteNative(nativePath), ec);
}

std::unique_ptr<File> NativePlatform::Open(const std::string& path, OpenMode mode, std::uint32_t permissions) {
  const VolumeResolver::Resolved r = Resolve(path);
  if (Writes(mode) && r.readOnly) {
    ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
  }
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
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return CodeFromErrno(errno);
  ::close(fd);
  return 0;
}

std::unique_ptr<KernelBuffer> NativePlatform::MakeKernelBuffer(int32_t capacity) { return KernelPipe::Make(capacity); }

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
  if (r.readOnly) ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
  if (::mkdir(r.native.c_str(), 0777) != 0) ThrowErrno(errno, "Create directory", path);
}

void NativePlatform::SyncDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  // A file system in memory has no medium to put the entries on.
  if (Held(heldInMemory_, r.native)) return;
  const int fd = ::open(r.native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, "Open directory", path);
  const int rc = ::fsync(fd);
  const int e = errno;
  ::close(fd);
  if (rc != 0 && e != EINVAL) ThrowErrno(e, "Flush of directory", path);
}

namespace {

// Holds the directory open: errors of writing back anything of the volume
// from its opening on are kept for the descriptor, also when others have
// seen them.
class SyncfsFlush : public VolumeFlush {
 public:
  SyncfsFlush(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~SyncfsFlush() override { ::close(fd_); }
  SyncfsFlush(const SyncfsFlush&) = delete;
  SyncfsFlush& operator=(const SyncfsFlush&) = delete;

  void Flush() override {
    if (::syncfs(fd_) != 0) ThrowErrno(errno, "Flush of the volume of", path_);
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

std::unique_ptr<VolumeFlush> NativePlatform::PrepareVolumeFlush(const std::string& dir) {
  const VolumeResolver::Resolved r = Resolve(dir);
  const int fd = ::open(r.native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, "Open directory", dir);
  // The flush holds the directory open until the job ends. A file system
  // mounted where no letter of its own shows it, a stick among them, is not
  // the drive's own and may be taken out between prompts: nothing may hold it.
  struct stat here {};
  struct stat root {};
  if (::fstat(fd, &here) != 0 || ::stat(r.volume.mountPoint.c_str(), &root) != 0 || here.st_dev != root.st_dev) {
    ::close(fd);
    ThrowCode(code::InvalidParameter, "\"" + dir + "\" lies on a file system other than its drive's");
  }
  return std::make_unique<SyncfsFlush>(fd, dir);
}

void NativePlatform::HoldDrives(bool on) {
  volumes_.Hold(on);
  std::lock_guard lock(heldMutex_);
  holds_ += on ? 1 : -1;
  if (holds_ > 0) return;
  heldResolved_.clear();
  heldDirectories_.clear();
  heldInMemory_.clear();
}

VolumeResolver::Resolved NativePlatform::Resolve(const std::string& path) {
  // Only a lettered path's place follows from the drives alone: any other
  // depends on the current directory as well. A table that is read afresh
  // within a hold may change its places meanwhile.
  const bool lettered = DriveLetter(path) != 0 && volumes_.Holds();
  if (lettered) {
    std::lock_guard lock(heldMutex_);
    if (holds_ > 0) {
      if (const auto it = heldResolved_.find(path); it != heldResolved_.end()) return it->second;
    }
  }
  VolumeResolver::Resolved r = resolver_.Resolve(path);
  if (lettered) {
    std::lock_guard lock(heldMutex_);
    if (holds_ > 0) heldResolved_.emplace(path, r);
  }
  return r;
}

bool NativePlatform::Held(const std::set<std::string>& facts, const std::string& native) {
  std::lock_guard lock(heldMutex_);
  return holds_ > 0 && facts.count(native) != 0;
}

void NativePlatform::Note(std::set<std::string>& facts, const std::string& native) {
  std::lock_guard lock(heldMutex_);
  if (holds_ > 0) facts.insert(native);
}

FileIdentity NativePlatform::IdentityOf(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  struct stat st {};
  if (::stat(r.native.c_str(), &st) != 0) ThrowErrno(errno, "Identity of", path);
  return IdentityFromStat(st);
}

void NativePlatform::Rename(const std::string& from, const std::string& to) {
  const VolumeResolver::Resolved a = Resolve(from);
  const VolumeResolver::Resolved b = Resolve(to);
  if (a.readOnly || b.readOnly) ThrowCode(code::WriteProtect, "The disk of \"" + to + "\" is write-protected");
  if (::rename(a.native.c_str(), b.native.c_str()) != 0) ThrowErrno(errno, "Rename to", to);
}

void NativePlatform::Remove(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  if (r.readOnly) ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
  if (::unlink(r.native.c_str()) != 0) ThrowErrno(errno, "Remove", path);
}

bool NativePlatform::NameInUse(const std::string& path) {
  try {
    struct stat st {};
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
      const int rc = mode == OpenMode::ReadNoLink ? ::lstat(native.c_str(), &st) : ::stat(native.c_str(), &st);
      return rc == 0 && S_ISREG(st.st_mode);
    } catch (const IoError&) {
      return false;
    }
  };
  return SearchInOrder(name, dirs, isFile);
}

std::vector<DirEntry> NativePlatform::ListDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = Resolve(path);
  DIR* d = ::opendir(r.native.c_str());
  if (!d) ThrowErrno(errno, "List", path);
  std::vector<DirEntry> out;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == ".." || !NameExpressible(n) || r.mountedNames.count(n) != 0) continue;
    struct stat st {};
    const bool dir = ::fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    out.push_back({n, dir});
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

bool NativePlatform::SameFile(const std::string& pathA, const std::string& pathB) {
  const std::string a = Resolve(pathA).native;
  const std::string b = Resolve(pathB).native;
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return a == b;
}

std::optional<std::size_t> NativePlatform::NameLimit(const std::string& directory) {
  try {
    const long limit = ::pathconf(Resolve(directory).native.c_str(), _PC_NAME_MAX);
    if (limit > 0) return static_cast<std::size_t>(limit);
  } catch (const IoError&) {
  }
  return std::nullopt;
}

std::vector<DriveInfo> NativePlatform::Drives() {
  std::vector<DriveInfo> out;
  for (const Volume& v : volumes_.Snapshot()) {
    out.push_back({v.letter, v.ready ? v.mountPoint : std::string(), v.label, VolumeName(v), v.kind,
                   v.ready && !v.mountPoint.empty(), v.readOnly});
  }
  return out;
}

std::optional<SpaceInfo> NativePlatform::QuerySpace(const std::string& path) {
  // The nearest directory of the path that exists: the place a file written
  // there would take its room from, whichever file system is mounted there.
  const DrivePath dp = ParseDrivePath(current_.Absolute(path));
  for (size_t n = dp.parts.size() + 1; n-- > 0;) {
    std::string at = DriveRoot(dp.letter);
    for (size_t i = 0; i < n; ++i) at = JoinDrivePath(at, dp.parts[i]);
    VolumeResolver::Resolved r;
    try {
      r = Resolve(at);
    } catch (const IoError&) {
      return std::nullopt;
    }
    const Volume& v = r.volume;
    // The substitutes of a test stand for the volume's own file system only;
    // without them there is nothing to ask the mount point.
    const bool substitutes = v.freeBytes || v.clusterBytes;
    struct stat st {};
    if (substitutes || !Held(heldDirectories_, r.native)) {
      if (::stat(r.native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    }
    struct stat root {};
    const bool own = substitutes && ::stat(v.mountPoint.c_str(), &root) == 0 && root.st_dev == st.st_dev;
    SpaceInfo s;
    if (!own || !v.freeBytes || !v.clusterBytes) {
      struct statfs fs {};
      if (::statfs(r.native.c_str(), &fs) != 0) return std::nullopt;
      const auto block = static_cast<std::uint64_t>(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize);
      const auto blocks = static_cast<std::uint64_t>(fs.f_bavail);
      s.freeBytes = block != 0 && blocks > UINT64_MAX / block ? UINT64_MAX : blocks * block;
      s.clusterBytes = block;
      // Flushes there are no-ops until the hold ends. Only a fixed drive's:
      // a disk that is taken out has its flushes whatever it seems to be.
      const auto type = static_cast<unsigned long>(fs.f_type);
      if (v.kind == DriveKind::Fixed && (type == TMPFS_MAGIC || type == RAMFS_MAGIC)) Note(heldInMemory_, r.native);
    }
    if (own && v.freeBytes) s.freeBytes = *v.freeBytes;
    if (own && v.clusterBytes) s.clusterBytes = *v.clusterBytes;
    return s;
  }
  return std::nullopt;
}

std::string NativePlatform::CurrentDirectory() { return current_.Current(); }

void NativePlatform::SetCurrentDirectory(const std::string& path) {
  // Checked as changing into it would check it, but only remembered.
  const std::string dir = current_.Absolute(path);
  const VolumeResolver::Resolved r = Resolve(dir);
  struct stat st {};
  if (::stat(r.native.c_str(), &st) != 0) ThrowErrno(errno, "Change to directory", path);
  if (!S_ISDIR(st.st_mode)) ThrowErrno(ENOTDIR, "Change to directory", path);
  if (::access(r.native.c_str(), X_OK) != 0) ThrowErrno(errno, "Change to directory", path);
  current_.Set(dir);
}

std::string NativePlatform::DriveDirectory(char letter) { return current_.OfDrive(letter); }

}  // namespace zarp::platform
