// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cut/CutRun.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "disk/DriveSpace.h"
#include "disk/RemovableDrive.h"
#include "job/CopyLoop.h"
#include "job/Messages.h"
#include "job/PieceSet.h"
#include "job/TemporaryNames.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"
#include "platform/RemovableMedia.h"

namespace zarp {

namespace {

using platform::IoError;
namespace code = platform::code;

std::string N(unsigned n) { return std::to_string(n); }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string DiskPrompt(StepView& v, unsigned disk) {
  return "Please insert the " + N(disk) + ". disk in drive " + std::string(1, Upper(v.TargetDriveLetter())) + ": .";
}

std::string ReadFailure(const JobState& s, int c) {
  switch (c) {
    case code::NotReady:
      return RemovedDisk(DriveOf(s.SourcePath, '?'));
    case code::Crc:
      return "A CRC-error is occurred.";
    case code::SectorNotFound:
      return std::string("A sector could not be found on the disk in drive ") + DriveOf(s.SourcePath, '?') + ": .";
    case code::ReadFault:
      return "Data error in the sourcefile.";
    default:
      return "I could not read from the sourcefile.";
  }
}

std::string PieceWriteFailure(const JobState& s, int c, unsigned piece) {
  if (c == code::NotReady) return RemovedDisk(DriveOf(s.TargetDir, '?'));
  return "I could not write data in the file \"" + PiecePath(s.TargetDir, s.BaseName, piece) + "\" .";
}

// The piece in progress is CurrentDisk.
std::string WriteFailure(const JobState& s, int c) { return PieceWriteFailure(s, c, s.CurrentDisk); }

constexpr CopyTexts kTexts = {ReadFailure, WriteFailure};

// The piece could not be created: the same piece is tried again on the next
// click, from the same source position.
void CreationFailed(JobState& s, StepView& v, int c, unsigned disk) {
  if (c == code::WriteProtect) {
    v.ShowWarning(std::string("Please remove the write-protection on the disk in drive ") + DriveOf(s.TargetDir, '?') +
                  ": .");
  } else if (c == code::NotReady) {
    v.ShowWarning(InsertDisk(DriveOf(s.TargetDir, '?')));
  } else {
    v.ShowWarning(CouldNotCreate(PieceName(s.BaseName, disk)));
  }
  v.SetStatusText(DiskPrompt(v, disk));
  v.SetReadyEnabled(true);
}

// Before disk 2 and later. False when the step must end here.
bool ProbeDrive(JobState& s, StepView& v, unsigned disk) {
  // Read only: an existing file of that name is never changed. Any other
  // answer, "not found" above all, means a disk is there.
  if (platform::CurrentPlatform().ProbeOpen(platform::JoinDrivePath(s.TargetDir, "Test.fil")) != code::NotReady) {
    return true;
  }
  v.ShowWarning(InsertDisk(DriveOf(s.TargetDir, '?')));
  v.SetStatusText(DiskPrompt(v, disk));
  v.SetReadyEnabled(true);
  return false;
}

// A directory still to be made, and the one above it, which gets its entry.
struct NewDirectory {
  std::string path;
  std::string parent;
};

// The directories along `path` that do not exist yet, parents first. The
// drive part and the root are never missing.
std::vector<NewDirectory> MissingDirectories(const std::string& path) {
  platform::Platform& p = platform::CurrentPlatform();
  // Where the whole path stands, everything above it does: the usual answer
  // before every piece, in one query.
  if (p.DirectoryExists(path)) return {};
  const std::vector<std::string> along = platform::DirectoriesAlong(path);
  std::vector<NewDirectory> missing;
  for (size_t i = 0; i < along.size(); ++i) {
    // The first has nothing written above it and stands for its own parent.
    if (along[i].size() > 3 && !p.DirectoryExists(along[i])) missing.push_back({along[i], along[i == 0 ? 0 : i - 1]});
  }
  return missing;
}

void CreateDirectories(const std::vector<NewDirectory>& dirs) {
  platform::Platform& p = platform::CurrentPlatform();
  std::vector<NewDirectory> made;
  for (const NewDirectory& d : dirs) {
    try {
      p.CreateDirectory(d.path);
      made.push_back(d);
    } catch (const IoError&) {
      // Passed over: creating the piece in it fails next and says so.
    }
  }
  // A new directory's entry lives in its parent; both must be on the medium
  // before the user is asked to change the disk. A medium that fails here
  // fails the piece's own flush and directory sync, which are reported.
  std::vector<std::string> toSync;
  for (const NewDirectory& d : made) {
    for (const std::string& which : {d.parent, d.path}) {
      if (std::find(toSync.begin(), toSync.end(), which) == toSync.end()) toSync.push_back(which);
    }
  }
  for (const std::string& d : toSync) {
    try {
      p.SyncDirectory(d);
    } catch (const IoError&) {
    }
  }
}

// Piece `disk` under its final name, and under the name it is written under
// until it is whole.
struct PieceNames {
  std::string final;
  std::string temporary;
};

PieceNames NamesOf(const JobState& s, unsigned disk) {
  return {PiecePath(s.TargetDir, s.BaseName, disk),
          platform::JoinDrivePath(s.TargetDir, TemporaryPieceName(s.BaseName, disk))};
}

// Gives the piece written so far its final name, where the job ended on a
// failure it has told of: the piece stays as far as it was written.
void KeepAsWritten(const JobState& s, const PieceNames& names) {
  RenameInto(s.TargetDir, names.temporary, names.final, true);
}

// The room a plain file under `path` takes, in whole clusters; 0 where there
// is none.
std::int64_t RoomTakenBy(const std::string& path, std::uint16_t clusterBytes) {
  platform::Platform& p = platform::CurrentPlatform();
  if (p.FileSearch(path, {}, platform::OpenMode::ReadNoLink).empty()) return 0;
  std::int64_t size = 0;
  try {
    FileHandle f = p.Open(path, platform::OpenMode::ReadNoLink);
    size = f->Size();
    Close(f);
  } catch (const IoError&) {
    return 0;
  }
  return RoundToClusterSize(static_cast<int32_t>(std::min<std::int64_t>(size, INT32_MAX)), clusterBytes);
}

std::int64_t RoomFreedBy(const JobState& s, const std::string& dir, unsigned disk, std::uint16_t clusterBytes) {
  return RoomFreedByPiece(dir, s.BaseName, disk, clusterBytes);
}

// A file under the piece's name is replaced once the new piece is whole
// where the disk has room for both; where it has not, it goes first, as
// rewriting it in place would empty it anyway.
void MakeRoomForPiece(const JobState& s, const PieceNames& names, int32_t bytes) {
  platform::Platform& p = platform::CurrentPlatform();
  const DriveFigures figures = QueryDriveFigures(s.TargetDir);
  if (figures.freeBytes >= RoundToClusterSize(bytes, figures.clusterBytes)) return;
  try {
    p.Remove(names.final);
  } catch (const IoError&) {
    // Replaced by the rename, if the disk has the room by then.
  }
}

// Creates piece `disk` under its temporary name and leaves it open in
// TargetFile, positioned behind the header for piece 1. False when the step
// must end here. A piece may be read by whom the source may be read by: the
// pieces of a private file are private too.
bool OpenPiece(JobState& s, StepView& v, unsigned disk, bool clearLeftovers) {
  platform::Platform& p = platform::CurrentPlatform();
  const bool windows = disk != 1 || v.WindowsHeaderChosen();
  if (disk == 1 && !windows) ShortenForDos(s);
  const PieceNames names = NamesOf(s, disk);
  // What stands under the piece's name must be a plain file that the piece
  // may replace: a directory or a link there is never written through.
  const bool taken = p.NameInUse(names.final);
  if (taken && p.FileSearch(names.final, {}, platform::OpenMode::ReadNoLink).empty()) {
    CreationFailed(s, v, code::AccessDenied, disk);
    return false;
  }
  // What a job that was killed or lost its disk left of this set's pieces.
  if (clearLeftovers) RemoveLeftoverPieces(s.TargetDir, s.BaseName);
  const int32_t size = std::min(s.BytesLeft, s.PieceSize);
  if (taken) MakeRoomForPiece(s, names, disk == 1 ? SaturatingAdd(size, HeaderReserve) : size);

  if (disk != 1) {
    try {
      s.TargetFile = p.Open(names.temporary, platform::OpenMode::Create, s.SourceFile->PermissionBits());
    } catch (const IoError& e) {
      CreationFailed(s, v, e.Code(), disk);
      return false;
    }
    return true;
  }

  try {
    s.ProbeFile = p.Open(names.temporary, platform::OpenMode::Create, s.SourceFile->PermissionBits());
  } catch (const IoError& e) {
    CreationFailed(s, v, e.Code(), 1);
    return false;
  }
  WriteHeader(*s.ProbeFile, s, windows);
  Close(s.ProbeFile);
  try {
    s.TargetFile = p.Open(names.temporary, platform::OpenMode::Write);
  } catch (const IoError&) {
    // The job can only be cancelled now: Ready stays disabled. The starting
    // file stays with its header, as it was written.
    KeepAsWritten(s, names);
    v.ShowWarning(CouldNotOpen(PieceName(s.BaseName, 1)));
    return false;
  }
  s.TargetFile->Seek(s.TargetFile->Size());
  return true;
}

// Whether the medium of the target drive stays in it between prompts.
bool StaysInTheDrive(const JobState& s) { return DriveKindOf(DriveOf(s.TargetDir, '?')) == platform::DriveKind::Fixed; }

// Puts the finished piece and its directory entry on the medium, closes it
// and gives it its final name. A piece that is to wait for the end of the
// job only has its writing begun and keeps its temporary name until the
// flush of its volume has put it on the medium. False when the job ended on
// a write failure.
bool FinishPiece(JobState& s, StepView& v, bool waits, const PieceNames& names) {
  if (waits) {
    try {
      s.TargetFile->BeginFlush();
      Close(s.TargetFile);
      s.Unflushed.push_back({s.CurrentDisk, platform::CurrentPlatform().IdentityOf(names.temporary)});
    } catch (const IoError& e) {
      GiveUp(s.TargetFile, v, WriteFailure(s, e.Code()));
      KeepAsWritten(s, names);
      return false;
    }
    return true;
  }
  try {
    s.TargetFile->Flush();
  } catch (const IoError& e) {
    GiveUp(s.TargetFile, v, WriteFailure(s, e.Code()));
    KeepAsWritten(s, names);
    return false;
  }
  Close(s.TargetFile);
  try {
    platform::Platform& p = platform::CurrentPlatform();
    p.Rename(names.temporary, names.final);
    p.SyncDirectory(s.TargetDir);
  } catch (const IoError& e) {
    GiveUp(s.TargetFile, v, WriteFailure(s, e.Code()));
    return false;
  }
  return true;
}

// Whether piece CurrentDisk, whose medium stays in the drive, may wait for
// the end of the job to be flushed: a flush of its volume is there that
// answers for it from before its first byte.
bool MayWait(JobState& s, bool stays) {
  if (!stays || s.FlushEachPiece) return false;
  if (s.UnflushedVolume) return true;
  try {
    s.UnflushedVolume = platform::CurrentPlatform().PrepareVolumeFlush(s.TargetDir);
  } catch (const IoError& e) {
    // Flushed on its own then, as on a disk that is taken out. A directory on
    // a file system of its own stays so for the job; one not yet made is
    // asked for again with the next piece.
    if (e.Code() == code::InvalidParameter) s.FlushEachPiece = true;
    return false;
  }
  return true;
}

std::string DirectoryWriteFailure(const JobState& s, int c) {
  return c == code::NotReady ? RemovedDisk(DriveOf(s.TargetDir, '?'))
                             : "I could not write data in the directory \"" + s.TargetDir + "\" .";
}

// The volume of the pieces that waited for the end of the job goes on its
// medium, and only then do they get their final names, the directory going
// on the medium once after them: a power cut at any moment leaves no final
// name on a piece that is not all there. Each must still be the file that was
// written; one the user took away meanwhile is no failure of the job and
// `gone` gets its number, one replaced or changed keeps the name it has.
// Where the flush failed the pieces are renamed all the same, so that what
// was written stays as the job's failure tells it. The text of the first
// failure, empty where there was none.
std::string SettleUnflushed(JobState& s, std::vector<unsigned>& gone) {
  if (!s.UnflushedVolume) return {};
  const std::unique_ptr<platform::VolumeFlush> volume = std::move(s.UnflushedVolume);
  const std::vector<UnflushedPiece> pieces = std::move(s.Unflushed);
  s.Unflushed.clear();
  std::string failure;
  try {
    volume->Flush();
  } catch (const IoError& e) {
    failure = DirectoryWriteFailure(s, e.Code());
  }
  platform::Platform& p = platform::CurrentPlatform();
  bool renamed = false;
  for (const UnflushedPiece& u : pieces) {
    const PieceNames names = NamesOf(s, u.number);
    try {
      if (!p.NameInUse(names.temporary)) {
        gone.push_back(u.number);
        continue;
      }
      // A file put in its place since holds other bytes than were written:
      // none of the named codes, so the "any other" text.
      if (p.IdentityOf(names.temporary) != u.identity) {
        if (failure.empty()) failure = PieceWriteFailure(s, ShortTransfer, u.number);
        continue;
      }
      p.Rename(names.temporary, names.final);
      renamed = true;
    } catch (const IoError& e) {
      if (failure.empty()) failure = PieceWriteFailure(s, e.Code(), u.number);
    }
  }
  if (!renamed) return failure;
  try {
    p.SyncDirectory(s.TargetDir);
  } catch (const IoError& e) {
    if (failure.empty()) failure = DirectoryWriteFailure(s, e.Code());
  }
  return failure;
}

// The pieces that waited, at the end of a complete job. False when the job
// ended on a write failure.
bool FlushUnflushed(JobState& s, StepView& v, std::vector<unsigned>& gone) {
  const std::string failure = SettleUnflushed(s, gone);
  if (failure.empty()) return true;
  GiveUp(s.TargetFile, v, failure);
  return false;
}

// The note after the completion text that names the pieces no longer there.
std::string GoneNote(const JobState& s, const std::vector<unsigned>& gone) {
  std::string names;
  for (size_t i = 0; i < gone.size(); ++i) {
    if (i != 0) names += i + 1 == gone.size() ? " and " : ", ";
    names += "\"" + PieceName(s.BaseName, gone[i]) + "\"";
  }
  return (gone.size() == 1 ? "The piece " + names + " was" : "The pieces " + names + " were") + " taken out of \"" +
         s.TargetDir + "\" after " + (gone.size() == 1 ? "it was" : "they were") + " written, before the cut was done.";
}

// The set holds the bytes the source had at OK. A source of another size now
// was changed during the cut, and the set is not the file as it stands: that
// is said before the completion text. False when the job was given up.
bool SourceAsAtOk(JobState& s, StepView& v) {
  std::int64_t now = 0;
  try {
    now = s.SourceFile->Size();
  } catch (const IoError& e) {
    GiveUp(s.TargetFile, v, ReadFailure(s, e.Code()));
    return false;
  }
  if (now != s.SourceSize) {
    v.ShowWarning("The file \"" + platform::NameOf(s.SourcePath) + "\" was changed during the cut: it held " +
                  std::to_string(s.SourceSize) + " bytes when the cut began and holds " + std::to_string(now) +
                  " bytes now. Please cut it again.");
  }
  return true;
}

// Whether the disk at `path` has room for a piece, by the rule of the space
// check before every disk after the first.
bool RoomForPiece(const JobState& s, const std::string& path, const std::vector<NewDirectory>& missing) {
  // Measured at the path, on whatever file system holds its nearest existing
  // directory, as the piece will take its room there; one query of that
  // volume gives both figures.
  const DriveFigures figures = QueryDriveFigures(path);
  const int32_t need = RoundToClusterSize(s.PieceSize, figures.clusterBytes);
  // Every directory still to be made takes one cluster.
  const std::int64_t available = figures.freeBytes - static_cast<std::int64_t>(missing.size()) * figures.clusterBytes;
  if (available >= need || figures.freeBytes < 0 || !missing.empty()) return available >= need;
  // A file the piece replaces, an old piece of the same name above all,
  // gives its room back; looked for only where it is needed.
  return available + RoomFreedBy(s, path, s.CurrentDisk, figures.clusterBytes) >= need;
}

// A disk that cannot take the next piece is unmounted and ejected where the
// desktop allows it, so the user can simply pull it. A big stick that holds
// every piece stays in, and so does a fixed disk, which nobody pulls: the user
// makes room on it instead.
void ReleaseFullDisk(const JobState& s, StepView& v, bool stays) {
  if (stays) return;
  if (!RoomForPiece(s, s.TargetDir, MissingDirectories(s.TargetDir))) ReleaseDisk(v, s.TargetDir);
}

// Writes piece `disk`; returns at the first failure.
void WritePiece(JobState& s, StepView& v, unsigned disk) {
  const bool stays = StaysInTheDrive(s);
  const bool waits = MayWait(s, stays);
  // A disk that is taken out may come back with anything on it; a directory
  // that stays is looked at once.
  if (!OpenPiece(s, v, disk, disk == 1 || !stays)) return;
  const PieceNames names = NamesOf(s, disk);
  const int32_t size = std::min(s.BytesLeft, s.PieceSize);
  // The piece in progress keeps what was written, but its handle must not
  // outlive a job that failed. On a disk that is taken out the bars show what
  // is on it.
  if (!CopyPiece(s, v, size, s.TargetFile, kTexts, !stays)) {
    KeepAsWritten(s, names);
    return;
  }
  if (!FinishPiece(s, v, waits, names)) return;
  s.BytesLeft -= size;
  s.CurrentDisk = static_cast<std::uint16_t>(s.CurrentDisk + 1);

  if (s.CurrentDisk > s.PieceCount) {
    std::vector<unsigned> gone;
    if (!FlushUnflushed(s, v, gone)) return;
    if (!SourceAsAtOk(s, v)) return;
    v.SetStatusText("\"" + platform::NameOf(s.SourcePath) + "\" was cut.");
    v.SetCloseEnabled(true);
    v.FocusButton(DialogButton::Close);
    if (!gone.empty()) v.ShowInformation(GoneNote(s, gone));
  } else {
    // A prompt that waits for the user shows the pieces written so far under
    // their names, on the medium: the user may take them from there. Where
    // the clicks come by themselves they wait for the one flush at the end.
    if (waits && v.PromptWaitsForUser()) {
      std::vector<unsigned> gone;
      const std::string failure = SettleUnflushed(s, gone);
      if (!failure.empty()) {
        GiveUp(s.TargetFile, v, failure);
        return;
      }
    }
    ReleaseFullDisk(s, v, stays);
    v.SetStatusText(DiskPrompt(v, s.CurrentDisk));
    v.SetReadyEnabled(true);
    v.FocusButton(DialogButton::Ready);
  }
}

}  // namespace

void CheckTargetSpace(JobState& s, StepView& v, const std::string& path) {
  const std::vector<NewDirectory> missing = MissingDirectories(path);
  s.SpaceAnswer = 0;
  if (RoomForPiece(s, path, missing)) {
    CreateDirectories(missing);
    return;
  }
  s.SpaceAnswer = v.AskRetry("There is not enough space on the target drive. Try again?") ? 1 : 2;
}

std::int64_t RoomFreedByPiece(const std::string& dir, const std::string& baseName, unsigned n,
                              std::uint16_t clusterBytes) {
  return RoomTakenBy(PiecePath(dir, baseName, n), clusterBytes) +
         RoomTakenBy(platform::JoinDrivePath(dir, TemporaryPieceName(baseName, n)), clusterBytes);
}

std::string SettleWaitingPieces(JobState& s) {
  std::vector<unsigned> gone;
  return SettleUnflushed(s, gone);
}

void AskForFirstDisk(StepView& v) { v.SetStatusText(InsertDisk(Upper(v.TargetDriveLetter()))); }

void CutStep(JobState& s, StepView& v) {
  const unsigned disk = s.CurrentDisk;
  // The probe below looks at the drive as it is now; the rest of the step
  // asks for paths on that same disk.
  const platform::DrivesHeld held(platform::CurrentPlatform());
  // Piece 1 was covered by the OK click's space check.
  if (disk != 1) {
    if (!ProbeDrive(s, v, disk)) return;
    CheckTargetSpace(s, v, s.TargetDir);
    if (s.SpaceAnswer == 1) return;
    if (s.SpaceAnswer == 2) {
      v.CancelDialog();
      return;
    }
  }

  v.SetReadyEnabled(false);
  v.FocusButton(DialogButton::Cancel);
  v.SetStatusText("Writing Disk " + N(disk) + " of " + N(s.PieceCount) + " ...");

  try {
    WritePiece(s, v, disk);
  } catch (const IoError& e) {
    // An unguarded operation failed: the error goes on to the caller and the
    // dialog stays stuck, but no handle of this step stays open. The report
    // tells of the failure, so the piece keeps what was written under its own
    // name, which the report names too.
    CloseQuietly(s.ProbeFile);
    CloseQuietly(s.TargetFile);
    const PieceNames names = NamesOf(s, disk);
    KeepAsWritten(s, names);
    std::string text = e.what();
    for (size_t at = text.find(names.temporary); at != std::string::npos; at = text.find(names.temporary, at)) {
      text.replace(at, names.temporary.size(), names.final);
      at += names.final.size();
    }
    throw IoError(e.Code(), text);
  } catch (...) {
    CloseQuietly(s.ProbeFile);
    CloseQuietly(s.TargetFile);
    KeepAsWritten(s, NamesOf(s, disk));
    throw;
  }
}

}  // namespace zarp
