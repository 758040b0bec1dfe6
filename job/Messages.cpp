// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/Messages.h"

#include "platform/DrivePath.h"
#include "platform/IoError.h"

namespace zarp {

char DriveOf(const std::string& path, char none) {
  const char letter = platform::DriveLetter(path);
  return letter != 0 ? letter : none;
}

std::string InsertDisk(char letter) { return std::string("Please insert a disk in drive ") + letter + ": ."; }

std::string RemovedDisk(char letter) { return std::string("You have removed the disk of drive ") + letter + ": ."; }

std::string CouldNotOpen(const std::string& name) { return "The file \"" + name + "\" could not be opened."; }

std::string CouldNotCreate(const std::string& name) { return "The file \"" + name + "\" could not be created."; }

std::string OpenFailure(int code, char letter, const std::string& name) {
  return code == platform::code::NotReady ? InsertDisk(letter) : CouldNotOpen(name);
}

void GiveUp(FileHandle& piece, StepView& view, const std::string& message) {
  CloseQuietly(piece);
  view.ShowError(message);
  view.CancelDialog();
}

}  // namespace zarp
