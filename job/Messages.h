// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Every text the job logic shows, and the steps that the cut and the paste
// word the same way. The runs pick a text; its wording lives here alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/JobState.h"
#include "job/StepView.h"

namespace zarp {

// The drive letter a path begins with, in the case the path writes it. Every
// path a job holds begins with its letter, unless it is empty; `none` stands
// for the missing letter in the caller's messages.
char DriveOf(const platform::DrivePath& path, char none);

// The progress dialog's titles and its buttons' captions, as both views show
// them; the main button starts as "&Ready".
inline constexpr char kCutTitle[] = "Cut a File";
inline constexpr char kPasteTitle[] = "Paste a File";
inline constexpr char kProceedCaption[] = "&Proceed";
inline constexpr char kReadyCaption[] = "&Ready";
inline constexpr char kCancelCaption[] = "C&ancel";
inline constexpr char kCloseCaption[] = "&Close";

// Disks and files, in the words of both modes.
// "Please insert a disk in drive X: ."
std::string InsertDisk(char letter);
// "You have removed the disk of drive X: ."
std::string RemovedDisk(char letter);
std::string CouldNotOpen(const std::string& name);
std::string CouldNotCreate(const std::string& name);
// The warning for a failed open of the file `name` on drive `letter`.
std::string OpenFailure(int code, char letter, const std::string& name);
// The status while the disk service unmounts (or ejects) the disk.
std::string WaitingForRelease(char letter, bool eject);
inline constexpr char kCrcError[] = "A CRC-error is occurred.";
inline constexpr char kSourceDataError[] = "Data error in the sourcefile.";

// The OK click's refusals, common to both modes.
inline constexpr char kNoFileSelected[] = "You did not select a file.";
inline constexpr char kNoFileSize[] = "You did not enter a filesize.";
inline constexpr char kFileSizeInvalid[] = "The entered filesize is not valid.";
inline constexpr char kNoSpaceOnTarget[] = "There is not enough space on the target drive.";

// The cut's refusals before its dialog.
inline constexpr char kSourceTooLarge[] = "The sourcefile is larger than 2147483647 bytes and cannot be cut.";
inline constexpr char kSourceTooSmall[] = "The sourcefile is smaller than the specified filesize.";
inline constexpr char kTooManyPieces[] = "A file can only be cut in 255 single files.";
std::string NameNotDos(const std::string& name);
std::string PieceNamesTooLong(const std::string& name);
std::string PieceWouldReplaceSource(const std::string& piece, const std::string& name);
std::string SourceOnTargetDisk(char letter);
// "N disks will be needed."
std::string DisksNeeded(unsigned count);

// The cut's run.
// "Please insert the N. disk in drive X: ."
std::string CutDiskPrompt(unsigned disk, char letter);
std::string WritingDisk(unsigned disk, unsigned count);
std::string CutWriteProtected(char letter);
std::string CutSectorNotFound(char letter);
inline constexpr char kCutReadError[] = "I could not read from the sourcefile.";
std::string PieceWriteError(const std::string& path);
std::string DirectoryWriteError(const std::string& dir);
inline constexpr char kRetryNoSpace[] = "There is not enough space on the target drive. Try again?";
std::string SourceChanged(const std::string& name, std::int64_t before, std::int64_t now);
std::string WasCut(const std::string& name);
// The note after the completion text on the pieces `names` that are no
// longer in `dir`.
std::string PiecesTakenOut(const std::vector<std::string>& names, const std::string& dir);

// The paste's refusals before its dialog.
// The refusal of a file that is no starting file, named by `name`.
std::string NoStartingFile(const std::string& name);
std::string PasteWriteProtected(char letter);
std::string JoinedWouldReplacePiece(const std::string& name);
std::string TargetOnPiecesDisk(char letter);
// "The file was cut in N single files."
std::string PiecesInSet(unsigned count);

// The paste's run.
// "Please insert disk N in drive X: ."
std::string PasteDiskPrompt(unsigned disk, char letter);
std::string InsertDiskWith(const std::string& piece);
std::string ReadingDisk(unsigned disk, unsigned count);
std::string PasteSectorNotFound(char letter);
inline constexpr char kPasteReadError[] = "I could not read data from the sourcefile.";
inline constexpr char kTargetWriteError[] = "I could not write data in the targetfile.";
std::string NotPlainPiece(const std::string& piece);
std::string PieceTooLarge(const std::string& piece);
std::string JoinedSizeWrong(const std::string& name, std::int64_t should, std::int64_t holds);
std::string WasPasted(const std::string& name);

// A read or write failure ends the job: `piece` is closed so that it does not
// outlive the job, then the error is shown, the job has failed with it and
// the dialog is cancelled.
void GiveUp(JobState& state, FileHandle& piece, StepView& view, const std::string& message);

// Unmounts and ejects the disk at `path` where the desktop allows it (see
// RemovableMedia::Release). The dialog keeps being redrawn while the disk
// service works, and once that takes longer than a moment its status says
// what it waits for; the caller sets the status it wants afterwards.
void ReleaseDisk(StepView& view, const platform::DrivePath& path);

}  // namespace zarp
