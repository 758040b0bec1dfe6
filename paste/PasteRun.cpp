#include "paste/PasteRun.h"

// Placeholder so the Ready click links while the paste run is being written.
namespace zarp {
void PasteStep(JobState&, StepView& view) { view.CancelDialog(); }
}  // namespace zarp
