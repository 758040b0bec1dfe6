// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/SizeProbe.h"

#include "job/Messages.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"

namespace zarp {

// Opens a file into the job's ProbeFile and reads its size; a second call closes it. After a true
// result the handle stays open, so CloseProbe must follow. A false one leaves `size` as it was.
bool ProbeSize(JobState& s, StepView& v, const std::string& path, char letter, std::int64_t& size) {
  try {
    s.ProbeFile = platform::CurrentPlatform().Open(path, platform::OpenMode::Read);
  } catch (const platform::IoError& e) {
    v.ShowWarning(OpenFailure(e.Code(), letter, platform::NameOf(path)));
    return false;
  }
  try {
    size = s.ProbeFile->Size();
  } catch (const platform::IoError&) {
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(CouldNotOpen(platform::NameOf(path)));
    return false;
  }
  return true;
}

// Here a failing close is reported, whereas ProbeSize closes quietly because its own warning
// already follows.
bool CloseProbe(JobState& s, StepView& v, const std::string& path) {
  try {
    Close(s.ProbeFile);
    return true;
  } catch (const platform::IoError&) {
    v.ShowWarning(CouldNotOpen(platform::NameOf(path)));
    return false;
  }
}

}  // namespace zarp
