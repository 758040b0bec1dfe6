// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/Operands.h"

#include "platform/Platform.h"

namespace zarp::cli {

std::optional<std::string> DrivePathOfOperand(const std::string& native, bool keepName) {
  return platform::CurrentPlatform().FromNativeFollowingLinks(native, keepName);
}

}  // namespace zarp::cli
