// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The main window's controls, states, mode switch and size choices.
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>

#include "tests/ui/MainFixture.h"
#include "ui/AboutBox.h"

using zarp::test::MainFixture;
using zarp::ui::Application;

namespace {

// Searches the window's whole tree of children by object name. An unknown name ends the run
// through qFatal, so a mistyped table row cannot pass unnoticed and callers may use the result
// without a null check.
QWidget* Control(zarp::ui::MainWindow& w, const QString& name) {
  auto* c = w.findChild<QWidget*>(name);
  if (!c) qFatal("no control %s", qPrintable(name));
  return c;
}

// What the state table says of a control, as text.
QString Observe(zarp::ui::MainWindow& w, const QString& control, const QString& property) {
  // "Job", "MainWindow" and "ProgressDialog" are answered before the lookup in the window, and for
  // them the property is ignored. It then serves only to name the row.
  if (control == "Job") return Application::Instance().Job().CutMode ? "true" : "false";
  if (control == "MainWindow") return QString::number(w.HelpContext());
  if (control == "ProgressDialog") return QString::number(zarp::ui::TheProgressDialog->HelpContext());
  QWidget* c = Control(w, control);
  // isEnabled() also counts the parents: a control whose own flag is on still reads "false" while
  // its group is disabled.
  if (property == "enabled") return c->isEnabled() ? "true" : "false";
  // Neither this cast nor the next is checked, so a "down" row must name a button, and a row with
  // any property other than "enabled" or "down" must name a label.
  if (property == "down") return qobject_cast<QAbstractButton*>(c)->isChecked() ? "true" : "false";
  return qobject_cast<QLabel*>(c)->text();
}

// Alt and a key as a user types them: through the window system to the
// window's focus.
void PressAlt(zarp::ui::MainWindow& w, Qt::Key key) { QTest::keyClick(w.windowHandle(), key, Qt::AltModifier); }

// Registers itself as the application's help engine for as long as it lives and keeps each command
// in order of arrival. To catch a command sent while a window goes away, it must be created before
// the MainFixture and destroyed after it.
struct Recorder : zarp::ui::HelpEngine {
  Recorder() { Application::Instance().SetHelpEngine(this); }
  ~Recorder() override { Application::Instance().SetHelpEngine(nullptr); }
  std::vector<std::pair<unsigned, unsigned long>> commands;
  void Command(unsigned c, unsigned long d, const std::string&) override { commands.push_back({c, d}); }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. Each test builds a MainFixture of its own and reads
// the job through the Application instance, so what the window shows can be compared with what the
// job holds.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void stateTable_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("noMode");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("paste");
    // The row name joins control and property, as in "CutButton.down", because one control can
    // appear under several properties. The C strings can fill QString columns because Qt Test
    // converts them when they are streamed.
    auto row = [](const char* c, const char* p, const char* n, const char* cu, const char* pa) {
      QTest::newRow(qPrintable(QString("%1.%2").arg(c, p))) << c << p << n << cu << pa;
    };
    row("CutButton", "down", "false", "true", "false");
    row("PasteButton", "down", "false", "false", "true");
    row("CutButton", "enabled", "true", "true", "true");
    row("PasteButton", "enabled", "true", "true", "true");
    // These controls need a mode but do not care which: off at the start, on in both Cut and
    // Paste.
    for (const char* c : {"SourceDriveLabel", "SourceDriveBox", "SourceDirectoryLabel", "SourceDirectoryList",
                          "SourceFileLabel", "SourceFileList", "TargetDriveLabel", "TargetDriveBox",
                          "TargetDirectoryLabel", "TargetDirectoryList", "NewFolderLabel", "NewFolderEdit"}) {
      row(c, "enabled", "false", "true", "true");
    }
    // The edit is empty, so Create stays disabled in every mode.
    row("CreateFolderButton", "enabled", "false", "false", "false");
    // The size group itself is on before any mode is chosen, while the buttons listed next are
    // off. They must therefore be disabled one by one at the start, not merely through the group.
    row("SizeGroup", "enabled", "true", "true", "false");
    for (const char* c : {"Size360Button", "Size720Button", "Size1200Button", "Size1440Button", "OtherSizeButton",
                          "DosFormatButton", "WindowsFormatButton"}) {
      row(c, "enabled", "false", "true", "false");
    }
    // A preset is selected at start, so the "Other" edit and "KB" stay off.
    row("OtherSizeEdit", "enabled", "false", "false", "false");
    row("OtherSizeUnitLabel", "enabled", "false", "false", "false");
    row("OkButton", "enabled", "false", "true", "true");
    for (const char* c : {"ExitButton", "SelectedFileCaption", "TargetPathCaption", "SelectedFileLabel",
                          "TargetPathLabel", "SourceGroup", "TargetGroup", "FormatGroup", "MenuBar"}) {
      row(c, "enabled", "true", "true", "true");
    }
    // "caption" is neither "enabled" nor "down", so Observe returns the label's text. No file is
    // selected in this test, which is why the text is the same in all three columns.
    row("SelectedFileLabel", "caption", "<None>", "<None>", "<None>");
    row("Job", "CutMode", "false", "true", "false");
    row("MainWindow", "helpContext", "1", "2", "3");
    // The progress dialog starts at 0, not at the main window's 1, and then takes the same number
    // as the window: 2 for Cut, 3 for Paste.
    row("ProgressDialog", "helpContext", "0", "2", "3");
  }

  void stateTable() {
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QString, noMode);
    QFETCH(QString, cut);
    QFETCH(QString, paste);
    // One window goes through all three states in a row. The "paste" column is thus the state
    // after Cut and then Paste, not that of a fresh window put straight into Paste.
    MainFixture f;
    QCOMPARE(Observe(f.w(), control, property), noMode);
    QTest::mouseClick(f.w().CutButton, Qt::LeftButton);
    QCOMPARE(Observe(f.w(), control, property), cut);
    QTest::mouseClick(f.w().PasteButton, Qt::LeftButton);
    QCOMPARE(Observe(f.w(), control, property), paste);
  }

  void modeButtonClickedTwiceStaysDownAndRunsAgain() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, "alpha.txt"));
    QCOMPARE(w.SelectedFileLabel->text(), QString("alpha.txt"));
    // The label and the job's flag are spoiled by hand so that the second click has something to
    // repair. Without this, a click ignored because the button is already down would pass the
    // checks below.
    w.TargetPathLabel->setText("stale");
    Application::Instance().Job().CutMode = false;

    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(w.CutButton->isChecked());
    QVERIFY(!w.PasteButton->isChecked());
    QVERIFY(Application::Instance().Job().CutMode);
    QCOMPARE(w.SelectedFileLabel->text(), QString("<None>"));
    QCOMPARE(w.TargetPathLabel->text(), QString("C:\\WORK"));
    // The selection itself survives and is what OK would use.
    QCOMPARE(w.SelectedFile(), std::string("C:\\WORK\\alpha.txt"));

    // The first click changes the mode, the second hits a button that is already down. A plain
    // toggle button would come up again here.
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    QVERIFY(w.PasteButton->isChecked());
    QVERIFY(!w.CutButton->isChecked());
  }

  void acceleratorsSwitchModes() {
    MainFixture f;
    // An accelerator acts at once, with no press animation to wait for.
    PressAlt(f.w(), Qt::Key_P);
    QVERIFY(f.w().PasteButton->isChecked());
    // The help context follows the mode and so shows that the switch really ran, not just that the
    // button looks pressed: 3 is Paste and 2 is Cut, as in the state table.
    QCOMPARE(f.w().HelpContext(), 3);
    PressAlt(f.w(), Qt::Key_C);
    QVERIFY(f.w().CutButton->isChecked());
    QCOMPARE(f.w().HelpContext(), 2);
  }

  // Alt+C is the accelerator of "&Cut" also while "&Create" can be used.
  void altCSwitchesToCutWhileCreateIsEnabled() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    // Create needs both a mode, which turns the edit on, and some text in the edit. Only then do
    // two enabled controls compete for Alt+C.
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    QTest::keyClicks(w.NewFolderEdit, "Fresh");
    QVERIFY(w.CreateFolderButton->isEnabled());
    PressAlt(w, Qt::Key_C);
    QVERIFY(w.CutButton->isChecked());
    QVERIFY(zarp::ui::Application::Instance().Job().CutMode);
    // A click on Create would have made the folder and emptied the edit. The missing folder and
    // the text still in place show that the key went to Cut alone.
    QVERIFY(!f.vols.Exists("C:\\WORK\\Fresh"));
    QCOMPARE(w.NewFolderEdit->text(), QString("Fresh"));
  }

  // A shared accelerator goes to the first control in the window's order of
  // controls that can take it: "&Other:" before "Zarp (D&os)" before "&OK",
  // the label "&File:" before the File menu. Disabled controls do not take
  // it; a key that no control takes is the menu bar's.
  void sharedAccelerators_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("key");
    // The effect is a plain word that sharedAccelerators turns into checks. Each row is also
    // checked for the effects it must not have, so a key that does two things at once fails.
    QTest::addColumn<QString>("effect");
    QTest::newRow("Alt+O in Cut selects Other") << "cut" << int(Qt::Key_O) << "other";
    QTest::newRow("Alt+O in Paste clicks OK") << "paste" << int(Qt::Key_O) << "ok";
    // Before a mode is chosen, both the Other button and OK are disabled, so Alt+O has no taker
    // among them, and the menu bar has no entry for that letter either.
    QTest::newRow("Alt+O before a mode does nothing") << "none" << int(Qt::Key_O) << "nothing";
    QTest::newRow("Alt+F in Cut focuses the file list") << "cut" << int(Qt::Key_F) << "files";
    QTest::newRow("Alt+F in Paste focuses the file list") << "paste" << int(Qt::Key_F) << "files";
    QTest::newRow("Alt+F before a mode opens the File menu") << "none" << int(Qt::Key_F) << "menu";
  }

  void sharedAccelerators() {
    QFETCH(QString, mode);
    QFETCH(int, key);
    QFETCH(QString, effect);
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    zarp::JobState& job = Application::Instance().Job();
    if (mode == "cut") QTest::mouseClick(w.CutButton, Qt::LeftButton);
    if (mode == "paste") QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    // The key is typed where a name is being typed: it must not land there.
    QWidget* start = mode == "none" ? static_cast<QWidget*>(w.ExitButton) : w.NewFolderEdit;
    start->setFocus();
    // The robot must exist before the key is sent: in the "ok" row a modal message box comes up
    // while PressAlt is still running. The robot's list of boxes is checked further down.
    zarp::test::ModalRobot robot;
    PressAlt(w, Qt::Key(key));

    QCOMPARE(w.NewFolderEdit->text(), QString());
    QCOMPARE(w.OtherSizeButton->isChecked(), effect == "other");
    QVERIFY(!w.DosFormatButton->isChecked());
    // Choosing Other sets the piece size to 0. In every other row it must still be 1450000, the
    // value of the preset selected at the start.
    QCOMPARE(job.PieceSize, effect == "other" ? 0 : 1450000);
    QCOMPARE(w.FileMenu->isVisible(), effect == "menu");
    // OK ran the preparation, which refuses the missing selection.
    QCOMPARE(robot.boxes.size(), size_t{effect == "ok" ? 1u : 0u});
    if (effect == "ok") QCOMPARE(robot.boxes[0].text, QString("You did not select a file."));
    // The "ok" row has no focus check; its effect is proved by the message box. In the "nothing"
    // row the focus must still be where the test put it.
    QWidget* focus = QApplication::focusWidget();
    if (effect == "other") QCOMPARE(focus, static_cast<QWidget*>(w.OtherSizeEdit));
    if (effect == "files") QCOMPARE(focus, static_cast<QWidget*>(w.SourceFileList));
    if (effect == "nothing") QCOMPARE(focus, start);
    // An open menu is a popup window of its own, so it is closed before the row ends and the
    // fixture goes away.
    if (effect == "menu") w.FileMenu->close();
  }

  void choicesSurviveSwitches() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    zarp::JobState& job = Application::Instance().Job();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    // Other has to be chosen before typing: the edit is disabled until then, and a disabled widget
    // takes no key presses.
    QTest::mouseClick(w.OtherSizeButton, Qt::LeftButton);
    QTest::keyClicks(w.OtherSizeEdit, "640");
    QTest::mouseClick(w.DosFormatButton, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, "Beta.dat"));

    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    QVERIFY(w.OtherSizeButton->isChecked());
    QVERIFY(w.DosFormatButton->isChecked());
    QVERIFY(!w.WindowsFormatButton->isChecked());
    QCOMPARE(w.OtherSizeEdit->text(), QString("640"));
    QVERIFY(!w.OtherSizeEdit->isEnabled());  // shown, but not usable in Paste
    // The typed 640 lives only in the edit. Neither typing nor switching modes writes it to the
    // job, so the piece size stays 0.
    QCOMPARE(job.PieceSize, 0);
    QCOMPARE(w.SelectedFile(), std::string("C:\\WORK\\Beta.dat"));

    // Back in Cut, "KB" is enabled again with its edit.
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(w.OtherSizeEdit->isEnabled());
    QVERIFY(w.OtherSizeUnitLabel->isEnabled());
    QVERIFY(w.OtherSizeButton->isChecked());
    QVERIFY(w.DosFormatButton->isChecked());
    QCOMPARE(w.OtherSizeEdit->text(), QString("640"));
    QCOMPARE(job.PieceSize, 0);

    // With a preset chosen the pair stays off through a round trip.
    QTest::mouseClick(w.Size1200Button, Qt::LeftButton);
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(!w.OtherSizeEdit->isEnabled());
    QVERIFY(!w.OtherSizeUnitLabel->isEnabled());
    QCOMPARE(job.PieceSize, 1210000);
    // Choosing a preset turns the edit off but does not clear it, so the number is there again if
    // the user goes back to Other.
    QCOMPARE(w.OtherSizeEdit->text(), QString("640"));
  }

  void pieceSize_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("other");
    QTest::newRow("360 KB") << "Size360Button" << 360000 << false;
    QTest::newRow("720 KB is 729000") << "Size720Button" << 729000 << false;
    QTest::newRow("1,2 MB") << "Size1200Button" << 1210000 << false;
    QTest::newRow("1,44 MB") << "Size1440Button" << 1450000 << false;
    QTest::newRow("Other: 0 until OK") << "OtherSizeButton" << 0 << true;
  }

  void pieceSize() {
    QFETCH(QString, button);
    QFETCH(int, size);
    QFETCH(bool, other);
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    // setText works on a disabled edit too, so the text can be set before Other is chosen. The 77
    // is there to show that no choice of size clears or rewrites the edit.
    w.OtherSizeEdit->setText("77");
    // Start from the other kind of choice, so each row shows a change.
    QTest::mouseClick(other ? w.Size360Button : w.OtherSizeButton, Qt::LeftButton);
    QTest::mouseClick(Control(w, button), Qt::LeftButton);
    QCOMPARE(Application::Instance().Job().PieceSize, size);
    QCOMPARE(w.OtherSizeEdit->isEnabled(), other);
    QCOMPARE(w.OtherSizeUnitLabel->isEnabled(), other);
    QCOMPARE(w.OtherSizeEdit->text(), QString("77"));
    // This asks the window for its own focus child, not the application for the focused widget, so
    // it does not depend on the window being the active one.
    if (other) QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.OtherSizeEdit));
  }

  // No button is clicked here: the job's start values and the buttons checked at the start are set
  // separately from any click and have to agree, or the first job would use a size the window does
  // not show.
  void startValuesMatchTheSelectedPreset() {
    MainFixture f;
    QVERIFY(f.w().Size1440Button->isChecked());
    QVERIFY(f.w().WindowsFormatButton->isChecked());
    QCOMPARE(Application::Instance().Job().PieceSize, 1450000);
    QVERIFY(f.w().WindowsHeaderChosen());
    QVERIFY(!f.w().OtherSizeChosen());
  }

  void layout_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("bold");
    // Each control has one row, so its name alone can name the row. The rectangle is x, y, width
    // and height within the parent given in the row, not within the window.
    auto row = [](const char* c, const char* p, QRect g, const char* caption, bool bold) {
      QTest::newRow(c) << c << p << g << caption << bold;
    };
    row("CutButton", "ClientArea", {4, 4, 80, 25}, "&Cut", false);
    row("PasteButton", "ClientArea", {87, 4, 80, 25}, "&Paste", false);
    row("SourceGroup", "ClientArea", {4, 36, 313, 265}, " Source: ", true);
    row("SourceDriveLabel", "SourceGroup", {8, 24, 35, 13}, "&Drive:", true);
    row("SourceDriveBox", "SourceGroup", {8, 40, 145, 19}, "", false);
    row("SelectedFileCaption", "SourceGroup", {160, 24, 79, 13}, "Selected File:", true);
    row("SourceDirectoryLabel", "SourceGroup", {8, 72, 56, 13}, "D&irectory:", true);
    row("SourceDirectoryList", "SourceGroup", {8, 88, 145, 169}, "", false);
    row("SourceFileLabel", "SourceGroup", {160, 72, 25, 13}, "&File:", true);
    row("SourceFileList", "SourceGroup", {160, 88, 145, 169}, "", false);
    row("TargetGroup", "ClientArea", {324, 36, 289, 265}, " Target: ", true);
    row("TargetDriveLabel", "TargetGroup", {8, 24, 35, 13}, "Dri&ve:", true);
    row("TargetDriveBox", "TargetGroup", {8, 40, 145, 19}, "", false);
    row("TargetDirectoryLabel", "TargetGroup", {8, 72, 56, 13}, "Di&rectory:", true);
    row("TargetDirectoryList", "TargetGroup", {8, 88, 145, 129}, "", false);
    row("TargetPathCaption", "TargetGroup", {10, 224, 97, 13}, "Target Directory:", true);
    row("NewFolderLabel", "TargetGroup", {160, 72, 85, 13}, "&New Directory:", true);
    row("NewFolderEdit", "TargetGroup", {160, 88, 121, 21}, "", false);
    row("CreateFolderButton", "TargetGroup", {206, 114, 75, 25}, "&Create", false);
    row("SizeGroup", "ClientArea", {4, 304, 313, 81}, " Filesize: ", true);
    row("Size360Button", "SizeGroup", {8, 24, 73, 17}, "&360 KB", false);
    row("Size720Button", "SizeGroup", {8, 48, 73, 17}, "&720 KB", false);
    row("Size1200Button", "SizeGroup", {96, 24, 73, 17}, "1,&2 MB", false);
    row("Size1440Button", "SizeGroup", {96, 48, 73, 17}, "1,&44 MB", false);
    row("OtherSizeButton", "SizeGroup", {184, 24, 73, 17}, "&Other:", false);
    row("OtherSizeEdit", "SizeGroup", {200, 40, 65, 21}, "", false);
    row("OtherSizeUnitLabel", "SizeGroup", {274, 47, 14, 13}, "KB", false);
    row("FormatGroup", "ClientArea", {324, 304, 129, 81}, "Outputformat: ", true);
    // The two format buttons are children of ClientArea, not of FormatGroup, although they lie
    // inside its frame. Their positions therefore include the group's: 336 - 324 = 12 across and
    // 328 - 304 = 24 down from its corner.
    row("DosFormatButton", "ClientArea", {336, 328, 113, 17}, "Zarp (D&os)", false);
    row("WindowsFormatButton", "ClientArea", {336, 352, 113, 17}, "Zarp 32 (&Windows)", false);
    row("OkButton", "ClientArea", {500, 316, 75, 25}, "&OK", false);
    row("ExitButton", "ClientArea", {500, 356, 75, 25}, "&Exit", false);
  }

  void layout() {
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, bold);
    MainFixture f;
    QWidget* c = Control(f.w(), control);
    QCOMPARE(c->parentWidget()->objectName(), parent);
    QCOMPARE(c->geometry(), geometry);
    QCOMPARE(c->font().bold(), bold);
    // One face: bold captions in a bold of the window's own.
    QCOMPARE(QFontInfo(c->font()).family(), QFontInfo(f.w().font()).family());
    // QFont::bold() tells what was asked for, QFontInfo what the system found. Both are compared,
    // so a bold that was requested but not delivered is noticed.
    QCOMPARE(QFontInfo(c->font()).bold(), bold);
    // Lists, drive boxes and edits match none of the three casts. Their text stays empty, which is
    // what the caption column holds for them.
    QString text;
    if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
    if (auto* g = qobject_cast<QGroupBox*>(c)) text = g->title();
    QCOMPARE(text, caption);
    // The layout's bold labels were sized to their captions in this face,
    // one pixel of the bold's overhang included.
    if (bold && qobject_cast<QLabel*>(c) && QFontInfo(c->font()).family() == "MS Sans Serif") {
      // The "&" only marks the accelerator and takes no width, so it is removed before measuring.
      // For "&Drive:" the text "Drive:" must measure 34, as 34 + 1 gives the label's width of 35.
      // With any other font the check is skipped.
      QCOMPARE(QFontMetrics(c->font()).horizontalAdvance(QString(caption).remove('&')) + 1, geometry.width());
    }
  }

  void regularLabelsSizeToTheirText() {
    MainFixture f;
    for (QLabel* l : {f.w().SelectedFileLabel, f.w().TargetPathLabel}) {
      QVERIFY(!l->font().bold());
      // These two labels show names of any length, so the test demands only that the text fits and
      // fixes the position, not the width.
      QVERIFY(l->width() >= QFontMetrics(l->font()).horizontalAdvance(l->text()));
    }
    QCOMPARE(f.w().SelectedFileLabel->pos(), QPoint(160, 40));
    QCOMPARE(f.w().TargetPathLabel->pos(), QPoint(8, 240));
    QCOMPARE(f.w().SelectedFileLabel->text(), QString("<None>"));
    QCOMPARE(f.w().TargetPathLabel->text(), QString("C:\\WORK"));
  }

  void window() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QCOMPARE(w.windowTitle(), QString(" Zarp 32"));
    QCOMPARE(w.centralWidget()->size(), QSize(617, 389));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(w.pos(), QPoint(256, 122));
    QVERIFY(!w.windowIcon().isNull());
    QVERIFY(!w.CutButton->icon().isNull());
    QVERIFY(!w.PasteButton->icon().isNull());
    QCOMPARE(w.ToolbarTopBevel->geometry(), QRect(0, 0, 617, 9));
    QCOMPARE(w.ToolbarBottomBevel->geometry(), QRect(0, 24, 617, 9));
    QCOMPARE(w.HelpContext(), 1);
    // ClickFocus lets the mouse into the edit but keeps Tab out. NoFocus on the mode button means
    // that a click on it leaves the focus where it was.
    QVERIFY(w.OtherSizeEdit->focusPolicy() == Qt::ClickFocus);
    QVERIFY(w.CutButton->focusPolicy() == Qt::NoFocus);
  }

  void menu() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    const QList<QAction*> top = w.MenuBar->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->menu(), w.FileMenu);
    QCOMPARE(w.FileMenu->title(), QString("&File"));
    QCOMPARE(w.FileMenu->actions(), QList<QAction*>{w.ExitAction});
    QCOMPARE(w.ExitAction->text(), QString("&Exit"));
    QCOMPARE(top[1]->menu(), w.HelpMenu);
    QCOMPARE(w.HelpMenu->title(), QString("&Help"));
    // The extra parentheses are needed: the preprocessor does not see braces as grouping, so the
    // commas in the list would otherwise split it into more macro arguments.
    QCOMPARE(w.HelpMenu->actions(), (QList<QAction*>{w.HelpAction, w.HelpSeparator, w.AboutAction}));
    QCOMPARE(w.HelpAction->text(), QString("&Help"));
    QCOMPARE(w.HelpAction->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(w.HelpSeparator->isSeparator());
    QCOMPARE(w.AboutAction->text(), QString("&About"));
    // The element type is spelled out because the pointers are of different classes and the
    // compiler could not deduce a common one from the bare list.
    for (QObject* o : std::initializer_list<QObject*>{w.FileMenu, w.ExitAction, w.HelpMenu, w.HelpAction,
                                                      w.HelpSeparator, w.AboutAction}) {
      QVERIFY(!o->objectName().isEmpty());
    }
    // The menus are windows of their own, in the face and size of this one.
    for (QWidget* m : std::initializer_list<QWidget*>{w.MenuBar, w.FileMenu, w.HelpMenu}) {
      QCOMPARE(m->font(), w.font());
    }
  }

  void tabOrder() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    const QList<QWidget*> expected = {
        w.SourceDriveBox, w.SourceDirectoryList, w.SourceFileList,  w.TargetDriveBox, w.TargetDirectoryList,
        w.NewFolderEdit, w.CreateFolderButton,    w.Size1440Button, w.OtherSizeButton, w.Size360Button,
        w.Size720Button, w.Size1200Button,     w.OkButton,       w.ExitButton,  w.DosFormatButton,
        w.WindowsFormatButton};
    QList<QWidget*> seen;
    QWidget* at = expected.front();
    do {
      // The focus chain is a ring that also runs through widgets that are no Tab stops, so only
      // the expected ones are collected, each once. The walk ends when it is back at the first. It
      // checks the order of the chain, not which stops Tab skips.
      if (expected.contains(at) && !seen.contains(at)) seen << at;
      at = at->nextInFocusChain();
    } while (at != expected.front());
    QCOMPARE(seen, expected);
  }

  void helpCommands() {
    // The recorder stands outside the inner block so that it outlives the fixture: the quit
    // command is expected only once the window has gone.
    Recorder help;
    {
      MainFixture f;
      QTest::mouseClick(f.w().PasteButton, Qt::LeftButton);
      f.w().SourceDirectoryList->setFocus();
      QTest::keyClick(f.w().SourceDirectoryList, Qt::Key_F1);
      QCOMPARE(help.commands.size(), size_t{1});
      // The command carries 0 even though Paste is active with help context 3, so F1 does not pass
      // the mode on. The count of one also shows that switching modes sends no help command.
      QCOMPARE(help.commands[0], (std::pair<unsigned, unsigned long>{zarp::ui::HELP_FINDER, 0}));
    }
    QCOMPARE(help.commands.size(), size_t{2});
    QCOMPARE(help.commands[1], (std::pair<unsigned, unsigned long>{zarp::ui::HELP_QUIT, 0}));
  }

  void aboutShowsTheAboutBoxModally() {
    MainFixture f;
    zarp::ui::AboutBox about;
    zarp::ui::TheAboutBox = &about;
    int seen = 0;
    QTimer timer;
    // The modal box holds up trigger() until it is closed, so the click has to come from a timer
    // that fires while the box is waiting. The box is hidden after the click, so each showing is
    // counted once: two triggers give 2.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (QApplication::activeModalWidget() == &about) {
        ++seen;
        about.OkButton->click();
      }
    });
    timer.start(5);
    f.w().AboutAction->trigger();
    f.w().AboutAction->trigger();
    // The global pointer refers to a local box, so it is cleared before that box is destroyed at
    // the end of the test.
    zarp::ui::TheAboutBox = nullptr;
    QCOMPARE(seen, 2);
    QVERIFY(!about.isVisible());
  }

  // Enter on a button that has the focus clicks it, as Space does.
  void enterOnAFocusedButtonClicksIt() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    {
      zarp::test::ModalRobot robot;
      w.OkButton->setFocus();
      QTest::keyClick(w.OkButton, Qt::Key_Return);
      QCOMPARE(robot.boxes.size(), size_t{1});
      QCOMPARE(robot.boxes[0].text, QString("You did not select a file."));
    }
    QTest::keyClicks(w.NewFolderEdit, "Fresh");
    w.CreateFolderButton->setFocus();
    // Key_Enter is the key on the number pad, Key_Return the main one. Both have to click a
    // focused button.
    QTest::keyClick(w.CreateFolderButton, Qt::Key_Enter);
    QVERIFY(f.vols.Exists("C:\\WORK\\Fresh"));
    QCOMPARE(w.NewFolderEdit->text(), QString());
    w.ExitButton->setFocus();
    QTest::keyClick(w.ExitButton, Qt::Key_Return);
    QVERIFY(!w.isVisible());
  }

  // Tab enters each radio group at its selected button and leaves it with
  // the next Tab; OtherSizeEdit is never reached by Tab.
  void tabEntersARadioGroupAtItsSelectedButton() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    w.NewFolderEdit->setFocus();
    QStringList seen;
    // Create is skipped because the edit is empty and the button disabled. Each key goes to the
    // widget that has the focus at that moment, so the five presses walk on from one another and
    // end by wrapping round to the first control.
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, (QStringList{"Size1440Button", "OkButton", "ExitButton", "WindowsFormatButton", "SourceDriveBox"}));
    // Another choice moves the group's Tab stop with it.
    QTest::mouseClick(w.DosFormatButton, Qt::LeftButton);
    w.ExitButton->setFocus();
    QTest::keyClick(w.ExitButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.DosFormatButton));
  }

  // After "&Other:" and a size typed, one Tab goes on to OK and the next to
  // Exit; Shift+Tab from OK never lands on the edit either.
  void tabFromTheOtherSizeEditGoesToOk() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QTest::mouseClick(w.OtherSizeButton, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.OtherSizeEdit));
    QTest::keyClicks(w.OtherSizeEdit, "500");
    QTest::keyClick(w.OtherSizeEdit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.OkButton));
    QTest::keyClick(w.OkButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.ExitButton));
    QTest::keyClick(w.ExitButton, Qt::Key_Backtab);
    QTest::keyClick(w.OkButton, Qt::Key_Backtab);
    QVERIFY(QApplication::focusWidget() != w.OtherSizeEdit);
    // The edit is itself a child of SizeGroup, so this check alone would accept it. The check
    // before it rules the edit out.
    QCOMPARE(QApplication::focusWidget()->parentWidget(), static_cast<QWidget*>(w.SizeGroup));
    QCOMPARE(w.OtherSizeEdit->text(), QString("500"));
  }

  // A name is shown as it is, never read as markup.
  void labelsShowNamesAsTheyAre() {
    const QString name = "<b>x.txt";
    const QString folder = "<i>y";
    MainFixture f([&](zarp::test::TestVolumes& v) {
      v.WriteFile("C:\\WORK\\" + name.toStdString(), zarp::test::Pattern(4));
      v.MakeDir("C:\\WORK\\" + folder.toStdString());
    });
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(zarp::test::OpenFolder(w.TargetDirectoryList, folder));
    // Clicking Cut again rewrites the target path and also resets the file label to "<None>". The
    // file must therefore be selected after this click, not before.
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, name));
    QCOMPARE(w.SelectedFileLabel->text(), name);
    QCOMPARE(w.TargetPathLabel->text(), "C:\\WORK\\" + folder);
    for (QLabel* l : {w.SelectedFileLabel, w.TargetPathLabel}) {
      // text() returns the raw string even if the label draws it as markup, so comparing texts is
      // not enough. Read as markup, "<b>x.txt" would be drawn as "x.txt" and ask for less width
      // than the full name needs.
      QVERIFY2(l->sizeHint().width() >= QFontMetrics(l->font()).horizontalAdvance(l->text()), qPrintable(l->objectName()));
    }
  }

  void exitClosesTheWindow() {
    MainFixture f;
    QVERIFY(f.w().isVisible());
    QTest::mouseClick(f.w().ExitButton, Qt::LeftButton);
    QVERIFY(!f.w().isVisible());
    // Closing only hides the window, so the same one can be shown again to try the menu entry.
    f.w().show();
    f.w().ExitAction->trigger();
    QVERIFY(!f.w().isVisible());
  }
};

// Provides main() with a QApplication and runs the slots above. Because the Q_OBJECT class is
// defined in a source file, its generated moc code has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
