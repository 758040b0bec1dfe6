// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/VolumeSpace.h"

#include <cstdint>
#include <limits>

#include "platform/DrivePath.h"

namespace zarp::platform {

SpaceInfo SpaceFrom(const RawSpace& raw) {
  constexpr std::uint64_t kTop = std::numeric_limits<std::uint64_t>::max();
  SpaceInfo s;
  s.clusterBytes = raw.clusterBytes;
  s.freeBytes =
      raw.clusterBytes != 0 && raw.freeClusters > kTop / raw.clusterBytes ? kTop : raw.freeClusters * raw.clusterBytes;
  // Past 2 GB the cluster count may stop short of a large volume's; the bytes
  // figure has no such limit and heeds the user's quota.
  if (s.freeBytes >= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) && raw.availableBytes) {
    s.freeBytes = *raw.availableBytes;
  }
  return s;
}

std::optional<SpaceInfo> QuerySpaceOf(const std::string& absolutePath, const PlaceFinder& place,
                                      FileSystemFigures& figures) {
  // The nearest directory of the path that exists: the place a file written
  // there would take its room from, whichever file system is mounted there.
  std::optional<SpacePlace> found;
  bool unknown = false;
  const auto isDirectory = [&](const DrivePath& at) {
    std::optional<SpacePlace> p = place(at.Text());
    // A place that cannot be looked up ends the walk: no figure is better
    // than the figure of a directory further up.
    if (!p) return unknown = true;
    if (!figures.IsDirectory(p->native)) return false;
    found = std::move(p);
    return true;
  };
  if (!NearestExisting(DrivePath::FromText(absolutePath), isDirectory) || unknown) return std::nullopt;
  const std::optional<Volume>& v = found->volume;
  // The substitutes of a test stand for the volume's own file system only;
  // without them there is nothing to ask the mount point.
  const bool own = v && (v->freeBytes || v->clusterBytes) && figures.SameFileSystem(v->mountPoint, found->native);
  SpaceInfo s;
  if (!own || !v->freeBytes || !v->clusterBytes) {
    const std::optional<RawSpace> measured = figures.Measure(found->native);
    if (!measured) return std::nullopt;
    s = SpaceFrom(*measured);
  }
  if (own && v->freeBytes) s.freeBytes = *v->freeBytes;
  if (own && v->clusterBytes) s.clusterBytes = *v->clusterBytes;
  return s;
}

}  // namespace zarp::platform
