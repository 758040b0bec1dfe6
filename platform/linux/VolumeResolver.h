// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drive paths on this machine's directories: each letter stands for the mount
// point of its volume, and a volume mounted inside another is reached only
// through its own letter.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/CurrentDirectories.h"
#include "platform/VolumeTable.h"

namespace zarp::platform {

class VolumeResolver {
 public:
  // Both must outlive the resolver; the table is read afresh on each call.
  VolumeResolver(VolumeTable& volumes, const CurrentDirectories& current);

  struct Resolved {
    std::string native;
    bool readOnly = false;
    // The lettered volume the path lies on.
    Volume volume;
    // Names in the directory that are the roots of other lettered volumes.
    std::set<std::string> mountedNames;
  };
  // The native place of a drive path; a path without a letter is taken from
  // the current directories. Throws IoError: NotReady for a drive
  // without a ready volume, PathNotFound for a path into another drive's
  // volume, 123 for a name holding a NUL.
  Resolved Resolve(const std::string& path);

  // The drive path of an absolute native path, through the deepest lettered
  // volume that holds it; nothing for a relative one, outside every volume
  // or for a name a drive path cannot express.
  std::optional<std::string> FromNative(const std::string& nativePath);

 private:
  // The components of a mount point, "." and ".." resolved; kept per mount
  // point, since every path resolved looks at every volume's.
  const std::vector<std::string>& MountParts(const std::string& mountPoint);

  VolumeTable& volumes_;
  const CurrentDirectories& current_;
  std::mutex partsMutex_;
  std::map<std::string, std::vector<std::string>> mountParts_;
};

}  // namespace zarp::platform
