#include "app/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include "ZarpVersion.h"
#include "app/HelpViewer.h"
#include "ui/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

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
  delete ui::Form3;
  ui::Form3 = nullptr;
  delete ui::Form2;
  ui::Form2 = nullptr;
  delete ui::Form1;
  ui::Form1 = nullptr;
  ui::Application::Instance().SetHelpEngine(nullptr);
  help.reset();
}

std::unique_ptr<Program> Startup() {
  auto program = std::make_unique<Program>();
  ui::Application& application = ui::Application::Instance();

  application.SetTitle("Zarp 32");
  // The desktop links the windows to the desktop entry, named by the
  // program's id, whose name "Zarp 32" labels them in the task bar.
  QGuiApplication::setDesktopFileName(QStringLiteral(ZARP_APP_ID));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));

  application.SetHelpFile(HelpFilePath(QCoreApplication::applicationDirPath()).toStdString());
  program->help = std::make_unique<HelpViewer>();
  application.SetHelpEngine(program->help.get());

  ui::Form1 = new ui::TForm1;
  ui::Form2 = new ui::TForm2;
  ui::Form3 = new ui::TForm3;
  return program;
}

void ShowMainWindow(Program&) { ui::Form1->show(); }

}  // namespace zarp::app
