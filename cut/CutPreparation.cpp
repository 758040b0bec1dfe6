// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cut/CutPreparation.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "disk/DriveSpace.h"
#include "disk/RemovableDrive.h"
#include "job/Messages.h"
#include "job/PieceSet.h"
#include "job/SizeProbe.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"

namespace zarp {

namespace {

// Whether every piece fits in the free space at the target directory, each
// rounded to whole clusters and piece 1 with the largest header. The last
// piece counts whole, however short: the check before its disk asks room for
// a whole piece, and a disk that cannot be changed could never give it.
bool AllPiecesFit(const JobState& s) {
  const std::string dir = s.TargetDir.DirectoryText();
  const std::int64_t need = std::int64_t{RoundToClusters(SaturatingAdd(s.PieceSize, HeaderReserve), dir)} +
                            std::int64_t{s.PieceCount - 1} * RoundToClusters(s.PieceSize, dir);
  const int32_t free = DriveFreeBytes(DriveNumber(dir), dir);
  // A figure held at the top of the range stands for more than any set needs.
  return free == std::numeric_limits<int32_t>::max() || need <= free;
}

// The name of the first piece that would be the source itself, under its own
// name or another (a hard link, a directory reached another way); empty when
// none is.
std::string PieceOfTheSource(const JobState& s, const std::string& stem) {
  platform::Platform& p = platform::CurrentPlatform();
  const platform::DrivesHeld held(p);
  try {
    for (unsigned k = 1; k <= s.PieceCount; ++k) {
      if (p.SameFile(PiecePath(s.TargetDir, stem, k), s.SourcePath.Text())) return PieceName(stem, k);
    }
  } catch (const platform::IoError&) {
    // A target drive without a ready disk holds no file now.
  }
  return {};
}

}  // namespace

bool CutBranch(JobState& s, StepView& v) {
  s.TargetDir = platform::DrivePath::FromText(v.TargetDirectory());

  std::int64_t size = 0;
  if (!ProbeSize(s, v, s.SourcePath.Text(), DriveOf(s.SourcePath, '?'), size)) return false;
  // The file may have changed since the opening checks: a count below 2 would
  // make a job of one piece or none.
  if (size > MaxFileSize || size <= s.PieceSize) {
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(size > MaxFileSize ? kSourceTooLarge : kSourceTooSmall);
    return false;
  }
  s.SourceSize = static_cast<int32_t>(size);
  if (!CloseProbe(s, v, s.SourcePath.Text())) return false;

  const int32_t count = s.SourceSize / s.PieceSize + (s.SourceSize % s.PieceSize != 0 ? 1 : 0);
  if (count > MaxPieces) {
    v.ShowWarning(kTooManyPieces);
    return false;
  }
  s.PieceCount = static_cast<std::uint8_t>(count);
  s.BytesLeft = s.SourceSize;
  SplitFileName(s, s.SourcePath.Text());
  const std::string name = s.SourcePath.Name();
  const bool windows = v.WindowsHeaderChosen();
  // A DOS header that does not read back as this name and count makes a set
  // that cannot be pasted, or one joined under a wrong name from too few
  // pieces; nothing is written for such a name.
  if (!windows && !DosHeaderReadsBack(s.BaseName, s.Extension, s.PieceCount)) {
    v.ShowWarning(NameNotDos(name));
    return false;
  }
  // The pieces as the run will name them. A name the target cannot hold, or
  // one that is the source itself, would fail at every click, or worse; both
  // are refused before anything is written.
  std::string stem = s.BaseName, extension = s.Extension;
  if (!windows) ShortenNameParts(stem, extension);
  const std::optional<std::size_t> limit = platform::CurrentPlatform().NameLimit(s.TargetDir.DirectoryText());
  if (limit && PieceName(stem, s.PieceCount).size() > *limit) {
    v.ShowWarning(PieceNamesTooLong(name));
    return false;
  }
  if (const std::string piece = PieceOfTheSource(s, stem); !piece.empty()) {
    v.ShowWarning(PieceWouldReplaceSource(piece, name));
    return false;
  }

  // The source stays open for the whole job, so its disk cannot be taken out:
  // on the drive the pieces go to, the job must get by with that one disk.
  if (const char drive = SharedRemovableDrive(s.SourcePath, s.TargetDir); drive != 0 && !AllPiecesFit(s)) {
    v.ShowWarning(SourceOnTargetDisk(drive));
    return false;
  }

  v.SetDialogTitle(kCutTitle);
  s.Phase = JobPhase::Announced;
  v.SetReadyCaption(kProceedCaption);
  v.SetStatusText(DisksNeeded(s.PieceCount));

  try {
    s.SourceFile = platform::CurrentPlatform().Open(s.SourcePath.Text(), platform::OpenMode::Read);
  } catch (const platform::IoError& e) {
    v.ShowWarning(OpenFailure(e.Code(), DriveOf(s.SourcePath, '?'), s.SourcePath.Name()));
    return false;
  }
  return true;
}

}  // namespace zarp
