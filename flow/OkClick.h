// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The OK click of the main window: the checks common to both modes, the cut
// or the paste branch, and the end of the job once the dialog has closed.
#pragma once

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// Runs the preparation of the current mode and, when it accepts the request,
// the modal progress dialog; returns after the dialog has closed, with the
// outcome the job ended with (also left in the job's Outcome): Refused when
// no dialog was shown. An error that escapes the job goes on to the caller,
// the job failed with it.
JobOutcome OkClick(JobState& state, StepView& view);

}  // namespace zarp
