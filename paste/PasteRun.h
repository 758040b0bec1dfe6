// One click's work for a paste job.
#pragma once

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

void PasteStep(JobState& state, StepView& view);

}  // namespace zarp
