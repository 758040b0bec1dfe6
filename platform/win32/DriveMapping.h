// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drive paths and native paths. On this system they are the same thing: a
// drive path names the file the system opens, once its "." and ".." are
// resolved. A table of substitutes instead lets each letter stand for a
// directory, as the tests' drives do.
#pragma once

#include <optional>
#include <string>

#include "platform/CurrentDirectories.h"
#include "platform/VolumeTable.h"

namespace zarp::platform {

class DriveMapping {
 public:
  // This machine's drives. A path without a letter is taken from `current`,
  // which must outlive the mapping.
  explicit DriveMapping(const CurrentDirectories& current) : current_(current) {}
  // Each letter of the table stands for its volume's directory; the table
  // must outlive the mapping and is read afresh on each call.
  DriveMapping(const CurrentDirectories& current, VolumeTable& substitutes)
      : current_(current), substitutes_(&substitutes) {}

  struct Resolved {
    std::string native;
    bool readOnly = false;  // only a substitute says so; a real disk answers for itself
  };
  // The native place of a drive path; a path without a letter is taken from
  // the current directories. Throws IoError: NotReady for a letter without a
  // drive (or a substitute without a ready volume), 123 for a name holding a
  // NUL.
  Resolved Resolve(const std::string& path) const;

  // The drive path of an absolute native path; nothing for a path on no
  // drive letter (a network share) or one a drive path cannot express.
  std::optional<std::string> FromNative(const std::string& nativePath) const;

  // The volume of the table that a letter stands for; nothing for a letter
  // without one, and always nothing without a table.
  std::optional<Volume> Substitute(char letter) const;

  bool Substituted() const { return substitutes_ != nullptr; }

 private:
  const CurrentDirectories& current_;
  VolumeTable* substitutes_ = nullptr;
};

// The absolute form of a native path as the system makes it, "." and ".."
// resolved; a relative one is taken from the process's own working
// directory. Empty on failure.
std::string FullNativePath(const std::string& nativePath);

// Whether two native names are the same to the file system: case is ignored.
bool SameNativeName(const std::string& a, const std::string& b);

// The process's current directory as a native path; empty on failure.
std::string CurrentNativeDirectory();

}  // namespace zarp::platform
