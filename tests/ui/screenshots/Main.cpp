// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// zarp32-screenshots [--out DIR] [--scale FACTOR] [--only NAME] [Qt options]
// Renders the windows offscreen into PNG files for review of the layouts.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/screenshots/Screenshots.h"

namespace zarp::shots {

namespace {

// The map lives inside the function because the registrations run while statics are being
// initialized, in no fixed order between source files. The first call builds it, so it exists
// whichever registration comes first. Being sorted, it also makes the run follow the names, not
// the link order.
std::map<std::string, ShotFunction>& Registry() {
  static std::map<std::string, ShotFunction> shots;
  return shots;
}

}  // namespace

// A name registered twice keeps the later function. The result only gives the macro's static
// constant something to be initialized from.
bool Register(const char* name, ShotFunction function) {
  Registry()[name] = function;
  return true;
}

void Sink::Save(QWidget& window, const QString& name) {
  window.show();
  window.activateWindow();
  // Delivers the pending show and activation events, so that the grab sees the window laid out and
  // active.
  QApplication::processEvents();
  QImage image = window.grab().toImage();
  image.setText(QStringLiteral("Title"), window.windowTitle());
  const QString path = QDir(directory_).filePath(name + QStringLiteral(".png"));
  if (!image.isNull() && image.save(path, "PNG")) {
    saved_ << path;
    std::printf("%s  %dx%d  \"%s\"\n", qPrintable(path), image.width(), image.height(), qPrintable(window.windowTitle()));
  } else {
    failed_ << path;
    std::fprintf(stderr, "could not save %s\n", qPrintable(path));
  }
}

}  // namespace zarp::shots

int main(int argc, char** argv) {
  QString out = QStringLiteral("screenshots");
  QString only;
  std::vector<char*> qtArgs{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
      out = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--scale") == 0 && hasValue) {
      // Takes effect because it is set before the QApplication is constructed, which is when Qt
      // reads it.
      qputenv("QT_SCALE_FACTOR", argv[++i]);
    } else if (std::strcmp(argv[i], "--only") == 0 && hasValue) {
      only = QString::fromLocal8Bit(argv[++i]);
    } else {
      // An option of ours that comes last, without its value, also lands here and goes to Qt.
      qtArgs.push_back(argv[i]);
    }
  }
  // Rendering needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Counted before the closing null is added, so that the count leaves it out, as with argv.
  int qtArgc = static_cast<int>(qtArgs.size());
  qtArgs.push_back(nullptr);
  QApplication app(qtArgc, qtArgs.data());

  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
    return 1;
  }
  zarp::shots::Sink sink(out);
  for (const auto& [name, function] : zarp::shots::Registry()) {
    if (!only.isEmpty() && only != QString::fromStdString(name)) continue;
    function(sink);
  }
  if (sink.Saved().isEmpty()) std::fprintf(stderr, "no screenshot was taken\n");
  // An unknown --only name saves nothing and so ends with 1, just as a failed save does.
  return sink.Failed().isEmpty() && !sink.Saved().isEmpty() ? 0 : 1;
}
