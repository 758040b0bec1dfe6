// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Start-up of the program and the help commands of its three windows, with a
// recording help engine in place of the viewer.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <string>
#include <utility>
#include <vector>

#include "app/HelpViewer.h"
#include "app/Startup.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/Volumes.h"
#include "tests/ui/MainFixture.h"
#include "ui/Application.h"
#include "ui/FileControls.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"
#include "ui/AboutBox.h"

using namespace zarp;
using namespace zarp::ui;

namespace {

using Call = std::pair<unsigned, unsigned long>;

// Stands in for the viewer and opens nothing. Entry i of calls and entry i of files come from the
// same command, but the tests clear calls alone between steps, so after that the two no longer
// line up.
class RecordingEngine : public HelpEngine {
 public:
  void Command(unsigned command, unsigned long data, const std::string& file) override {
    calls.emplace_back(command, data);
    files.push_back(file);
  }
  std::vector<Call> calls;
  std::vector<std::string> files;
};

// Calls compare as whole pairs, so a command that arrives with the wrong data fails a test just as
// a wrong command does.
const Call Finder{HELP_FINDER, 0};
const Call Quit{HELP_QUIT, 0};
Call Topic(unsigned long n) { return {HELP_CONTEXT, n}; }

// Notes, at the first showing of the main window, which windows exist.
class ShowWatch : public QObject {
 public:
  bool seen = false;
  bool all = false;
  bool othersHidden = false;

 protected:
  // Installed on the application, so it sees the events of all widgets and picks out the main
  // window by cast. Once seen is set, later showings leave the result alone. The existence check
  // comes first because othersHidden follows the two dialog pointers only when all is true.
  // Returning false lets the event go on to its window.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !seen && qobject_cast<MainWindow*>(watched)) {
      seen = true;
      all = TheMainWindow == watched && TheProgressDialog != nullptr && TheAboutBox != nullptr;
      othersHidden = all && TheProgressDialog->isHidden() && TheAboutBox->isHidden();
    }
    return false;
  }
};

// A starting file of one piece with a Windows header for `name`.
std::vector<std::uint8_t> StartingFile(const std::string& name, const std::vector<std::uint8_t>& data) {
  // The header gets the size of the data itself and a count of 1, so 5000 bytes of data give a
  // header that says 5000 bytes in one piece.
  return test::Join(test::WindowsHeaderBytes(static_cast<std::uint32_t>(data.size()), 1, name), data);
}

// The program started and its main window shown and active, its help
// commands going to a recorder.
struct Started {
  Started() {
    program = app::Startup();
    app::ShowMainWindow(*program);
    // Kept rather than checked here: a failed QVERIFY would leave only this constructor and the
    // test would go on. Tests that send keys check it first.
    active = QTest::qWaitForWindowActive(TheMainWindow);
    // Startup installs the viewer as the help engine, so the recorder can replace it only
    // afterwards.
    Application::Instance().SetHelpEngine(&engine);
  }
  // Ending the program sends a last quit command to the engine, so the recorder must still be
  // alive here. A test may have reset the program already; then this does nothing.
  ~Started() { program.reset(); }

  RecordingEngine engine;
  std::unique_ptr<app::Program> program;
  bool active = false;
};

}  // namespace

// The windows are reached through global pointers, so each test that needs them starts its own
// program and ends it before the next test. The test volumes are declared before the program so
// that they outlive it.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void helpFileFollowsTheLayout_data() {
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<QString>("helpFile");
    QTest::newRow("installed in /usr") << "/usr/bin" << "/usr/share/zarp32/Zarp32.hlp";
    QTest::newRow("installed, trailing slash") << "/opt/zarp/bin/" << "/opt/zarp/share/zarp32/Zarp32.hlp";
    QTest::newRow("build tree") << "/home/ann/zarp/build/app" << "/home/ann/zarp/build/app/Zarp32.hlp";
    // Only the last directory counts: a bin further up does not make it an installation.
    QTest::newRow("bin higher up only") << "/home/ann/bin/zarp/app" << "/home/ann/bin/zarp/app/Zarp32.hlp";
    QTest::newRow("name merely begins with bin") << "/srv/binaries" << "/srv/binaries/Zarp32.hlp";
    QTest::newRow("dot-dot cleaned") << "/home/ann/x/../build/app" << "/home/ann/build/app/Zarp32.hlp";
    // The path is cleaned before its last name is looked at: /usr/local/lib/../bin becomes
    // /usr/local/bin, and bin gives way to share/zarp32.
    QTest::newRow("installed via dot-dot") << "/usr/local/lib/../bin" << "/usr/local/share/zarp32/Zarp32.hlp";
  }
  void helpFileFollowsTheLayout() {
    QFETCH(QString, executableDir);
    QFETCH(QString, helpFile);
    QCOMPARE(app::HelpFilePath(executableDir), helpFile);
  }

  void helpFileOfANonexistentDirectoryIsNotLookedFor() {
    // The rule is the layout's: a directory that does not exist gets its path all the same.
    QCOMPARE(app::HelpFilePath("/nonexistent/zarp/bin"),
             QString("/nonexistent/zarp/share/zarp32/Zarp32.hlp"));
  }

  void startupCreatesAllThreeWindowsBeforeTheMainWindowIsShown() {
    test::TestVolumes vols;
    ShowWatch watch;
    // In place before Startup, so that a main window shown too early would be noticed as well.
    qApp->installEventFilter(&watch);
    auto program = app::Startup();
    QVERIFY(TheMainWindow && TheProgressDialog && TheAboutBox);
    QVERIFY(TheMainWindow->isHidden() && TheProgressDialog->isHidden() && TheAboutBox->isHidden());
    QVERIFY(!watch.seen);

    // This reference is used again after the program has gone, to see that its engine was taken
    // back.
    const Application& application = Application::Instance();
    QCOMPARE(application.Title(), std::string("Zarp 32"));
    // The desktop entry, named "Zarp 32", labels the program's windows.
    QCOMPARE(QGuiApplication::desktopFileName(), QString(ZARP_APP_ID));
    const QString helpFile = QString::fromStdString(application.HelpFile());
    QVERIFY(QDir::isAbsolutePath(helpFile));
    QVERIFY(helpFile.endsWith("/Zarp32.hlp"));
    QCOMPARE(helpFile, app::HelpFilePath(QCoreApplication::applicationDirPath()));
    QCOMPARE(application.Engine(), static_cast<HelpEngine*>(program->help.get()));
    // The viewer opens only when help is asked for.
    QVERIFY(program->help->Window() == nullptr);

    app::ShowMainWindow(*program);
    qApp->removeEventFilter(&watch);
    QVERIFY(watch.seen);
    QVERIFY(watch.all);
    QVERIFY(watch.othersHidden);
    QVERIFY(TheMainWindow->isVisible());

    program.reset();
    QVERIFY(TheMainWindow == nullptr && TheProgressDialog == nullptr && TheAboutBox == nullptr);
    QVERIFY(application.Engine() == nullptr);
  }

  void helpAndF1InTheMainWindowOpenTheFinderInEveryMode() {
    test::TestVolumes vols;
    Started s;
    QVERIFY(s.active);
    RecordingEngine& engine = s.engine;

    // No mode, Cut, Paste, and Cut again: the window's own context changes,
    // F1 and Help > Help still open the finder.
    const std::vector<QToolButton*> modes = {nullptr, TheMainWindow->CutButton,
                                             TheMainWindow->PasteButton, TheMainWindow->CutButton};
    const std::vector<int> contexts = {1, 2, 3, 2};
    for (size_t i = 0; i < modes.size(); ++i) {
      if (modes[i]) modes[i]->click();
      QCOMPARE(TheMainWindow->HelpContext(), contexts[i]);
      // The progress dialog follows the mode buttons; it has none before.
      QCOMPARE(TheProgressDialog->HelpContext(), modes[i] ? contexts[i] : 0);
      engine.calls.clear();
      QTest::keyClick(TheMainWindow, Qt::Key_F1);
      TheMainWindow->HelpAction->trigger();
      // F1 with the focus deep in a control, where the mode allows one.
      if (modes[i]) {
        TheMainWindow->SourceFileList->setFocus();
        QTest::keyClick(TheMainWindow->SourceFileList, Qt::Key_F1);
      }
      // Two calls without a mode, from F1 and the menu; three with one, as F1 in the file list
      // adds another.
      const std::vector<Call> expected(modes[i] ? 3 : 2, Finder);
      QCOMPARE(engine.calls, expected);
    }
    // The files are not cleared between rounds, so the front one belongs to the very first
    // command.
    QCOMPARE(engine.files.front(), Application::Instance().HelpFile());
  }

  void f1InTheProgressDialogDuringACutAndAPaste() {
    test::TestVolumes vols;
    vols.MakeDir("C:\\WORK");
    vols.MakeDir("C:\\OUT");
    vols.WriteFile("C:\\WORK\\big.bin", test::Pattern(800000));
    vols.WriteFile("C:\\WORK\\REPORT.1", StartingFile("REPORT.TXT", test::Pattern(5000)));
    vols.platform->SetCurrentDirectory("C:\\WORK");
    Started s;
    QVERIFY(s.active);
    RecordingEngine& engine = s.engine;

    struct Job {
      QToolButton* mode;
      QString file;
      // The topic expected from F1, and also what tells a cut (2) from a paste (3) below.
      unsigned long topic;
      QString title;
    };
    const std::vector<Job> jobs = {{TheMainWindow->CutButton, "big.bin", 2, "Cut a File"},
                                   {TheMainWindow->PasteButton, "REPORT.1", 3, "Paste a File"},
                                   {TheMainWindow->CutButton, "big.bin", 2, "Cut a File"}};
    for (const Job& job : jobs) {
      job.mode->click();
      if (job.topic == 2) TheMainWindow->Size360Button->click();
      QVERIFY(test::SelectFile(TheMainWindow->SourceFileList, job.file));
      engine.calls.clear();
      test::ModalRobot robot;
      QString title;
      // Set before OK is clicked, because that click returns only when the dialog is done. F1 goes
      // once to the dialog and once to a button in it, then Cancel ends the job.
      robot.onDialog = [&](ProgressDialog& dialog) {
        title = dialog.windowTitle();
        QTest::keyClick(&dialog, Qt::Key_F1);
        QTest::keyClick(dialog.ReadyButton, Qt::Key_F1);
        dialog.CancelButton->click();
      };
      TheMainWindow->OkButton->click();
      QVERIFY(robot.boxes.empty());
      QCOMPARE(title, job.title);
      QCOMPARE(engine.calls, std::vector<Call>(2, Topic(job.topic)));
    }
  }

  void f1InTheAboutBoxFromHelpAbout() {
    test::TestVolumes vols;
    Started s;
    QVERIFY(s.active);
    RecordingEngine& engine = s.engine;
    // The cast gives the null entry the same type as the others, without which the list's type
    // could not be deduced.
    for (QToolButton* mode : {static_cast<QToolButton*>(nullptr), TheMainWindow->CutButton,
                              TheMainWindow->PasteButton}) {
      if (mode) mode->click();
      engine.calls.clear();
      bool shown = false;
      // Queued before the box opens, since the trigger below blocks in the box's own event loop,
      // where this then runs. Return closes the box and lets the trigger come back.
      QTimer::singleShot(0, [&] {
        shown = QApplication::activeModalWidget() == TheAboutBox;
        QTest::keyClick(TheAboutBox, Qt::Key_F1);
        QTest::keyClick(TheAboutBox, Qt::Key_Return);
      });
      TheMainWindow->AboutAction->trigger();
      QVERIFY(shown);
      QVERIFY(TheAboutBox->isHidden());
      QCOMPARE(engine.calls, std::vector<Call>{Topic(4)});
    }
  }

  void closingTheMainWindowSendsQuit() {
    test::TestVolumes vols;
    Started s;
    TheMainWindow->HelpAction->trigger();
    TheMainWindow->ExitButton->click();
    QVERIFY(TheMainWindow->isHidden());
    // Closing the window alone sends no quit; it comes when the program is destroyed.
    QCOMPARE(s.engine.calls, std::vector<Call>{Finder});
    // Only the program is reset, so the recorder can still be read.
    s.program.reset();
    QCOMPARE(s.engine.calls, (std::vector<Call>{Finder, Quit}));
  }

  // Last: it runs the message loop to its end.
  void theLoopEndsWithTheMainWindowThoughHelpIsOpen() {
    test::TestVolumes vols;
    auto program = app::Startup();
    app::ShowMainWindow(*program);
    QVERIFY(QTest::qWaitForWindowActive(TheMainWindow));
    // Becomes null when the window is deleted, which shows at the end that the program took its
    // viewer along.
    QPointer<QWidget> viewer;
    bool helpOpen = false;
    QTimer::singleShot(0, [&] {
      TheMainWindow->HelpAction->trigger();
      viewer = program->help->Window();
      helpOpen = viewer && viewer->isVisible();
      TheMainWindow->ExitAction->trigger();
    });
    // A loop still running after the main window has closed fails the test.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    // 0 means the loop ended by itself, 99 that the timer had to stop it.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(helpOpen);
    QVERIFY(TheMainWindow->isHidden());
    program.reset();
    QVERIFY(viewer.isNull());
  }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
