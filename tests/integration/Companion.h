// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// zarp32-cli as a child process of a test, as a user runs it on a terminal:
// its standard input on one pipe, its standard output and error together on
// another, so that the test reads its prompts and answers them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zarp::itest {

// What the companion prints when it waits for Enter.
inline const std::string kCompanionPrompt = "Press Enter for Ready or Ctrl-C to Cancel: ";

class Companion {
 public:
  // Starts `program` with `args` in the directory `cwd`.
  Companion(const std::string& program, const std::vector<std::string>& args, const std::string& cwd);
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

// The letter `zarp32-cli drives`, another process, gives the volume mounted
// at `point`; 0 when it lists none there.
char CompanionLetterOf(const std::string& program, const std::string& point);

}  // namespace zarp::itest
