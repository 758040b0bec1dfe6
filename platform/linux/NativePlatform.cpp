#include "platform/linux/NativePlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/linux/ErrnoCodes.h"
#include "platform/linux/MountVolumeTable.h"

namespace zarp::platform {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

Platform& MachinePlatform() {
  static MountVolumeTable table;
  static NativePlatform platform(table);
  return platform;
}

std::unique_ptr<Platform> MakeNativePlatform(VolumeTable& volumes) { return std::make_unique<NativePlatform>(volumes); }

NativePlatform::NativePlatform(VolumeTable& volumes)
    : volumes_(volumes), resolver_(volumes), shares_(std::make_shared<ShareTable>()) {}

NativePlatform::~NativePlatform() = default;

std::string NativePlatform::ToNative(const std::string& path) { return resolver_.Resolve(path).native; }

std::optional<std::string> NativePlatform::FromNative(const std::string& nativePath) {
  return resolver_.FromNative(nativePath);
}

std::optional<std::string> NativePlatform::FromNativeFollowingLinks(const std::string& nativePath, bool keepName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = fs::absolute(nativePath, ec);
  if (ec) return FromNative(nativePath);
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
  return std::filesystem::exists(nativePath, ec);
}

std::unique_ptr<File> NativePlatform::Open(const std::string& path, OpenMode mode) {
  const VolumeResolver::Resolved r = resolver_.Resolve(path);
  if (mode != OpenMode::Read && r.readOnly) {
    ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
  }
  return OpenPosixFile(r.native, path, mode, shares_);
}

bool NativePlatform::DirectoryExists(const std::string& path) {
  try {
    const VolumeResolver::Resolved r = resolver_.Resolve(path);
    struct stat st {};
    return ::stat(r.native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  } catch (const IoError&) {
    return false;
  }
}

void NativePlatform::CreateDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = resolver_.Resolve(path);
  if (r.readOnly) ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
  if (::mkdir(r.native.c_str(), 0777) != 0) ThrowErrno(errno, "Create directory", path);
}

void NativePlatform::SyncDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = resolver_.Resolve(path);
  const int fd = ::open(r.native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, "Open directory", path);
  const int rc = ::fsync(fd);
  const int e = errno;
  ::close(fd);
  if (rc != 0 && e != EINVAL) ThrowErrno(e, "Flush of directory", path);
}

std::string NativePlatform::FileSearch(const std::string& name, const std::vector<std::string>& dirs) {
  auto isFile = [this](const std::string& p) {
    try {
      struct stat st {};
      return ::stat(resolver_.Resolve(p).native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    } catch (const IoError&) {
      return false;
    }
  };
  if (isFile(name)) return name;
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    const std::string candidate = JoinDrivePath(dir, name);
    if (isFile(candidate)) return candidate;
  }
  return {};
}

std::vector<DirEntry> NativePlatform::ListDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = resolver_.Resolve(path);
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
  const std::string a = resolver_.Resolve(pathA).native;
  const std::string b = resolver_.Resolve(pathB).native;
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return a == b;
}

std::vector<DriveInfo> NativePlatform::Drives() {
  std::vector<DriveInfo> out;
  for (const Volume& v : volumes_.Snapshot()) {
    out.push_back({v.letter, v.ready ? v.mountPoint : std::string(), v.label, v.kind, v.ready && !v.mountPoint.empty(),
                   v.readOnly});
  }
  return out;
}

std::optional<SpaceInfo> NativePlatform::QuerySpace(char letter) {
  letter = Upper(letter);
  for (const Volume& v : volumes_.Snapshot()) {
    if (v.letter != letter) continue;
    if (!v.ready || v.mountPoint.empty()) return std::nullopt;
    SpaceInfo s;
    if (!v.freeBytes || !v.clusterBytes) {
      struct statvfs fs {};
      if (::statvfs(v.mountPoint.c_str(), &fs) != 0) return std::nullopt;
      const std::uint64_t block = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
      const std::uint64_t blocks = fs.f_bavail;
      s.freeBytes = block != 0 && blocks > UINT64_MAX / block ? UINT64_MAX : blocks * block;
      s.clusterBytes = block;
    }
    if (v.freeBytes) s.freeBytes = *v.freeBytes;
    if (v.clusterBytes) s.clusterBytes = *v.clusterBytes;
    return s;
  }
  return std::nullopt;
}

std::string NativePlatform::CurrentDirectory() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) {
    if (auto p = FromNative(buf)) return *p;
  }
  return "C:\\";
}

void NativePlatform::SetCurrentDirectory(const std::string& path) {
  const VolumeResolver::Resolved r = resolver_.Resolve(path);
  if (::chdir(r.native.c_str()) != 0) ThrowErrno(errno, "Change to directory", path);
  const DrivePath dp = ParseDrivePath(path);
  const std::string dir = CurrentDirectory();
  std::lock_guard lock(mutex_);
  if (const char letter = DriveLetter(dir)) driveDirs_[Upper(letter)] = dir;
  else if (dp.letter) driveDirs_[dp.letter] = path;
}

std::string NativePlatform::DriveDirectory(char letter) {
  letter = Upper(letter);
  std::lock_guard lock(mutex_);
  auto it = driveDirs_.find(letter);
  if (it != driveDirs_.end()) return it->second;
  return DriveRoot(letter);
}

}  // namespace zarp::platform
