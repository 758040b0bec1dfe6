// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/Texts.h"

namespace zarp::cli {

namespace {

// Builds the command line's messages as strings and writes none of them itself; the callers choose
// the stream. Two conventions run side by side. A text that is a whole report brings its own
// "zarp32-cli: " start or final line break, because it is written as it stands. The others are
// bare pieces, to which UsageReport or the caller adds prefix and line end. Names and values are
// inserted unchanged, with nothing escaped, so making them printable is left to the caller.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// The usage and the help of --help.

const char* const kUsage =
    "Usage: zarp32-cli cut SOURCE TARGETDIR [--preset 360|720|1200|1440 | --size N] [--dos] [--no-prompt]\n"
    "       zarp32-cli paste STARTFILE TARGETDIR [--no-prompt]\n"
    "       zarp32-cli drives\n";

// Main prints this after kUsage with an empty line between, so the usage is not repeated here. The
// preset sizes and exit statuses are plain text and must be changed by hand together with the code
// that sets them.
const char* const kHelp =
    "Cut one large file into numbered pieces that each fit on a disk, writing\n"
    "them disk by disk, or paste such a piece set back into the whole file.\n"
    "\n"
    "Commands:\n"
    "  cut SOURCE TARGETDIR        write the pieces NAME.1, NAME.2, ... of SOURCE\n"
    "                              into TARGETDIR, one disk at a time\n"
    "  paste STARTFILE TARGETDIR   join the set that begins with STARTFILE (NAME.1)\n"
    "                              into TARGETDIR; the further pieces are looked\n"
    "                              for in the directory of STARTFILE\n"
    "  drives                      list the drive letters with their mount point,\n"
    "                              label, kind and whether they are ready\n"
    "\n"
    "Options:\n"
    "  --preset 360|720|1200|1440  piece size of 360000, 729000, 1210000 or\n"
    "                              1450000 bytes (the default is 1440)\n"
    "  --size N                    piece size of N times 1000 bytes\n"
    "  --dos                       write the DOS header, which keeps 8 + 3\n"
    "                              characters of the name and no size, instead\n"
    "                              of the Windows header\n"
    "  --no-prompt                 go on to the next disk at once; end with the\n"
    "                              message instead of waiting when a disk prompt\n"
    "                              would come back without progress\n"
    "  -h, --help                  show this help and exit\n"
    "  -V, --version               show the version and exit\n"
    "\n"
    "Paths are native paths, or paths with a drive letter as 'zarp32-cli drives'\n"
    "lists them (D:\\REPORT.1, e:/SETS); write ./a:b for a native a:b.\n"
    "At a disk prompt Enter goes on and Ctrl-C cancels; Ctrl-C during a copy\n"
    "finishes the piece in progress first. End of input at a prompt cancels,\n"
    "as does no input at all (a closed standard input).\n"
    "\n"
    "Exit status: 0 when the job is complete and sound; 1 when it was refused\n"
    "or failed, also when it warned that its result is not what it should be\n"
    "(a joined file of the wrong size, a source that changed during the cut)\n"
    "or failed after its completion text; 2 for a usage error; 130 when it was\n"
    "cancelled.\n";

// `why` comes without a line break, while kUsage ends with one, so the hint starts on its own
// line. For "no command given" the report is five lines: the error, three of usage and the hint.
std::string UsageReport(const std::string& why) {
  return "zarp32-cli: " + why + "\n" + kUsage + "Try 'zarp32-cli --help' for more information.\n";
}

// The line break belongs to the text, since Main writes it with fputs, which adds none.
std::string VersionLine(const std::string& version) { return "zarp32-cli " + version + "\n"; }

// Usage errors of the command line.

std::string UnknownCommand(const std::string& name) { return "unknown command " + Quoted(name); }

std::string UnknownOption(const std::string& name) { return "unknown option " + Quoted(name); }

std::string OptionTwice(const std::string& name) { return "option " + Quoted(name) + " given twice"; }

std::string OptionTakesNoValue(const std::string& name) { return "option " + Quoted(name) + " takes no value"; }

std::string OptionNeedsValue(const std::string& name) { return "option " + Quoted(name) + " needs a value"; }

// The presets are spelled out here as well as in kUsage and kHelp, so a change to them has to
// reach all three.
std::string BadPreset(const std::string& value) {
  return "'--preset' takes 360, 720, 1200 or 1440, not " + Quoted(value);
}

std::string OptionBelongsToCut(const std::string& name) { return "option " + Quoted(name) + " belongs to 'cut'"; }

// `first` stays unquoted because it is an operand's name and not something the user typed: "paste"
// and "STARTFILE" give "'paste' needs STARTFILE and TARGETDIR".
std::string OperandsMissing(const std::string& command, const std::string& first) {
  return Quoted(command) + " needs " + first + " and " + kTargetOperand;
}

std::string TooManyOperands(const std::string& command) { return "too many arguments for " + Quoted(command); }

std::string EmptyOperand(const std::string& command, const std::string& name) {
  return Quoted(command) + " got an empty " + name;
}

// Errors of the operands, before the job starts.

std::string NoSuchDrive(const std::string& drive) { return "There is no drive " + drive + "."; }

// A full sentence without a line end: PrintError puts kErrorPrefix before it and the line break
// after it.
std::string OnNoDrive(const std::string& operand) {
  return "\"" + operand + "\" is on no drive: it cannot be written with a drive letter.";
}

std::string TargetNotDirectory(const std::string& dir) {
  return "The target directory \"" + dir + "\" is not a directory.";
}

// RunJob picks this text over TargetNotDirectory when OperandExists finds nothing under the
// operand.
std::string TargetMissing(const std::string& dir) { return "The target directory \"" + dir + "\" does not exist."; }

// Printed sends this straight to stderr, not through PrintError, hence the prefix and line break
// of its own.
std::string OutputFailed(const std::string& reason) {
  return "zarp32-cli: could not write the output: " + reason + "\n";
}

// The disk prompt.

std::string ReadyPrompt(const std::string& ready, const std::string& cancel) {
  // No line break at the end, so the cursor stays behind the prompt. Both captions go in as given;
  // an "&" in one would show.
  return "Press Enter for " + ready + " or Ctrl-C to " + cancel + ": ";
}

std::string LetterNowText(const std::string& drive, const std::string& name, const std::string& mountPoint) {
  return "Drive " + drive + " is now " + name + ", mounted at " + mountPoint + ".";
}

// The progress line.

std::string DiskProgress(int percent) { return "Disk: " + std::to_string(percent) + " %"; }

// The leading spaces separate it from DiskProgress when the two are joined: 40 and 75 give "Disk:
// 40 %   File: 75 %".
std::string FileProgress(int percent) { return "   File: " + std::to_string(percent) + " %"; }

// The values of 'zarp32-cli drives'.

const char* KindName(platform::DriveKind kind) {
  // Without a default label, a compiler that checks enum switches can point out a kind added
  // later. The names are string literals, so the pointer stays valid and is not to be freed.
  switch (kind) {
    case platform::DriveKind::Floppy:
      return "floppy";
    case platform::DriveKind::Removable:
      return "removable";
    case platform::DriveKind::Fixed:
      return "fixed";
    case platform::DriveKind::Remote:
      return "remote";
    case platform::DriveKind::CdRom:
      return "cdrom";
    case platform::DriveKind::RamDisk:
      return "ramdisk";
  }
  // Reached for a value that none of the cases names, so the result is never null.
  return "unknown";
}

}  // namespace zarp::cli
