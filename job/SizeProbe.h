// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The OK click's look at a file through ProbeFile: opened, its size learnt,
// closed again, each failure with its warning.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// The job counts bytes in signed 32 bits; a larger file cannot be described.
inline constexpr std::int64_t MaxFileSize = std::numeric_limits<int32_t>::max();

// Opens `path` through ProbeFile and learns its size; the caller closes it.
// On a failure the warning is shown (`letter` names the drive of the
// not-ready text), the handle is closed and the result is false.
bool ProbeSize(JobState& state, StepView& view, const std::string& path, char letter, std::int64_t& size);

// Closes ProbeFile; false after the warning for a failing close.
bool CloseProbe(JobState& state, StepView& view, const std::string& path);

}  // namespace zarp
