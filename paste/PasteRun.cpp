// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "paste/PasteRun.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "disk/RemovableDrive.h"
#include "job/CopyLoop.h"
#include "job/Messages.h"
#include "job/PieceSet.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"
#include "platform/RemovableMedia.h"

namespace zarp {

namespace {

using platform::IoError;
namespace code = platform::code;

std::string ReadFailure(const JobState& s, int c) {
  const char sd = DriveOf(s.SourcePath, ' ');
  switch (c) {
    case code::NotReady:
      return RemovedDisk(sd);
    case code::Crc:
      return kCrcError;
    case code::SectorNotFound:
      return PasteSectorNotFound(sd);
    case code::ReadFault:
      return kSourceDataError;
    default:
      return kPasteReadError;
  }
}

std::string WriteFailure(const JobState& s, int c) {
  if (c == code::NotReady) return RemovedDisk(DriveOf(s.TargetDir, ' '));
  return kTargetWriteError;
}

constexpr CopyTexts kTexts = {ReadFailure, WriteFailure};

// The joined file is complete: put it on the medium, check it against the
// size the Windows header gives, and give it its final name, whose entry goes
// on the medium too. A size that differs is warned of and left in `warning`.
// False when the job was given up.
bool FinishJoinedFile(JobState& s, StepView& v, std::string& warning) {
  std::int64_t length = 0;
  try {
    s.TargetFile->Flush();
    length = s.TargetFile->Size();
    // Renamed open: the file stays the job's until its dialog has closed.
    platform::Platform& p = platform::CurrentPlatform();
    p.Rename(s.TemporaryPath, s.TargetDir.TextWith(s.StoredName));
    s.TemporaryPath.clear();
    p.SyncDirectory(s.TargetDir.DirectoryText());
  } catch (const IoError& e) {
    GiveUp(s, s.SourceFile, v, WriteFailure(s, e.Code()));
    return false;
  }
  // A DOS header gives no size to compare with.
  if (s.SourceSize != 0 && length != s.SourceSize) {
    warning = JoinedSizeWrong(s.StoredName, s.SourceSize, length);
    v.ShowWarning(warning);
  }
  return true;
}

// The disk of the pieces is unmounted and ejected where the desktop allows
// it when the next piece is not on it, so the user can simply pull it; a
// disk that holds the whole set stays in.
void ReleaseDiskWithoutNextPiece(const JobState& s, StepView& v) {
  platform::Platform& p = platform::CurrentPlatform();
  // Looked for as the next click will.
  if (p.FileSearch(PiecePath(s.SourcePath, s.BaseName, s.CurrentDisk), {}, PieceOpenMode(s.CurrentDisk)).empty()) {
    ReleaseDisk(v, s.SourcePath);
  }
}

}  // namespace

void PasteStep(JobState& s, StepView& v) {
  const unsigned n = s.CurrentDisk;
  const std::string piece = PieceName(s.BaseName, n);
  const char sd = DriveOf(s.SourcePath, ' ');
  platform::Platform& p = platform::CurrentPlatform();
  // The drive is looked at once, as the piece is looked for; the rest of the
  // step asks for paths on that same disk.
  const platform::DrivesHeld held(p);
  const platform::OpenMode mode = PieceOpenMode(n);

  if (p.FileSearch(piece, {s.SourcePath.DirectoryText()}, mode).empty()) {
    // Something else under a further piece's name (a link, a FIFO, a device,
    // a directory) is never read, and it does not go away by asking again.
    if (n != 1 && p.NameInUse(PiecePath(s.SourcePath, s.BaseName, n))) {
      const std::string error = NotPlainPiece(piece);
      s.Phase = JobPhase::Stuck;
      RecordFailure(s, error);
      v.ShowError(error);
      v.CancelDialog();
      return;
    }
    s.Phase = JobPhase::WaitingForDisk;
    v.SetStatusText(InsertDiskWith(piece));
    return;
  }

  const std::string waitText = PasteDiskPrompt(n, sd);
  try {
    s.SourceFile = p.Open(PiecePath(s.SourcePath, s.BaseName, n), mode);
  } catch (const IoError& e) {
    v.ShowWarning(OpenFailure(e.Code(), sd, piece));
    s.Phase = JobPhase::WaitingForDisk;
    v.SetStatusText(waitText);
    v.SetReadyEnabled(true);
    return;
  }

  s.Phase = JobPhase::Copying;
  v.SetReadyEnabled(false);
  v.FocusButton(DialogButton::Cancel);
  v.SetStatusText(ReadingDisk(n, s.PieceCount));

  std::int64_t payload = 0;
  if (n == 1) {
    s.SourceFile->Seek(s.HeaderLength);
    payload = s.SourceFile->Size() - s.HeaderLength;
  } else {
    payload = s.SourceFile->Size();
  }
  // A starting file no longer than its header adds nothing.
  payload = std::max<std::int64_t>(payload, 0);
  if (payload > std::numeric_limits<int32_t>::max() - static_cast<std::int64_t>(s.BytesDone)) {
    // No set holds a file of 2^31 bytes or more: this is not the right disk.
    CloseQuietly(s.SourceFile);
    v.ShowWarning(PieceTooLarge(piece));
    s.Phase = JobPhase::WaitingForDisk;
    v.SetStatusText(waitText);
    v.SetReadyEnabled(true);
    v.FocusButton(DialogButton::Ready);
    return;
  }

  // The piece is closed on a failure so that it does not stay open behind
  // the closed dialog.
  // On a disk that is taken out the bars show what is on it.
  const bool writeOut = DriveKindOf(DriveOf(s.TargetDir, ' ')) != platform::DriveKind::Fixed;
  if (!CopyPiece(s, v, static_cast<int32_t>(payload), s.SourceFile, kTexts, writeOut)) return;

  Close(s.SourceFile);
  s.CurrentDisk = static_cast<std::uint16_t>(s.CurrentDisk + 1);

  if (s.CurrentDisk > s.PieceCount) {
    std::string warning;
    if (!FinishJoinedFile(s, v, warning)) return;
    RecordCompletion(s, warning);
    v.SetStatusText(WasPasted(s.StoredName));
    v.SetCloseEnabled(true);
    v.FocusButton(DialogButton::Close);
    return;
  }
  ReleaseDiskWithoutNextPiece(s, v);
  s.Phase = JobPhase::WaitingForDisk;
  const char y = platform::FoldCase(v.SourceDriveLetter());
  v.SetStatusText(PasteDiskPrompt(s.CurrentDisk, y));
  v.SetReadyEnabled(true);
  v.FocusButton(DialogButton::Ready);
}

}  // namespace zarp
