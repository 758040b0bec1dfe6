// The OK click of the main window: the checks common to both modes, then the
// cut branch (here) or the paste branch.
#pragma once

#include "job/DialogReset.h"
#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// Runs the preparation of the current mode and, when it accepts the request,
// the modal progress dialog; returns after the dialog has closed.
void ButtonOKClick(JobState& state, StepView& view);

}  // namespace zarp
