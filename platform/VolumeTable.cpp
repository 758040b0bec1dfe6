// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/VolumeTable.h"

#include <stdexcept>

#include "platform/DrivePath.h"

namespace zarp::platform {

// Volumes sit in a map keyed by folded letter, so Set replaces the letter's earlier volume and
// Snapshot copies them out in letter order, as DrivesOf takes them.
void StaticVolumeTable::Set(const Volume& v) {
  Volume copy = v;
  copy.letter = FoldCase(v.letter);
  volumes_[copy.letter] = copy;
}

void StaticVolumeTable::Remove(char letter) { volumes_.erase(FoldCase(letter)); }

// Edits through the reference show in the next Snapshot; it dangles once Remove takes the letter.
Volume& StaticVolumeTable::At(char letter) {
  auto it = volumes_.find(FoldCase(letter));
  if (it == volumes_.end()) throw std::out_of_range("no volume for this letter");
  return it->second;
}

std::vector<Volume> StaticVolumeTable::Snapshot() {
  std::vector<Volume> out;
  for (const auto& [letter, v] : volumes_) out.push_back(v);
  return out;
}

std::vector<DriveInfo> DrivesOf(const std::vector<Volume>& volumes, const VolumeNaming& naming) {
  std::vector<DriveInfo> out;
  for (const Volume& v : volumes) {
    const bool mounted = v.ready && !v.mountPoint.empty();
    std::string name;
    if (mounted && !v.label.empty()) {
      name = v.label;
    } else if (mounted && naming.byFolder) {
      // With "/" as separator, "/media/STICK" is named "STICK".
      const std::vector<std::string> parts = SplitComponents(v.mountPoint, naming.separators);
      name = parts.empty() ? naming.rootName : parts.back();
    }
    // An unready letter keeps its label but loses its root; ready here also needs a mount point.
    out.push_back({v.letter, v.ready ? v.mountPoint : std::string(), v.label, name, v.kind, mounted, v.readOnly});
  }
  return out;
}

}  // namespace zarp::platform
