// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "flow/ReadyClick.h"

#include <exception>

#include "cut/CutRun.h"
#include "job/Messages.h"
#include "paste/PasteRun.h"

namespace zarp {

namespace {

void Step(JobState& s, StepView& v) {
  v.FocusButton(DialogButton::Ready);
  v.SetDiskPercent(0);
  // D, the bytes of the piece moved so far, is the step's own and starts at 0.

  // The preparation gives the button "&Proceed"; every later click finds "&Ready".
  if (s.Phase == JobPhase::Announced) {
    v.SetReadyCaption(kReadyCaption);
    // The cut's first click only asks; the paste's reads piece 1 at once.
    if (s.CutMode) {
      AskForFirstDisk(v);
      s.Phase = JobPhase::WaitingForDisk;
      return;
    }
  }
  // Ready is disabled once the job is complete; a stray click must neither
  // make an empty piece beyond the set nor append a file that is no piece of it.
  if (s.CurrentDisk > s.PieceCount) return;

  if (s.CutMode) {
    CutStep(s, v);
  } else {
    PasteStep(s, v);
  }
}

}  // namespace

JobOutcome ReadyClick(JobState& s, StepView& v) {
  try {
    Step(s, v);
  } catch (const std::exception& e) {
    // The dialog stays as the step left it: only Cancel leads out.
    s.Phase = JobPhase::Stuck;
    RecordFailure(s, e.what());
    throw;
  } catch (...) {
    s.Phase = JobPhase::Stuck;
    RecordFailure(s, {});
    throw;
  }
  return s.Outcome;
}

}  // namespace zarp
