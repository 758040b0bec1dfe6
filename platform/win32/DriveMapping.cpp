#include "platform/win32/DriveMapping.h"

#include <cctype>
#include <vector>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/win32/LogicalDrives.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

namespace {

constexpr int kInvalidName = ERROR_INVALID_NAME;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string JoinNative(const std::string& root, const std::vector<std::string>& parts) {
  std::string out = root;
  for (const std::string& p : parts) {
    if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
    out += p;
  }
  return out;
}

// The components of an absolute native path, the drive ("C:") first; empty
// for a path that does not begin with a drive letter.
std::vector<std::string> NativeParts(const std::string& nativePath) {
  const std::string full = FullNativePath(nativePath);
  if (full.size() < 3 || !std::isalpha(static_cast<unsigned char>(full[0])) || full[1] != ':' ||
      (full[2] != '\\' && full[2] != '/')) {
    return {};
  }
  return ResolveDots(SplitComponents(full, kDriveSeparators));
}

std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

}  // namespace

std::string FullNativePath(const std::string& nativePath) {
  if (nativePath.empty()) return {};
  std::string out(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetFullPathNameA(nativePath.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
    if (n == 0) return {};
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);
  }
}

bool SameNativeName(const std::string& a, const std::string& b) {
  const std::wstring wa = Wide(a), wb = Wide(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()), TRUE) ==
         CSTR_EQUAL;
}

std::string CurrentNativeDirectory() {
  std::string out(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(out.size()), out.data());
    if (n == 0) return {};
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);
  }
}

DriveMapping::Resolved DriveMapping::Resolve(const std::string& path) const {
  // The system would stop at a NUL and act on another name.
  if (path.find('\0') != std::string::npos) ThrowCode(kInvalidName, "\"" + path + "\" is not a valid name");
  const DrivePath dp = ParseDrivePath(path);
  Resolved r;
  if (dp.letter == 0) {
    // Relative to the current directory, through its drive, so that ".." stops
    // at the drive's root.
    const std::string cwdNative = CurrentNativeDirectory();
    const std::optional<std::string> cwd = cwdNative.empty() ? std::nullopt : FromNative(cwdNative);
    const bool rooted = !path.empty() && kDriveSeparators.find(path[0]) != std::string_view::npos;
    if (cwd) return Resolve(rooted ? DriveText(DriveLetter(*cwd)) + path : JoinDrivePath(*cwd, path));
    if (rooted) return Resolve("C:" + path);
    // A current directory no drive path can name: leave the rest to the system.
    const std::vector<std::string> raw = SplitComponents(path, kDriveSeparators);
    r.native = raw.empty() ? "." : JoinNative(raw[0], {raw.begin() + 1, raw.end()});
    return r;
  }
  if (!substitutes_) {
    if (!DriveLetterExists(dp.letter)) ThrowCode(code::NotReady, std::string("Drive ") + dp.letter + ": is not ready");
    r.native = JoinNative(DriveRoot(dp.letter), dp.parts);
    return r;
  }
  for (const Volume& v : substitutes_->Snapshot()) {
    if (v.letter != dp.letter) continue;
    if (!v.ready || v.mountPoint.empty()) break;
    r.native = JoinNative(v.mountPoint, dp.parts);
    r.readOnly = v.readOnly;
    return r;
  }
  ThrowCode(code::NotReady, std::string("Drive ") + dp.letter + ": is not ready");
}

std::optional<std::string> DriveMapping::FromNative(const std::string& nativePath) const {
  if (nativePath.find('\0') != std::string::npos) return std::nullopt;
  const std::vector<std::string> parts = NativeParts(nativePath);
  if (parts.empty()) return std::nullopt;
  char letter = Upper(parts[0][0]);
  size_t depth = 1;
  if (substitutes_) {
    // The deepest substitute directory that holds the path.
    letter = 0;
    depth = 0;
    for (const Volume& v : substitutes_->Snapshot()) {
      if (!v.ready || v.mountPoint.empty()) continue;
      const std::vector<std::string> mp = NativeParts(v.mountPoint);
      if (mp.empty() || mp.size() > parts.size() || mp.size() <= depth) continue;
      bool inside = true;
      for (size_t i = 0; i < mp.size() && inside; ++i) inside = SameNativeName(mp[i], parts[i]);
      if (!inside) continue;
      letter = v.letter;
      depth = mp.size();
    }
    if (letter == 0) return std::nullopt;
  }
  std::string out = DriveRoot(letter);
  for (size_t i = depth; i < parts.size(); ++i) {
    if (!NameExpressible(parts[i])) return std::nullopt;
    out = JoinDrivePath(out, parts[i]);
  }
  return out;
}

}  // namespace zarp::platform
