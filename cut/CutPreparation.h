// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The cut branch of the OK click, after the checks common to both modes.
#pragma once

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// Looks at the source again, fills the job state, prepares the dialog and
// opens the source for the whole job. True when the dialog is to be shown;
// false after a refusal, whose warning has been shown, with no file open.
bool CutBranch(JobState& state, StepView& view);

}  // namespace zarp
