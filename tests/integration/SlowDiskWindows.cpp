// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The windows on a slow disk, for the slow-disk pass: one cut or paste of the
// files in the working directory onto drive D:, clicked through as a user
// does, with the times at which the disk bar moved, piece 1 was done and the
// dialog closed printed for the pass to check. Runs on the display it is
// given, so that a window manager can ask the windows whether they answer.
//
// Usage: zarp32-slow-windows cut|paste|cancel|term SECONDS
//   cut    src.bin in 1,44 MB pieces onto the root of D:
//   paste  src.1 into the root of D:
//   cancel the cut, with "C&ancel" clicked SECONDS into it
//   term   the cut, with SIGTERM SECONDS into it, caught as the program does
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>

#include <csignal>

#include "platform/Terminal.h"
#include "tests/integration/DiskRobot.h"
#include "ui/SessionEnd.h"

using namespace zarp;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zarp32-slow-windows cut|paste|cancel SECONDS\n");
    return 2;
  }
  const std::string mode = argv[1];
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  // As the program catches the end of the session.
  new ui::SessionEnd(&app);
  test::TheWindows windows;
  ui::MainWindow& w = *windows.window;
  QElapsedTimer clock;
  clock.start();

  // What the dialog shows, looked at every 20 ms while events are handled.
  std::vector<double> barMoves;
  double pieceOneDone = -1, closedAt = -1, cancelAt = -1;
  int lastBar = -1;
  bool shown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const double now = clock.nsecsElapsed() / 1e9;
    ui::ProgressDialog* d = ui::TheProgressDialog;
    if (d->isVisible()) shown = true;
    if (shown && !d->isVisible() && closedAt < 0) closedAt = now;
    if (d->DiskProgressBar->value() != lastBar) {
      lastBar = d->DiskProgressBar->value();
      barMoves.push_back(now);
    }
    // The bar shows a block once it is on the disk: at 100 the piece's last.
    if (pieceOneDone < 0 && d->DiskProgressBar->value() == 100 &&
        d->StatusLabel->text().startsWith(QStringLiteral("Writing Disk 1 "))) {
      pieceOneDone = now;
    }
  });
  watch.start(20);

  bool chosen = false;
  std::deque<std::function<void()>> script;
  if (mode != "cut" && mode != "paste" && mode != "cancel" && mode != "term") {
    std::fprintf(stderr, "zarp32-slow-windows: no such job \"%s\"\n", mode.c_str());
    return 2;
  }
  if (mode == "paste") {
    chosen = itest::ChoosePaste(w, 'd', QString(), 'c', QStringLiteral("src.1"));
    if (!chosen) {
      // The target's root is listed already: only the starting file is chosen.
      QTest::mouseClick(w.PasteButton, Qt::LeftButton);
      chosen = itest::ChooseDrive(w.TargetDriveBox, 'd') && test::SelectFile(w.SourceFileList, QStringLiteral("src.1"));
    }
    script = {nullptr, nullptr};
  } else {
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    chosen = test::SelectFile(w.SourceFileList, QStringLiteral("src.bin"));
    QTest::mouseClick(w.Size1440Button, Qt::LeftButton);
    QTest::mouseClick(w.WindowsFormatButton, Qt::LeftButton);
    chosen = chosen && itest::ChooseDrive(w.TargetDriveBox, 'd');
    script = {nullptr, nullptr, nullptr};
  }
  if (!chosen) {
    std::fprintf(stderr, "zarp32-slow-windows: the files or drive D: are not where they were expected\n");
    return 2;
  }
  if (mode == "term") {
    QTimer::singleShot(static_cast<int>(std::atof(argv[2]) * 1000), [&] {
      cancelAt = clock.nsecsElapsed() / 1e9;
      std::raise(SIGTERM);
    });
  }
  if (mode == "cancel") {
    QTimer::singleShot(static_cast<int>(std::atof(argv[2]) * 1000), [&] {
      cancelAt = clock.nsecsElapsed() / 1e9;
      QTest::mouseClick(ui::TheProgressDialog->CancelButton, Qt::LeftButton);
    });
  }
  const double start = clock.nsecsElapsed() / 1e9;
  {
    itest::DiskRobot robot(std::move(script));
    QTest::mouseClick(w.OkButton, Qt::LeftButton);
    if (closedAt < 0) closedAt = clock.nsecsElapsed() / 1e9;
    std::printf("closed %d\nterminated %d\n", robot.closed ? 1 : 0, platform::TerminationRequested() ? 1 : 0);
    for (const QString& b : robot.boxes) std::printf("box %s\n", b.toUtf8().constData());
  }
  double gap = 0;
  for (size_t i = 1; i < barMoves.size(); ++i) gap = std::max(gap, barMoves[i] - barMoves[i - 1]);
  std::printf("start %.3f\nend %.3f\nlast_bar %.3f\nlongest_bar_gap %.3f\npiece1_done %.3f\ncancel_at %.3f\n", start,
              closedAt, barMoves.empty() ? -1.0 : barMoves.back(), gap, pieceOneDone, cancelAt);
  return 0;
}
