// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/Messages.h"

#include <chrono>

#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/RemovableMedia.h"

namespace zarp {

// Turns the facts of a cut or paste into the sentences the user reads, and holds two helpers that
// act on a running job. The text functions only build a string from their arguments, through the
// shared N, Drive and Quoted, so a caller may use one at any point without touching the job.
// GiveUp ends a job on such a text by way of the state and the view, while ReleaseDisk keeps the
// view alive during the release of a disk. DriveOf supplies a letter even for an empty path, where
// the caller's fallback stands in.
char DriveOf(const platform::DrivePath& path, char none) { return path.Empty() ? none : path.Letter(); }

namespace {

std::string N(std::int64_t n) { return std::to_string(n); }

// The letter is made a string first: a char added to a literal would move the pointer instead of
// joining text. 'A' gives "A:".
std::string Drive(char letter) { return std::string(1, letter) + ":"; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// Disks and files, in the words of both modes.

std::string InsertDisk(char letter) { return "Please insert a disk in drive " + Drive(letter) + " ."; }

std::string RemovedDisk(char letter) { return "You have removed the disk of drive " + Drive(letter) + " ."; }

std::string CouldNotOpen(const std::string& name) { return "The file " + Quoted(name) + " could not be opened."; }

std::string CouldNotCreate(const std::string& name) { return "The file " + Quoted(name) + " could not be created."; }

std::string OpenFailure(int code, char letter, const std::string& name) {
  // Only a drive that is not ready asks for a disk; every other code names the file, and the
  // letter goes unused.
  return code == platform::code::NotReady ? InsertDisk(letter) : CouldNotOpen(name);
}

std::string WaitingForRelease(char letter, bool eject) {
  return "Waiting for the disk in drive " + Drive(letter) + " to be " + (eject ? "ejected" : "unmounted") + " ...";
}

// The cut's refusals before its dialog.

std::string NameNotDos(const std::string& name) {
  return "The name " + Quoted(name) + " cannot be kept in the Dos format. Please choose Zarp 32 (Windows).";
}

std::string PieceNamesTooLong(const std::string& name) {
  return "The names of the pieces of " + Quoted(name) +
         " are too long for the target drive. Please give the file a shorter name.";
}

std::string PieceWouldReplaceSource(const std::string& piece, const std::string& name) {
  return "The piece " + Quoted(piece) + " would replace the sourcefile " + Quoted(name) +
         ". Please choose another target directory.";
}

std::string SourceOnTargetDisk(char letter) {
  return "The sourcefile is on the disk in drive " + Drive(letter) +
         ", and not all pieces fit on that disk. The disk cannot be changed while the sourcefile is "
         "open. Please copy the sourcefile to another drive first, or choose another target drive.";
}

std::string DisksNeeded(unsigned count) { return N(count) + " disks will be needed."; }

// The cut's run.

std::string CutDiskPrompt(unsigned disk, char letter) {
  return "Please insert the " + N(disk) + ". disk in drive " + Drive(letter) + " .";
}

std::string WritingDisk(unsigned disk, unsigned count) {
  return "Writing Disk " + N(disk) + " of " + N(count) + " ...";
}

std::string CutWriteProtected(char letter) {
  return "Please remove the write-protection on the disk in drive " + Drive(letter) + " .";
}

std::string CutSectorNotFound(char letter) {
  return "A sector could not be found on the disk in drive " + Drive(letter) + " .";
}

std::string PieceWriteError(const std::string& path) {
  return "I could not write data in the file " + Quoted(path) + " .";
}

std::string DirectoryWriteError(const std::string& dir) {
  return "I could not write data in the directory " + Quoted(dir) + " .";
}

std::string SourceChanged(const std::string& name, std::int64_t before, std::int64_t now) {
  return "The file " + Quoted(name) + " was changed during the cut: it held " + N(before) +
         " bytes when the cut began and holds " + N(now) + " bytes now. Please cut it again.";
}

std::string WasCut(const std::string& name) { return Quoted(name) + " was cut."; }

// Expects at least one name: an empty list would take the plural wording with nothing between its
// words.
std::string PiecesTakenOut(const std::vector<std::string>& names, const std::string& dir) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    // The separator goes before each name but the first, and the last one gets "and". Three names
    // a, b, c give "a", "b" and "c"; two give "a" and "b".
    if (i != 0) list += i + 1 == names.size() ? " and " : ", ";
    list += Quoted(names[i]);
  }
  const bool one = names.size() == 1;
  return (one ? "The piece " + list + " was" : "The pieces " + list + " were") + " taken out of " + Quoted(dir) +
         " after " + (one ? "it was" : "they were") + " written, before the cut was done.";
}

// The paste's refusals before its dialog.

std::string NoStartingFile(const std::string& name) {
  return "The file " + Quoted(name) + " is no ZARP-starting-file.";
}

std::string PasteWriteProtected(char letter) {
  return "Please remove the write-protection of the disk in drive " + Drive(letter) + " .";
}

std::string JoinedWouldReplacePiece(const std::string& name) {
  return "The file " + Quoted(name) + " would replace a piece of this set. Please choose another target directory.";
}

std::string TargetOnPiecesDisk(char letter) {
  return "The target directory is on the disk in drive " + Drive(letter) +
         ", and not all pieces of the set are on that disk. The disk cannot be changed while the "
         "joined file is open. Please choose a target directory on another drive.";
}

std::string PiecesInSet(unsigned count) { return "The file was cut in " + N(count) + " single files."; }

// The paste's run.

std::string PasteDiskPrompt(unsigned disk, char letter) {
  return "Please insert disk " + N(disk) + " in drive " + Drive(letter) + " .";
}

std::string InsertDiskWith(const std::string& piece) { return "Please insert disk with " + Quoted(piece) + " ."; }

std::string ReadingDisk(unsigned disk, unsigned count) {
  return "Reading disk " + N(disk) + " of " + N(count) + " ...";
}

std::string PasteSectorNotFound(char letter) { return "A sector on drive " + Drive(letter) + " could not be found."; }

std::string NotPlainPiece(const std::string& piece) {
  return "The file " + Quoted(piece) + " is not a plain file, so it is no piece of this set.";
}

std::string PieceTooLarge(const std::string& piece) {
  return "The file " + Quoted(piece) + " is too large to be a piece of this set.";
}

std::string JoinedSizeWrong(const std::string& name, std::int64_t should, std::int64_t holds) {
  return "The file " + Quoted(name) + " should hold " + N(should) + " bytes, but it holds " + N(holds) + " bytes.";
}

std::string WasPasted(const std::string& name) { return Quoted(name) + " was pasted."; }

// Returns normally, so the caller must leave its step itself, as CopyPiece does by returning
// false. Only the handle passed in is closed and emptied; the job's other files stay open for the
// end of the dialog.
void GiveUp(JobState& state, FileHandle& piece, StepView& view, const std::string& message) {
  CloseQuietly(piece);
  state.Phase = JobPhase::Stuck;
  // Recorded before the view is called: a cancel that follows from closing the dialog changes only
  // a Running outcome, so the failure stands. If the job had failed earlier, the first error is
  // kept in the outcome, though this message is still shown.
  RecordFailure(state, message);
  view.ShowError(message);
  view.CancelDialog();
}

// Hands Release a callback that runs at its reports. It captures locals by reference, so it must
// not be called after this function returns. A release that is over within kMoment leaves the
// status text as it was.
void ReleaseDisk(StepView& v, const platform::DrivePath& path) {
  using Clock = std::chrono::steady_clock;
  // Well within one block's time on the slowest disk, which the windows
  // may stand still for at most.
  constexpr auto kMoment = std::chrono::milliseconds(1000);
  // Taken once for the whole release, not for each step: if unmounting took 1200 ms, the first
  // report of the eject step changes the text at once.
  const Clock::time_point start = Clock::now();
  const char letter = path.Empty() ? '?' : path.Drive();
  // One flag per step, indexed by `eject`: 0 for unmounting, 1 for ejecting. Each text is set at
  // most once, however many reports come.
  bool told[2] = {false, false};
  platform::CurrentRemovableMedia().Release(path.DirectoryText(), [&](platform::ReleaseStep step) {
    const bool eject = step == platform::ReleaseStep::Eject;
    if (!told[eject] && Clock::now() - start >= kMoment) {
      told[eject] = true;
      v.SetStatusText(WaitingForRelease(letter, eject));
    }
    // Done at every report, also before kMoment has passed, so the windows keep answering while
    // the disk is released.
    v.ProcessPendingMessages();
  });
}

}  // namespace zarp
