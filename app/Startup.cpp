// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "app/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include "ZarpVersion.h"
#include "app/HelpViewer.h"
#include "ui/AboutBox.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"
#include "ui/Texts.h"

namespace zarp::app {

QString HelpFilePath(const QString& executableDir) {
  const QString dir = QDir::cleanPath(QDir(executableDir).absolutePath());
  if (QDir(dir).dirName() == QStringLiteral(ZARP_INSTALL_BINDIR_NAME)) {
    return QDir::cleanPath(dir + "/" + ZARP_HELP_DIR_FROM_BINDIR + "/Zarp32.hlp");
  }
  return dir + "/Zarp32.hlp";
}

Program::Program() = default;

Program::~Program() {
  // The windows go in the reverse order of their creation; the main window's
  // destruction sends HELP_QUIT, so the help engine outlives it.
  delete ui::TheAboutBox;
  ui::TheAboutBox = nullptr;
  delete ui::TheProgressDialog;
  ui::TheProgressDialog = nullptr;
  delete ui::TheMainWindow;
  ui::TheMainWindow = nullptr;
  ui::Application::Instance().SetHelpEngine(nullptr);
  help.reset();
}

std::unique_ptr<Program> Startup() {
  auto program = std::make_unique<Program>();
  ui::Application& application = ui::Application::Instance();

  application.SetTitle(ui::kProgramName);
  // The desktop links the windows to the desktop entry, named by the
  // program's id, whose name "Zarp 32" labels them in the task bar.
  QGuiApplication::setDesktopFileName(QStringLiteral(ZARP_APP_ID));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));

  application.SetHelpFile(HelpFilePath(QCoreApplication::applicationDirPath()).toStdString());
  program->help = std::make_unique<HelpViewer>();
  application.SetHelpEngine(program->help.get());

  ui::TheMainWindow = new ui::MainWindow;
  ui::TheProgressDialog = new ui::ProgressDialog;
  ui::TheAboutBox = new ui::AboutBox;
  program->help->SetOwner(ui::TheMainWindow);
  return program;
}

void ShowMainWindow(Program&) { ui::TheMainWindow->show(); }

}  // namespace zarp::app
