// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "flow/OkClick.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include "cut/CutPreparation.h"
#include "cut/CutRun.h"
#include "disk/DriveSpace.h"
#include "flow/DialogEnd.h"
#include "job/Messages.h"
#include "job/PieceSet.h"
#include "job/SizeProbe.h"
#include "paste/PastePreparation.h"
#include "platform/DrivePath.h"
#include "platform/RemovableMedia.h"

namespace zarp {

namespace {

// The text of an error that escapes the job, empty for one that has none.
std::string WhatOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}

// The room of the file that piece 1 of a cut of `selected` would replace at
// `dir`, with the name as the chosen header gives it.
std::int64_t RoomOfOldStartingFile(const std::string& selected, bool windows, const std::string& dir) {
  const std::string name = platform::NameOf(selected);
  const auto dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  if (!windows) ShortenNameParts(stem, extension);
  return RoomFreedByPiece(dir, stem, 1, BytesPerCluster(dir));
}

// The steps common to both modes. False after a refusal, whose warning has
// been shown, with no file open.
bool OpeningChecks(JobState& s, StepView& v) {
  const std::string selected = v.SelectedFile();
  if (platform::NameOf(selected).empty()) {
    v.ShowWarning(kNoFileSelected);
    v.FocusMainControl(MainControl::SourceFileList);
    return false;
  }

  if (v.OtherSizeChosen()) {
    const std::string text = v.OtherSizeText();
    if (text.empty()) {
      v.ShowWarning(kNoFileSize);
      if (s.CutMode) v.FocusMainControl(MainControl::OtherSizeEdit);
      return false;
    }
    if (!OtherSizeValid(text, v.TargetDriveLetter(), v.TargetDirectory())) {
      v.ShowWarning(kFileSizeInvalid);
      if (s.CutMode) {
        v.FocusMainControl(MainControl::OtherSizeEdit);
        v.SelectOtherSizeText();
      }
      return false;
    }
    s.PieceSize = std::stoi(text) * 1000;
  }

  std::int64_t size = 0;
  if (!ProbeSize(s, v, selected, v.SourceDriveLetter(), size)) return false;
  if (size > MaxFileSize) {
    // No piece of a set is ever this large.
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(s.CutMode ? std::string(kSourceTooLarge) : NoStartingFile(platform::NameOf(selected)));
    return false;
  }
  if (s.CutMode && size <= s.PieceSize) {
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(kSourceTooSmall);
    return false;
  }
  if (!CloseProbe(s, v, selected)) return false;

  // Measured where the file goes: a file system mounted in a directory of the
  // drive has its own room, whichever letter shows it.
  const char target = v.TargetDriveLetter();
  const std::string targetDir = v.TargetDirectory();
  const std::string at = targetDir.empty() ? platform::DriveText(target) : targetDir;
  const int32_t base = s.CutMode ? s.PieceSize : static_cast<int32_t>(size);
  const int32_t need = RoundToClusters(SaturatingAdd(base, HeaderReserve), at);
  const int32_t free = DriveFreeBytes(DriveNumber(std::string(1, target)), targetDir);
  // An old starting file of the same name, as a second cut onto the same
  // disk finds it, is replaced by the new one and gives its room back.
  const std::int64_t freed = s.CutMode && free >= 0 ? RoomOfOldStartingFile(selected, v.WindowsHeaderChosen(), at) : 0;
  if (need > free + freed) {
    v.ShowWarning(kNoSpaceOnTarget);
    return false;
  }

  s.SourcePath = platform::DrivePath::FromText(selected);
  s.CurrentDisk = 1;
  s.BytesDone = 0;
  v.SetBarMaximum(100);
  return true;
}

// Both bars and labels to 0, Ready enabled, Close disabled, then the file
// list read again, since the job may have written into the listed directory.
void ResetDialog(StepView& v) {
  v.SetDiskPercent(0);
  v.SetFilePercent(0);
  v.SetReadyEnabled(true);
  v.SetCloseEnabled(false);
  v.RefreshFileList();
}

// What a job holds until its dialog has closed, however it closed: the cut's
// source (only read from, so a failing close loses nothing) or the piece a
// paste's step stuck on an unguarded failure left open; what a cut ended
// before its last piece waited to flush, and how its pieces were flushed;
// the buffer of the system. The next job starts from none of it.
void LetGoOfTheJob(JobState& s) {
  CloseQuietly(s.SourceFile);
  s.UnflushedVolume.reset();
  s.Unflushed.clear();
  s.FlushEachPiece = false;
  s.KernelCopyBuffer.reset();
}

// What the job wants of the next disk in its drive, read from the job as it
// stands whenever the drives are read: a paste the disk with its next piece,
// a cut a disk without the pieces it has written.
platform::NextDisk NextDiskOf(const JobState& s) {
  platform::NextDisk next;
  const platform::DrivePath& dir = s.CutMode ? s.TargetDir : s.SourcePath;
  next.letter = dir.Drive();
  next.directory = dir.Parts();
  if (!s.CutMode) {
    if (s.CurrentDisk <= s.PieceCount) next.holding = platform::PieceOnDisk{PieceName(s.BaseName, s.CurrentDisk)};
    return next;
  }
  const auto full = static_cast<std::uint64_t>(std::max<std::int32_t>(s.PieceSize, 0));
  for (unsigned k = 1; k < s.CurrentDisk && k <= s.PieceCount; ++k) {
    // Every piece but the last is full; the starting file adds its header.
    next.alreadyWritten.push_back({PieceName(s.BaseName, k), full, k == 1 ? full + HeaderReserve : full});
  }
  return next;
}

// Shows the prepared dialog; once it has closed, by whichever button, the
// job's long-lived file is closed and the dialog reset for the next job.
void RunDialog(JobState& s, StepView& v) {
  try {
    // The drive whose disks the user changes: the cut's target, the paste's source.
    const char drive = (s.CutMode ? s.TargetDir : s.SourcePath).Letter();
    platform::MediaWait wait(platform::CurrentRemovableMedia(), drive, [&s] { return NextDiskOf(s); });
    DialogClosed(s, v.ShowDialogModal());
  } catch (...) {
    s.Phase = JobPhase::Ended;
    RecordFailure(s, WhatOf(std::current_exception()));
    // An error that escapes the dialog must leave none of the job's files held
    // open: the paste's joined file and a piece a stuck step left open too.
    // The cut's pieces that waited for the end keep what was written, as the
    // error tells.
    if (s.CutMode) SettleWaitingPieces(s);
    LetGoOfTheJob(s);
    if (!s.CutMode) KeepWhatWasJoined(s);
    CloseQuietly(s.TargetFile);
    CloseQuietly(s.ProbeFile);
    throw;
  }
  // A cut cancelled or failed before its end still has whole pieces waiting
  // for the flush of their volume to get their final names.
  const std::string settleFailure = s.CutMode ? SettleWaitingPieces(s) : std::string();
  LetGoOfTheJob(s);
  const std::string closeFailure = s.CutMode ? settleFailure : CloseJoinedFile(s, v);
  ResetDialog(v);
  if (!closeFailure.empty()) {
    // What the end of the job could not put right spoils it, complete or not.
    RecordFailure(s, closeFailure);
    v.ShowError(closeFailure);
  }
}

}  // namespace

JobOutcome OkClick(JobState& s, StepView& v) {
  s.Phase = JobPhase::Preparing;
  s.Outcome = {};
  try {
    const bool prepared = OpeningChecks(s, v) && (s.CutMode ? CutBranch(s, v) : PasteBranch(s, v));
    if (!prepared) {
      s.Phase = JobPhase::Ended;
      s.Outcome = {OutcomeKind::Refused, {}};
      return s.Outcome;
    }
  } catch (...) {
    s.Phase = JobPhase::Ended;
    RecordFailure(s, WhatOf(std::current_exception()));
    throw;
  }
  RunDialog(s, v);
  return s.Outcome;
}

}  // namespace zarp
