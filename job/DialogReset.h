// Puts the progress dialog back for the next job; shared by the cut and the
// paste branch of the OK click.
#pragma once

#include "job/StepView.h"

namespace zarp {

// Both bars and labels to 0, Ready enabled, Close disabled, then the file
// list read again, since the job may have written into the listed directory.
void ResetDialog(StepView& view);

}  // namespace zarp
