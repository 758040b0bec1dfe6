// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The drive letters and the volumes behind them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace zarp::platform {

struct Volume {
  char letter = 'C';
  std::string mountPoint;  // native directory; empty for a letter with no volume
  std::string label;
  DriveKind kind = DriveKind::Fixed;
  bool ready = true;
  bool readOnly = false;
  // Substitutes for the figures statvfs would give (tests).
  std::optional<std::uint64_t> freeBytes;
  std::optional<std::uint64_t> clusterBytes;
};

class VolumeTable {
 public:
  virtual ~VolumeTable() = default;
  // Every letter in use, sorted by letter; read afresh on each call.
  virtual std::vector<Volume> Snapshot() = 0;
  // From Hold(true) to Hold(false) (they nest) the table is looked at once,
  // at the first snapshot, and that reading serves every snapshot after it.
  virtual void Hold(bool on) { (void)on; }
  // Whether Hold keeps the table as it was first read; a table read afresh
  // whatever is held, as one given by hand, does not.
  virtual bool Holds() const { return false; }
};

// A table given by hand: tests map letters to temporary directories and make
// letters not ready, write-protected, small or oddly clustered.
class StaticVolumeTable : public VolumeTable {
 public:
  void Set(const Volume& v);
  void Remove(char letter);
  Volume& At(char letter);  // the letter must be set
  std::vector<Volume> Snapshot() override;

 private:
  std::map<char, Volume> volumes_;
};

// How the drive lists name the volumes of a table: by label; a volume
// without one by the last folder of its mount point, split at `separators`
// (`rootName` for a mount point that has none), where `byFolder` is set.
struct VolumeNaming {
  bool byFolder = true;
  std::string_view separators = "/";
  std::string rootName = "/";
};

// The drives of a table's volumes, in its order, named as `naming` says. A
// letter without a ready volume has neither a root nor a name.
std::vector<DriveInfo> DrivesOf(const std::vector<Volume>& volumes, const VolumeNaming& naming);

// This machine's native platform with the letters of `volumes` in place of
// its own drives, each standing for its volume's directory (tests, the
// bench). The table must outlive the platform.
std::unique_ptr<Platform> MakeNativePlatform(VolumeTable& volumes);

}  // namespace zarp::platform
