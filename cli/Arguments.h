// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The command line of zarp32-cli.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The usage and help that a usage error points to.
#include "cli/Texts.h"

namespace zarp::cli {

enum class Command { Cut, Paste, Drives, Help, Version };

struct Arguments {
  Command command = Command::Help;
  std::vector<std::string> operands;
  std::optional<std::int32_t> presetBytes;  // the byte count of a size button
  std::optional<std::string> sizeText;      // the "&Other:" text, as given
  bool dos = false;
  bool noPrompt = false;
};

// A command line that does not fit; the text says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// argv[0] is skipped. Throws UsageError.
Arguments ParseArguments(const std::vector<std::string>& argv);

// The byte count of the size button "&360 KB", "&720 KB", "1,&2 MB" or
// "1,&44 MB" named by 360, 720, 1200 or 1440; nothing for any other text.
std::optional<std::int32_t> PresetBytes(const std::string& name);

}  // namespace zarp::cli
