// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/ui/DialogHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <map>

#include "flow/OkClick.h"
#include "ui/Application.h"

namespace zarp::uitest {

namespace {

// Plays the user of a progress dialog and runs the registered test classes in one program. RunJob
// queues a test's script, then enters OkClick, so the script acts from within the dialog's event
// loop. Meanwhile BoxAnswerer polls for message boxes and RoundWatcher keeps one event of its own
// in the queue to count rounds. Registrations arrive while static objects are being initialised,
// in no fixed order between files, so the map is a local static that exists from its first use.
std::map<std::string, TestFactory>& Registry() {
  static std::map<std::string, TestFactory> tests;
  return tests;
}

const QEvent::Type kRoundEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

// A second registration under the same name replaces the first. The result is there only to
// initialise the static flag in ZARP_DIALOG_TEST.
bool RegisterTest(const char* name, TestFactory factory) {
  Registry()[name] = std::move(factory);
  return true;
}

BoxAnswerer::BoxAnswerer(ui::ProgressDialog* dialog) : dialog_(dialog) {
  connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
  timer_.start(5);
}

// Handles at most one box per tick. A modal box runs its own event loop, so the timer goes on
// firing while the code that opened the box waits for an answer.
void BoxAnswerer::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  SeenBox s;
  s.title = box->windowTitle();
  s.text = box->text();
  s.icon = box->icon();
  for (QAbstractButton* b : box->buttons()) s.buttons << b->text();
  if (box->defaultButton()) s.defaultButton = box->defaultButton()->text();
  if (box->escapeButton()) s.escapeButton = box->escapeButton()->text();
  s.dialogVisible = dialog_ != nullptr && dialog_->isVisible();
  // What the box shows was read above, before the key is sent, because the key closes the box.
  int key = Qt::Key_Escape;
  if (keys_.empty()) {
    ++unexpected;
  } else {
    key = keys_.front();
    keys_.pop_front();
  }
  QWidget* target = box->focusWidget() ? box->focusWidget() : box;
  QTest::keyClick(target, static_cast<Qt::Key>(key));
  if (box->clickedButton()) s.clicked = box->clickedButton()->text();
  seen.push_back(s);
}

Snapshot Take(const ui::ProgressDialog& d) {
  Snapshot s;
  s.visible = d.isVisible();
  s.title = d.windowTitle();
  s.text = d.StatusLabel->text();
  s.ready = d.ReadyButton->text();
  s.readyEnabled = d.ReadyButton->isEnabled();
  s.closeEnabled = d.CloseButton->isEnabled();
  s.cancelEnabled = d.CancelButton->isEnabled();
  s.focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
  s.diskBar = d.DiskProgressBar->value();
  s.fileBar = d.FileProgressBar->value();
  s.diskLabel = d.DiskPercentLabel->text();
  s.fileLabel = d.FilePercentLabel->text();
  const bool a = d.FileLabel->isEnabled(), b = d.FileProgressBar->isEnabled(), c = d.FilePercentLabel->isEnabled();
  s.fileGroupEnabled = a && b && c;
  // Two flags tell a greyed group from a broken one: with all three off both are false, while two
  // on and one off gives enabled false and mixed true.
  s.fileGroupMixed = !(a == b && b == c);
  return s;
}

RoundWatcher::RoundWatcher(std::function<void(int)> tick) : tick_(std::move(tick)) { Post(); }

RoundWatcher::~RoundWatcher() { QCoreApplication::removePostedEvents(this, kRoundEvent); }

void RoundWatcher::Post() { QCoreApplication::postEvent(this, new QEvent(kRoundEvent)); }

bool RoundWatcher::event(QEvent* e) {
  if (e->type() != kRoundEvent) return QObject::event(e);
  // Returning before Post ends the chain, since no further event is queued.
  if (stopped_) return true;
  // An event posted while posted events are being sent waits for the next
  // round, so this runs once per round. Rounds that the tick itself causes
  // (a key press lets Qt deliver it) are not the dialog's.
  Post();
  if (inTick_) return true;
  inTick_ = true;
  tick_(++rounds_);
  inTick_ = false;
  return true;
}

void Activate(ui::ProgressDialog& dialog) {
  if (dialog.isActiveWindow()) return;
  dialog.activateWindow();
  if (!QTest::qWaitForWindowActive(&dialog)) qWarning("the dialog did not become the active window");
}

void Press(ui::ProgressDialog& dialog, int key, Qt::KeyboardModifiers modifiers) {
  Activate(dialog);
  QTest::keyClick(dialog.windowHandle(), static_cast<Qt::Key>(key), modifiers);
}

void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

void CloseBox(ui::ProgressDialog& dialog) {
  // The close request of the window system, not a call of close().
  if (QWindow* w = dialog.windowHandle()) w->close();
}

JobRun RunJob(ui::ProgressDialog& dialog, FakeMainWindow& main, const std::function<void()>& script) {
  JobRun run;
  dialog.SetMainWindowView(&main);
  // This must be queued before OkClick, which does not return until the job is over. If no event
  // loop ever runs, scriptRan stays false.
  QTimer::singleShot(0, &dialog, [&] {
    run.scriptRan = true;
    script();
    if (dialog.isVisible()) {
      run.leftOpen = true;
      // The result 2 is also what a cancelled dialog gives, so only leftOpen tells the two apart.
      dialog.done(2);
    }
  });
  CompositeStepView view(dialog, dialog, main);
  zarp::OkClick(ui::Application::Instance().Job(), view);
  run.result = dialog.result();
  return run;
}

}  // namespace zarp::uitest

// One program for every test class of the dialog: the first argument, when it
// names a class, runs only that one; the rest go to QtTest.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<char*> args(argv, argv + argc);
  std::string only;
  // The class name is taken out because qExec would read it as the name of a test function: "prog
  // DialogJobTest -v2" is passed on as "prog -v2".
  if (args.size() > 1 && zarp::uitest::Registry().count(args[1])) {
    only = args[1];
    args.erase(args.begin() + 1);
  }
  int failures = 0;
  for (auto& [name, factory] : zarp::uitest::Registry()) {
    if (!only.empty() && name != only) continue;
    std::unique_ptr<QObject> test = factory();
    failures += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  // The count is reduced to 0 or 1 because a process status keeps only eight bits on Linux, where
  // 256 failures would look like success.
  return failures == 0 ? 0 : 1;
}
