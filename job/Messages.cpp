// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/Messages.h"

#include <cctype>
#include <chrono>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/RemovableMedia.h"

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

void GiveUp(JobState& state, FileHandle& piece, StepView& view, const std::string& message) {
  CloseQuietly(piece);
  state.Phase = JobPhase::Stuck;
  RecordFailure(state, message);
  view.ShowError(message);
  view.CancelDialog();
}

void ReleaseDisk(StepView& v, const std::string& path) {
  using Clock = std::chrono::steady_clock;
  // Well within one block's time on the slowest disk, which the windows
  // may stand still for at most.
  constexpr auto kMoment = std::chrono::milliseconds(1000);
  const Clock::time_point start = Clock::now();
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(DriveOf(path, '?'))));
  bool told[2] = {false, false};
  platform::CurrentRemovableMedia().Release(path, [&](platform::ReleaseStep step) {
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
