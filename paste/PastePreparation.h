// The paste branch of the OK click, after the checks common to both modes.
#pragma once

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

void PasteBranch(JobState& state, StepView& view);

}  // namespace zarp
