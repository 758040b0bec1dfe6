// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The cut run: one piece per click of the progress dialog's Ready button.
#pragma once

#include <cstdint>
#include <string>

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// The first click only asks for a disk in the target drive; nothing on disk
// is touched.
void AskForFirstDisk(StepView& view);

// Every later click: the drive probe and the space check before disks 2 and
// later, then piece CurrentDisk. The click's common start has been made, and
// a piece is still to come.
void CutStep(JobState& state, StepView& view);

// The room, in whole clusters of `clusterBytes`, that piece `n` of `baseName`
// gives back at `dir` when it is written there: the files under its final
// name and under its temporary one, which it replaces.
std::int64_t RoomFreedByPiece(const std::string& dir, const std::string& baseName, unsigned n,
                              std::uint16_t clusterBytes);

// Whatever way a cut ended, the pieces it wrote that wait for the flush of
// their volume at the end of the job are flushed and only then given their
// final names; a piece taken away or replaced meanwhile is left as it is.
// The failure to tell of, empty where there is none.
std::string SettleWaitingPieces(JobState& state);

// The space check before disks 2 and later; the answer is left in SpaceAnswer.
void CheckTargetSpace(JobState& state, StepView& view, const std::string& path);

}  // namespace zarp
