// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/Arguments.h"

#include <set>

#include "job/PieceSizes.h"

namespace zarp::cli {

const char* const kUsage =
    "Usage: zarp32-cli cut SOURCE TARGETDIR [--preset 360|720|1200|1440 | --size N] [--dos] [--no-prompt]\n"
    "       zarp32-cli paste STARTFILE TARGETDIR [--no-prompt]\n"
    "       zarp32-cli drives\n";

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
  throw UsageError("unknown command '" + name + "'");
}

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
    if (!takesValue && name != "--dos" && name != "--no-prompt") throw UsageError("unknown option '" + name + "'");
    if (!seen.insert(name).second) throw UsageError("option '" + name + "' given twice");
    if (!takesValue) {
      if (eq != std::string::npos) throw UsageError("option '" + name + "' takes no value");
      (name == "--dos" ? a.dos : a.noPrompt) = true;
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argv.size()) {
      value = argv[++i];
    } else {
      throw UsageError("option '" + name + "' needs a value");
    }
    if (name == "--preset") {
      a.presetBytes = PresetBytes(value);
      if (!a.presetBytes) throw UsageError("'--preset' takes 360, 720, 1200 or 1440, not '" + value + "'");
    } else {
      // Checked as the "&Other:" field is, when the job is prepared.
      a.sizeText = value;
    }
  }

  if (!haveCommand) throw UsageError("no command given");
  const std::string cmd = NameOf(a.command);
  if (a.command != Command::Cut) {
    for (const char* o : {"--preset", "--size", "--dos"}) {
      if (seen.count(o)) throw UsageError("option '" + std::string(o) + "' belongs to 'cut'");
    }
  }
  if (a.command == Command::Drives) {
    if (a.noPrompt) throw UsageError("option '--no-prompt' has no meaning for 'drives'");
    if (!a.operands.empty()) throw UsageError("'drives' takes no arguments");
    return a;
  }
  if (a.presetBytes && a.sizeText) throw UsageError("'--preset' and '--size' cannot be combined");
  if (a.operands.size() < 2) {
    throw UsageError("'" + cmd + "' needs " + (a.command == Command::Cut ? "SOURCE" : "STARTFILE") + " and TARGETDIR");
  }
  if (a.operands.size() > 2) throw UsageError("too many arguments for '" + cmd + "'");
  // An empty path would be taken as the directory the program was started in.
  const char* const names[2] = {a.command == Command::Cut ? "SOURCE" : "STARTFILE", "TARGETDIR"};
  for (size_t i = 0; i < 2; ++i) {
    if (a.operands[i].empty()) throw UsageError("'" + cmd + "' got an empty " + names[i]);
  }
  return a;
}

}  // namespace zarp::cli
