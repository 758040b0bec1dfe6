// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The About box: layout, captions and fonts, centring, the keys that close
// it and its help context.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <vector>

#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/AboutBox.h"

using namespace zarp::ui;

namespace {

// Checks the About box against fixed geometry, captions and fonts, and its behaviour against
// simulated keys. Each test function, and each data row, gets a new box from init and loses it in
// cleanup. Since exec does not return until the box closes, a test that shows the box first queues
// its checks with WhenModal and then calls exec; the queued code also has to close the box.
// RecordingEngine takes the place of a help viewer and keeps each request as a Recorded entry, to
// be compared after exec has returned.
struct Recorded {
  unsigned command;
  unsigned long data;
  std::string file;
};

class RecordingEngine : public HelpEngine {
 public:
  void Command(unsigned command, unsigned long data, const std::string& file) override {
    calls.push_back({command, data, file});
  }
  std::vector<Recorded> calls;
};

// Runs `check` on the box once its modal display has begun.
void WhenModal(const std::function<void(QWidget*)>& check) {
  // The timer fires only when an event loop runs, which here is the one inside exec, so WhenModal
  // must be called before exec. The function is copied into the lambda because WhenModal has
  // returned by then.
  QTimer::singleShot(0, [check] {
    QWidget* modal = QApplication::activeModalWidget();
    QVERIFY(modal != nullptr);
    check(modal);
  });
}

}  // namespace

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    box = new AboutBox;
    TheAboutBox = box;
  }
  // The engine set by f1AsksForTopicFour is a local of that test, so the application must let go
  // of its pointer before another test runs.
  void cleanup() {
    delete box;
    TheAboutBox = nullptr;
    Application::Instance().SetHelpEngine(nullptr);
  }

  void windowProperties() {
    QCOMPARE(box->windowTitle(), QString("About"));
    // Size, minimum and maximum are equal, which is what keeps the user from resizing the box.
    QCOMPARE(box->size(), QSize(396, 284));
    QCOMPARE(box->minimumSize(), QSize(396, 284));
    QCOMPARE(box->maximumSize(), QSize(396, 284));
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(box->font(), FormFont());
    QCOMPARE(box->HelpContext, 4);
    QVERIFY(box->isHidden());
  }

  // Positions are relative to the parent named in the row. PicturePanel begins 8 pixels from the
  // left edge of OuterPanel, and VersionPanel ends at 252 + 125 = 377 of 385, which leaves the
  // same 8 on the right.
  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("frame");
    QTest::newRow("OkButton") << "OkButton" << "AboutBox" << QRect(160, 253, 75, 25) << false;
    QTest::newRow("OuterPanel") << "OuterPanel" << "AboutBox" << QRect(6, 6, 385, 241) << true;
    QTest::newRow("VersionPanel") << "VersionPanel" << "OuterPanel" << QRect(252, 70, 125, 87) << true;
    QTest::newRow("PicturePanel") << "PicturePanel" << "OuterPanel" << QRect(8, 70, 125, 87) << true;
    QTest::newRow("PictureLabel") << "PictureLabel" << "PicturePanel" << QRect(1, 1, 123, 84) << false;
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(bool, frame);
    auto* w = box->findChild<QWidget*>(name);
    QVERIFY(w != nullptr);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), geometry);
    if (frame) {
      auto* panel = qobject_cast<QFrame*>(w);
      QVERIFY(panel != nullptr);
      QCOMPARE(panel->frameShape(), QFrame::Panel);
      // Of the framed rows only OuterPanel is raised; the two panels inside it are sunken.
      QCOMPARE(panel->frameShadow(), name == "OuterPanel" ? QFrame::Raised : QFrame::Sunken);
    }
  }

  // The layout column is the designed rectangle, not the exact geometry expected: a wider font may
  // make the label wider than that.
  void labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("layout");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelHeight");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("black");
    QTest::newRow("TitleLabel") << "TitleLabel" << "OuterPanel" << QRect(136, 16, 116, 37) << "Zarp 32" << 32
                            << true << true;
    QTest::newRow("VersionLabel") << "VersionLabel" << "VersionPanel" << QRect(18, 20, 90, 16) << "Version 1.01,"
                            << 13 << true << true;
    QTest::newRow("LanguageLabel") << "LanguageLabel" << "VersionPanel" << QRect(38, 50, 43, 16) << "english" << 13
                            << false << false;
  }
  void labels() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, layout);
    QFETCH(QString, caption);
    QFETCH(int, pixelHeight);
    QFETCH(bool, bold);
    QFETCH(bool, black);
    auto* label = box->findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->parentWidget()->objectName(), parent);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->font(), FormFont(pixelHeight, bold));
    // A row with black set to false leaves the colour unchecked; it does not demand another one.
    if (black) QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Where the layout's width does not hold the caption in the font at hand,
    // the label grows about the same centre; otherwise it keeps its place.
    const QRect g = label->geometry();
    QCOMPARE(g.top(), layout.top());
    QVERIFY(g.width() >= label->sizeHint().width());
    if (g.width() == layout.width()) {
      QCOMPARE(g.left(), layout.left());
    } else {
      QVERIFY(g.width() > layout.width());
      // One pixel is allowed because QRect rounds its centre to whole pixels. A label at 136 and
      // 116 wide has its centre at 193; grown to 121 and moved to 134, it has it at 194.
      QVERIFY(qAbs(g.center().x() - layout.center().x()) <= 1);
    }
    // A label that has grown must still lie inside its panel, or its caption would be cut off.
    QVERIFY(label->parentWidget()->rect().contains(g));
  }

  void okButtonIsDefaultAndAnswersOne() {
    QCOMPARE(box->OkButton->text(), QString("&OK"));
    QVERIFY(box->OkButton->isDefault());
    // The policy is a set of bits, so the mask also accepts wider policies that include focus by
    // Tab.
    QCOMPARE(box->OkButton->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    WhenModal([](QWidget* modal) { static_cast<AboutBox*>(modal)->OkButton->click(); });
    QCOMPARE(box->exec(), 1);
    QVERIFY(box->isHidden());
  }

  void openedRepeatedlyCentredAndClosedByEnter() {
    const QRect screen = box->screen()->geometry();
    for (int round = 0; round < 4; ++round) {
      // Wherever it was left, it opens centred.
      box->move(screen.topLeft() + QPoint(10 * round, 7 * round));
      // A failed check in the lambda leaves only the lambda, so this flag shows whether it got as
      // far as the closing key.
      bool checked = false;
      WhenModal([&](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(box));
        // The frame with its title bar is centred, not just the client area; one pixel covers the
        // rounding of odd sizes.
        QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1);
        QVERIFY(box->OkButton->isDefault());
        // The application has a focus widget only while one of its windows is active, so the wait
        // must come before the focus check.
        QVERIFY(QTest::qWaitForWindowActive(box));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box->OkButton));
        // Esc does nothing: the box has no Cancel button.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(box->isVisible());
        checked = true;
        // Even rounds use the main Return key and odd rounds the keypad's Enter, so both are tried
        // twice in the four rounds.
        QTest::keyClick(box, round % 2 ? Qt::Key_Enter : Qt::Key_Return);
      });
      QCOMPARE(box->exec(), 1);
      QVERIFY(checked);
      QVERIFY(box->isHidden());
    }
  }

  // F1 is sent once to the box and once to its button, and each press must lead to exactly one
  // request. The number 4 is the box's own HelpContext, checked in windowProperties.
  void f1AsksForTopicFour() {
    RecordingEngine engine;
    Application::Instance().SetHelpEngine(&engine);
    Application::Instance().SetHelpFile("/opt/zarp/Zarp32.hlp");
    WhenModal([](QWidget* modal) {
      QTest::keyClick(modal, Qt::Key_F1);
      QTest::keyClick(static_cast<AboutBox*>(modal)->OkButton, Qt::Key_F1);
      // Asking for help must not close the box; the Return that follows does.
      QVERIFY(modal->isVisible());
      QTest::keyClick(modal, Qt::Key_Return);
    });
    QCOMPARE(box->exec(), 1);
    QCOMPARE(engine.calls.size(), size_t{2});
    for (const Recorded& call : engine.calls) {
      QCOMPARE(call.command, HELP_CONTEXT);
      QCOMPARE(call.data, 4ul);
      QCOMPARE(call.file, std::string("/opt/zarp/Zarp32.hlp"));
    }
  }

  void pictureIsDrawn() {
    const QPixmap shown = box->PictureLabel->pixmap();
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(123, 84));
    const QImage image = shown.toImage();
    // Every second pixel in both directions is enough: at a pixel ratio of 1, 123 by 84 pixels
    // give 62 * 42 = 2604 samples.
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) colors.insert(image.pixel(x, y));
    // A picture, not a blank or a single fill.
    QVERIFY(colors.size() > 20);
  }

  void pictureFollowsThePixelRatio() {
    const QPixmap doubled = AboutPicture(2);
    // At a ratio of 2 the picture holds twice the pixels each way, 2 * 123 = 246 and 2 * 84 = 168,
    // while its size in layout units stays the same.
    QCOMPARE(doubled.size(), QSize(246, 168));
    QCOMPARE(doubled.deviceIndependentSize(), QSizeF(123, 84));
  }

 private:
  AboutBox* box = nullptr;
};

QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
