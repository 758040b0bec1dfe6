// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/win32/FileLook.h"

namespace zarp::platform {

// Asks the system about a path by its attributes or through a handle that can neither read nor
// write data. FileId builds on OpenToLook, whose handle closes itself on return.
bool IsDirectoryAt(const std::string& native) {
  const DWORD a = GetFileAttributesA(native.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

Handle OpenToLook(const std::string& native) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened.
  return Handle(CreateFileA(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<std::tuple<DWORD, DWORD, DWORD>> FileId(const std::string& native) {
  const Handle h = OpenToLook(native);
  if (!h) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h.Get(), &info)) return std::nullopt;
  // An index is unique only within its volume, hence the serial number.
  return std::make_tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
}

}  // namespace zarp::platform
