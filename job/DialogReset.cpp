/*
 * Sets the dialog's controls back through StepView alone, touching no job state.
 */
#include "job/DialogReset.h"

namespace zarp {

void ResetDialog(StepView& view) {
  view.SetDiskPercent(0);
  view.SetFilePercent(0);
  view.SetReadyEnabled(true);
  view.SetCloseEnabled(false);
  view.RefreshFileList();
}

}  // namespace zarp
