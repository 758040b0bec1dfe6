// One click of the progress dialog's Ready button.
#pragma once

#include <string>

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// The common start of every click, then one CutStep or PasteStep.
void ButtonFertigClick(JobState& state, StepView& view);

// One click's work for a cut job.
void CutStep(JobState& state, StepView& view);

// The space check before disks 2 and later; the answer is left in SpaceAnswer.
void CheckTargetSpace(JobState& state, StepView& view, const std::string& path);

}  // namespace zarp
