// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Plays the user of the windows on real disks: a robot that walks the
// progress dialog and answers its boxes, the drive boxes chosen by key, and
// a paste set up in the main window.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cctype>
#include <deque>
#include <functional>

#include "tests/ui/MainFixture.h"
#include "ui/FileControls.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace zarp::itest {

using test::TheWindows;

// Plays the user while the progress dialog is up: answers every message box
// with its default button, and before each click on ReadyButton runs the
// next action of the script (a disk swap, say); "&Close" when the job is done.
class DiskRobot : public QObject {
 public:
  explicit DiskRobot(std::deque<std::function<void()>> script) : script_(std::move(script)) {
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start(5);
  }

  QStringList boxes;    // texts of the message boxes, in order
  QStringList prompts;  // StatusLabel before each click on ReadyButton
  bool closed = false;

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes << box->text();
      if (QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0)) b->click();
      return;
    }
    auto* dialog = qobject_cast<ui::ProgressDialog*>(modal);
    if (!dialog || busy_ || !dialog->isVisible()) return;
    QPushButton* button = nullptr;
    if (dialog->ReadyButton->isEnabled() && !script_.empty()) {
      auto action = std::move(script_.front());
      script_.pop_front();
      if (action) action();
      prompts << dialog->StatusLabel->text();
      button = dialog->ReadyButton;
    } else if (dialog->CloseButton->isEnabled()) {
      closed = true;
      button = dialog->CloseButton;
    } else if (script_.empty() && dialog->ReadyButton->isEnabled()) {
      button = dialog->CancelButton;  // the script ran out before the job ended
    }
    if (!button) return;
    // Clicked from the event loop, not from this timer's handler: a timer is
    // not run again while its handler runs, and the boxes a step opens must
    // still be answered.
    busy_ = true;
    QTimer::singleShot(0, button, [this, button] {
      QTest::mouseClick(button, Qt::LeftButton);
      busy_ = false;
    });
  }

  std::deque<std::function<void()>> script_;
  QTimer timer_;
  bool busy_ = false;
};

// Arrow keys on the closed box, as a user picks a drive; false when the box
// does not get there.
inline bool ChooseDrive(ui::DriveComboBox* box, char letter) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  box->setFocus();
  const int target = box->findData(QVariant(int(lower)));
  if (target < 0) return false;
  while (box->currentIndex() != target) {
    const int before = box->currentIndex();
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    if (box->currentIndex() == before) return false;
  }
  return box->Drive() == lower;
}

// Paste mode: the folder `dir` in the root of drive `into` as the target,
// then the starting file `file` in the root of drive `from`, chosen last, so
// that the source lists are on that disk when the dialog opens. False at the
// first step that does not get there.
inline bool ChoosePaste(ui::MainWindow& w, char into, const QString& dir, char from, const QString& file) {
  QTest::mouseClick(w.PasteButton, Qt::LeftButton);
  return ChooseDrive(w.TargetDriveBox, into) && test::OpenFolder(w.TargetDirectoryList, dir) &&
         ChooseDrive(w.SourceDriveBox, from) && test::SelectFile(w.SourceFileList, file);
}

}  // namespace zarp::itest
