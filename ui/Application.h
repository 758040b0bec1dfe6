// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The application object's share of the windows: the title, the help file and
// the help commands, which every window passes through here to the help engine.
#pragma once

#include <string>

#include "job/JobState.h"

namespace zarp::ui {

// Help engine commands, with the numbers the windows pass.
inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_QUIT = 2;
inline constexpr unsigned HELP_FINDER = 11;

class HelpEngine {
 public:
  virtual ~HelpEngine() = default;
  // command is HELP_FINDER, HELP_CONTEXT or HELP_QUIT; data is the topic
  // number for HELP_CONTEXT and 0 otherwise. helpFile is the application's.
  virtual void Command(unsigned command, unsigned long data, const std::string& helpFile) = 0;
};

class Application {
 public:
  static Application& Instance();

  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }
  void SetHelpFile(const std::string& path) { helpFile_ = path; }
  const std::string& HelpFile() const { return helpFile_; }

  // The engine that receives the help commands; none means they go nowhere.
  void SetHelpEngine(HelpEngine* engine) { engine_ = engine; }
  HelpEngine* Engine() const { return engine_; }

  // The one job record of the program.
  JobState& Job() { return job_; }

  // Passes a command with the help file to the engine; never looks at the
  // answer and never tests whether the file exists.
  void HelpCommand(unsigned command, unsigned long data) {
    if (engine_) engine_->Command(command, data, helpFile_);
  }

 private:
  std::string title_;
  std::string helpFile_;
  HelpEngine* engine_ = nullptr;
  JobState job_;
};

inline Application& Application::Instance() {
  static Application app;
  return app;
}

}  // namespace zarp::ui
