// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Driving the real progress dialog over the real job logic: a fake main
// window, message boxes answered from a timer, snapshots of what the dialog
// shows, and a hook into every round of pending messages during a copy.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "job/StepView.h"
#include "ui/ProgressDialog.h"

namespace zarp::uitest {

// The test classes of the dialog register themselves for the shared main.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool RegisterTest(const char* name, TestFactory factory);

#define ZARP_DIALOG_TEST(Class)                                   \
  [[maybe_unused]] static const bool Class##Registered =         \
      zarp::uitest::RegisterTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });

// The main window's choices as a test sets them.
class FakeMainWindow : public MainWindowView {
 public:
  std::string selectedFile;
  bool otherChosen = false;
  std::string otherText;
  char sourceLetter = 'C';
  char targetLetter = 'A';
  std::string sourceDirectory = "C:\\";
  std::string targetDirectory = "A:\\";
  bool windowsHeader = true;
  int refreshes = 0;

  std::string SelectedFile() override { return selectedFile; }
  bool OtherSizeChosen() override { return otherChosen; }
  std::string OtherSizeText() override { return otherText; }
  char SourceDriveLetter() override { return sourceLetter; }
  char TargetDriveLetter() override { return targetLetter; }
  std::string SourceDirectory() override { return sourceDirectory; }
  std::string TargetDirectory() override { return targetDirectory; }
  bool WindowsHeaderChosen() override { return windowsHeader; }
  void FocusMainControl(MainControl) override {}
  void SelectOtherSizeText() override {}
  void RefreshFileList() override { ++refreshes; }
};

// What one message box showed and how it was answered.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;      // captions in the order of the box
  QString defaultButton;
  QString escapeButton;
  QString clicked;          // caption of the button the answer pressed
  bool dialogVisible = false;  // the progress dialog while the box was up
};

// Answers message boxes as they appear, one scripted key each (Qt::Key_Return
// or Qt::Key_Escape), sent where a user's key goes: the box's focus widget.
// A box nobody expected is answered with Esc and recorded as unexpected.
class BoxAnswerer : public QObject {
  Q_OBJECT

 public:
  explicit BoxAnswerer(ui::ProgressDialog* dialog);
  void Expect(int key) { keys_.push_back(key); }
  std::vector<SeenBox> seen;
  int unexpected = 0;
  int Pending() const { return static_cast<int>(keys_.size()); }

 private:
  void Poll();
  ui::ProgressDialog* dialog_;
  std::deque<int> keys_;
  QTimer timer_;
};

// What the dialog shows at one moment.
struct Snapshot {
  bool visible = false;
  QString title;
  QString text;
  QString ready;
  bool readyEnabled = false;
  bool closeEnabled = false;
  bool cancelEnabled = false;
  QString focus;  // objectName of the dialog's focus widget
  int diskBar = -1;
  int fileBar = -1;
  QString diskLabel;
  QString fileLabel;
  bool fileGroupEnabled = false;  // all three controls of the group together
  bool fileGroupMixed = false;    // they disagree, which must never happen
};
Snapshot Take(const ui::ProgressDialog& dialog);

// Calls `tick` in each round of pending messages that the dialog lets Qt
// handle (one per copied block), until stopped or destroyed.
class RoundWatcher : public QObject {
 public:
  explicit RoundWatcher(std::function<void(int round)> tick);
  ~RoundWatcher() override;
  void Stop() { stopped_ = true; }
  int Rounds() const { return rounds_; }
  bool event(QEvent* e) override;

 private:
  void Post();
  std::function<void(int)> tick_;
  int rounds_ = 0;
  bool stopped_ = false;
  bool inTick_ = false;
};

// Key presses and clicks as a user makes them.
// A key goes through the window system to the active window, as a user's
// does, so that mnemonics and the focus decide what it presses.
void Press(ui::ProgressDialog& dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Makes the dialog the active window, as the window system does on showing.
void Activate(ui::ProgressDialog& dialog);
void Click(QWidget* button);
// The title bar's close box.
void CloseBox(ui::ProgressDialog& dialog);

// Runs the OK click with the dialog and `main`, and `script` once the dialog
// is up. Whatever the script leaves open is closed (and counted as a failure
// by the caller through `leftOpen`), so a failing check cannot hang the test.
struct JobRun {
  bool scriptRan = false;
  bool leftOpen = false;
  int result = 0;  // the dialog's modal result after it closed
};
JobRun RunJob(ui::ProgressDialog& dialog, FakeMainWindow& main, const std::function<void()>& script);

}  // namespace zarp::uitest
