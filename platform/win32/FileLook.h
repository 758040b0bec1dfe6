// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Looks at a file or directory without standing in anybody's way.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "platform/win32/Handle.h"

namespace zarp::platform {

// Whether a directory is at the native path.
bool IsDirectoryAt(const std::string& native);

// A handle that only looks: no access, every sharing, so that it never stands
// in the way of an open of the job's; empty (false) when the open failed.
Handle OpenToLook(const std::string& native);

// A file's identity on this machine: its volume's serial number and its index.
std::optional<std::tuple<DWORD, DWORD, DWORD>> FileId(const std::string& native);

}  // namespace zarp::platform
