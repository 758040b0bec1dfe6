// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/CopyLoop.h"

#include <algorithm>
#include <memory>

#include "job/Messages.h"
#include "platform/IoError.h"
#include "platform/Platform.h"

namespace zarp {

namespace {

void ShowProgress(const JobState& s, StepView& v, int diskPercent) {
  v.SetDiskPercent(diskPercent);
  // A DOS header gives no size to measure the whole file by, and pieces that
  // hold more than the header says must not push the bar past its end.
  if (s.SourceSize != 0) v.SetFilePercent(std::min(Percent(s.BytesDone, s.SourceSize), 100));
}

}  // namespace

bool CopyPiece(JobState& s, StepView& v, int32_t size, FileHandle& piece, const CopyTexts& texts, bool writeOut) {
  if (size == 0) {
    // Complete as soon as it is opened.
    ShowProgress(s, v, 100);
    v.ProcessPendingMessages();
    return true;
  }
  std::uint8_t* const buffer = s.CopyBuffer.data();
  // A block moved inside the system is copied once instead of twice. The
  // buffer is given back only when the piece is copied whole: bytes a failed
  // block left in it go with the piece, never into a later block.
  std::unique_ptr<platform::KernelBuffer> held = std::move(s.KernelCopyBuffer);
  if (!held) held = platform::CurrentPlatform().MakeKernelBuffer(ChunkSize);
  int32_t left = size;
  int32_t done = 0;  // D: starts at 0 with every click
  while (left > 0) {
    const int32_t block = std::min(left, ChunkSize);
    int32_t got = 0;
    try {
      if (held) {
        got = s.SourceFile->ReadInto(*held, block);
        // Where the system will not, CopyBuffer carries the rest of the piece.
        if (got == platform::File::Refused) held.reset();
      }
      if (!held) got = s.SourceFile->Read(buffer, block);
    } catch (const platform::IoError& e) {
      GiveUp(s, piece, v, texts.readFailure(s, e.Code()));
      return false;
    }
    if (got != block) {
      // The length promised more: the file changed under the job, and what it
      // writes would lack bytes it claims to hold.
      GiveUp(s, piece, v, texts.readFailure(s, ShortTransfer));
      return false;
    }
    int32_t written = 0;
    try {
      if (held) {
        written = s.TargetFile->WriteFrom(*held, got);
        if (written == platform::File::Refused) {
          // The block is read already: it comes out of the system's buffer
          // and is written as any other. Whatever does not come out is
          // missing from the piece, and the write has failed.
          const int32_t out = held->TakeOut(buffer, got);
          held.reset();
          written = out == got ? s.TargetFile->Write(buffer, got) : 0;
        }
      } else {
        written = s.TargetFile->Write(buffer, got);
      }
      if (writeOut && written == got) s.TargetFile->FlushData();
    } catch (const platform::IoError& e) {
      GiveUp(s, piece, v, texts.writeFailure(s, e.Code()));
      return false;
    }
    if (written != got) {
      // A short write without an error is a write failure like any other.
      GiveUp(s, piece, v, texts.writeFailure(s, ShortTransfer));
      return false;
    }
    done += block;
    s.BytesDone += block;
    left -= block;
    ShowProgress(s, v, Percent(done, size));
    v.ProcessPendingMessages();
  }
  s.KernelCopyBuffer = std::move(held);
  return true;
}

}  // namespace zarp
