#include "ui/Unit2.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>

#include <algorithm>
#include <stdexcept>

#include "flow/ReadyClick.h"
#include "platform/DrivePath.h"
#include "platform/RemovableMedia.h"
#include "ui/Accelerators.h"
#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/MediaWatch.h"
#include "ui/QtMessages.h"

namespace zarp::ui {

TForm2* Form2 = nullptr;

namespace {

constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int x, int y) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(x, y, 75, 25);
  // Enter presses the button that has the focus.
  b->setAutoDefault(true);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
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

TForm2::TForm2(QWidget* parent)
    : CentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form2"));
  SetWindowFont(*this);
  setFixedSize(394, 225);
  setModal(true);

  ButtonSchliessen = MakeButton(this, "ButtonSchliessen", "&Close", 108, 193);
  ButtonSchliessen->setEnabled(false);
  ButtonAbbrechen = MakeButton(this, "ButtonAbbrechen", "C&ancel", 220, 193);

  PanelProgress = new QFrame(this);
  PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
  PanelProgress->setGeometry(16, 72, 361, 113);
  // A lowered outer and a raised inner bevel, one pixel each: an etched frame.
  PanelProgress->setFrameStyle(QFrame::Box | QFrame::Sunken);
  PanelProgress->setLineWidth(1);
  PanelProgress->setMidLineWidth(0);

  ProgressBarDisk = MakeBar(PanelProgress, "ProgressBarDisk", 24);
  ProgressBarDatei = MakeBar(PanelProgress, "ProgressBarDatei", 70);
  LabelDisk = MakeLabel(PanelProgress, "LabelDisk", "Disk:", 8, 8, 24, 13);
  LabelDatei = MakeLabel(PanelProgress, "LabelDatei", "File:", 8, 56, 19, 13);
  LabelDiskP = MakeLabel(PanelProgress, "LabelDiskP", "0 %", 168, 40, 29, 13);
  LabelDateiP = MakeLabel(PanelProgress, "LabelDateiP", "0 %", 168, 88, 29, 13);
  LabelDiskP->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  LabelDateiP->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FitToCaption(LabelDisk);
  FitToCaption(LabelDatei);
  WidenAboutCentre(LabelDiskP, QStringLiteral("100 %"));
  WidenAboutCentre(LabelDateiP, QStringLiteral("100 %"));

  PanelText = new QFrame(this);
  PanelText->setObjectName(QStringLiteral("PanelText"));
  PanelText->setGeometry(16, 8, 361, 57);
  PanelText->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PanelText->setLineWidth(1);

  ButtonFertig = MakeButton(PanelText, "ButtonFertig", "&Ready", 280, 16);
  ButtonFertig->setDefault(true);
  LabelText = MakeLabel(PanelText, "LabelText", "", 8, 24, 265, 13);
  LabelText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  // The layout's tab order: "&Close", "C&ancel", then the main button.
  setTabOrder(ButtonSchliessen, ButtonAbbrechen);
  setTabOrder(ButtonAbbrechen, ButtonFertig);

  connect(ButtonFertig, &QPushButton::clicked, this, [this] { ButtonFertigClick(); });
  connect(ButtonSchliessen, &QPushButton::clicked, this, [this] { done(kResultOk); });
  connect(ButtonAbbrechen, &QPushButton::clicked, this, [this] { done(kResultCancel); });
  new Accelerators(this);
}

void TForm2::FormShow() {
  ButtonFertig->setEnabled(true);
  ButtonFertig->setFocus(Qt::OtherFocusReason);
}

void TForm2::ButtonFertigClick() {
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
      zarp::ButtonFertigClick(Application::Instance().Job(), view);
    });
  }
  if (handlerDepth_ == 0 && pendingResult_ != 0) {
    const int result = pendingResult_;
    pendingResult_ = 0;
    QDialog::done(result);
  }
}

void TForm2::done(int result) {
  if (result == QDialog::Rejected) result = kResultCancel;
  if (handlerDepth_ > 0) {
    pendingResult_ = result;
    return;
  }
  QDialog::done(result);
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (helpContext_ != 0) Application::Instance().HelpCommand(HELP_CONTEXT, static_cast<unsigned long>(helpContext_));
    return;
  }
  QDialog::keyPressEvent(event);
}

QPushButton* TForm2::Button(DialogButton button) const {
  switch (button) {
    case DialogButton::Fertig:
      return ButtonFertig;
    case DialogButton::Abbrechen:
      return ButtonAbbrechen;
    case DialogButton::Schliessen:
      return ButtonSchliessen;
  }
  return ButtonFertig;
}

void TForm2::SetDialogTitle(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void TForm2::SetStatusText(const std::string& text) { LabelText->setText(QString::fromStdString(text)); }

std::string TForm2::ReadyCaption() { return ButtonFertig->text().toStdString(); }

void TForm2::SetReadyCaption(const std::string& text) { ButtonFertig->setText(QString::fromStdString(text)); }

void TForm2::SetReadyEnabled(bool enabled) { ButtonFertig->setEnabled(enabled); }

void TForm2::SetCloseEnabled(bool enabled) { ButtonSchliessen->setEnabled(enabled); }

void TForm2::FocusButton(DialogButton button) { Button(button)->setFocus(Qt::OtherFocusReason); }

void TForm2::SetBarMaximum(int n) {
  ProgressBarDisk->setMaximum(n);
  ProgressBarDatei->setMaximum(n);
}

void TForm2::SetDiskPercent(int n) {
  ProgressBarDisk->setValue(n);
  LabelDiskP->setText(QString::number(n) + QStringLiteral(" %"));
}

void TForm2::SetFilePercent(int n) {
  ProgressBarDatei->setValue(n);
  LabelDateiP->setText(QString::number(n) + QStringLiteral(" %"));
}

void TForm2::SetFileProgressEnabled(bool enabled) {
  LabelDatei->setEnabled(enabled);
  ProgressBarDatei->setEnabled(enabled);
  LabelDateiP->setEnabled(enabled);
}

int TForm2::ShowDialogModal() {
  pendingResult_ = 0;
  // While the dialog is up, a disk put into the drive is made ready. What
  // the user must know of it shows at once: a disk the desktop refuses to
  // mount in the status line, the disk the job's letter went to in the drive
  // boxes.
  const JobState& job = Application::Instance().Job();
  platform::LetterWatch letter(platform::DriveLetter(job.CutMode ? job.TargetDir : job.SourcePath));
  MediaWatch watch(platform::CurrentRemovableMedia(), [this, &letter] {
    for (const std::string& notice : platform::CurrentRemovableMedia().TakeNotices()) SetStatusText(notice);
    // Not while a step runs: the step reads the drives itself.
    if (handlerDepth_ == 0 && letter.Changed()) emit JobDriveChanged();
  });
  return exec();
}

void TForm2::CancelDialog() { done(kResultCancel); }

void TForm2::ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TForm2::ShowWarning(const std::string& text) { WarningBox(this, QString::fromStdString(text)); }

void TForm2::ShowError(const std::string& text) { ErrorBox(this, QString::fromStdString(text)); }

bool TForm2::AskRetry(const std::string& text) { return YesNoBox(this, QString::fromStdString(text)); }

}  // namespace zarp::ui
