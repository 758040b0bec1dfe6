// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drives whose disk the user takes out and replaces while a job runs.
#pragma once

#include <optional>
#include <string>

#include "platform/DrivePath.h"
#include "platform/Platform.h"

namespace zarp {

// The kind of the drive with this letter (either case); nothing when no
// drive has it.
std::optional<platform::DriveKind> DriveKindOf(char letter);

// Whether the medium of a drive can be taken out and another put in: floppy
// drives, removable drives (sticks, memory cards, the media a desktop mounts)
// and optical drives. A fixed disk, a RAM disk and a network share stay
// where they are.
bool RemovableDrive(char letter);

// The removable drive both paths lie on, upper case; 0 when they lie on
// different drives or the drive is not removable.
char SharedRemovableDrive(const platform::DrivePath& a, const platform::DrivePath& b);

}  // namespace zarp
