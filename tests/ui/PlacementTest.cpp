// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Where the windows open: the main window at its place on the screen under
// the mouse pointer, the dialogs centred on the main window's screen, and none
// reaching off its screen. ctest runs it on several screens (see
// CMakeLists.txt); ZARP_EXPECT_MOVED names the edges the main window's place
// crosses there ("x", "y", "xy" or empty), so that each run shows the case it
// is meant for.
#include <QCursor>
#include <QScreen>
#include <QWindow>

#include "tests/ui/MainFixture.h"
#include "ui/ScreenCentre.h"
#include "ui/AboutBox.h"

using zarp::test::MainFixture;

namespace {

constexpr QPoint kMainPlace(256, 122);

QString Text(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The frame of `dialog` once it is up and framed, shown modally as the program
// shows it; the dialog is then closed.
QRect FrameWhenShown(QDialog& dialog) {
  QRect frame;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() != &dialog || !dialog.isActiveWindow()) return;
    frame = dialog.frameGeometry();
    dialog.done(1);
  });
  timer.start(10);
  dialog.exec();
  return frame;
}

// The screen that holds the middle of `r`.
QScreen* ScreenHolding(const QRect& r) { return QGuiApplication::screenAt(r.center()); }

}  // namespace

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The pointer on the last screen: with two screens the windows open on
    // the one that is not the primary.
    const QRect last = QGuiApplication::screens().back()->geometry();
    QCursor::setPos(last.topLeft() + QPoint(40, 40));
  }

  // The main window keeps its place where it fits; where it would reach off
  // an edge it is moved in just so far that it touches that edge.
  void mainWindowOpensAtItsPlaceOrMovedIn() {
    MainFixture f;
    QVERIFY(QTest::qWaitFor([&] { return !f.w().windowHandle()->frameMargins().isNull(); }));
    QTest::qWait(20);
    const QRect frame = f.w().frameGeometry();
    QScreen* screen = QGuiApplication::screens().back();
    const QRect area = screen->availableGeometry();
    QVERIFY2(area.contains(frame), qPrintable(Text(frame) + " on " + Text(area)));
    const QRect designed(screen->geometry().topLeft() + kMainPlace, frame.size());
    QString moved;
    if (designed.right() > area.right()) {
      moved += "x";
      QCOMPARE(frame.right(), area.right());
    } else {
      QCOMPARE(frame.x(), designed.x());
    }
    if (designed.bottom() > area.bottom()) {
      moved += "y";
      QCOMPARE(frame.bottom(), area.bottom());
    } else {
      QCOMPARE(frame.y(), designed.y());
    }
    QCOMPARE(moved, qEnvironmentVariable("ZARP_EXPECT_MOVED"));
  }

  // The About box and the progress dialog open centred on the screen that
  // holds the main window, each time, and wholly on it.
  void dialogsOpenCentredOnTheMainWindowsScreen() {
    MainFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.w()));
    QScreen* screen = ScreenHolding(f.w().frameGeometry());
    QVERIFY(screen != nullptr);
    zarp::ui::AboutBox about;
    for (QDialog* d : {static_cast<QDialog*>(&about), static_cast<QDialog*>(f.windows->dialog.get())}) {
      for (int showing = 0; showing < 2; ++showing) {
        const QRect frame = FrameWhenShown(*d);
        QVERIFY2(screen->availableGeometry().contains(frame), qPrintable(Text(frame)));
        const QPoint off = frame.center() - screen->geometry().center();
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(d->objectName() + ": " + Text(frame)));
        d->move(screen->geometry().topLeft());  // the next showing is centred again
      }
    }
  }

  // Moving in, on the area 100,50 640x512: the least move, the top left
  // corner kept where a frame is larger than the area.
  void movedInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("moved");
    QTest::newRow("inside stays") << QRect(200, 100, 300, 200) << QRect(200, 100, 300, 200);
    QTest::newRow("past the right edge") << QRect(612, 100, 300, 200) << QRect(440, 100, 300, 200);
    QTest::newRow("past the bottom edge") << QRect(200, 500, 300, 200) << QRect(200, 362, 300, 200);
    QTest::newRow("above and left of it") << QRect(0, 0, 300, 200) << QRect(100, 50, 300, 200);
    QTest::newRow("wider and taller") << QRect(300, 300, 700, 600) << QRect(100, 50, 700, 600);
  }

  void movedInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, moved);
    QCOMPARE(zarp::ui::MovedInside(frame, QRect(100, 50, 640, 512)), moved);
  }
};

QTEST_MAIN(PlacementTest)
#include "PlacementTest.moc"
