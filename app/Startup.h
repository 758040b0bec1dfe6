// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Start-up of the windowed program, kept apart from main() so that it can be
// run without the message loop.
#pragma once

#include <memory>

#include <QString>

namespace zarp::app {

class HelpViewer;

// The help file's one fixed path for an executable that lies in
// executableDir: in the data directory when the executable lies in the bin
// directory of an installation, beside the executable otherwise (the build
// tree). Decided by the layout alone; the file is never looked at.
QString HelpFilePath(const QString& executableDir);

// The running program: the three windows (ui::TheMainWindow, TheProgressDialog and TheAboutBox) and the
// help engine. Destroying it destroys the windows, the main window last, whose
// destruction tells the help engine that help is no longer needed.
struct Program {
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::unique_ptr<HelpViewer> help;
};

// Needs a QApplication. Sets the application title and the help file, then
// creates TheMainWindow, TheProgressDialog and TheAboutBox in that order, all hidden.
std::unique_ptr<Program> Startup();

// Shows the main window, as the message loop does when it starts.
void ShowMainWindow(Program& program);

}  // namespace zarp::app
