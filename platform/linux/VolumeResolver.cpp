// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/VolumeResolver.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/DrivePath.h"
#include "platform/IoError.h"

namespace zarp::platform {

namespace {

constexpr int kInvalidName = 123;

std::string JoinNative(const std::string& root, const std::vector<std::string>& parts) {
  std::string out = root;
  for (const std::string& p : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

std::vector<std::string> NativeParts(const std::string& nativePath) {
  return ResolveDots(SplitComponents(nativePath, "/"));
}

}  // namespace

VolumeResolver::VolumeResolver(VolumeTable& volumes, const CurrentDirectories& current)
    : volumes_(volumes), current_(current) {}

VolumeResolver::Resolved VolumeResolver::Resolve(const std::string& path) {
  // The native call would stop at a NUL and act on another name.
  if (path.find('\0') != std::string::npos) ThrowCode(kInvalidName, "\"" + path + "\" is not a valid name");
  // Relative to the current directory, through its drive, so that ".." stops
  // at the drive's root and the drive's volume decides.
  std::optional<DrivePath> given = DrivePath::Parse(path);
  const DrivePath dp = (given ? std::move(*given) : DrivePath::FromText(current_.Absolute(path))).WithUpperLetter();
  Resolved r;
  const std::vector<Volume> volumes = volumes_.Snapshot();
  for (const Volume& v : volumes) {
    if (v.letter != dp.Letter()) continue;
    if (!v.ready || v.mountPoint.empty()) break;
    r.native = JoinNative(v.mountPoint, dp.Parts());
    r.readOnly = v.readOnly;
    r.volume = v;
    // A volume mounted inside this one is another drive: a path through its
    // mount point is written with that drive's letter and not reached from
    // here, so no figure and no write of this drive ever lands on it, and a
    // pulled disk never leaves its bare mount point to be written in its place.
    std::lock_guard lock(partsMutex_);
    // The native components, the mount point's and then the path's, looked
    // at in place: this runs for every path of every piece.
    const std::vector<std::string>& own = MountParts(v.mountPoint);
    const std::vector<std::string>& rest = dp.Parts();
    const size_t depth = own.size();
    const size_t length = depth + rest.size();
    for (const Volume& w : volumes) {
      if (w.letter == v.letter || !w.ready || w.mountPoint.empty()) continue;
      const std::vector<std::string>& inner = MountParts(w.mountPoint);
      // Only a volume mounted below this one's own mount point.
      if (inner.size() <= depth) continue;
      const size_t common = std::min(inner.size(), length);
      const auto below = inner.begin() + static_cast<std::ptrdiff_t>(depth);
      if (!std::equal(inner.begin(), below, own.begin()) ||
          !std::equal(below, inner.begin() + static_cast<std::ptrdiff_t>(common), rest.begin())) {
        continue;
      }
      if (inner.size() <= length) {
        ThrowCode(code::PathNotFound, "\"" + path + "\" lies on drive " + std::string(1, w.letter) + ":");
      }
      if (inner.size() == length + 1) r.mountedNames.insert(inner.back());
    }
    return r;
  }
  ThrowCode(code::NotReady, std::string("Drive ") + dp.Letter() + ": is not ready");
}

const std::vector<std::string>& VolumeResolver::MountParts(const std::string& mountPoint) {
  auto it = mountParts_.find(mountPoint);
  if (it == mountParts_.end()) it = mountParts_.emplace(mountPoint, NativeParts(mountPoint)).first;
  return it->second;
}

std::optional<std::string> VolumeResolver::FromNative(const std::string& nativePath) {
  if (nativePath.empty() || nativePath[0] != '/') return std::nullopt;
  const std::vector<std::string> parts = NativeParts(nativePath);
  const Volume* best = nullptr;
  size_t bestDepth = 0;
  const std::vector<Volume> vols = volumes_.Snapshot();
  std::lock_guard lock(partsMutex_);
  for (const Volume& v : vols) {
    if (!v.ready || v.mountPoint.empty()) continue;
    const std::vector<std::string>& mp = MountParts(v.mountPoint);
    if (mp.size() > parts.size() || !std::equal(mp.begin(), mp.end(), parts.begin())) continue;
    if (!best || mp.size() > bestDepth) {
      best = &v;
      bestDepth = mp.size();
    }
  }
  if (!best) return std::nullopt;
  DrivePath out(best->letter);
  for (size_t i = bestDepth; i < parts.size(); ++i) {
    if (!NameExpressible(parts[i])) return std::nullopt;
    out = out.Child(parts[i]);
  }
  return out.Text();
}

}  // namespace zarp::platform
