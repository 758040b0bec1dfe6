// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/Operands.h"

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"

namespace zarp::cli {

std::optional<std::string> DrivePathOfOperand(const std::string& native, bool keepName) {
  return platform::CurrentPlatform().FromNativeFollowingLinks(native, keepName);
}

bool LetteredOperand(const std::string& operand) { return platform::DriveLetter(operand) != 0; }

std::string LetteredDrivePath(const std::string& operand) {
  return platform::DrivePath::FromText(operand).WithUpperLetter().Text();
}

bool DriveExists(char letter) {
  const char upper = platform::FoldCase(letter);
  for (const platform::DriveInfo& d : platform::CurrentPlatform().Drives()) {
    if (d.letter == upper) return true;
  }
  return false;
}

bool OperandExists(const std::string& operand) {
  platform::Platform& p = platform::CurrentPlatform();
  if (!LetteredOperand(operand)) return p.NativeExists(operand);
  try {
    return p.NativeExists(p.ToNative(LetteredDrivePath(operand)));
  } catch (const platform::IoError&) {
    return false;
  }
}

}  // namespace zarp::cli
