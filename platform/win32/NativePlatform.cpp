#include "platform/win32/NativePlatform.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <tuple>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/WinApi.h"
#include "platform/win32/Win32File.h"

namespace zarp::platform {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsDirectoryAt(const std::string& native) {
  const DWORD a = GetFileAttributesA(native.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFileAt(const std::string& native) {
  const DWORD a = GetFileAttributesA(native.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A handle that only looks: no access, every sharing, so that it never stands
// in the way of an open of the job's and is closed at once.
HANDLE OpenToLook(const std::string& native) {
  return CreateFileA(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file's identity on this machine: its volume's serial number and its index.
std::optional<std::tuple<DWORD, DWORD, DWORD>> FileId(const std::string& native) {
  HANDLE h = OpenToLook(native);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return std::make_tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
}

// The path of an existing directory with the links on the way followed, as
// the system finds it; empty when it cannot tell.
std::string FinalPath(const std::string& native) {
  HANDLE h = OpenToLook(native);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string out(MAX_PATH, '\0');
  DWORD n = GetFinalPathNameByHandleA(h, out.data(), static_cast<DWORD>(out.size()), VOLUME_NAME_DOS);
  if (n >= out.size()) {
    out.resize(n);
    n = GetFinalPathNameByHandleA(h, out.data(), static_cast<DWORD>(out.size()), VOLUME_NAME_DOS);
  }
  CloseHandle(h);
  if (n == 0 || n >= out.size()) return {};
  out.resize(n);
  if (out.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + out.substr(8);
  if (out.rfind("\\\\?\\", 0) == 0) return out.substr(4);
  return out;
}

// `real`, a path found with its links followed, with the drive `root` it was
// given on put back where the drive itself is a link (a substituted drive,
// or any drive under wine): a disk swapped in that drive must be found there,
// and the prompts must name that drive. Links inside the drive stay followed.
std::string KeepDriveLetter(const std::string& root, const std::string& real) {
  const std::string realRoot = FinalPath(root);
  if (realRoot.empty() || SameNativeName(realRoot, root)) return real;
  const std::vector<std::string> base = SplitComponents(realRoot, kDriveSeparators);
  const std::vector<std::string> parts = SplitComponents(real, kDriveSeparators);
  if (parts.size() < base.size()) return real;
  for (size_t i = 0; i < base.size(); ++i) {
    if (!SameNativeName(base[i], parts[i])) return real;
  }
  std::string out = root;
  for (size_t i = base.size(); i < parts.size(); ++i) out = JoinDrivePath(out, parts[i]);
  return out;
}

// Free bytes and cluster size of the volume that holds a native directory.
std::optional<SpaceInfo> MeasureSpace(const std::string& dir) {
  char root[MAX_PATH + 1];
  if (!GetVolumePathNameA(dir.c_str(), root, sizeof root)) return std::nullopt;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return std::nullopt;
  SpaceInfo s;
  s.clusterBytes = std::uint64_t{sectorsPerCluster} * bytesPerSector;
  s.freeBytes = std::uint64_t{freeClusters} * s.clusterBytes;
  // Past 2 GB the cluster count may stop short of a large volume's; the bytes
  // figure has no such limit and heeds the user's quota.
  if (s.freeBytes >= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    ULARGE_INTEGER available;
    if (GetDiskFreeSpaceExA(dir.c_str(), &available, nullptr, nullptr)) s.freeBytes = available.QuadPart;
  }
  return s;
}

// The system's own remembered directory of a drive, as a console leaves it
// in the environment ("=D:"); empty when there is none.
std::string InheritedDriveDirectory(char letter) {
  const std::string name = "=" + DriveText(letter);
  char buf[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableA(name.c_str(), buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return {};
  return std::string(buf, n);
}

}  // namespace

Platform& MachinePlatform() {
  static NativePlatform platform;
  return platform;
}

std::unique_ptr<Platform> MakeNativePlatform(VolumeTable& volumes) { return std::make_unique<NativePlatform>(volumes); }

NativePlatform::NativePlatform() : volumes_(machine_) { FailCriticalErrors(); }

NativePlatform::NativePlatform(VolumeTable& volumes) : volumes_(volumes), mapping_(volumes) {}

NativePlatform::~NativePlatform() = default;

std::string NativePlatform::ToNative(const std::string& path) { return mapping_.Resolve(path).native; }

std::optional<std::string> NativePlatform::FromNative(const std::string& nativePath) {
  return mapping_.FromNative(nativePath);
}

std::optional<std::string> NativePlatform::FromNativeFollowingLinks(const std::string& nativePath, bool keepName) {
  const std::string full = FullNativePath(nativePath);
  if (full.empty()) return FromNative(nativePath);
  const size_t cut = full.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? std::string() : full.substr(cut + 1);
  const bool followAll = !keepName || name.empty() || name == "." || name == "..";
  // "C:\NAME" keeps its root's backslash.
  const std::string dir = followAll ? full : full.substr(0, cut == 2 ? 3 : cut);
  std::string real = FinalPath(dir);
  if (real.empty()) real = dir;
  else if (full.size() >= 3 && full[1] == ':') real = KeepDriveLetter(full.substr(0, 3), real);
  if (!followAll) real = (real.back() == '\\' ? real : real + '\\') + name;
  return FromNative(real);
}

bool NativePlatform::NativeExists(const std::string& nativePath) {
  return GetFileAttributesA(nativePath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::unique_ptr<File> NativePlatform::Open(const std::string& path, OpenMode mode) {
  const DriveMapping::Resolved r = mapping_.Resolve(path);
  if (mode != OpenMode::Read && r.readOnly) {
    ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
  }
  return OpenWin32File(r.native, path, mode);
}

bool NativePlatform::DirectoryExists(const std::string& path) {
  try {
    return IsDirectoryAt(mapping_.Resolve(path).native);
  } catch (const IoError&) {
    return false;
  }
}

void NativePlatform::CreateDirectory(const std::string& path) {
  const DriveMapping::Resolved r = mapping_.Resolve(path);
  if (r.readOnly) ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
  if (!CreateDirectoryA(r.native.c_str(), nullptr)) ThrowLastError("Create directory", path);
}

void NativePlatform::SyncDirectory(const std::string& path) {
  const std::string native = mapping_.Resolve(path).native;
  // Flushing a directory takes a handle that may write to it.
  HANDLE h = CreateFileA(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (e != ERROR_ACCESS_DENIED && e != ERROR_WRITE_PROTECT) ThrowSystemError(e, "Open directory", path);
    // Nothing of ours can be waiting to be written where we may not write;
    // the directory must still be there.
    if (!IsDirectoryAt(native)) ThrowLastError("Open directory", path);
    return;
  }
  const bool ok = FlushFileBuffers(h);
  const DWORD e = GetLastError();
  CloseHandle(h);
  // File systems that keep their directories themselves refuse the call.
  if (!ok && e != ERROR_INVALID_FUNCTION && e != ERROR_ACCESS_DENIED && e != ERROR_NOT_SUPPORTED &&
      e != ERROR_INVALID_PARAMETER) {
    ThrowSystemError(e, "Flush of directory", path);
  }
}

std::string NativePlatform::FileSearch(const std::string& name, const std::vector<std::string>& dirs) {
  auto isFile = [this](const std::string& p) {
    try {
      return IsFileAt(mapping_.Resolve(p).native);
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
  const std::string native = mapping_.Resolve(path).native;
  const std::string pattern = native + (native.back() == '\\' || native.back() == '/' ? "*" : "\\*");
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  std::vector<DirEntry> out;
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    // An empty root has not even "." and "..".
    if (e == ERROR_FILE_NOT_FOUND && IsDirectoryAt(native)) return out;
    ThrowSystemError(e, "List", path);
  }
  DWORD e = ERROR_NO_MORE_FILES;
  for (;;) {
    const std::string n = data.cFileName;
    // A '?' stands for a character the code page cannot write: no open could
    // reach such a name.
    if (n != "." && n != ".." && NameExpressible(n) && n.find('?') == std::string::npos) {
      out.push_back({n, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    }
    if (!FindNextFileA(find, &data)) {
      e = GetLastError();
      break;
    }
  }
  FindClose(find);
  if (e != ERROR_NO_MORE_FILES) ThrowSystemError(e, "List", path);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

bool NativePlatform::SameFile(const std::string& pathA, const std::string& pathB) {
  const std::string a = mapping_.Resolve(pathA).native;
  const std::string b = mapping_.Resolve(pathB).native;
  const auto ida = FileId(a);
  const auto idb = ida ? FileId(b) : std::nullopt;
  if (ida && idb) return *ida == *idb;
  return SameNativeName(FullNativePath(a), FullNativePath(b));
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
  std::string dir;
  std::optional<std::uint64_t> freeBytes, clusterBytes;
  if (!mapping_.Substituted()) {
    if (!DriveLetterExists(letter)) return std::nullopt;
    dir = DriveRoot(letter);
  } else {
    for (const Volume& v : volumes_.Snapshot()) {
      if (v.letter != letter) continue;
      if (!v.ready || v.mountPoint.empty()) return std::nullopt;
      dir = v.mountPoint;
      freeBytes = v.freeBytes;
      clusterBytes = v.clusterBytes;
    }
    if (dir.empty()) return std::nullopt;
  }
  SpaceInfo s;
  if (!freeBytes || !clusterBytes) {
    const std::optional<SpaceInfo> measured = MeasureSpace(dir);
    if (!measured) return std::nullopt;
    s = *measured;
  }
  if (freeBytes) s.freeBytes = *freeBytes;
  if (clusterBytes) s.clusterBytes = *clusterBytes;
  return s;
}

std::string NativePlatform::CurrentDirectory() {
  const std::string native = CurrentNativeDirectory();
  if (!native.empty()) {
    if (auto p = FromNative(native)) return DirectoryForm(*p);
  }
  return "C:\\";
}

void NativePlatform::SetCurrentDirectory(const std::string& path) {
  const std::string native = mapping_.Resolve(path).native;
  if (!SetCurrentDirectoryA(native.c_str())) ThrowLastError("Change to directory", path);
  const std::string dir = CurrentDirectory();
  const char letter = DriveLetter(dir);
  // The system keeps each drive's directory in the environment, where a path
  // such as "D:NAME" and the programs started from here find it.
  if (!mapping_.Substituted() && letter) SetEnvironmentVariableA(("=" + DriveText(Upper(letter))).c_str(), native.c_str());
  std::lock_guard lock(mutex_);
  if (letter) driveDirs_[Upper(letter)] = dir;
}

std::string NativePlatform::DriveDirectory(char letter) {
  letter = Upper(letter);
  {
    std::lock_guard lock(mutex_);
    auto it = driveDirs_.find(letter);
    if (it != driveDirs_.end()) return it->second;
  }
  if (!mapping_.Substituted()) {
    const std::string inherited = InheritedDriveDirectory(letter);
    if (!inherited.empty()) {
      const std::optional<std::string> p = FromNative(inherited);
      if (p && DriveLetter(*p) != 0 && Upper(DriveLetter(*p)) == letter) return DirectoryForm(*p);
    }
  }
  return DriveRoot(letter);
}

}  // namespace zarp::platform
