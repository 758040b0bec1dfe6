// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The list of `zarp32-cli drives`.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace zarp::cli {

// One line a drive under a header line, in columns: the drive as the drive
// box names it, its mount point, kind and whether it is ready. Labels and
// mount points are shown through Printable.
std::string DriveTable(const std::vector<platform::DriveInfo>& drives);

}  // namespace zarp::cli
