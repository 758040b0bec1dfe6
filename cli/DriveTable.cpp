// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/DriveTable.h"

#include <algorithm>
#include <cstddef>

#include "cli/Printable.h"
#include "platform/DrivePath.h"

namespace zarp::cli {

namespace {

const char* KindName(platform::DriveKind k) {
  switch (k) {
    case platform::DriveKind::Floppy:
      return "floppy";
    case platform::DriveKind::Removable:
      return "removable";
    case platform::DriveKind::Fixed:
      return "fixed";
    case platform::DriveKind::Remote:
      return "remote";
    case platform::DriveKind::CdRom:
      return "cdrom";
    case platform::DriveKind::RamDisk:
      return "ramdisk";
  }
  return "unknown";
}

}  // namespace

std::string DriveTable(const std::vector<platform::DriveInfo>& drives) {
  std::vector<std::vector<std::string>> rows = {{"Drive", "Mount point", "Kind", "Ready"}};
  for (const platform::DriveInfo& d : drives) {
    // Named as the drive box names it; a volume's name and mount point are
    // whatever whoever made the volume chose.
    rows.push_back({Printable(platform::DriveCaption(d.letter, d.name)),
                    d.nativeRoot.empty() ? "-" : Printable(d.nativeRoot), KindName(d.kind), d.ready ? "yes" : "no"});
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
