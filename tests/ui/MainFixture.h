// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The main window and the progress dialog over real files on substituted
// volumes, and a robot that answers the modal windows they open.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Volumes.h"
#include "ui/Application.h"
#include "ui/FileControls.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace zarp::test {

// The main window and the progress dialog as start-up makes them, for as long
// as the object lives; the mounts must be there first, since the drive boxes
// list the drives when they are made.
class TheWindows {
 public:
  TheWindows() {
    JobState& job = ui::Application::Instance().Job();
    job.CutMode = false;
    job.PieceSize = 1450000;
    dialog = std::make_unique<ui::ProgressDialog>();
    ui::TheProgressDialog = dialog.get();
    window = std::make_unique<ui::MainWindow>();
    ui::TheMainWindow = window.get();
    window->show();
    window->activateWindow();
    active = QTest::qWaitForWindowActive(window.get());
  }
  ~TheWindows() {
    window.reset();
    ui::TheMainWindow = nullptr;
    dialog.reset();
    ui::TheProgressDialog = nullptr;
  }
  TheWindows(const TheWindows&) = delete;
  TheWindows& operator=(const TheWindows&) = delete;

  std::unique_ptr<ui::ProgressDialog> dialog;
  std::unique_ptr<ui::MainWindow> window;
  // The main window has the keyboard, as at start-up: shortcuts and
  // accelerators reach only the active window.
  bool active = false;
};

// C: holds C:\WORK with two files, which is the process's current directory
// when the windows are made; `setup` may add more before that.
struct MainFixture {
  explicit MainFixture(const std::function<void(TestVolumes&)>& setup = {}) {
    vols.MakeDir("C:\\WORK\\SUB");
    vols.WriteFile("C:\\WORK\\alpha.txt", Pattern(10));
    vols.WriteFile("C:\\WORK\\Beta.dat", Pattern(20));
    if (setup) setup(vols);
    vols.platform->SetCurrentDirectory("C:\\WORK");
    windows = std::make_unique<TheWindows>();
    if (!windows->active) qWarning("the main window did not become active");
  }

  ui::MainWindow& w() { return *windows->window; }

  TestVolumes vols;
  std::unique_ptr<TheWindows> windows;
};

// Selects the row of `name` in a file list; false when it is not listed.
inline bool SelectFile(ui::FileListBox* list, const QString& name) {
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
  return true;
}

// Opens a row of a directory list by double-click.
inline bool OpenFolder(ui::DirectoryListBox* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  const QPoint at = list->visualItemRect(found.front()).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  return true;
}

// Chooses the drive of `letter` as a user does: arrow keys on the closed box.
inline void ChooseDrive(ui::DriveComboBox* box, char letter) {
  box->setFocus();
  const int target = box->findData(QVariant(int(letter)));
  QVERIFY2(target >= 0, "drive not listed");
  while (box->currentIndex() != target) {
    const int before = box->currentIndex();
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    // A refused drive puts the box back; stop rather than loop.
    if (box->currentIndex() == before) return;
  }
}

inline QStringList Rows(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Answers every message box as soon as it is up and, when asked to, walks the
// progress dialog: "&Proceed"/"&Ready" while enabled, then "&Close".
class ModalRobot : public QObject {
 public:
  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    Qt::TextFormat format;
  };

  explicit ModalRobot(bool walkDialog = false) : walk_(walkDialog) {
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start(5);
  }

  std::vector<Box> boxes;
  // Captions of StatusLabel each time the robot clicked ReadyButton.
  QStringList prompts;
  int readyClicks = 0;
  bool closed = false;
  // Runs once when the progress dialog is first seen (for a cancel).
  std::function<void(ui::ProgressDialog&)> onDialog;

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->textFormat()});
      QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
      if (b) b->click();
      return;
    }
    auto* dialog = qobject_cast<ui::ProgressDialog*>(modal);
    if (!dialog || busy_ || !dialog->isVisible()) return;
    busy_ = true;
    if (onDialog) {
      auto f = std::exchange(onDialog, nullptr);
      f(*dialog);
    } else if (walk_ && dialog->ReadyButton->isEnabled()) {
      prompts << dialog->StatusLabel->text();
      ++readyClicks;
      dialog->ReadyButton->click();
    } else if (walk_ && dialog->CloseButton->isEnabled()) {
      closed = true;
      dialog->CloseButton->click();
    }
    busy_ = false;
  }

  QTimer timer_;
  bool walk_;
  bool busy_ = false;
};

}  // namespace zarp::test
