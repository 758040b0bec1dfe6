#include "paste/PastePreparation.h"

// Placeholder so the OK click links while the paste branch is being written.
namespace zarp {
void PasteBranch(JobState&, StepView& view) { view.ShowWarning("Pasting is not available yet."); }
}  // namespace zarp
