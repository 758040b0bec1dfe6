// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// One click of the progress dialog's Ready button.
#pragma once

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// The common start of every click, then one step of the current mode. Gives
// the job's outcome as the click left it: Running while the job goes on.
// An error that escapes the step leaves the job stuck and failed with it,
// and goes on to the caller.
JobOutcome ReadyClick(JobState& state, StepView& view);

}  // namespace zarp
