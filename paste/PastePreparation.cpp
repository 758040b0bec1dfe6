// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "paste/PastePreparation.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "disk/DriveSpace.h"
#include "disk/RemovableDrive.h"
#include "job/Messages.h"
#include "job/PieceSet.h"
#include "job/TemporaryNames.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"
#include "platform/Terminal.h"

namespace zarp {

namespace {

using platform::IoError;

// The header's name is input from a file: only a bare name that lands in the
// target directory is accepted; empty when it is not one. It is not a drive
// path, so not NameOf's cut at the last "\" or ":": a "/" counts too, since
// a platform may take it as a separator and lead the joined file elsewhere.
std::string BareStoredName(const std::string& stored) {
  const auto cut = stored.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? stored : stored.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") return {};
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return {};
  }
  return name;
}

// Whether two drive paths name one directory, as the platform sees it,
// whatever the spelling.
bool SameDirectory(const platform::DrivePath& a, const platform::DrivePath& b) {
  try {
    return platform::CurrentPlatform().SameFile(a.DirectoryText(), b.DirectoryText());
  } catch (const IoError&) {
    // A drive that is not ready now may still be the drive of the pieces.
    return a == b;
  }
}

// Creating the joined file would empty a piece before it is read. Names are
// compared without regard to case, as a disk's file system may do.
bool WouldReplacePiece(const JobState& s) {
  bool pieceName = false;
  for (unsigned k = 1; k <= s.PieceCount && !pieceName; ++k)
    pieceName = platform::SameLetters(s.StoredName, PieceName(s.BaseName, k));
  return pieceName && SameDirectory(s.TargetDir, s.SourcePath);
}

// Whether every piece of the set is in the pieces' directory now.
bool AllPiecesHere(const JobState& s) {
  platform::Platform& p = platform::CurrentPlatform();
  for (unsigned k = 1; k <= s.PieceCount; ++k) {
    // The piece's own path, so that a file of that name elsewhere does not
    // count; looked for as the run will look for it.
    if (p.FileSearch(PiecePath(s.SourcePath, s.BaseName, k), {}, PieceOpenMode(k)).empty()) return false;
  }
  return true;
}

std::string CreateFailure(const JobState& s, int code) {
  switch (code) {
    case platform::code::WriteProtect:
      return PasteWriteProtected(DriveOf(s.TargetDir, ' '));
    case platform::code::NotReady:
      return InsertDisk(DriveOf(s.TargetDir, ' '));
    default:
      return CouldNotCreate(s.StoredName);
  }
}

// Reads the starting file's header into the state, and who may read and
// write it into `permissions`. False after a refusal, whose message has been
// shown; ProbeFile is closed either way.
bool ReadStartingFile(JobState& s, StepView& v, std::uint32_t& permissions) {
  const std::string name = s.SourcePath.Name();
  try {
    s.ProbeFile = platform::CurrentPlatform().Open(s.SourcePath.Text(), platform::OpenMode::Read);
  } catch (const IoError& e) {
    v.ShowWarning(OpenFailure(e.Code(), DriveOf(s.SourcePath, ' '), name));
    return false;
  }
  HeaderInfo h;
  HeaderProblem problem = HeaderProblem::None;
  try {
    problem = ReadHeader(*s.ProbeFile, h);
    permissions = s.ProbeFile->PermissionBits();
    Close(s.ProbeFile);
  } catch (const IoError&) {
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(CouldNotOpen(name));
    return false;
  }
  const std::string stored = BareStoredName(h.storedName);
  if (problem != HeaderProblem::None || stored.empty()) {
    v.ShowWarning(NoStartingFile(name));
    return false;
  }
  s.SourceSize = h.sourceSize;
  s.PieceCount = h.pieceCount;
  s.StoredName = stored;
  s.HeaderLength = h.headerLength;
  // A DOS header carries no size, so the run can show no progress of the whole file.
  if (!h.windows) v.SetFileProgressEnabled(false);
  return true;
}

// The bytes the joined file will hold: the size in a Windows header; after a
// DOS header, which gives none, as many pieces as the starting file's payload.
std::int64_t JoinedBytes(const JobState& s, const std::string& startingFile) {
  if (s.SourceSize != 0) return s.SourceSize;
  std::int64_t first = 0;
  try {
    FileHandle f = platform::CurrentPlatform().Open(startingFile, platform::OpenMode::Read);
    first = f->Size() - s.HeaderLength;
    Close(f);
  } catch (const IoError&) {
  }
  return std::max<std::int64_t>(first, 0) * s.PieceCount;
}

// Creates the joined file under its temporary name in TargetDir, open in
// TargetFile; its final name is taken once it is complete. A file under the
// final name stays until then where the disk has room for both; where it has
// not, it goes now, as creating the joined file in its place would empty it.
// False after the warning of a failure.
bool CreateJoinedFile(JobState& s, StepView& v, std::uint32_t permissions) {
  platform::Platform& p = platform::CurrentPlatform();
  const std::string final = s.TargetDir.TextWith(s.StoredName);
  const std::string temporary = s.TargetDir.TextWith(TemporaryJoinedName(s.StoredName));
  // A directory or a link under the name is never written through.
  if (p.NameInUse(final) && p.FileSearch(final, {}, platform::OpenMode::ReadNoLink).empty()) {
    v.ShowWarning(CreateFailure(s, platform::code::AccessDenied));
    return false;
  }
  // What a job that was killed or lost its disk left under the name goes.
  try {
    if (p.NameInUse(temporary)) p.Remove(temporary);
  } catch (const IoError&) {
  }
  if (p.NameInUse(final)) {
    const DriveFigures figures = QueryDriveFigures(s.TargetDir.DirectoryText());
    const std::int64_t need = JoinedBytes(s, PiecePath(s.SourcePath, s.BaseName, 1));
    if (figures.freeBytes < 0 || figures.freeBytes < need) {
      try {
        p.Remove(final);
      } catch (const IoError&) {
      }
    }
  }
  try {
    s.TargetFile = p.Open(temporary, platform::OpenMode::Create, permissions);
  } catch (const IoError& e) {
    v.ShowWarning(CreateFailure(s, e.Code()));
    return false;
  }
  s.TemporaryPath = temporary;
  return true;
}

}  // namespace

bool PasteBranch(JobState& s, StepView& v) {
  s.TargetDir = platform::DrivePath::FromText(v.TargetDirectory());
  SplitFileName(s, s.SourcePath.Text());
  if (s.Extension != ".1") {
    v.ShowWarning(NoStartingFile(s.SourcePath.Name()));
    return false;
  }
  std::uint32_t permissions = platform::kNewFilePermissions;
  if (!ReadStartingFile(s, v, permissions)) return false;

  s.SourcePath = platform::DrivePath::FromText(v.SourceDirectory());
  if (WouldReplacePiece(s)) {
    v.ShowWarning(JoinedWouldReplacePiece(s.StoredName));
    v.SetFileProgressEnabled(true);
    return false;
  }

  // The joined file stays open for the whole job, so its disk cannot be taken
  // out: on the drive of the pieces, the job must get by with that one disk.
  if (const char drive = SharedRemovableDrive(s.TargetDir, s.SourcePath); drive != 0 && !AllPiecesHere(s)) {
    v.ShowWarning(TargetOnPiecesDisk(drive));
    v.SetFileProgressEnabled(true);
    return false;
  }

  v.SetDialogTitle(kPasteTitle);
  s.Phase = JobPhase::Announced;
  v.SetReadyCaption(kProceedCaption);
  v.SetStatusText(PiecesInSet(s.PieceCount));

  // The joined file may be read by whom its pieces may be read by.
  if (!CreateJoinedFile(s, v, permissions)) {
    v.SetFileProgressEnabled(true);
    return false;
  }
  return true;
}

std::string CloseJoinedFile(JobState& s, StepView& v) {
  // The run has put a finished file on the medium and under its name already;
  // a failing close may still have lost what a cancelled job appended, so it
  // is not silent.
  bool closed = true;
  try {
    Close(s.TargetFile);
  } catch (const IoError&) {
    closed = false;
  }
  v.SetFileProgressEnabled(true);
  if (!KeepWhatWasJoined(s)) closed = false;
  return closed ? std::string() : kTargetWriteError;
}

bool KeepWhatWasJoined(JobState& s) noexcept {
  const std::string temporary = std::exchange(s.TemporaryPath, std::string());
  if (temporary.empty()) return true;
  CloseQuietly(s.TargetFile);
  // A job the user ended, or one that failed and said so, keeps what it
  // joined under the file's name. One that the session ended keeps it under
  // the temporary name, where nobody takes it for the whole file and the
  // next paste of the file removes it.
  if (platform::TerminationRequested()) return true;
  try {
    return RenameInto(s.TargetDir, temporary, s.TargetDir.TextWith(s.StoredName), true);
  } catch (...) {
    return false;
  }
}

}  // namespace zarp
