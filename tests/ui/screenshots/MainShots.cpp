// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The main window in No mode, Cut and Paste, over a small drive C: and a
// floppy A: in a temporary folder.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include "platform/linux/NativePlatform.h"
#include "platform/VolumeTable.h"
#include "tests/ui/screenshots/Screenshots.h"
#include "ui/FileControls.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace {

// Opening for writing truncates, so the file ends up exactly `size` bytes long even if it existed
// before.
void Touch(const QString& path, int size) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(size, 'x'));
}

// Without an exact match the list keeps the current item it had.
void Select(QListWidget* list, const QString& name) {
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  if (!found.isEmpty()) list->setCurrentItem(found.front());
}

}  // namespace

ZARP_SCREENSHOTS(Main) {
  QTemporaryDir tmp;
  if (!tmp.isValid()) return;
  // The current directory belongs to the whole process, so it is put back at the end, before `tmp`
  // goes out of scope and deletes its folder.
  const QString saved = QDir::currentPath();
  QDir root(tmp.path());
  // mkpath also creates the missing parents, so C and C/WORK need no entries of their own.
  for (const char* dir : {"C/WORK/DATA", "C/WORK/OLD", "C/Programs", "A"}) root.mkpath(dir);
  Touch(tmp.filePath("C/WORK/REPORT.TXT"), 3000);
  Touch(tmp.filePath("C/WORK/REPORT.1"), 300);
  Touch(tmp.filePath("C/WORK/notes.txt"), 30);

  zarp::platform::StaticVolumeTable table;
  zarp::platform::Volume c;
  c.letter = 'C';
  c.mountPoint = tmp.filePath("C").toStdString();
  c.label = "SYSTEM";
  table.Set(c);
  zarp::platform::Volume a;
  a.letter = 'A';
  a.mountPoint = tmp.filePath("A").toStdString();
  a.kind = zarp::platform::DriveKind::Floppy;
  table.Set(a);
  zarp::platform::NativePlatform platform(table);
  {
    // The inner block destroys the window, the dialog and then this scope, in that order, while
    // the platform and its table still exist.
    zarp::platform::ScopedPlatform scope(platform);
    platform.SetCurrentDirectory("C:\\WORK");

    zarp::ui::ProgressDialog dialog;
    zarp::ui::TheProgressDialog = &dialog;
    zarp::ui::MainWindow window;
    zarp::ui::TheMainWindow = &window;
    sink.Save(window, QStringLiteral("main-nomode"));

    window.CutClick();
    Select(window.SourceFileList, QStringLiteral("REPORT.TXT"));
    sink.Save(window, QStringLiteral("main-cut"));

    window.PasteClick();
    Select(window.SourceFileList, QStringLiteral("REPORT.1"));
    sink.Save(window, QStringLiteral("main-paste"));

    // popup() returns at once, where exec() would block until the menu closed and the next line
    // could not save it. The menu opens 40 pixels in, just under the menu bar.
    window.HelpMenu->popup(window.mapToGlobal(QPoint(40, window.MenuBar->height())));
    sink.Save(*window.HelpMenu, QStringLiteral("main-menu-help"));
    window.HelpMenu->hide();

    window.hide();
    // Both globals point at locals of this block, so they are cleared before those objects are
    // destroyed.
    zarp::ui::TheMainWindow = nullptr;
    zarp::ui::TheProgressDialog = nullptr;
  }
  // The lists made the temporary folder the current directory.
  QDir::setCurrent(saved);
}
