// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "flow/DialogEnd.h"

#include "job/StepView.h"

namespace zarp {

JobOutcome CloseClick(JobState& s) {
  // Close is no way out of a job that is not complete: it counts as a cancel.
  if (s.Phase != JobPhase::Complete) RecordCancel(s);
  return s.Outcome;
}

JobOutcome CancelClick(JobState& s) {
  RecordCancel(s);
  return s.Outcome;
}

JobOutcome DialogClosed(JobState& s, int result) {
  // A view may have told of the button already; told twice, it counts once.
  const JobOutcome outcome = result == kDialogClosed ? CloseClick(s) : CancelClick(s);
  s.Phase = JobPhase::Ended;
  return outcome;
}

}  // namespace zarp
