// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Run from the bin directory of an installation: starts the program as
// zarp32 does, prints the help file it was given and asks the viewer for the
// contents. Exits 0 when the viewer read the help file, 1 otherwise.
#include <QApplication>
#include <QTextBrowser>

#include <cstdio>

#include "app/HelpViewer.h"
#include "app/Startup.h"
#include "ui/Application.h"

int main(int, char** argv) {
  int argc = 1;
  QApplication application(argc, argv);
  std::unique_ptr<zarp::app::Program> program = zarp::app::Startup();
  zarp::app::ShowMainWindow(*program);
  zarp::ui::Application& app = zarp::ui::Application::Instance();
  std::printf("%s\n", app.HelpFile().c_str());
  app.HelpCommand(zarp::ui::HELP_FINDER, 0);
  const bool read = program->help->Browser()->documentTitle() == "Zarp 32 Help";
  program.reset();
  return read ? 0 : 1;
}
