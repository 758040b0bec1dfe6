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
#include "ui/Unit3.h"

using zarp::test::MainFixture;
using zarp::ui::Application;

namespace {

// Finds a control by its object name, which the tables below use as text. A misspelt name stops
// the whole program with a message, so callers can use the result without a check.
QWidget* Control(zarp::ui::TForm1& w, const QString& name) {
  auto* c = w.findChild<QWidget*>(name);
  if (!c) qFatal("no control %s", qPrintable(name));
  return c;
}

// What the state table says of a control, as text.
QString Observe(zarp::ui::TForm1& w, const QString& control, const QString& property) {
  // Job, Form1 and Form2 are not controls of the window. They have to be answered before the
  // lookup below, which would stop the program on their names.
  if (control == "Job") return Application::Instance().Job().CutMode ? "true" : "false";
  if (control == "Form1") return QString::number(w.HelpContext());
  if (control == "Form2") return QString::number(zarp::ui::Form2->HelpContext());
  QWidget* c = Control(w, control);
  if (property == "enabled") return c->isEnabled() ? "true" : "false";
  // The remaining properties depend on the kind of control: "down" needs a button, and whatever is
  // not named here is read as the text of a label.
  if (property == "down") return qobject_cast<QAbstractButton*>(c)->isChecked() ? "true" : "false";
  return qobject_cast<QLabel*>(c)->text();
}

// Alt and a key as a user types them: through the window system to the
// window's focus.
void PressAlt(zarp::ui::TForm1& w, Qt::Key key) { QTest::keyClick(w.windowHandle(), key, Qt::AltModifier); }

// Collects the help commands the program sends. It registers itself when built and withdraws when
// destroyed, so it must outlive a fixture whose last command is to be recorded.
struct Recorder : zarp::ui::HelpEngine {
  Recorder() { Application::Instance().SetHelpEngine(this); }
  ~Recorder() override { Application::Instance().SetHelpEngine(nullptr); }
  std::vector<std::pair<unsigned, unsigned long>> commands;
  void Command(unsigned c, unsigned long d, const std::string&) override { commands.push_back({c, d}); }
};

}  // namespace

// Each test works on a fresh window from MainFixture, but the job and the application object
// behind it are reached through one shared instance.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void stateTable_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("noMode");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("paste");
    // A row holds one property of one control and its value in the three states: before a mode, in
    // Cut and in Paste. The row is named after both, such as "Job.CutMode", so a failure tells
    // which one it was.
    auto row = [](const char* c, const char* p, const char* n, const char* cu, const char* pa) {
      QTest::newRow(qPrintable(QString("%1.%2").arg(c, p))) << c << p << n << cu << pa;
    };
    row("SpeedButZerteilen", "down", "false", "true", "false");
    row("SpeedButZusammenfuegen", "down", "false", "false", "true");
    row("SpeedButZerteilen", "enabled", "true", "true", "true");
    row("SpeedButZusammenfuegen", "enabled", "true", "true", "true");
    for (const char* c : {"Label1", "DriveComboBox1", "Label2", "DirectoryListBox1", "Label3", "FileListBox1", "Label4",
                          "DriveComboBox2", "Label5", "DirectoryListBox2", "Label9", "EditVerzeichnis"}) {
      row(c, "enabled", "false", "true", "true");
    }
    // The edit is empty, so Create stays disabled in every mode.
    row("ButtonAnlegen", "enabled", "false", "false", "false");
    // The box itself is enabled before a mode is chosen, while the buttons in it are not. In Paste
    // the box is disabled, which in Qt disables its children too.
    row("GroupBox1", "enabled", "true", "true", "false");
    for (const char* c : {"RadioButton360", "RadioButton720", "RadioButton12", "RadioButton144", "RadioButtonAndere",
                          "RadioButtonDos", "RadioButtonWin"}) {
      row(c, "enabled", "false", "true", "false");
    }
    // A preset is selected at start, so the "Other" edit and "KB" stay off.
    row("EditAndere", "enabled", "false", "false", "false");
    row("Label10", "enabled", "false", "false", "false");
    row("ButtonOK", "enabled", "false", "true", "true");
    for (const char* c : {"ButtonBeenden", "Label6", "Label7", "LabSelDat", "Label8", "GroupBox4", "GroupBox2",
                          "RadioGroup1", "MainMenu1"}) {
      row(c, "enabled", "true", "true", "true");
    }
    row("LabSelDat", "caption", "<None>", "<None>", "<None>");
    // CutMode is false both in Paste and before a mode is chosen, so it cannot tell those two
    // apart. The help context can: it is 1 before a mode, 2 in Cut and 3 in Paste.
    row("Job", "CutMode", "false", "true", "false");
    row("Form1", "helpContext", "1", "2", "3");
    row("Form2", "helpContext", "0", "2", "3");
  }

  // The three states are visited in one window, one after the other, so the Paste column describes
  // Paste as reached from Cut.
  void stateTable() {
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QString, noMode);
    QFETCH(QString, cut);
    QFETCH(QString, paste);
    MainFixture f;
    QCOMPARE(Observe(f.w(), control, property), noMode);
    QTest::mouseClick(f.w().SpeedButZerteilen, Qt::LeftButton);
    QCOMPARE(Observe(f.w(), control, property), cut);
    QTest::mouseClick(f.w().SpeedButZusammenfuegen, Qt::LeftButton);
    QCOMPARE(Observe(f.w(), control, property), paste);
  }

  // A second click on the mode already active must neither release the button nor be ignored: it
  // runs the whole switch again.
  void modeButtonClickedTwiceStaysDownAndRunsAgain() {
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.FileListBox1, "alpha.txt"));
    QCOMPARE(w.LabSelDat->text(), QString("alpha.txt"));
    // This text and the false CutMode below are planted so that the effect of the second click can
    // be seen. If the click were ignored, both would remain.
    w.Label8->setText("stale");
    Application::Instance().Job().CutMode = false;

    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    QVERIFY(w.SpeedButZerteilen->isChecked());
    QVERIFY(!w.SpeedButZusammenfuegen->isChecked());
    QVERIFY(Application::Instance().Job().CutMode);
    // The label goes back to "<None>" although the file is still selected, so the label alone does
    // not say what OK will work on.
    QCOMPARE(w.LabSelDat->text(), QString("<None>"));
    QCOMPARE(w.Label8->text(), QString("C:\\WORK"));
    // The selection itself survives and is what OK would use.
    QCOMPARE(w.SelectedFile(), std::string("C:\\WORK\\alpha.txt"));

    QTest::mouseClick(w.SpeedButZusammenfuegen, Qt::LeftButton);
    QTest::mouseClick(w.SpeedButZusammenfuegen, Qt::LeftButton);
    QVERIFY(w.SpeedButZusammenfuegen->isChecked());
    QVERIFY(!w.SpeedButZerteilen->isChecked());
  }

  // Starts without a mode and goes to Paste first, then to Cut, so both buttons are reached by key
  // alone.
  void acceleratorsSwitchModes() {
    MainFixture f;
    // An accelerator acts at once, with no press animation to wait for.
    PressAlt(f.w(), Qt::Key_P);
    QVERIFY(f.w().SpeedButZusammenfuegen->isChecked());
    QCOMPARE(f.w().HelpContext(), 3);
    PressAlt(f.w(), Qt::Key_C);
    QVERIFY(f.w().SpeedButZerteilen->isChecked());
    QCOMPARE(f.w().HelpContext(), 2);
  }

  // Alt+C is the accelerator of "&Cut" also while "&Create" can be used.
  void altCSwitchesToCutWhileCreateIsEnabled() {
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    QTest::mouseClick(w.SpeedButZusammenfuegen, Qt::LeftButton);
    // The text is there to enable the button, which is off while the edit is empty. Both controls
    // can then claim the same key.
    QTest::keyClicks(w.EditVerzeichnis, "Fresh");
    QVERIFY(w.ButtonAnlegen->isEnabled());
    PressAlt(w, Qt::Key_C);
    QVERIFY(w.SpeedButZerteilen->isChecked());
    QVERIFY(zarp::ui::Application::Instance().Job().CutMode);
    QVERIFY(!f.vols.Exists("C:\\WORK\\Fresh"));
    // The text has survived the switch, and the letter of the accelerator has not been typed into
    // it.
    QCOMPARE(w.EditVerzeichnis->text(), QString("Fresh"));
  }

  // A shared accelerator goes to the first control in the window's order of
  // controls that can take it: "&Other:" before "Zarp (D&os)" before "&OK",
  // the label "&File:" before the File menu. Disabled controls do not take
  // it; a key that no control takes is the menu bar's.
  void sharedAccelerators_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");
    // All three controls with the letter O can be used in Cut, so this row shows the order among
    // them.
    QTest::newRow("Alt+O in Cut selects Other") << "cut" << int(Qt::Key_O) << "other";
    // In Paste both the size buttons and the format buttons are disabled, which leaves OK as the
    // first that can take the key.
    QTest::newRow("Alt+O in Paste clicks OK") << "paste" << int(Qt::Key_O) << "ok";
    // Before a mode all three are disabled, and no menu has this letter, so nothing may react.
    QTest::newRow("Alt+O before a mode does nothing") << "none" << int(Qt::Key_O) << "nothing";
    QTest::newRow("Alt+F in Cut focuses the file list") << "cut" << int(Qt::Key_F) << "files";
    QTest::newRow("Alt+F in Paste focuses the file list") << "paste" << int(Qt::Key_F) << "files";
    // The label that claims F is disabled before a mode, so the key passes on to the menu bar.
    QTest::newRow("Alt+F before a mode opens the File menu") << "none" << int(Qt::Key_F) << "menu";
  }

  void sharedAccelerators() {
    QFETCH(QString, mode);
    QFETCH(int, key);
    QFETCH(QString, effect);
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    zarp::JobState& job = Application::Instance().Job();
    if (mode == "cut") QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    if (mode == "paste") QTest::mouseClick(w.SpeedButZusammenfuegen, Qt::LeftButton);
    // The key is typed where a name is being typed: it must not land there.
    QWidget* start = mode == "none" ? static_cast<QWidget*>(w.ButtonBeenden) : w.EditVerzeichnis;
    // Before a mode the edit is disabled and cannot hold the focus, so the key is sent from the
    // Exit button then.
    start->setFocus();
    // In the Paste row with O, the key opens a modal warning, and without the robot the test would
    // hang there.
    zarp::test::ModalRobot robot;
    PressAlt(w, Qt::Key(key));

    QCOMPARE(w.EditVerzeichnis->text(), QString());
    QCOMPARE(w.RadioButtonAndere->isChecked(), effect == "other");
    // "Zarp (D&os)" has the same letter but comes second, so it must not be chosen in any of the
    // rows.
    QVERIFY(!w.RadioButtonDos->isChecked());
    // Choosing Other sets the size to 0. In the other rows the size of the preset selected at the
    // start, 1450000, must be untouched.
    QCOMPARE(job.PieceSize, effect == "other" ? 0 : 1450000);
    QCOMPARE(w.Datei1->isVisible(), effect == "menu");
    // OK ran the preparation, which refuses the missing selection.
    QCOMPARE(robot.boxes.size(), size_t{effect == "ok" ? 1u : 0u});
    if (effect == "ok") QCOMPARE(robot.boxes[0].text, QString("You did not select a file."));
    QWidget* focus = QApplication::focusWidget();
    if (effect == "other") QCOMPARE(focus, static_cast<QWidget*>(w.EditAndere));
    if (effect == "files") QCOMPARE(focus, static_cast<QWidget*>(w.FileListBox1));
    if (effect == "nothing") QCOMPARE(focus, start);
    // A menu left open would stay in front of the windows of the rows that follow.
    if (effect == "menu") w.Datei1->close();
  }

  // The size, the text, the format and the selected file belong to the window and not to a mode.
  // Switching changes what can be used, never what was chosen.
  void choicesSurviveSwitches() {
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    zarp::JobState& job = Application::Instance().Job();
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    QTest::mouseClick(w.RadioButtonAndere, Qt::LeftButton);
    QTest::keyClicks(w.EditAndere, "640");
    QTest::mouseClick(w.RadioButtonDos, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.FileListBox1, "Beta.dat"));

    QTest::mouseClick(w.SpeedButZusammenfuegen, Qt::LeftButton);
    QVERIFY(w.RadioButtonAndere->isChecked());
    QVERIFY(w.RadioButtonDos->isChecked());
    QVERIFY(!w.RadioButtonWin->isChecked());
    QCOMPARE(w.EditAndere->text(), QString("640"));
    QVERIFY(!w.EditAndere->isEnabled());  // shown, but not usable in Paste
    // The 640 in the edit has not been turned into a size, because only OK does that.
    QCOMPARE(job.PieceSize, 0);
    QCOMPARE(w.SelectedFile(), std::string("C:\\WORK\\Beta.dat"));

    // Back in Cut, "KB" is enabled again with its edit.
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    QVERIFY(w.EditAndere->isEnabled());
    QVERIFY(w.Label10->isEnabled());
    QVERIFY(w.RadioButtonAndere->isChecked());
    QVERIFY(w.RadioButtonDos->isChecked());
    QCOMPARE(w.EditAndere->text(), QString("640"));
    QCOMPARE(job.PieceSize, 0);

    // With a preset chosen the pair stays off through a round trip.
    QTest::mouseClick(w.RadioButton12, Qt::LeftButton);
    // The edit and "KB" depend on two conditions, the mode and the choice of Other. Going back to
    // Cut must not enable them just because the mode allows it.
    QTest::mouseClick(w.SpeedButZusammenfuegen, Qt::LeftButton);
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    QVERIFY(!w.EditAndere->isEnabled());
    QVERIFY(!w.Label10->isEnabled());
    QCOMPARE(job.PieceSize, 1210000);
    QCOMPARE(w.EditAndere->text(), QString("640"));
  }

  // The sizes are not the exact multiples that the captions suggest. They stay under what a disk
  // holds, since a header comes on top: 1450000 + 267 is 1450267, and the floppy of the job tests
  // has 1457664 bytes.
  void pieceSize_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("other");
    QTest::newRow("360 KB") << "RadioButton360" << 360000 << false;
    QTest::newRow("720 KB is 729000") << "RadioButton720" << 729000 << false;
    QTest::newRow("1,2 MB") << "RadioButton12" << 1210000 << false;
    QTest::newRow("1,44 MB") << "RadioButton144" << 1450000 << false;
    QTest::newRow("Other: 0 until OK") << "RadioButtonAndere" << 0 << true;
  }

  void pieceSize() {
    QFETCH(QString, button);
    QFETCH(int, size);
    QFETCH(bool, other);
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    // Set from the program, so it works although the edit is disabled. The text must still be
    // there after each choice.
    w.EditAndere->setText("77");
    // Start from the other kind of choice, so each row shows a change.
    QTest::mouseClick(other ? w.RadioButton360 : w.RadioButtonAndere, Qt::LeftButton);
    QTest::mouseClick(Control(w, button), Qt::LeftButton);
    QCOMPARE(Application::Instance().Job().PieceSize, size);
    QCOMPARE(w.EditAndere->isEnabled(), other);
    QCOMPARE(w.Label10->isEnabled(), other);
    QCOMPARE(w.EditAndere->text(), QString("77"));
    // Choosing Other puts the cursor into the edit at once, so the size can be typed without
    // another click.
    if (other) QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.EditAndere));
  }

  // No button is clicked here. The job's size and the selected preset are set separately, and both
  // have to agree from the start.
  void startValuesMatchTheSelectedPreset() {
    MainFixture f;
    QVERIFY(f.w().RadioButton144->isChecked());
    QVERIFY(f.w().RadioButtonWin->isChecked());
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
    // The position of a control counts from its parent, so Label1 at 8,24 in GroupBox4 is at 12,60
    // in the client area.
    auto row = [](const char* c, const char* p, QRect g, const char* caption, bool bold) {
      QTest::newRow(c) << c << p << g << caption << bold;
    };
    row("SpeedButZerteilen", "ClientArea", {4, 4, 80, 25}, "&Cut", false);
    row("SpeedButZusammenfuegen", "ClientArea", {87, 4, 80, 25}, "&Paste", false);
    row("GroupBox4", "ClientArea", {4, 36, 313, 265}, " Source: ", true);
    row("Label1", "GroupBox4", {8, 24, 35, 13}, "&Drive:", true);
    row("DriveComboBox1", "GroupBox4", {8, 40, 145, 19}, "", false);
    row("Label6", "GroupBox4", {160, 24, 79, 13}, "Selected File:", true);
    row("Label2", "GroupBox4", {8, 72, 56, 13}, "D&irectory:", true);
    row("DirectoryListBox1", "GroupBox4", {8, 88, 145, 169}, "", false);
    row("Label3", "GroupBox4", {160, 72, 25, 13}, "&File:", true);
    row("FileListBox1", "GroupBox4", {160, 88, 145, 169}, "", false);
    row("GroupBox2", "ClientArea", {324, 36, 289, 265}, " Target: ", true);
    row("Label4", "GroupBox2", {8, 24, 35, 13}, "Dri&ve:", true);
    row("DriveComboBox2", "GroupBox2", {8, 40, 145, 19}, "", false);
    row("Label5", "GroupBox2", {8, 72, 56, 13}, "Di&rectory:", true);
    row("DirectoryListBox2", "GroupBox2", {8, 88, 145, 129}, "", false);
    row("Label7", "GroupBox2", {10, 224, 97, 13}, "Target Directory:", true);
    row("Label9", "GroupBox2", {160, 72, 85, 13}, "&New Directory:", true);
    row("EditVerzeichnis", "GroupBox2", {160, 88, 121, 21}, "", false);
    row("ButtonAnlegen", "GroupBox2", {206, 114, 75, 25}, "&Create", false);
    row("GroupBox1", "ClientArea", {4, 304, 313, 81}, " Filesize: ", true);
    row("RadioButton360", "GroupBox1", {8, 24, 73, 17}, "&360 KB", false);
    row("RadioButton720", "GroupBox1", {8, 48, 73, 17}, "&720 KB", false);
    row("RadioButton12", "GroupBox1", {96, 24, 73, 17}, "1,&2 MB", false);
    row("RadioButton144", "GroupBox1", {96, 48, 73, 17}, "1,&44 MB", false);
    row("RadioButtonAndere", "GroupBox1", {184, 24, 73, 17}, "&Other:", false);
    row("EditAndere", "GroupBox1", {200, 40, 65, 21}, "", false);
    // "KB" is the one fixed label in this table that is not bold.
    row("Label10", "GroupBox1", {274, 47, 14, 13}, "KB", false);
    row("RadioGroup1", "ClientArea", {324, 304, 129, 81}, "Outputformat: ", true);
    // The two format buttons lie over RadioGroup1 but are children of the client area. Their
    // positions therefore count from the window, and disabling the box would not disable them.
    row("RadioButtonDos", "ClientArea", {336, 328, 113, 17}, "Zarp (D&os)", false);
    row("RadioButtonWin", "ClientArea", {336, 352, 113, 17}, "Zarp 32 (&Windows)", false);
    row("ButtonOK", "ClientArea", {500, 316, 75, 25}, "&OK", false);
    row("ButtonBeenden", "ClientArea", {500, 356, 75, 25}, "&Exit", false);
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
    // This asks what was requested, while QFontInfo further down asks what the system really
    // found. A face without a bold style would pass the first and fail the second.
    QCOMPARE(c->font().bold(), bold);
    // One face: bold captions in a bold of the window's own.
    QCOMPARE(QFontInfo(c->font()).family(), QFontInfo(f.w().font()).family());
    QCOMPARE(QFontInfo(c->font()).bold(), bold);
    // Three kinds of control have a caption, each under a different call. For lists, edits and
    // drive boxes the text stays empty, as the table expects.
    QString text;
    if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
    if (auto* g = qobject_cast<QGroupBox*>(c)) text = g->title();
    QCOMPARE(text, caption);
    // The layout's bold labels were sized to their captions in this face,
    // one pixel of the bold's overhang included.
    if (bold && qobject_cast<QLabel*>(c) && QFontInfo(c->font()).family() == "MS Sans Serif") {
      // The ampersand marks the accelerator and takes no room, so it is removed before measuring.
      // For "&Drive:" the text "Drive:" must measure 34, which with the extra pixel gives the 35
      // in the table. Without this font the widths prove nothing and are not compared.
      QCOMPARE(QFontMetrics(c->font()).horizontalAdvance(QString(caption).remove('&')) + 1, geometry.width());
    }
  }

  // These two labels show names of any length, so their width follows the text while their
  // position is fixed.
  void regularLabelsSizeToTheirText() {
    MainFixture f;
    for (QLabel* l : {f.w().LabSelDat, f.w().Label8}) {
      QVERIFY(!l->font().bold());
      QVERIFY(l->width() >= QFontMetrics(l->font()).horizontalAdvance(l->text()));
    }
    QCOMPARE(f.w().LabSelDat->pos(), QPoint(160, 40));
    QCOMPARE(f.w().Label8->pos(), QPoint(8, 240));
    QCOMPARE(f.w().LabSelDat->text(), QString("<None>"));
    QCOMPARE(f.w().Label8->text(), QString("C:\\WORK"));
  }

  void window() {
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    QCOMPARE(w.windowTitle(), QString(" Zarp 32"));
    QCOMPARE(w.centralWidget()->size(), QSize(617, 389));
    // Equal limits mean the window cannot be resized, which the fixed positions of the controls
    // rely on.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(w.pos(), QPoint(256, 122));
    QVERIFY(!w.windowIcon().isNull());
    QVERIFY(!w.SpeedButZerteilen->icon().isNull());
    QVERIFY(!w.SpeedButZusammenfuegen->icon().isNull());
    QCOMPARE(w.Bevel1->geometry(), QRect(0, 0, 617, 9));
    QCOMPARE(w.Bevel2->geometry(), QRect(0, 24, 617, 9));
    QCOMPARE(w.HelpContext(), 1);
    // The edit takes the focus by a click but not by Tab. It is therefore missing from the tab
    // orders tested below.
    QVERIFY(w.EditAndere->focusPolicy() == Qt::ClickFocus);
    // The mode buttons never take the focus, so a click on one leaves it where the user was
    // working.
    QVERIFY(w.SpeedButZerteilen->focusPolicy() == Qt::NoFocus);
  }

  void menu() {
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    const QList<QAction*> top = w.MainMenu1->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->menu(), w.Datei1);
    QCOMPARE(w.Datei1->title(), QString("&File"));
    QCOMPARE(w.Datei1->actions(), QList<QAction*>{w.Beenden1});
    QCOMPARE(w.Beenden1->text(), QString("&Exit"));
    QCOMPARE(top[1]->menu(), w.Hilfe1);
    QCOMPARE(w.Hilfe1->title(), QString("&Help"));
    // The order counts, separator included, because the comparison is between whole lists.
    QCOMPARE(w.Hilfe1->actions(), (QList<QAction*>{w.Hilfe, w.N2, w.Info1}));
    QCOMPARE(w.Hilfe->text(), QString("&Help"));
    QCOMPARE(w.Hilfe->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(w.N2->isSeparator());
    QCOMPARE(w.Info1->text(), QString("&About"));
    // Menus and actions are objects like the controls and must carry names too, so that they can
    // be found by name.
    for (QObject* o : std::initializer_list<QObject*>{w.Datei1, w.Beenden1, w.Hilfe1, w.Hilfe, w.N2, w.Info1}) {
      QVERIFY(!o->objectName().isEmpty());
    }
    // The menus are windows of their own, in the face and size of this one.
    for (QWidget* m : std::initializer_list<QWidget*>{w.MainMenu1, w.Datei1, w.Hilfe1}) {
      QCOMPARE(m->font(), w.font());
    }
  }

  void tabOrder() {
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    // Of the size buttons the preselected one comes first, then Other, and then the remaining
    // presets. The format buttons come last, after Exit.
    const QList<QWidget*> expected = {
        w.DriveComboBox1, w.DirectoryListBox1, w.FileListBox1,  w.DriveComboBox2, w.DirectoryListBox2,
        w.EditVerzeichnis, w.ButtonAnlegen,    w.RadioButton144, w.RadioButtonAndere, w.RadioButton360,
        w.RadioButton720, w.RadioButton12,     w.ButtonOK,       w.ButtonBeenden,  w.RadioButtonDos,
        w.RadioButtonWin};
    QList<QWidget*> seen;
    QWidget* at = expected.front();
    // The focus chain is a ring, so the walk ends when it is back at its start. It also passes
    // helper widgets and controls outside the list, which are skipped; the order of the rest is
    // what is compared.
    do {
      if (expected.contains(at) && !seen.contains(at)) seen << at;
      at = at->nextInFocusChain();
    } while (at != expected.front());
    QCOMPARE(seen, expected);
  }

  // Opening help sends one command, and closing the main window's fixture sends another. The
  // recorder stands outside the inner block because the second arrives while the fixture is being
  // destroyed.
  void helpCommands() {
    Recorder help;
    {
      MainFixture f;
      QTest::mouseClick(f.w().SpeedButZusammenfuegen, Qt::LeftButton);
      f.w().DirectoryListBox1->setFocus();
      QTest::keyClick(f.w().DirectoryListBox1, Qt::Key_F1);
      // F1 asks for the help finder with 0 as its argument, although the window's help context in
      // Paste is 3.
      QCOMPARE(help.commands.size(), size_t{1});
      QCOMPARE(help.commands[0], (std::pair<unsigned, unsigned long>{zarp::ui::HELP_FINDER, 0}));
    }
    QCOMPARE(help.commands.size(), size_t{2});
    QCOMPARE(help.commands[1], (std::pair<unsigned, unsigned long>{zarp::ui::HELP_QUIT, 0}));
  }

  void aboutShowsTheAboutBoxModally() {
    MainFixture f;
    zarp::ui::TForm3 about;
    // The menu command reaches the box through this global pointer. It is set to a local object
    // here and cleared again before that object goes away.
    zarp::ui::Form3 = &about;
    int seen = 0;
    QTimer timer;
    // The menu command does not return while the box is open, but timers still run in its event
    // loop. The timer waits for the box to be the active modal window and then clicks it shut.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (QApplication::activeModalWidget() == &about) {
        ++seen;
        about.ButtonOk->click();
      }
    });
    timer.start(5);
    f.w().Info1->trigger();
    // The second call shows that the same box can be opened again after it was closed.
    f.w().Info1->trigger();
    zarp::ui::Form3 = nullptr;
    // One count per opening: the click closes the box at once, so the timer does not find it a
    // second time.
    QCOMPARE(seen, 2);
    QVERIFY(!about.isVisible());
  }

  // Enter on a button that has the focus clicks it, as Space does.
  void enterOnAFocusedButtonClicksIt() {
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    {
      // The robot is confined to this block, since nothing after it is expected to open a dialog.
      zarp::test::ModalRobot robot;
      w.ButtonOK->setFocus();
      QTest::keyClick(w.ButtonOK, Qt::Key_Return);
      QCOMPARE(robot.boxes.size(), size_t{1});
      QCOMPARE(robot.boxes[0].text, QString("You did not select a file."));
    }
    // Create must be enabled before it can hold the focus, and typing a name does that.
    QTest::keyClicks(w.EditVerzeichnis, "Fresh");
    w.ButtonAnlegen->setFocus();
    QTest::keyClick(w.ButtonAnlegen, Qt::Key_Enter);
    QVERIFY(f.vols.Exists("C:\\WORK\\Fresh"));
    QCOMPARE(w.EditVerzeichnis->text(), QString());
    w.ButtonBeenden->setFocus();
    QTest::keyClick(w.ButtonBeenden, Qt::Key_Return);
    QVERIFY(!w.isVisible());
  }

  // Tab enters each radio group at its selected button and leaves it with
  // the next Tab; EditAndere is never reached by Tab.
  void tabEntersARadioGroupAtItsSelectedButton() {
    MainFixture f;
    zarp::ui::TForm1& w = f.w();
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    // The edit is empty, so Create is disabled and the first Tab skips it and arrives at the size
    // group.
    w.EditVerzeichnis->setFocus();
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
      // The key goes to whatever has the focus at that moment, as each press moves it on.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << QApplication::focusWidget()->objectName();
    }
    // One stop per group: from the selected 1,44 MB straight to OK, past the other four sizes. The
    // fifth Tab leaves the window's last group and starts again at the first drive box.
    QCOMPARE(seen, (QStringList{"RadioButton144", "ButtonOK", "ButtonBeenden", "RadioButtonWin", "DriveComboBox1"}));
    // Another choice moves the group's Tab stop with it.
    QTest::mouseClick(w.RadioButtonDos, Qt::LeftButton);
    w.ButtonBeenden->setFocus();
    QTest::keyClick(w.ButtonBeenden, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.RadioButtonDos));
  }

  // A name is shown as it is, never read as markup.
  void labelsShowNamesAsTheyAre() {
    const QString name = "<b>x.txt";
    const QString folder = "<i>y";
    // Both names begin like a formatting tag, which a label that detects rich text would swallow.
    MainFixture f([&](zarp::test::TestVolumes& v) {
      v.WriteFile("C:\\WORK\\" + name.toStdString(), zarp::test::Pattern(4));
      v.MakeDir("C:\\WORK\\" + folder.toStdString());
    });
    zarp::ui::TForm1& w = f.w();
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    QVERIFY(zarp::test::OpenFolder(w.DirectoryListBox2, folder));
    // The move into the folder may have shortened the path in the label. A second click on Cut
    // writes it out in full, and must come before the file is selected because it also resets the
    // file label.
    QTest::mouseClick(w.SpeedButZerteilen, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.FileListBox1, name));
    QCOMPARE(w.LabSelDat->text(), name);
    QCOMPARE(w.Label8->text(), "C:\\WORK\\" + folder);
    for (QLabel* l : {w.LabSelDat, w.Label8}) {
      // The text alone would not reveal markup, since it is returned as it was set. The size hint
      // would: a label that took the tag for formatting would ask for less room than all the
      // characters need.
      QVERIFY2(l->sizeHint().width() >= QFontMetrics(l->font()).horizontalAdvance(l->text()), qPrintable(l->objectName()));
    }
  }

  void exitClosesTheWindow() {
    MainFixture f;
    QVERIFY(f.w().isVisible());
    QTest::mouseClick(f.w().ButtonBeenden, Qt::LeftButton);
    QVERIFY(!f.w().isVisible());
    // Shown again so that the menu's Exit has an open window to close. Both ways out have to work.
    f.w().show();
    f.w().Beenden1->trigger();
    QVERIFY(!f.w().isVisible());
  }
};

// This generates the program's main function, which runs the slots above. The class with Q_OBJECT
// is defined in this source file itself, so the generated moc code has to be included at the end,
// after the class.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
