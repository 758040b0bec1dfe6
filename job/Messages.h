// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Texts and steps that the cut and the paste word the same way.
#pragma once

#include <string>

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// The drive letter a path begins with, in the case the path writes it. Every
// path a job holds begins with its letter, unless it is empty; `none` stands
// for the missing letter in the caller's messages.
char DriveOf(const platform::DrivePath& path, char none);

// "Please insert a disk in drive X: ."
std::string InsertDisk(char letter);
// "You have removed the disk of drive X: ."
std::string RemovedDisk(char letter);
std::string CouldNotOpen(const std::string& name);
std::string CouldNotCreate(const std::string& name);
// The warning for a failed open of the file `name` on drive `letter`.
std::string OpenFailure(int code, char letter, const std::string& name);

// A read or write failure ends the job: `piece` is closed so that it does not
// outlive the job, then the error is shown and the dialog cancelled.
void GiveUp(FileHandle& piece, StepView& view, const std::string& message);

// Unmounts and ejects the disk at `path` where the desktop allows it (see
// RemovableMedia::Release). The dialog keeps being redrawn while the disk
// service works, and once that takes longer than a moment its status says
// what it waits for; the caller sets the status it wants afterwards.
void ReleaseDisk(StepView& view, const platform::DrivePath& path);

}  // namespace zarp
