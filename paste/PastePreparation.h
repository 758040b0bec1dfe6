// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The paste branch of the OK click, after the checks common to both modes.
#pragma once

#include <string>

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// Reads the starting file's header into the job state, prepares the dialog
// and creates the joined file. True when the dialog is to be shown; false
// after a refusal, whose warning has been shown, with no file open and the
// file-progress group enabled.
bool PasteBranch(JobState& state, StepView& view);

// Once the dialog has closed: closes the joined file and enables the
// file-progress group again, whatever the header flavour. Gives the error to
// show after the dialog's reset, or an empty text when the close succeeded.
std::string CloseJoinedFile(JobState& state, StepView& view);

// A joined file that is not complete gets its final name, holding what was
// appended, unless the session is ending; closed first. False when the
// rename failed.
bool KeepWhatWasJoined(JobState& state) noexcept;

}  // namespace zarp
