// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/Arguments.h"

#include <set>

#include "cli/Texts.h"
#include "job/PieceSizes.h"

namespace zarp::cli {

// Compares text, not numbers: "0720" does not match "720".
std::optional<std::int32_t> PresetBytes(const std::string& name) {
  for (const PieceSizePreset& p : PieceSizePresets) {
    if (p.name == name) return p.bytes;
  }
  return std::nullopt;
}

namespace {

Command CommandNamed(const std::string& name) {
  if (name == "cut") return Command::Cut;
  if (name == "paste") return Command::Paste;
  if (name == "drives") return Command::Drives;
  throw UsageError(UnknownCommand(name));
}

// Called only after the pass, when Help and Version have already returned, so the default stands
// for Drives alone.
const char* NameOf(Command c) {
  switch (c) {
    case Command::Cut:
      return "cut";
    case Command::Paste:
      return "paste";
    default:
      return "drives";
  }
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& argv) {
  Arguments a;
  bool haveCommand = false;
  bool onlyOperands = false;
  std::set<std::string> seen;

  auto operand = [&](const std::string& s) {
    if (!haveCommand) {
      a.command = CommandNamed(s);
      haveCommand = true;
    } else {
      a.operands.push_back(s);
    }
  };

  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (onlyOperands || arg == "-" || arg.empty() || arg[0] != '-') {
      operand(arg);
      continue;
    }
    if (arg == "--") {
      onlyOperands = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      a.command = Command::Help;
      return a;
    }
    if (arg == "-V" || arg == "--version") {
      a.command = Command::Version;
      return a;
    }

    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const bool takesValue = name == "--preset" || name == "--size";
    if (!takesValue && name != "--dos" && name != "--no-prompt") throw UsageError(UnknownOption(name));
    if (!seen.insert(name).second) throw UsageError(OptionTwice(name));
    if (!takesValue) {
      if (eq != std::string::npos) throw UsageError(OptionTakesNoValue(name));
      (name == "--dos" ? a.dos : a.noPrompt) = true;
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argv.size()) {
      value = argv[++i];
    } else {
      throw UsageError(OptionNeedsValue(name));
    }
    if (name == "--preset") {
      a.presetBytes = PresetBytes(value);
      if (!a.presetBytes) throw UsageError(BadPreset(value));
    } else {
      // Checked as the "&Other:" field is, when the job is prepared.
      a.sizeText = value;
    }
  }

  if (!haveCommand) throw UsageError(kNoCommand);
  const std::string cmd = NameOf(a.command);
  if (a.command != Command::Cut) {
    for (const char* o : {"--preset", "--size", "--dos"}) {
      if (seen.count(o)) throw UsageError(OptionBelongsToCut(o));
    }
  }
  if (a.command == Command::Drives) {
    if (a.noPrompt) throw UsageError(kNoPromptForDrives);
    if (!a.operands.empty()) throw UsageError(kDrivesTakesNoArguments);
    return a;
  }
  if (a.presetBytes && a.sizeText) throw UsageError(kPresetWithSize);
  if (a.operands.size() < 2) {
    throw UsageError(OperandsMissing(cmd, a.command == Command::Cut ? kSourceOperand : kStartFileOperand));
  }
  if (a.operands.size() > 2) throw UsageError(TooManyOperands(cmd));
  // An empty path would be taken as the directory the program was started in.
  const char* const names[2] = {a.command == Command::Cut ? kSourceOperand : kStartFileOperand, kTargetOperand};
  for (size_t i = 0; i < 2; ++i) {
    if (a.operands[i].empty()) throw UsageError(EmptyOperand(cmd, names[i]));
  }
  return a;
}

}  // namespace zarp::cli
