// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The copy of one piece, the same in the cut and the paste run.
#pragma once

#include <cstdint>
#include <string>

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// The code for a read or write that moved fewer bytes than asked without an
// error: none of the named codes, so it takes a run's "any other" text.
inline constexpr int ShortTransfer = -1;

// How a run words a failed read from SourceFile and a failed write to
// TargetFile, by the error's code; the two runs word them differently.
struct CopyTexts {
  std::string (*readFailure)(const JobState& state, int code);
  std::string (*writeFailure)(const JobState& state, int code);
};

// Copies `size` bytes from SourceFile to TargetFile in blocks of at most
// ChunkSize: inside the system where it can move them, through CopyBuffer
// where it refuses, with the same counts, failures and texts. After every block the piece's count D and
// BytesDone have advanced by the block asked for, the disk bar shows D of
// `size` and the file bar BytesDone of SourceSize, and pending messages are
// handled. A piece without payload shows a full disk bar at once.
// With `writeOut` every block is on the medium of TargetFile before its
// progress is shown, so that on a slow disk the bars move with the disk and no
// wait is longer than one block's.
// A failed or short read or write gives the job up with the run's text,
// closing `piece`, the handle of the piece; the result is then false, and
// KernelCopyBuffer is gone with what it held.
bool CopyPiece(JobState& state, StepView& view, int32_t size, FileHandle& piece, const CopyTexts& texts,
               bool writeOut = false);

}  // namespace zarp
