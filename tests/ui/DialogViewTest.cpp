// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The dialog on its own: layout, design-time settings, the StepView
// operations, the modal display and the message boxes.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/IoError.h"
#include "tests/ui/DialogHarness.h"
#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/QtMessages.h"
#include "ui/ScreenCentre.h"
#include "ui/ProgressDialog.h"

using zarp::DialogButton;
using zarp::ui::ProgressDialog;
namespace uit = zarp::uitest;

namespace {

// QCOMPARE wants the same type on both sides, so expected literals go through here to become
// QString, decoded as UTF-8.
QString Q(const char* s) { return QString::fromUtf8(s); }

// Records help requests instead of opening help. The third argument, a string, is dropped, so a
// test can check only the command and its data. Application is given a plain pointer to an object
// like this one, so whoever registers it must also unregister it before it goes out of scope.
class RecordingHelp : public zarp::ui::HelpEngine {
 public:
  struct Call {
    unsigned command;
    unsigned long data;
  };
  std::vector<Call> calls;
  void Command(unsigned command, unsigned long data, const std::string&) override { calls.push_back({command, data}); }
};

// Shows the dialog modally and runs `script` inside; returns the result.
int Modal(ProgressDialog& d, const std::function<void()>& script) {
  // Set when the script ends with the dialog still on screen. Without it, the forced done(2) below
  // would look just like a real Cancel, which also gives 2.
  bool leftOpen = false;
  // A zero timer fires only once an event loop runs, and here that is the one inside
  // ShowDialogModal. The script therefore starts when the dialog is already up. With &d as
  // context, the timer is dropped if the dialog is destroyed first.
  QTimer::singleShot(0, &d, [&] {
    script();
    // A script that fails a QVERIFY or does not close the dialog would otherwise leave the modal
    // loop running and hang the test run.
    if (d.isVisible()) {
      leftOpen = true;
      d.done(2);
    }
  });
  const int result = d.ShowDialogModal();
  // -1 matches neither of the results the tests expect, 1 for Close and 2 for Cancel, so a dialog
  // that had to be forced shut fails the comparison in the caller.
  return leftOpen ? -1 : result;
}

}  // namespace

// Drives a ProgressDialog through its public controls and operations and compares what can be seen
// with the layout. Each test function, and each row of its data table, gets a fresh dialog from
// init(), so no setting carries over. What needs a running event loop goes through Modal(), which
// runs a script inside the modal display and hands back the result. Message boxes block their
// caller, so whatever answers them must be in place before they open. Settings on the shared
// Application outlive a dialog and are put back by the test that changes them.
class DialogViewTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgressDialog> d_;

 private slots:
  // Qt Test calls this before every data row too, not just once per function, so row order does
  // not matter.
  void init() { d_ = std::make_unique<ProgressDialog>(); }
  void cleanup() { d_.reset(); }

  void windowProperties() {
    QCOMPARE(d_->objectName(), Q("ProgressDialog"));
    QCOMPARE(d_->size(), QSize(394, 225));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    QCOMPARE(d_->minimumSize(), QSize(394, 225));
    QCOMPARE(d_->maximumSize(), QSize(394, 225));
    const Qt::WindowFlags f = d_->windowFlags();
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(f & Qt::WindowContextHelpButtonHint));
    QVERIFY(d_->windowTitle().isEmpty());
    QCOMPARE(d_->HelpContext(), 0);
    // Holds before the first showing, so modality is a property set on the dialog and not an
    // effect of ShowDialogModal.
    QVERIFY(d_->isModal());
    QFontMetrics fm(d_->font());
    // The same 13 pixels as the label heights in controls_data(); a taller font would be cut off
    // in them.
    QCOMPARE(fm.height(), 13);
    // The bitmap font is used where its sizes fit: unscaled screens.
    if (zarp::ui::FormFontInstalled() && qApp->devicePixelRatio() == 1.0)
      QCOMPARE(d_->font().family(), Q("MS Sans Serif"));
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    // True for labels whose width follows their text. Those may come out wider than the layout
    // under a substituted font; StatusLabel has a fixed width of 265 and must match exactly.
    QTest::addColumn<bool>("sizedToCaption");
    // name, parent, x, y, width, height as the layout gives them
    QTest::newRow("CloseButton") << Q("CloseButton") << Q("ProgressDialog") << QRect(108, 193, 75, 25) << Q("&Close") << false << false;
    QTest::newRow("CancelButton") << Q("CancelButton") << Q("ProgressDialog") << QRect(220, 193, 75, 25) << Q("C&ancel") << true << false;
    QTest::newRow("ProgressPanel") << Q("ProgressPanel") << Q("ProgressDialog") << QRect(16, 72, 361, 113) << QString() << true << false;
    // Geometry is relative to the parent named in the row: (8, 24) inside ProgressPanel at (16,
    // 72) is (24, 96) in the dialog.
    QTest::newRow("DiskProgressBar") << Q("DiskProgressBar") << Q("ProgressPanel") << QRect(8, 24, 345, 16) << QString() << true << false;
    QTest::newRow("FileProgressBar") << Q("FileProgressBar") << Q("ProgressPanel") << QRect(8, 70, 345, 16) << QString() << true << false;
    QTest::newRow("DiskLabel") << Q("DiskLabel") << Q("ProgressPanel") << QRect(8, 8, 24, 13) << Q("Disk:") << true << true;
    QTest::newRow("FileLabel") << Q("FileLabel") << Q("ProgressPanel") << QRect(8, 56, 19, 13) << Q("File:") << true << true;
    QTest::newRow("DiskPercentLabel") << Q("DiskPercentLabel") << Q("ProgressPanel") << QRect(168, 40, 29, 13) << Q("0 %") << true << true;
    QTest::newRow("FilePercentLabel") << Q("FilePercentLabel") << Q("ProgressPanel") << QRect(168, 88, 29, 13) << Q("0 %") << true << true;
    QTest::newRow("StatusPanel") << Q("StatusPanel") << Q("ProgressDialog") << QRect(16, 8, 361, 57) << QString() << true << false;
    QTest::newRow("ReadyButton") << Q("ReadyButton") << Q("StatusPanel") << QRect(280, 16, 75, 25) << Q("&Ready") << true << false;
    QTest::newRow("StatusLabel") << Q("StatusLabel") << Q("StatusPanel") << QRect(8, 24, 265, 13) << QString() << true << false;
  }

  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, sizedToCaption);
    // The search goes down through the panels, so nested controls are found by name as well; the
    // parent is checked separately below.
    auto* w = d_->findChild<QWidget*>(name);
    QVERIFY(w != nullptr);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->isEnabled(), enabled);
    // Captions exist only on buttons and labels. For panels and progress bars the caption column
    // is empty and not compared.
    if (auto* b = qobject_cast<QPushButton*>(w)) QCOMPARE(b->text(), caption);
    if (auto* l = qobject_cast<QLabel*>(w)) {
      QCOMPARE(l->text(), caption);
      QCOMPARE(l->textFormat(), Qt::PlainText);
      QVERIFY(!l->wordWrap());
    }
    // The layout was measured in "MS Sans Serif"; a wider substitute may
    // widen a label sized to its caption, never move a control.
    if (d_->font().family() == Q("MS Sans Serif") || !sizedToCaption) {
      QCOMPARE(w->geometry(), geometry);
    } else {
      // With another face, only the top, the height and a least width are held. DiskLabel, 24 wide
      // in the layout, passes at 30 but fails at 20, since its text cannot need less room than was
      // measured.
      QCOMPARE(w->y(), geometry.y());
      QCOMPARE(w->height(), geometry.height());
      QVERIFY(w->width() >= geometry.width());
    }
  }

  void memberNamesMatchTheControls() {
    // Ties each public pointer to the control of the same name. Two pointers swapped during
    // construction would still compile, and only a check like this notices.
    const std::pair<QWidget*, const char*> members[] = {
        {d_->CloseButton, "CloseButton"}, {d_->CancelButton, "CancelButton"},
        {d_->ProgressPanel, "ProgressPanel"},       {d_->DiskProgressBar, "DiskProgressBar"},
        {d_->FileProgressBar, "FileProgressBar"}, {d_->DiskLabel, "DiskLabel"},
        {d_->FileLabel, "FileLabel"},             {d_->DiskPercentLabel, "DiskPercentLabel"},
        {d_->FilePercentLabel, "FilePercentLabel"},           {d_->StatusPanel, "StatusPanel"},
        {d_->ReadyButton, "ReadyButton"},         {d_->StatusLabel, "StatusLabel"},
    };
    for (const auto& [w, name] : members) QCOMPARE(w->objectName(), Q(name));
  }

  void designTimeSettings() {
    QVERIFY(d_->ReadyButton->isDefault());
    // alignment() also carries vertical bits; the mask leaves the horizontal part to compare.
    QCOMPARE(d_->StatusLabel->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(d_->DiskPercentLabel->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(d_->FilePercentLabel->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    for (QProgressBar* bar : {d_->DiskProgressBar, d_->FileProgressBar}) {
      QCOMPARE(bar->minimum(), 0);
      QCOMPARE(bar->maximum(), 100);
      // A QProgressBar that was never given a value reports -1, so 0 shows that the dialog set
      // one.
      QCOMPARE(bar->value(), 0);
      // The percentage is shown in the labels next to the bars, so the bars draw no text of their
      // own.
      QVERIFY(!bar->isTextVisible());
    }
    // Outer bevel lowered, inner raised: an etched box; the text panel raised.
    QCOMPARE(d_->ProgressPanel->frameShape(), QFrame::Box);
    QCOMPARE(d_->ProgressPanel->frameShadow(), QFrame::Sunken);
    QCOMPARE(d_->ProgressPanel->lineWidth(), 1);
    QCOMPARE(d_->StatusPanel->frameShape(), QFrame::Panel);
    QCOMPARE(d_->StatusPanel->frameShadow(), QFrame::Raised);
    QCOMPARE(d_->StatusPanel->lineWidth(), 1);
  }

  void captionsFitUnclipped() {
    // Every caption the layout shows, in the control that shows it.
    const std::pair<QWidget*, const char*> captions[] = {
        {d_->CloseButton, "&Close"}, {d_->CancelButton, "C&ancel"}, {d_->ReadyButton, "&Proceed"},
        {d_->ReadyButton, "&Ready"},     {d_->DiskLabel, "Disk:"},         {d_->FileLabel, "File:"},
        {d_->DiskPercentLabel, "100 %"},        {d_->FilePercentLabel, "100 %"},
        {d_->StatusLabel, "Please insert the 255. disk in drive A: ."},
        {d_->StatusLabel, "Writing Disk 255 of 255 ..."},
    };
    // Captions are only measured, not set on the control. The percent labels start out with "0 %"
    // but must also have room for "100 %", and the status texts are tried with three-digit disk
    // numbers.
    for (const auto& [w, text] : captions) {
      QFontMetrics fm(w->font());
      // Buttons keep 8 pixels for their edges, so a button 75 wide leaves 67 for its caption.
      const int margin = qobject_cast<QPushButton*>(w) ? 8 : 0;
      // The ampersand marks the accelerator and takes no width when drawn, so it is removed before
      // measuring.
      QVERIFY2(fm.horizontalAdvance(QString(Q(text)).remove(QLatin1Char('&'))) + margin <= w->width(), text);
      QVERIFY2(fm.height() <= w->height(), text);
    }
  }

  void percentages_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << 0 << Q("0 %");
    QTest::newRow("12") << 12 << Q("12 %");
    QTest::newRow("38") << 38 << Q("38 %");
    QTest::newRow("100") << 100 << Q("100 %");
  }

  void percentages() {
    QFETCH(int, n);
    QFETCH(QString, label);
    // 57 is not among the rows. If SetFilePercent also moved the disk bar, the check for 57 below
    // would fail instead of passing by coincidence.
    d_->SetDiskPercent(57);
    d_->SetFilePercent(n);
    QCOMPARE(d_->FileProgressBar->value(), n);
    QCOMPARE(d_->FilePercentLabel->text(), label);
    QCOMPARE(d_->DiskProgressBar->value(), 57);
    d_->SetDiskPercent(n);
    QCOMPARE(d_->DiskProgressBar->value(), n);
    QCOMPARE(d_->DiskPercentLabel->text(), label);
  }

  void dialogOperations() {
    d_->SetDialogTitle("Paste a File");
    QCOMPARE(d_->windowTitle(), Q("Paste a File"));
    d_->SetReadyCaption("&Proceed");
    // The caption comes back with its accelerator mark, so a caller can compare it with the string
    // it set.
    QCOMPARE(d_->ReadyCaption(), std::string("&Proceed"));
    QCOMPARE(d_->ReadyButton->text(), Q("&Proceed"));
    d_->SetReadyEnabled(false);
    QVERIFY(!d_->ReadyButton->isEnabled());
    d_->SetCloseEnabled(true);
    QVERIFY(d_->CloseButton->isEnabled());
    // One call has to reach both bars.
    d_->SetBarMaximum(100);
    QCOMPARE(d_->DiskProgressBar->maximum(), 100);
    QCOMPARE(d_->FileProgressBar->maximum(), 100);
    // A file name is shown as it is, never read as markup.
    d_->SetStatusText("\"<b>A&B</b>.TXT\" was cut.");
    QCOMPARE(d_->StatusLabel->text(), Q("\"<b>A&B</b>.TXT\" was cut."));
    QCOMPARE(d_->StatusLabel->textFormat(), Qt::PlainText);
  }

  void fileProgressGroupTogether() {
    d_->SetFileProgressEnabled(false);
    // The casts give the list a single element type; a label and a progress bar have no common one
    // that the compiler would deduce.
    for (QWidget* w : {static_cast<QWidget*>(d_->FileLabel), static_cast<QWidget*>(d_->FileProgressBar),
                       static_cast<QWidget*>(d_->FilePercentLabel)})
      QVERIFY(!w->isEnabled());
    // The disk controls share the panel with the file controls, so disabling the whole panel would
    // fail here.
    QVERIFY(d_->DiskLabel->isEnabled() && d_->DiskProgressBar->isEnabled() && d_->DiskPercentLabel->isEnabled());
    d_->SetFileProgressEnabled(true);
    QVERIFY(d_->FileLabel->isEnabled() && d_->FileProgressBar->isEnabled() && d_->FilePercentLabel->isEnabled());
  }

  void formShowEnablesAndFocusesTheMainButtonEachShowing() {
    // The second pass shows that the work is done at each showing and not just once when the
    // dialog is built.
    for (int showing = 0; showing < 2; ++showing) {
      // Disabled on purpose before each showing, so that finding the button enabled inside proves
      // the showing did it.
      d_->SetReadyEnabled(false);
      QString focus;
      bool enabled = false;
      QPoint centre;
      const int result = Modal(*d_, [&] {
        // State is copied out while the dialog is up and compared afterwards. A failing check
        // inside the lambda would leave only the lambda, not the test.
        focus = d_->focusWidget() ? d_->focusWidget()->objectName() : QString();
        enabled = d_->ReadyButton->isEnabled();
        centre = d_->frameGeometry().center();
        d_->move(0, 0);  // the next showing is centred again
        uit::Click(d_->CancelButton);
      });
      QCOMPARE(result, 2);
      QVERIFY(enabled);
      QCOMPARE(focus, Q("ReadyButton"));
      const QPoint screen = QGuiApplication::primaryScreen()->geometry().center();
      // manhattanLength adds the distances on both axes, so one pixel of rounding in x and one in
      // y, together 2, still passes.
      QVERIFY2((centre - screen).manhattanLength() <= 2,
               qPrintable(QString("centre %1,%2, screen centre %3,%4").arg(centre.x()).arg(centre.y()).arg(screen.x()).arg(screen.y())));
    }
  }

  // Before its first showing a dialog has no frame of its own; it is placed
  // by the frame of a window that has one, so that it opens centred.
  void firstShowingIsPlacedByTheFrameOfAnotherWindow() {
    ProgressDialog fresh;
    // No window with a frame is on screen yet, so there is nothing to borrow from and the margins
    // are zero.
    QCOMPARE(zarp::ui::ExpectedFrame(fresh), QMargins());
    QWidget other;
    other.resize(120, 80);
    other.show();
    // Frame margins are reported by the window system and are known only once the window is really
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    const QMargins frame = other.windowHandle()->frameMargins();
    // On a platform that draws no frames the next comparison would be zero against zero and prove
    // nothing.
    QVERIFY(!frame.isNull());
    QCOMPARE(zarp::ui::ExpectedFrame(fresh), frame);
    zarp::ui::CentreOnScreen(fresh);
    // The dialog is still unshown, so the borrowed frame is added by hand. With margins of 23 on
    // top and 1 elsewhere, 394 x 225 becomes 396 x 249 and its centre lies 11 pixels above that of
    // the bare dialog.
    const QPoint centre = fresh.geometry().marginsAdded(frame).center();
    const QPoint screen = fresh.screen()->geometry().center();
    QVERIFY2((centre - screen).manhattanLength() <= 1,
             qPrintable(QString("frame centre %1,%2").arg(centre.x()).arg(centre.y())));
  }

  void endingTheModalDisplay_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("&Close") << Q("close") << 1;
    QTest::newRow("C&ancel") << Q("cancel") << 2;
    QTest::newRow("Esc") << Q("escape") << 2;
    QTest::newRow("close box") << Q("closebox") << 2;
    QTest::newRow("CancelDialog outside a click") << Q("canceldialog") << 2;
    // A is the letter marked in "C&ancel".
    QTest::newRow("Alt+A") << Q("alt") << 2;
  }

  void endingTheModalDisplay() {
    QFETCH(QString, how);
    QFETCH(int, result);
    const int got = Modal(*d_, [&] {
      // CloseButton starts disabled, and a click on it would then do nothing.
      d_->SetCloseEnabled(true);
      if (how == "close") uit::Click(d_->CloseButton);
      if (how == "cancel") uit::Click(d_->CancelButton);
      if (how == "escape") uit::Press(*d_, Qt::Key_Escape);
      if (how == "closebox") uit::CloseBox(*d_);
      if (how == "canceldialog") d_->CancelDialog();
      // An accelerator clicks at once.
      if (how == "alt") uit::Press(*d_, Qt::Key_A, Qt::AltModifier);
    });
    QCOMPARE(got, result);
    QVERIFY(!d_->isVisible());
  }

  void processPendingMessagesHandlesEveryWaitingEvent() {
    // Two timers, because handling just the first waiting event would already satisfy a test with
    // one.
    int timers = 0;
    QTimer::singleShot(0, [&] { ++timers; });
    QTimer::singleShot(0, [&] { ++timers; });
    d_->SetStatusText("Writing Disk 1 of 3 ...");  // a repaint waits too
    d_->ProcessPendingMessages();
    QCOMPARE(timers, 2);
  }

  void clickOnDisabledButtonDoesNothing() {
    const int got = Modal(*d_, [&] {
      uit::Click(d_->CloseButton);  // disabled at design time
      QVERIFY(d_->isVisible());
      // 0 means that nothing has ended the display yet. If this or the check above fails, only the
      // lambda returns, and Modal() then closes the dialog and reports -1.
      QVERIFY(d_->PendingResult() == 0);
      uit::Click(d_->CancelButton);
    });
    QCOMPARE(got, 2);
  }

  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("result");
    // The enum travels as an int so that the column needs no type registered with Qt; the test
    // casts it back.
    QTest::newRow("C&ancel focused") << int(DialogButton::Cancel) << 2;
    QTest::newRow("&Close focused") << int(DialogButton::Close) << 1;
  }

  void enterPressesTheFocusedButton() {
    QFETCH(int, focus);
    QFETCH(int, result);
    const int got = Modal(*d_, [&] {
      d_->SetCloseEnabled(true);
      // ReadyButton is the default button, so results of 1 and 2 show that Enter follows the focus
      // and not the default.
      d_->FocusButton(static_cast<DialogButton>(focus));
      uit::Press(*d_, Qt::Key_Return);
    });
    QCOMPARE(got, result);
  }

  void f1ShowsTheHelpContext_data() {
    QTest::addColumn<int>("context");
    QTest::newRow("cut") << 2;
    QTest::newRow("paste") << 3;
    // Context 0 stands for no help topic, and F1 must then send no command at all.
    QTest::newRow("none") << 0;
  }

  void f1ShowsTheHelpContext() {
    QFETCH(int, context);
    RecordingHelp help;
    zarp::ui::Application::Instance().SetHelpEngine(&help);
    d_->SetHelpContext(context);
    Modal(*d_, [&] {
      uit::Press(*d_, Qt::Key_F1);
      uit::Click(d_->CancelButton);
    });
    // Done before the checks, because a failing QCOMPARE returns at once and would leave
    // Application pointing at the destroyed local recorder.
    zarp::ui::Application::Instance().SetHelpEngine(nullptr);
    if (context == 0) {
      QVERIFY(help.calls.empty());
    } else {
      QCOMPARE(help.calls.size(), size_t{1});
      QCOMPARE(help.calls[0].command, zarp::ui::HELP_CONTEXT);
      QCOMPARE(help.calls[0].data, static_cast<unsigned long>(context));
    }
  }

  void messageBoxes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("clicked");
    // The order matters: the test takes the first button as the default and the last as the one
    // for Esc. With OK alone, both are the same button.
    const QStringList ok{Q("OK")}, yesNo{Q("&Ja"), Q("&Nein")};
    const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("warning, Enter") << Q("warning") << enter << Q("Warnung") << int(QMessageBox::Warning) << ok << Q("OK");
    QTest::newRow("warning, Esc") << Q("warning") << esc << Q("Warnung") << int(QMessageBox::Warning) << ok << Q("OK");
    QTest::newRow("error, Enter") << Q("error") << enter << Q("Fehler") << int(QMessageBox::Critical) << ok << Q("OK");
    QTest::newRow("error, Esc") << Q("error") << esc << Q("Fehler") << int(QMessageBox::Critical) << ok << Q("OK");
    QTest::newRow("retry, Enter") << Q("retry") << enter << Q("Warnung") << int(QMessageBox::Warning) << yesNo << Q("&Ja");
    QTest::newRow("retry, Esc") << Q("retry") << esc << Q("Warnung") << int(QMessageBox::Warning) << yesNo << Q("&Nein");
  }

  void messageBoxes() {
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(QString, clicked);
    uit::BoxAnswerer boxes(d_.get());
    // Has to come before the box opens, since the calls below return only after it has been
    // answered.
    boxes.Expect(key);
    // A long text naming a file, which must be wrapped and shown as typed.
    const std::string text =
        "I could not write data in the file \"A:\\<i>VERY LONG NAME</i> OF A FILE THAT WAS CUT.17\" . "
        "The rest of the line goes on for a while so that it cannot fit on one line of a box.";
    bool answer = false;
    if (kind == "warning") d_->ShowWarning(text);
    if (kind == "error") d_->ShowError(text);
    if (kind == "retry") answer = d_->AskRetry(text);
    QCOMPARE(boxes.seen.size(), size_t{1});
    const uit::SeenBox& b = boxes.seen[0];
    QCOMPARE(b.title, title);
    QCOMPARE(int(b.icon), icon);
    // The text holds <i> tags and must arrive character for character.
    QCOMPARE(b.text, QString::fromStdString(text));
    QCOMPARE(b.buttons, buttons);
    QCOMPARE(b.defaultButton, buttons.front());
    QCOMPARE(b.escapeButton, buttons.back());
    QCOMPARE(b.clicked, clicked);
    // Enter takes the default "&Ja" and gives true, Esc takes "&Nein" and gives false.
    if (kind == "retry") QCOMPARE(answer, key == Qt::Key_Return);
    QCOMPARE(boxes.unexpected, 0);
  }

  // Both windows run their handlers through this guard.
  void guardShowsWhatEscapesAHandler_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");  // empty: the handler ends normally, no box
    QTest::newRow("nothing escapes") << Q("none") << QString();
    // The thrown message is only the first line; the blank line and the error number are added
    // from the exception's code when it is shown.
    QTest::newRow("I/O error") << Q("io") << Q("Could not read \"A:\\REPORT.2\"\n\nI/O error 27.");
    QTest::newRow("standard exception") << Q("std") << Q("The progress dialog has no main window to read from.");
    QTest::newRow("anything else") << Q("other") << Q("An unexpected error occurred.");
  }

  void guardShowsWhatEscapesAHandler() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    uit::BoxAnswerer boxes(d_.get());
    // The row in which nothing escapes announces no box, so one that opened anyway would show up
    // in the counts below.
    if (!text.isEmpty()) boxes.Expect(Qt::Key_Return);
    // The guard's box takes its title from Application, which is shared by all tests. It is
    // cleared again before the first check can return early.
    zarp::ui::Application::Instance().SetTitle("Zarp 32");
    bool ranToTheEnd = false;
    const bool finished = zarp::ui::Guarded(d_.get(), [&] {
      namespace platform = zarp::platform;
      if (kind == "io") throw platform::IoError(platform::code::SectorNotFound, "Could not read \"A:\\REPORT.2\"");
      if (kind == "std") throw std::logic_error("The progress dialog has no main window to read from.");
      // An int has no what() to show, so this reaches the handler for unknown exceptions and its
      // fixed text.
      if (kind == "other") throw 42;
      ranToTheEnd = true;
    });
    zarp::ui::Application::Instance().SetTitle("");
    QCOMPARE(finished, text.isEmpty());
    // Guarded() must return true exactly when the handler ran through to its last line.
    QCOMPARE(ranToTheEnd, finished);
    QCOMPARE(boxes.unexpected, 0);
    QCOMPARE(boxes.seen.size(), size_t{text.isEmpty() ? 0u : 1u});
    if (text.isEmpty()) return;
    const uit::SeenBox& b = boxes.seen[0];
    QCOMPARE(b.title, Q("Zarp 32"));
    QCOMPARE(b.icon, QMessageBox::Critical);
    QCOMPARE(b.text, text);
    QCOMPARE(b.buttons, QStringList{Q("OK")});
  }

  // Wrapped plain text, in the face and size of the windows.
  void messageTextIsPlainAndWrapped() {
    QMessageBox* shown = nullptr;
    bool wrapped = false, plain = false;
    QFont textFont, buttonFont;
    // ShowWarning blocks until its box closes, so the box can be inspected only from a timer that
    // fires inside its loop. Being declared after the variables the lambda refers to, the timer is
    // destroyed before them.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Ticks before the box is up find nothing and wait for the next; once one box has been
      // examined, later ticks do nothing.
      if (!box || shown) return;
      shown = box;
      // The name Qt itself gives to the text label inside a QMessageBox.
      auto* label = box->findChild<QLabel*>(Q("qt_msgbox_label"));
      wrapped = label && label->wordWrap();
      plain = box->textFormat() == Qt::PlainText;
      if (label) textFont = label->font();
      if (!box->buttons().isEmpty()) buttonFont = box->buttons().front()->font();
      // Ends the box so that ShowWarning can return. All that is needed was copied out above, and
      // afterwards the pointer is only compared with null.
      box->done(0);
    });
    poll.start(5);
    d_->ShowWarning(std::string(300, 'x') + " <b>y</b> " + std::string(40, 'z'));
    QVERIFY(shown != nullptr);
    QVERIFY(wrapped);
    QVERIFY(plain);
    QCOMPARE(textFont, d_->font());
    QCOMPARE(buttonFont, d_->font());
  }

  // Bold captions are a bold of the regular face, at every size the layouts
  // use. The bitmap face's bold is made one pixel wider per character, as
  // the layouts' captions were measured.
  void boldIsTheSameFace_data() {
    QTest::addColumn<int>("pixelHeight");
    // Pixel heights at 96 dots per inch: 8 points are 8 * 96 / 72 = 10.67, rounded to 11; 10
    // points give 13.33, so 13; 12 points give exactly 16.
    QTest::newRow("8 point") << 11;
    QTest::newRow("10 point") << 13;
    QTest::newRow("12 point") << 16;
  }

  void boldIsTheSameFace() {
    QFETCH(int, pixelHeight);
    const QFont regular = zarp::ui::FormFont(pixelHeight);
    const QFont bold = zarp::ui::FormFont(pixelHeight, true);
    // QFontInfo describes the font actually found, while QFont would only repeat what was asked
    // for. A bold taken from some other family shows up here.
    const QFontInfo regularInfo(regular), boldInfo(bold);
    QCOMPARE(boldInfo.family(), regularInfo.family());
    QVERIFY(boldInfo.bold());
    QVERIFY(!regularInfo.bold());
    QCOMPARE(QFontMetrics(bold).height(), QFontMetrics(regular).height());
    // The remaining checks hold only for the bitmap face; a substitute has bold widths of its own.
    if (regularInfo.family() != Q("MS Sans Serif")) return;
    // The strike of the height asked for, not the nearest one Qt knows.
    QCOMPARE(QFontMetrics(regular).ascent() + QFontMetrics(regular).descent(), QFontInfo(regular).pixelSize());
    const QString text = Q("Directory: Version 1.01, 0123456789 AaBbWwJj");
    // The sample has 44 characters, so its bold must be exactly 44 pixels wider than the regular.
    QCOMPARE(QFontMetrics(bold).horizontalAdvance(text), QFontMetrics(regular).horizontalAdvance(text) + text.size());
  }
};

ZARP_DIALOG_TEST(DialogViewTest)

#include "DialogViewTest.moc"
