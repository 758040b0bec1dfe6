// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/NativePlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/NativeShared.h"
#include "platform/VolumeSpace.h"
#include "platform/linux/Descriptor.h"
#include "platform/linux/ErrnoCodes.h"
#include "platform/linux/KernelPipe.h"
#include "platform/linux/MountVolumeTable.h"

namespace zarp::platform {

namespace {

std::string WorkingDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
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
  const Descriptor fd(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return CodeFromErrno(errno);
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
  const DirectoryStream d(::opendir(r.native.c_str()));
  if (!d) ThrowErrno(errno, "List", path);
  std::vector<DirEntry> out;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string n = e->d_name;
    if (n == "." || n == ".." || !NameExpressible(n) || r.mountedNames.count(n) != 0) continue;
    struct stat st {};
    const bool dir = ::fstatat(dirfd(d.get()), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    out.push_back({n, dir});
  }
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

// What a user calls a volume: its label, or the folder its mount point is
// (the root file system's is "/").
std::vector<DriveInfo> NativePlatform::Drives() { return DrivesOf(volumes_.Snapshot(), VolumeNaming{}); }

// The machine's figures, with what a held step already knows: a directory
// found is not looked up again, and a fixed drive's file system in memory is
// noted, so that its flushes are left out until the hold ends. Only a fixed
// drive's: a disk that is taken out has its flushes whatever it seems to be.
class NativePlatform::HeldFigures : public FileSystemFigures {
 public:
  HeldFigures(NativePlatform& platform, const DriveKind& kind) : platform_(platform), kind_(kind) {}

  bool IsDirectory(const std::string& native) override {
    return platform_.Held(platform_.heldDirectories_, native) || machine_.IsDirectory(native);
  }

  bool SameFileSystem(const std::string& nativeA, const std::string& nativeB) override {
    return machine_.SameFileSystem(nativeA, nativeB);
  }

  std::optional<RawSpace> Measure(const std::string& nativeDir) override {
    std::optional<RawSpace> raw = machine_.Measure(nativeDir);
    if (raw && raw->inMemory && kind_ == DriveKind::Fixed) platform_.Note(platform_.heldInMemory_, nativeDir);
    return raw;
  }

 private:
  NativePlatform& platform_;
  const DriveKind& kind_;  // the kind of the volume of the place last looked up
  FileSystemFigures& machine_ = MachineFileSystemFigures();
};

std::optional<SpaceInfo> NativePlatform::QuerySpace(const std::string& path) {
  DriveKind kind = DriveKind::Fixed;
  const PlaceFinder place = [this, &kind](const std::string& at) -> std::optional<SpacePlace> {
    try {
      VolumeResolver::Resolved r = Resolve(at);
      kind = r.volume.kind;
      return SpacePlace{std::move(r.native), std::move(r.volume)};
    } catch (const IoError&) {
      return std::nullopt;
    }
  };
  HeldFigures figures(*this, kind);
  return QuerySpaceOf(current_.Absolute(path), place, figures);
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
