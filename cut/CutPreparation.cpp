#include "cut/CutPreparation.h"

#include <cstdint>
#include <limits>
#include <string>

#include "disk/DriveSpace.h"
#include "job/Messages.h"
#include "job/PieceSet.h"
#include "paste/PastePreparation.h"
#include "platform/IoError.h"
#include "platform/Platform.h"

namespace zarp {

namespace {

using platform::IoError;

constexpr std::int64_t kMax32 = std::numeric_limits<int32_t>::max();

const char* const kTooLarge = "The sourcefile is larger than 2147483647 bytes and cannot be cut.";
const char* const kTooSmall = "The sourcefile is smaller than the specified filesize.";

// Opens `path` through ProbeFile and learns its size; the caller closes it.
// On a failure the row's warning is shown, the handle is closed and the
// result is false.
bool ProbeSize(JobState& s, StepView& v, const std::string& path, char letter, std::int64_t& size) {
  try {
    s.ProbeFile = platform::CurrentPlatform().Open(path, platform::OpenMode::Read);
  } catch (const IoError& e) {
    v.ShowWarning(OpenFailure(e.Code(), letter, NamePart(path)));
    return false;
  }
  try {
    size = s.ProbeFile->Size();
  } catch (const IoError&) {
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(CouldNotOpen(NamePart(path)));
    return false;
  }
  return true;
}

bool CloseProbe(JobState& s, StepView& v, const std::string& path) {
  try {
    Close(s.ProbeFile);
    return true;
  } catch (const IoError&) {
    v.ShowWarning(CouldNotOpen(NamePart(path)));
    return false;
  }
}

void CutBranch(JobState& s, StepView& v) {
  platform::Platform& p = platform::CurrentPlatform();
  s.TargetDir = StripRootBackslash(v.TargetDirectory());

  std::int64_t size = 0;
  if (!ProbeSize(s, v, s.SourcePath, s.SourcePath[0], size)) return;
  // The file may have changed since the opening checks: a count below 2 would
  // make a job of one piece or none.
  if (size > kMax32 || size <= s.PieceSize) {
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(size > kMax32 ? kTooLarge : kTooSmall);
    return;
  }
  s.SourceSize = static_cast<int32_t>(size);
  if (!CloseProbe(s, v, s.SourcePath)) return;

  const int32_t count = s.SourceSize / s.PieceSize + (s.SourceSize % s.PieceSize != 0 ? 1 : 0);
  if (count > MaxPieces) {
    v.ShowWarning("A file can only be cut in 255 single files.");
    return;
  }
  s.PieceCount = static_cast<std::uint8_t>(count);
  s.BytesLeft = s.SourceSize;
  SplitFileName(s, s.SourcePath);
  // A DOS header that does not read back as this name and count makes a set
  // that cannot be pasted, or one joined under a wrong name from too few
  // pieces; nothing is written for such a name.
  if (!v.WindowsHeaderChosen() && !DosHeaderReadsBack(s.BaseName, s.Extension, s.PieceCount)) {
    v.ShowWarning("The name \"" + NamePart(s.SourcePath) +
                  "\" cannot be kept in the Dos format. Please choose Zarp 32 (Windows).");
    return;
  }

  v.SetDialogTitle("Cut a File");
  v.SetReadyCaption("&Proceed");
  v.SetStatusText(std::to_string(s.PieceCount) + " disks will be needed.");

  try {
    s.SourceFile = p.Open(s.SourcePath, platform::OpenMode::Read);
  } catch (const IoError& e) {
    v.ShowWarning(OpenFailure(e.Code(), s.SourcePath[0], NamePart(s.SourcePath)));
    return;
  }

  try {
    v.ShowDialogModal();
  } catch (...) {
    // An error that escapes the dialog must not leave the source held open.
    CloseQuietly(s.SourceFile);
    throw;
  }

  // Only read from, so a failing close loses nothing.
  CloseQuietly(s.SourceFile);
  ResetDialog(v);
}

}  // namespace

void ButtonOKClick(JobState& s, StepView& v) {
  const std::string selected = v.SelectedFile();
  if (NamePart(selected).empty()) {
    v.ShowWarning("You did not select a file.");
    v.FocusMainControl(MainControl::FileListBox1);
    return;
  }

  if (v.OtherSizeChosen()) {
    const std::string text = v.OtherSizeText();
    if (text.empty()) {
      v.ShowWarning("You did not enter a filesize.");
      if (s.CutMode) v.FocusMainControl(MainControl::EditAndere);
      return;
    }
    if (!OtherSizeValid(text, v.TargetDriveLetter())) {
      v.ShowWarning("The entered filesize is not valid.");
      if (s.CutMode) {
        v.FocusMainControl(MainControl::EditAndere);
        v.SelectOtherSizeText();
      }
      return;
    }
    s.PieceSize = std::stoi(text) * 1000;
  }

  std::int64_t size = 0;
  if (!ProbeSize(s, v, selected, v.SourceDriveLetter(), size)) return;
  if (size > kMax32) {
    // The job counts in signed 32 bits; no piece of a set is ever this large.
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(s.CutMode ? std::string(kTooLarge)
                            : "The file \"" + NamePart(selected) + "\" is no ZARP-starting-file.");
    return;
  }
  if (s.CutMode && size <= s.PieceSize) {
    CloseQuietly(s.ProbeFile);
    v.ShowWarning(kTooSmall);
    return;
  }
  if (!CloseProbe(s, v, selected)) return;

  const char target = v.TargetDriveLetter();
  const int32_t base = s.CutMode ? s.PieceSize : static_cast<int32_t>(size);
  const int32_t need = RoundToClusters(SaturatingAdd(base, HeaderReserve), std::string{target, ':'});
  const int32_t free = DriveFreeBytes(DriveNumber(std::string(1, target)));
  if (need > free) {
    v.ShowWarning("There is not enough space on the target drive.");
    return;
  }

  s.SourcePath = selected;
  s.CurrentDisk = 1;
  s.BytesDone = 0;
  v.SetBarMaximum(100);

  if (s.CutMode) {
    CutBranch(s, v);
  } else {
    PasteBranch(s, v);
  }
}

}  // namespace zarp
