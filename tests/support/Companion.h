// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// zarp32-cli (or any program) as a child process of a test, as a user runs it
// on a terminal: its standard input on one pipe, or closed, its standard
// output and error together on another, so that the test reads its prompts,
// answers them, signals it and reads how it ended. The one way the C++ tests
// drive the companion; tests/support/companion.py is the same for the Python
// tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zarp::test {

// What the companion prints when it waits for Enter.
inline const std::string kCompanionPrompt = "Press Enter for Ready or Ctrl-C to Cancel: ";

struct CompanionOptions {
  // The working directory of the child.
  std::string cwd = "/";
  // Standard input on a pipe that Enter() and Type() write to; otherwise
  // /dev/null, as for a job run with --no-prompt from a script.
  bool input = true;
  // The program is looked up in PATH, as a shell does.
  bool searchPath = false;
};

class Companion {
 public:
  // Starts `program` with `args` in the directory `cwd`.
  Companion(const std::string& program, const std::vector<std::string>& args, const std::string& cwd);
  Companion(const std::string& program, const std::vector<std::string>& args, const CompanionOptions& options);
  ~Companion();
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;

  bool Started() const { return pid_ > 0 && out_ >= 0; }

  // Reads until `text` shows in the output not yet taken; gives what came
  // up to its end and takes it. Empty when the output ended or 30 s passed.
  std::string Through(const std::string& text);

  // Types Enter; false when the companion's input is gone.
  bool Enter();

  // The exit status once the companion has ended, -1 when it did not end.
  int Wait();

  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  std::string output_;
  size_t taken_ = 0;
};

// A program run to its end: its exit status (-1 when it could not be run or
// did not exit) and what it printed, standard output and error together.
struct Ran {
  int status = -1;
  std::string output;
};
Ran RunToEnd(const std::string& program, const std::vector<std::string>& args, const CompanionOptions& options = {});

// The letter `zarp32-cli drives`, another process, gives the volume mounted
// at `point`; 0 when it lists none there.
char CompanionLetterOf(const std::string& program, const std::string& point);

}  // namespace zarp::test
