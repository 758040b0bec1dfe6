// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// One click's work for a paste job.
#pragma once

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// Looks for piece CurrentDisk and appends its payload to the joined file.
// The click's common start has been made, and a piece is still to come.
void PasteStep(JobState& state, StepView& view);

}  // namespace zarp
