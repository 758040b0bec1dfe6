// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/ProgressDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>

#include <algorithm>
#include <stdexcept>

#include "flow/ReadyClick.h"
#include "job/Messages.h"
#include "platform/DrivePath.h"
#include "platform/RemovableMedia.h"
#include "ui/Accelerators.h"
#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/MediaWatch.h"
#include "ui/QtMessages.h"
#include "ui/Texts.h"

namespace zarp::ui {

ProgressDialog* TheProgressDialog = nullptr;

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int x, int y) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(x, y, 75, 25);
  // Enter presses the button that has the focus.
  b->setAutoDefault(true);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  // Captions carry file names, which must never be read as markup.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(false);
  l->setGeometry(x, y, w, h);
  return l;
}

QProgressBar* MakeBar(QWidget* parent, const char* name, int y) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setGeometry(8, y, 345, 16);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

// A label sized to its caption, as the layout's automatic sizing does.
void FitToCaption(QLabel* label) {
  label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
}

// A centred label of fixed width still has to show "100 %" whole when the
// substitute font is wider than the one the layout was measured in; it then
// grows evenly to both sides so its centre stays put.
void WidenAboutCentre(QLabel* label, const QString& widest) {
  const int need = label->fontMetrics().horizontalAdvance(widest);
  if (need <= label->width()) return;
  const int grow = need - label->width();
  label->setGeometry(label->x() - (grow + 1) / 2, label->y(), need, label->height());
}

// Counts the running click handler, so that a result set meanwhile waits.
class HandlerScope {
 public:
  explicit HandlerScope(int& depth) : depth_(depth) { ++depth_; }
  ~HandlerScope() { --depth_; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent)
    : CentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("ProgressDialog"));
  SetWindowFont(*this);
  setFixedSize(394, 225);
  setModal(true);

  CloseButton = MakeButton(this, "CloseButton", kCloseCaption, 108, 193);
  CloseButton->setEnabled(false);
  CancelButton = MakeButton(this, "CancelButton", kCancelCaption, 220, 193);

  ProgressPanel = new QFrame(this);
  ProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
  ProgressPanel->setGeometry(16, 72, 361, 113);
  // A lowered outer and a raised inner bevel, one pixel each: an etched frame.
  ProgressPanel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  ProgressPanel->setLineWidth(1);
  ProgressPanel->setMidLineWidth(0);

  DiskProgressBar = MakeBar(ProgressPanel, "DiskProgressBar", 24);
  FileProgressBar = MakeBar(ProgressPanel, "FileProgressBar", 70);
  DiskLabel = MakeLabel(ProgressPanel, "DiskLabel", kDiskLabel, 8, 8, 24, 13);
  FileLabel = MakeLabel(ProgressPanel, "FileLabel", kFileLabel, 8, 56, 19, 13);
  DiskPercentLabel = MakeLabel(ProgressPanel, "DiskPercentLabel", PercentText(0), 168, 40, 29, 13);
  FilePercentLabel = MakeLabel(ProgressPanel, "FilePercentLabel", PercentText(0), 168, 88, 29, 13);
  DiskPercentLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FilePercentLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FitToCaption(DiskLabel);
  FitToCaption(FileLabel);
  WidenAboutCentre(DiskPercentLabel, PercentText(100));
  WidenAboutCentre(FilePercentLabel, PercentText(100));

  StatusPanel = new QFrame(this);
  StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  StatusPanel->setGeometry(16, 8, 361, 57);
  StatusPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  StatusPanel->setLineWidth(1);

  ReadyButton = MakeButton(StatusPanel, "ReadyButton", kReadyCaption, 280, 16);
  ReadyButton->setDefault(true);
  StatusLabel = MakeLabel(StatusPanel, "StatusLabel", "", 8, 24, 265, 13);
  StatusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  // The layout's tab order: "&Close", "C&ancel", then the main button.
  setTabOrder(CloseButton, CancelButton);
  setTabOrder(CancelButton, ReadyButton);

  connect(ReadyButton, &QPushButton::clicked, this, [this] { ReadyClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { done(kDialogClosed); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(kDialogCancelled); });
  new Accelerators(this);
}

void ProgressDialog::OnShow() {
  ReadyButton->setEnabled(true);
  ReadyButton->setFocus(Qt::OtherFocusReason);
}

void ProgressDialog::ReadyClick() {
  // One step at a time: a click that reaches the button while a step lets
  // messages be handled must not start a second step inside the first.
  if (handlerDepth_ > 0) return;
  {
    HandlerScope scope(handlerDepth_);
    // An error that escapes the step is reported, and the dialog stays as the
    // step left it.
    Guarded(this, [this] {
      if (mainView_ == nullptr) throw std::logic_error("The progress dialog has no main window to read from.");
      CompositeStepView view(*this, *this, *mainView_);
      zarp::ReadyClick(Application::Instance().Job(), view);
    });
  }
  if (handlerDepth_ == 0 && pendingResult_ != 0) {
    const int result = pendingResult_;
    pendingResult_ = 0;
    QDialog::done(result);
  }
}

void ProgressDialog::done(int result) {
  if (result == QDialog::Rejected) result = kDialogCancelled;
  if (handlerDepth_ > 0) {
    pendingResult_ = result;
    return;
  }
  QDialog::done(result);
}

void ProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) OnShow();
}

void ProgressDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (helpContext_ != 0) Application::Instance().HelpCommand(HELP_CONTEXT, static_cast<unsigned long>(helpContext_));
    return;
  }
  QDialog::keyPressEvent(event);
}

QPushButton* ProgressDialog::Button(DialogButton button) const {
  switch (button) {
    case DialogButton::Ready:
      return ReadyButton;
    case DialogButton::Cancel:
      return CancelButton;
    case DialogButton::Close:
      return CloseButton;
  }
  return ReadyButton;
}

void ProgressDialog::SetDialogTitle(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void ProgressDialog::SetStatusText(const std::string& text) { StatusLabel->setText(QString::fromStdString(text)); }

std::string ProgressDialog::ReadyCaption() const { return ReadyButton->text().toStdString(); }

void ProgressDialog::SetReadyCaption(const std::string& text) { ReadyButton->setText(QString::fromStdString(text)); }

void ProgressDialog::SetReadyEnabled(bool enabled) { ReadyButton->setEnabled(enabled); }

void ProgressDialog::SetCloseEnabled(bool enabled) { CloseButton->setEnabled(enabled); }

void ProgressDialog::FocusButton(DialogButton button) { Button(button)->setFocus(Qt::OtherFocusReason); }

void ProgressDialog::SetBarMaximum(int n) {
  DiskProgressBar->setMaximum(n);
  FileProgressBar->setMaximum(n);
}

void ProgressDialog::SetDiskPercent(int n) {
  DiskProgressBar->setValue(n);
  DiskPercentLabel->setText(PercentText(n));
}

void ProgressDialog::SetFilePercent(int n) {
  FileProgressBar->setValue(n);
  FilePercentLabel->setText(PercentText(n));
}

void ProgressDialog::SetFileProgressEnabled(bool enabled) {
  FileLabel->setEnabled(enabled);
  FileProgressBar->setEnabled(enabled);
  FilePercentLabel->setEnabled(enabled);
}

int ProgressDialog::ShowDialogModal() {
  pendingResult_ = 0;
  // While the dialog is up, a disk put into the drive is made ready. What
  // the user must know of it shows at once: a disk the desktop refuses to
  // mount in the status line, the disk the job's letter went to in the drive
  // boxes.
  const JobState& job = Application::Instance().Job();
  platform::LetterWatch letter((job.CutMode ? job.TargetDir : job.SourcePath).Letter());
  MediaWatch watch(platform::CurrentRemovableMedia(), [this, &letter] {
    for (const std::string& notice : platform::CurrentRemovableMedia().TakeNotices()) SetStatusText(notice);
    // Not while a step runs: the step reads the drives itself.
    if (handlerDepth_ == 0 && letter.Changed()) emit JobDriveChanged();
  });
  return exec();
}

void ProgressDialog::CancelDialog() { done(kDialogCancelled); }

void ProgressDialog::ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void ProgressDialog::ShowWarning(const std::string& text) { WarningBox(this, QString::fromStdString(text)); }

void ProgressDialog::ShowError(const std::string& text) { ErrorBox(this, QString::fromStdString(text)); }

bool ProgressDialog::AskRetry(const std::string& text) { return YesNoBox(this, QString::fromStdString(text)); }

void ProgressDialog::ShowInformation(const std::string& text) { InformationBox(this, QString::fromStdString(text)); }

}  // namespace zarp::ui
