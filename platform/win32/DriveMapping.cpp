// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/win32/DriveMapping.h"

#include <cctype>
#include <vector>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/win32/LogicalDrives.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

namespace {

// Maps drive paths to native paths and back, either straight onto the machine's letters or through
// a table in which each letter stands for a directory. Resolve makes the path absolute against the
// current directories, then joins its components to the drive's root or to the substitute's mount
// point; FromNative splits a native path and finds the letter that holds it. Both compare whole
// components through SameNativeName, so "C:\TEMP" is not taken to lie inside "C:\T". The table is
// read as a fresh snapshot in each call, and no result is kept between calls.
constexpr int kInvalidName = ERROR_INVALID_NAME;

// A root that already ends in a separator gets no second one: "C:\" with A and B gives "C:\A\B",
// and so does "C:" with the same parts.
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
  // A network path such as "\\server\share" fails the letter test here and yields no components.
  // The cast matters because isalpha is undefined for negative char values.
  if (full.size() < 3 || !std::isalpha(static_cast<unsigned char>(full[0])) || full[1] != ':' ||
      (full[2] != '\\' && full[2] != '/')) {
    return {};
  }
  return ResolveDots(SplitComponents(full, kDriveSeparators));
}

std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  // The first call only counts. The length is passed without the NUL, so n has no terminator in it
  // either.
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
    // On success n is the length without the NUL; when the buffer is too small it is the size
    // needed with the NUL. So only n below the size means the text is complete, otherwise the
    // buffer grows to n and the call is repeated.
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
    // Another thread may change to a longer directory between two calls, hence a loop and not a
    // single retry.
    out.resize(n);
  }
}

DriveMapping::Resolved DriveMapping::Resolve(const std::string& path) const {
  // The system would stop at a NUL and act on another name.
  if (path.find('\0') != std::string::npos) ThrowCode(kInvalidName, "\"" + path + "\" is not a valid name");
  // The upper-case letter is needed below: DriveLetterExists accepts only 'A' to 'Z'.
  const DrivePath dp = DrivePath::FromText(current_.Absolute(path)).WithUpperLetter();
  const char letter = dp.Letter();
  Resolved r;
  if (!substitutes_) {
    // Only the letter is checked, not the medium, so a drive without a disk passes here and fails
    // at the call that uses the path.
    if (!DriveLetterExists(letter)) ThrowCode(code::NotReady, std::string("Drive ") + letter + ": is not ready");
    r.native = JoinNative(DriveRoot(letter), dp.Parts());
    return r;
  }
  const std::optional<Volume> v = Substitute(letter);
  if (!v || !v->ready || v->mountPoint.empty()) {
    ThrowCode(code::NotReady, std::string("Drive ") + letter + ": is not ready");
  }
  // A substitute inside this one's directory is another drive, as a volume
  // mounted in a folder is: a path through it is that drive's, and no figure
  // and no write of this drive may land there.
  const std::vector<std::string> own = SplitComponents(v->mountPoint, kDriveSeparators);
  // The full component list the path would reach. With E: on C:\T and F: on C:\T\SUB, E:\SUB\X
  // reaches C:, T, SUB, X; F:'s three components match its start, so the path is refused as lying
  // on F:.
  std::vector<std::string> reach = own;
  reach.insert(reach.end(), dp.Parts().begin(), dp.Parts().end());
  for (const Volume& w : substitutes_->Snapshot()) {
    if (w.letter == v->letter || !w.ready || w.mountPoint.empty()) continue;
    const std::vector<std::string> inner = SplitComponents(w.mountPoint, kDriveSeparators);
    if (inner.size() <= own.size() || inner.size() > reach.size()) continue;
    bool below = true;
    for (size_t i = 0; i < inner.size() && below; ++i) below = SameNativeName(inner[i], reach[i]);
    if (below) ThrowCode(code::PathNotFound, "\"" + path + "\" lies on drive " + std::string(1, w.letter) + ":");
  }
  r.native = JoinNative(v->mountPoint, dp.Parts());
  r.readOnly = v->readOnly;
  return r;
}

std::optional<Volume> DriveMapping::Substitute(char letter) const {
  if (!substitutes_) return std::nullopt;
  letter = FoldCase(letter);
  for (const Volume& v : substitutes_->Snapshot()) {
    if (v.letter == letter) return v;
  }
  return std::nullopt;
}

std::optional<std::string> DriveMapping::FromNative(const std::string& nativePath) const {
  // The system call behind NativeParts reads up to the first NUL and would answer for a shorter
  // name.
  if (nativePath.find('\0') != std::string::npos) return std::nullopt;
  const std::vector<std::string> parts = NativeParts(nativePath);
  if (parts.empty()) return std::nullopt;
  char letter = FoldCase(parts[0][0]);
  // Component 0 is the drive itself, already held by the letter, so the names start at 1.
  size_t depth = 1;
  if (substitutes_) {
    // The deepest substitute directory that holds the path.
    letter = 0;
    depth = 0;
    for (const Volume& v : substitutes_->Snapshot()) {
      if (!v.ready || v.mountPoint.empty()) continue;
      const std::vector<std::string> mp = NativeParts(v.mountPoint);
      // Strictly deeper than the best so far, so of two volumes on the same directory the first
      // listed wins.
      if (mp.empty() || mp.size() > parts.size() || mp.size() <= depth) continue;
      bool inside = true;
      for (size_t i = 0; i < mp.size() && inside; ++i) inside = SameNativeName(mp[i], parts[i]);
      if (!inside) continue;
      letter = v.letter;
      depth = mp.size();
    }
    if (letter == 0) return std::nullopt;
  }
  DrivePath out(letter);
  for (size_t i = depth; i < parts.size(); ++i) {
    // One such name gives up the whole path, since leaving it out would name another place.
    if (!NameExpressible(parts[i])) return std::nullopt;
    out = out.Child(parts[i]);
  }
  return out.Text();
}

}  // namespace zarp::platform
