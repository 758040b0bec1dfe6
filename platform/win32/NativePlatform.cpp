// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/win32/NativePlatform.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <tuple>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/NativeShared.h"
#include "platform/VolumeSpace.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileLook.h"
#include "platform/win32/VolumeFlush.h"
#include "platform/win32/Win32File.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

namespace {

// A plain file where an open in `mode` would find one: with ReadNoLink a
// link in the name's place does not count.
bool IsFileAt(const std::string& native, OpenMode mode) {
  const DWORD a = GetFileAttributesA(native.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return mode != OpenMode::ReadNoLink || !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The path of an existing directory with the links on the way followed, as
// the system finds it; empty when it cannot tell.
std::string FinalPath(const std::string& native) {
  const Handle h = OpenToLook(native);
  if (!h) return {};
  std::string out(MAX_PATH, '\0');
  DWORD n = GetFinalPathNameByHandleA(h.Get(), out.data(), static_cast<DWORD>(out.size()), VOLUME_NAME_DOS);
  if (n >= out.size()) {
    out.resize(n);
    n = GetFinalPathNameByHandleA(h.Get(), out.data(), static_cast<DWORD>(out.size()), VOLUME_NAME_DOS);
  }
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

bool HasLetter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::unique_ptr<Platform> MakeNativePlatform(VolumeTable& volumes) { return std::make_unique<NativePlatform>(volumes); }

Platform& MachinePlatform() {
  static NativePlatform platform;
  // The platform has read the directory the process was started in; from now
  // on the process holds none of any disk, so a disk it was started on can be
  // taken out. The system's own directory lies on the system's drive.
  static const bool leftStartDirectory = [] {
    char system[MAX_PATH];
    const UINT n = GetSystemDirectoryA(system, MAX_PATH);
    return n > 0 && n < MAX_PATH && SetCurrentDirectoryA(system);
  }();
  (void)leftStartDirectory;
  return platform;
}

NativePlatform::NativePlatform()
    : volumes_(machine_), startNative_(CurrentNativeDirectory()), current_("C:\\"), mapping_(current_) {
  FailCriticalErrors();
  if (const std::optional<std::string> start = mapping_.FromNative(startNative_)) current_.Set(*start);
}

NativePlatform::NativePlatform(VolumeTable& volumes)
    : volumes_(volumes), startNative_(CurrentNativeDirectory()), current_("C:\\"), mapping_(current_, volumes) {
  if (const std::optional<std::string> start = mapping_.FromNative(startNative_)) current_.Set(*start);
}

NativePlatform::~NativePlatform() = default;

std::string NativePlatform::AbsoluteNative(const std::string& nativePath) const {
  const std::string& start = startNative_;
  std::string out;
  if (nativePath.empty()) {
    out = start;
  } else if (nativePath.size() >= 2 && IsSeparator(nativePath[0]) && IsSeparator(nativePath[1])) {
    out = nativePath;  // a network path
  } else if (HasLetter(nativePath)) {
    const bool rooted = nativePath.size() >= 3 && IsSeparator(nativePath[2]);
    const bool startDrive = HasLetter(start) && FoldCase(start[0]) == FoldCase(nativePath[0]);
    // "D:NAME" is relative to the directory of D: the process started in.
    out = rooted ? nativePath : (startDrive ? start : nativePath.substr(0, 2)) + "\\" + nativePath.substr(2);
  } else if (IsSeparator(nativePath[0])) {
    out = (HasLetter(start) ? start.substr(0, 2) : std::string("C:")) + nativePath;
  } else {
    out = start + "\\" + nativePath;
  }
  const std::string full = FullNativePath(out);
  return full.empty() ? out : full;
}

std::string NativePlatform::ToNative(const std::string& path) { return mapping_.Resolve(path).native; }

std::optional<std::string> NativePlatform::FromNative(const std::string& nativePath) {
  return mapping_.FromNative(AbsoluteNative(nativePath));
}

std::optional<std::string> NativePlatform::FromNativeFollowingLinks(const std::string& nativePath, bool keepName) {
  const std::string full = AbsoluteNative(nativePath);
  const size_t cut = full.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? std::string() : full.substr(cut + 1);
  const bool followAll = !keepName || name.empty() || name == "." || name == "..";
  // "C:\NAME" keeps its root's backslash.
  const std::string dir = followAll ? full : full.substr(0, cut == 2 ? 3 : cut);
  std::string real = FinalPath(dir);
  if (real.empty()) {
    real = dir;
  } else if (HasLetter(full)) {
    real = KeepDriveLetter(full.substr(0, 3), real);
  }
  if (!followAll) real = (real.back() == '\\' ? real : real + '\\') + name;
  return mapping_.FromNative(real);
}

bool NativePlatform::NativeExists(const std::string& nativePath) {
  return GetFileAttributesA(AbsoluteNative(nativePath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A new file gets what its directory gives every file: the system keeps no
// permission bits, and a read-only file could not be written again as the
// starting file is.
std::unique_ptr<File> NativePlatform::Open(const std::string& path, OpenMode mode, std::uint32_t /*permissions*/) {
  const DriveMapping::Resolved r = mapping_.Resolve(path);
  const bool writer = Writes(mode);
  if (writer && r.readOnly) ThrowWriteProtected(path);
  std::unique_ptr<File> file = OpenWin32File(r.native, path, mode);
  if (writer) written_.Written(r.native, file->Identity().volume);
  return file;
}

int NativePlatform::ProbeOpen(const std::string& path) {
  std::string native;
  try {
    native = mapping_.Resolve(path).native;
  } catch (const IoError& e) {
    return e.Code();  // a drive without a disk, above all
  }
  // Whatever opens is closed unread; a probe stands in nobody's way.
  const Handle h(CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    const DWORD e = GetLastError();
    return e == 0 ? code::GenFailure : static_cast<int>(e);
  }
  return 0;
}

// The system moves no file's bytes inside itself for the job: they go through
// the process.
std::unique_ptr<KernelBuffer> NativePlatform::MakeKernelBuffer(int32_t) { return nullptr; }

bool NativePlatform::DirectoryExists(const std::string& path) {
  try {
    return IsDirectoryAt(mapping_.Resolve(path).native);
  } catch (const IoError&) {
    return false;
  }
}

void NativePlatform::CreateDirectory(const std::string& path) {
  const DriveMapping::Resolved r = mapping_.Resolve(path);
  if (r.readOnly) ThrowWriteProtected(path);
  if (!CreateDirectoryA(r.native.c_str(), nullptr)) ThrowLastError("Create directory", path);
}

void NativePlatform::SyncDirectory(const std::string& path) { FlushDirectory(mapping_.Resolve(path).native, path); }

std::unique_ptr<VolumeFlush> NativePlatform::PrepareVolumeFlush(const std::string& dir) {
  const std::string native = mapping_.Resolve(dir).native;
  if (!IsDirectoryAt(native)) ThrowSystemError(ERROR_PATH_NOT_FOUND, "Open directory", dir);
  const auto id = FileId(native);
  if (!id) ThrowLastError("Open directory", dir);
  return written_.PrepareFlush(std::get<0>(*id), dir);
}

FileIdentity NativePlatform::IdentityOf(const std::string& path) {
  const Handle h = OpenToLook(mapping_.Resolve(path).native);
  if (!h) ThrowLastError("Identity of", path);
  return IdentityOfHandle(h.Get(), path);
}

void NativePlatform::Rename(const std::string& from, const std::string& to) {
  const DriveMapping::Resolved a = mapping_.Resolve(from);
  const DriveMapping::Resolved b = mapping_.Resolve(to);
  if (a.readOnly || b.readOnly) ThrowWriteProtected(to);
  // The new entry is on the medium when the call returns.
  if (!MoveFileExA(a.native.c_str(), b.native.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowLastError("Rename to", to);
  }
  written_.Renamed(a.native, b.native);
}

void NativePlatform::Remove(const std::string& path) {
  const DriveMapping::Resolved r = mapping_.Resolve(path);
  if (r.readOnly) ThrowWriteProtected(path);
  if (!DeleteFileA(r.native.c_str())) ThrowLastError("Remove", path);
}

bool NativePlatform::NameInUse(const std::string& path) {
  try {
    return GetFileAttributesA(mapping_.Resolve(path).native.c_str()) != INVALID_FILE_ATTRIBUTES;
  } catch (const IoError&) {
    return false;
  }
}

std::string NativePlatform::FileSearch(const std::string& name, const std::vector<std::string>& dirs, OpenMode mode) {
  auto isFile = [this, mode](const std::string& p) {
    try {
      return IsFileAt(mapping_.Resolve(p).native, mode);
    } catch (const IoError&) {
      return false;
    }
  };
  return SearchInOrder(name, dirs, isFile);
}

std::vector<DirEntry> NativePlatform::ListDirectory(const std::string& path) {
  const std::string native = mapping_.Resolve(path).native;
  const std::string pattern = native + (native.back() == '\\' || native.back() == '/' ? "*" : "\\*");
  WIN32_FIND_DATAA data;
  const FindHandle find(FindFirstFileA(pattern.c_str(), &data));
  std::vector<DirEntry> out;
  if (!find) {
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
    if (!FindNextFileA(find.Get(), &data)) {
      e = GetLastError();
      break;
    }
  }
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

std::optional<std::size_t> NativePlatform::NameLimit(const std::string& directory) {
  try {
    const std::string native = mapping_.Resolve(directory).native;
    char root[MAX_PATH + 1];
    DWORD longest = 0;
    // The limit counts characters; a name within it in bytes is within it.
    if (GetVolumePathNameA(native.c_str(), root, sizeof root) &&
        GetVolumeInformationA(root, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) && longest > 0) {
      // The whole path must also fit the system's calls: MAX_PATH with its NUL.
      const std::size_t joined = native.size() + (IsSeparator(native.back()) ? 0 : 1);
      const std::size_t room = joined < MAX_PATH - 1 ? MAX_PATH - 1 - joined : 0;
      return std::min<std::size_t>(longest, room);
    }
  } catch (const IoError&) {
  }
  return std::nullopt;
}

// What a user calls a volume: its label; a test's substitute without one is
// called as the folder it stands for.
std::vector<DriveInfo> NativePlatform::Drives() {
  return DrivesOf(volumes_.Snapshot(), VolumeNaming{mapping_.Substituted(), kDriveSeparators, std::string()});
}

std::optional<SpaceInfo> NativePlatform::QuerySpace(const std::string& path) {
  const std::string absolute = current_.Absolute(path);
  const std::optional<Volume> substitute = mapping_.Substitute(DrivePath::FromText(absolute).Drive());
  const PlaceFinder place = [this, &substitute](const std::string& at) -> std::optional<SpacePlace> {
    try {
      return SpacePlace{mapping_.Resolve(at).native, substitute};
    } catch (const IoError&) {
      return std::nullopt;
    }
  };
  return QuerySpaceOf(absolute, place, MachineFileSystemFigures());
}

std::string NativePlatform::CurrentDirectory() { return current_.Current(); }

void NativePlatform::SetCurrentDirectory(const std::string& path) {
  // Checked as changing into it would check it, but only remembered.
  const std::string dir = current_.Absolute(path);
  const std::string native = mapping_.Resolve(dir).native;
  const DWORD a = GetFileAttributesA(native.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) ThrowLastError("Change to directory", path);
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) ThrowSystemError(ERROR_DIRECTORY, "Change to directory", path);
  current_.Set(dir);
}

std::string NativePlatform::DriveDirectory(char letter) { return current_.OfDrive(letter); }

}  // namespace zarp::platform
