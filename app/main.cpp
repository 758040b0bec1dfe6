// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Zarp 32: the windowed program.
#include <QApplication>

#include "app/Startup.h"
#include "ui/SessionEnd.h"

int main(int, char** argv) {
  // The program reads no command line: Qt is given the program's name only.
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  // One look on every system: the style Qt draws on Linux, which Windows
  // builds would otherwise replace by the classic one of that system.
  QApplication::setStyle(QStringLiteral("Fusion"));
  std::unique_ptr<zarp::app::Program> program = zarp::app::Startup();
  // SIGTERM, SIGHUP and the logout end a job after its piece, as "C&ancel" does.
  new zarp::ui::SessionEnd(&application);
  zarp::app::ShowMainWindow(*program);
  const int result = application.exec();
  program.reset();
  return result;
}
