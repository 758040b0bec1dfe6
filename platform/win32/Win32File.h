// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Plain files behind the File interface, opened with CreateFileA. Every open
// shares reading only, so the file system itself keeps the rule that other
// opens may read the file but not write it, in this process and in others.
#pragma once

#include <memory>
#include <string>

#include "platform/File.h"

namespace zarp::platform {

// Opens the native file `native` for the drive path `path`, which the handle
// keeps and every error names. Throws IoError with the system's code.
std::unique_ptr<File> OpenWin32File(const std::string& native, const std::string& path, OpenMode mode);

// The identity of the file open on a handle (a HANDLE); throws IoError naming
// `path`.
FileIdentity IdentityOfHandle(void* handle, const std::string& path);

}  // namespace zarp::platform
