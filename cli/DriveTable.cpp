// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/DriveTable.h"

#include <algorithm>
#include <cstddef>

#include "cli/Printable.h"
#include "cli/Texts.h"
#include "platform/DrivePath.h"

namespace zarp::cli {

std::string DriveTable(const std::vector<platform::DriveInfo>& drives) {
  std::vector<std::vector<std::string>> rows = {{kDriveColumn, kMountPointColumn, kKindColumn, kReadyColumn}};
  for (const platform::DriveInfo& d : drives) {
    // Named as the drive box names it; a volume's name and mount point are
    // whatever whoever made the volume chose.
    rows.push_back({Printable(platform::DriveCaption(d.letter, d.name)),
                    d.nativeRoot.empty() ? kNoMountPoint : Printable(d.nativeRoot), KindName(d.kind),
                    d.ready ? kReadyYes : kReadyNo});
  }
  std::vector<std::size_t> width(rows[0].size(), 0);
  for (const auto& r : rows) {
    for (std::size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
  }
  std::string table;
  for (const auto& r : rows) {
    for (std::size_t i = 0; i < r.size(); ++i) {
      table += r[i];
      if (i + 1 < r.size()) table += std::string(width[i] - r[i].size() + 2, ' ');
    }
    table += '\n';
  }
  return table;
}

}  // namespace zarp::cli
