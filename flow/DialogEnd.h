// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The ends of the progress dialog: its Close and Cancel buttons.
#pragma once

#include "job/JobState.h"

namespace zarp {

// The user ends the dialog with Close, which is enabled once the job is
// complete. Gives the outcome the job ends with.
JobOutcome CloseClick(JobState& state);

// The user ends the dialog with Cancel (or its close box, Escape, Ctrl-C in
// the companion), which may come while a step runs: the step finishes its
// piece and the job counts as cancelled unless it was complete or failed by
// then. Gives the job's outcome as it stands.
JobOutcome CancelClick(JobState& state);

// The dialog has closed with `result` (1 Close, 2 Cancel); the job's phase
// is Ended. Gives the outcome the job ends with, before anything the end of
// the job itself meets.
JobOutcome DialogClosed(JobState& state, int result);

}  // namespace zarp
