// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// zarp32-cli: cut and paste on a terminal, through the same OK click and
// Ready clicks as the windows.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZarpVersion.h"
#include "cli/Arguments.h"
#include "cli/DriveTable.h"
#include "cli/Operands.h"
#include "cli/Printable.h"
#include "cli/TerminalView.h"
#include "cli/Texts.h"
#include "flow/OkClick.h"
#include "job/JobState.h"
#include "job/PieceSizes.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"
#include "platform/Terminal.h"

namespace zarp::cli {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Every text of these messages may hold a name from outside: an operand, or a
// path in a system error.
void PrintError(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s%s\n", kErrorPrefix, Printable(text).c_str());
}

int ListDrives() {
  std::fputs(DriveTable(platform::CurrentPlatform().Drives()).c_str(), stdout);
  return kDone;
}

// What the commands that only print give: their output is their whole
// result, so output that did not arrive (a full disk, or a standard output
// the program was started without, which the start-up put on the null
// device) is a failure.
int Printed(int status, bool outputMissing) {
  if (outputMissing) {
    std::fputs(kOutputClosed, stderr);
    return kFailed;
  }
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fputs(OutputFailed(std::strerror(errno)).c_str(), stderr);
  return kFailed;
}

// An operand with a drive letter is taken on that drive as it is written; a
// native one is found on the drive that holds it.
std::optional<std::string> DrivePathOf(const std::string& operand, bool keepName) {
  if (LetteredOperand(operand)) {
    const std::string path = LetteredDrivePath(operand);
    if (!DriveExists(path[0])) {
      PrintError(NoSuchDrive(platform::DriveText(path[0])));
      return std::nullopt;
    }
    return path;
  }
  std::optional<std::string> p = DrivePathOfOperand(operand, keepName);
  if (!p) PrintError(OnNoDrive(operand));
  return p;
}

int RunJob(const Arguments& a) {
  platform::Platform& p = platform::CurrentPlatform();
  const std::optional<std::string> selected = DrivePathOf(a.operands[0], true);
  if (!selected) return kFailed;
  const std::optional<std::string> target = DrivePathOf(a.operands[1], false);
  if (!target) return kFailed;
  bool targetExists = false;
  try {
    targetExists = p.DirectoryExists(*target);
  } catch (const platform::IoError&) {
  }
  // The directory list of the main window only ever shows an existing one.
  if (!targetExists) {
    const bool exists = OperandExists(a.operands[1]);
    PrintError(exists ? TargetNotDirectory(a.operands[1]) : TargetMissing(a.operands[1]));
    return kFailed;
  }

  Choices c;
  c.selectedFile = *selected;
  // The directory a file list would show for the file: "C:\" for a root.
  c.sourceDirectory = platform::DrivePath::FromText(*selected).Parent().Text();
  c.targetDirectory = *target;
  c.otherSizeChosen = a.sizeText.has_value();
  c.otherSizeText = a.sizeText.value_or("");
  c.windowsHeader = !a.dos;
  // The main window's file list makes its directory the current one; a piece
  // search tries the bare name there first. Only the platform remembers it:
  // the process does not hold the directory, so its disk can be taken out.
  try {
    p.SetCurrentDirectory(c.sourceDirectory);
  } catch (const platform::IoError&) {
  }

  auto state = std::make_unique<JobState>();
  // What the mode and size buttons of the main window set.
  state->CutMode = a.command == Command::Cut;
  if (state->CutMode) state->PieceSize = c.otherSizeChosen ? 0 : a.presetBytes.value_or(StartPieceSize);

  TerminalView view(*state, std::move(c), a.noPrompt);
  try {
    return ExitStatusOf(OkClick(*state, view));
  } catch (const std::exception& e) {
    view.ReportUncaught(e.what());
    return kFailed;
  }
}

int Main(const std::vector<std::string>& argv, const platform::MissingStreams& missing) {
  Arguments a;
  try {
    a = ParseArguments(argv);
  } catch (const UsageError& e) {
    std::fputs(UsageReport(Printable(e.what())).c_str(), stderr);
    return kUsageError;
  }
  switch (a.command) {
    case Command::Help:
      std::printf("%s\n%s", kUsage, kHelp);
      return Printed(kDone, missing.output);
    case Command::Version:
      std::fputs(VersionLine(kVersion).c_str(), stdout);
      return Printed(kDone, missing.output);
    case Command::Drives:
      return Printed(ListDrives(), missing.output);
    case Command::Cut:
    case Command::Paste:
      break;
  }
  platform::InstallInterruptHandler();
  // With its output gone (a closed pipe) the job still runs to its end rather
  // than dying between two pieces.
  platform::IgnoreBrokenPipe();
  return RunJob(a);
}

}  // namespace

}  // namespace zarp::cli

int main(int argc, char** argv) {
  const zarp::platform::MissingStreams missing = zarp::platform::OpenMissingStandardStreams();
  try {
    const int status = zarp::cli::Main(std::vector<std::string>(argv, argv + argc), missing);
    std::fflush(stdout);
    return status;
  } catch (const std::exception& e) {
    zarp::cli::PrintError(e.what());
    return 1;
  }
}
