// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The drive letters of this machine as the system lists them: each letter's
// root is its own mount point, its kind and readiness come from the drive
// itself.
#pragma once

#include <string>
#include <vector>

#include "platform/VolumeTable.h"

namespace zarp::platform {

class LogicalDrives : public VolumeTable {
 public:
  // Every letter the system has, with its label and kind. A drive without a
  // medium stays listed, not ready. This looks at every drive's medium: it is
  // for the drive lists, not for each path.
  std::vector<Volume> Snapshot() override;
};

// Whether the system has a drive of this letter at all; asks no medium.
bool DriveLetterExists(char letter);

// Stops the system's own "no disk in the drive" box: a drive without a medium
// fails its call with code 21 instead, and the job logic asks for the disk.
void FailCriticalErrors();

}  // namespace zarp::platform
