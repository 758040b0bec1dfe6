// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Every text of zarp32-cli's own: its usage and help, its errors, its
// prompts and the drive list. The job's texts, and the captions of the
// dialog's buttons, come from job/Messages.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace zarp::cli {

// The usage and the help of --help; the usage names every preset.
extern const char* const kUsage;
extern const char* const kHelp;
// The whole report of a usage error `why`, the usage and a hint after it.
std::string UsageReport(const std::string& why);
// The line of --version.
std::string VersionLine(const std::string& version);

// The operand names, as the usage writes them.
inline constexpr char kSourceOperand[] = "SOURCE";
inline constexpr char kStartFileOperand[] = "STARTFILE";
inline constexpr char kTargetOperand[] = "TARGETDIR";

// Usage errors of the command line.
inline constexpr char kNoCommand[] = "no command given";
std::string UnknownCommand(const std::string& name);
std::string UnknownOption(const std::string& name);
std::string OptionTwice(const std::string& name);
std::string OptionTakesNoValue(const std::string& name);
std::string OptionNeedsValue(const std::string& name);
std::string BadPreset(const std::string& value);
std::string OptionBelongsToCut(const std::string& name);
inline constexpr char kNoPromptForDrives[] = "option '--no-prompt' has no meaning for 'drives'";
inline constexpr char kDrivesTakesNoArguments[] = "'drives' takes no arguments";
inline constexpr char kPresetWithSize[] = "'--preset' and '--size' cannot be combined";
std::string OperandsMissing(const std::string& command, const std::string& first);
std::string TooManyOperands(const std::string& command);
std::string EmptyOperand(const std::string& command, const std::string& name);

// Errors of the operands, before the job starts; `drive` as "X:".
std::string NoSuchDrive(const std::string& drive);
std::string OnNoDrive(const std::string& operand);
std::string TargetNotDirectory(const std::string& dir);
std::string TargetMissing(const std::string& dir);

// Output that did not arrive, with the reason the system gives.
inline constexpr char kOutputClosed[] = "zarp32-cli: could not write the output: the standard output is closed\n";
std::string OutputFailed(const std::string& reason);

// The prefixes of the message boxes' texts on the terminal.
inline constexpr char kErrorPrefix[] = "Error: ";
inline constexpr char kWarningPrefix[] = "Warning: ";
inline constexpr char kNotePrefix[] = "Note: ";

// The disk prompt, which names the dialog's buttons, and the question.
std::string ReadyPrompt(const std::string& ready, const std::string& cancel);
inline constexpr char kCancelled[] = "Cancelled.\n";
inline constexpr char kYesNoHint[] = " [y/n] ";
// The answer written for the user under --no-prompt.
inline constexpr char kAnsweredNo[] = "n\n";
inline constexpr char kAnswerYesOrNo[] = "Please answer y or n: ";
// The line that tells which disk the letter `drive` ("D:") now is: "Drive
// D: is now STICK, mounted at /media/u/STICK."
std::string LetterNowText(const std::string& drive, const std::string& name, const std::string& mountPoint);

// The progress line, with the file's part where the dialog shows it.
std::string DiskProgress(int percent);
std::string FileProgress(int percent);

// The columns and values of 'zarp32-cli drives'.
inline constexpr char kDriveColumn[] = "Drive";
inline constexpr char kMountPointColumn[] = "Mount point";
inline constexpr char kKindColumn[] = "Kind";
inline constexpr char kReadyColumn[] = "Ready";
inline constexpr char kNoMountPoint[] = "-";
inline constexpr char kReadyYes[] = "yes";
inline constexpr char kReadyNo[] = "no";
const char* KindName(platform::DriveKind kind);

}  // namespace zarp::cli
