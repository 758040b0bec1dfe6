// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/Messages.h"

#include <chrono>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/RemovableMedia.h"

namespace zarp {

char DriveOf(const platform::DrivePath& path, char none) { return path.Empty() ? none : path.Letter(); }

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

void ReleaseDisk(StepView& v, const platform::DrivePath& path) {
  using Clock = std::chrono::steady_clock;
  // Well within one block's time on the slowest disk, which the windows
  // may stand still for at most.
  constexpr auto kMoment = std::chrono::milliseconds(1000);
  const Clock::time_point start = Clock::now();
  const char letter = path.Empty() ? '?' : path.Drive();
  bool told[2] = {false, false};
  platform::CurrentRemovableMedia().Release(path.DirectoryText(), [&](platform::ReleaseStep step) {
    const bool eject = step == platform::ReleaseStep::Eject;
    if (!told[eject] && Clock::now() - start >= kMoment) {
      told[eject] = true;
      v.SetStatusText(std::string("Waiting for the disk in drive ") + letter + ": to be " +
                      (eject ? "ejected" : "unmounted") + " ...");
    }
    v.ProcessPendingMessages();
  });
}

}  // namespace zarp
