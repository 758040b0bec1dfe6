// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/MainWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "disk/DriveSpace.h"
#include "flow/OkClick.h"
#include "job/PieceSizes.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"
#include "ui/AboutBox.h"
#include "ui/Accelerators.h"
#include "ui/Application.h"
#include "ui/FileControls.h"
#include "ui/Fonts.h"
#include "ui/ProgressDialog.h"
#include "ui/QtMessages.h"
#include "ui/ScreenCentre.h"
#include "ui/Texts.h"

namespace zarp::ui {

MainWindow* TheMainWindow = nullptr;

namespace {

constexpr int kClientWidth = 617;
constexpr int kClientHeight = 389;

// The glyph of "&Cut": a sheet with a dashed cut across it.
QIcon CutGlyph() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(3, 1, 9, 13);
  p.setPen(QPen(Qt::red, 1, Qt::DashLine));
  p.drawLine(0, 8, 15, 8);
  return QIcon(pm);
}

// The glyph of "&Paste": two sheets joined into one.
QIcon PasteGlyph() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(1, 1, 5, 6);
  p.drawRect(9, 1, 5, 6);
  p.drawRect(3, 9, 9, 6);
  p.setPen(QPen(Qt::darkBlue, 1));
  p.drawLine(4, 7, 7, 9);
  p.drawLine(11, 7, 8, 9);
  return QIcon(pm);
}

// The application icon: a disk with a cut through it.
QIcon AppIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(40, 60, 140));
  p.drawRect(3, 3, 26, 26);
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(9, 3, 14, 9);
  p.setBrush(Qt::white);
  p.drawRect(7, 17, 18, 12);
  p.setPen(QPen(Qt::red, 2, Qt::DashLine));
  p.drawLine(0, 31, 31, 0);
  return QIcon(pm);
}

// The font a control of the table is given; Inherited takes its parent's.
enum class Face { Inherited, Regular, Bold };

// A control of the window: the member that holds it (whose type is the kind
// of control), its name, the group box it lies in (none: the client area),
// its position and size there, its caption and its state at start.
struct Control {
  template <typename W>
  using Slot = W* MainWindow::*;
  std::variant<Slot<QFrame>, Slot<QToolButton>, Slot<QGroupBox>, Slot<QLabel>, Slot<DriveComboBox>,
               Slot<DirectoryListBox>, Slot<FileListBox>, Slot<QLineEdit>, Slot<QPushButton>, Slot<QRadioButton>>
      member;
  const char* name;
  QGroupBox* MainWindow::*parent;
  QRect geometry;
  const char* caption;  // none for the lists, the edits and the bevels
  Face face;
  bool enabled;
};

// The faces in short, for the column of the table.
constexpr Face I = Face::Inherited, R = Face::Regular, B = Face::Bold;
// The window in short, for the members in the table.
using M = MainWindow;

// In the order of the layout, each parent before what lies in it; later
// controls lie on top of earlier ones.
const Control kControls[] = {
    {&M::ToolbarTopBevel, "ToolbarTopBevel", nullptr, {0, 0, 617, 9}, nullptr, I, true},
    {&M::ToolbarBottomBevel, "ToolbarBottomBevel", nullptr, {0, 24, 617, 9}, nullptr, I, true},
    {&M::CutButton, "CutButton", nullptr, {4, 4, 80, 25}, kCutCaption, I, true},
    {&M::PasteButton, "PasteButton", nullptr, {87, 4, 80, 25}, kPasteCaption, I, true},
    // Source.
    {&M::SourceGroup, "SourceGroup", nullptr, {4, 36, 313, 265}, kSourceGroup, B, true},
    {&M::SourceDriveLabel, "SourceDriveLabel", &M::SourceGroup, {8, 24, 35, 13}, kSourceDrive, I, false},
    {&M::SourceDriveBox, "SourceDriveBox", &M::SourceGroup, {8, 40, 145, 19}, nullptr, R, false},
    {&M::SelectedFileCaption, "SelectedFileCaption", &M::SourceGroup, {160, 24, 79, 13}, kSelectedFileCaption, I, true},
    {&M::SelectedFileLabel, "SelectedFileLabel", &M::SourceGroup, {160, 40, 38, 13}, kNoneSelected, R, true},
    {&M::SourceDirectoryLabel, "SourceDirectoryLabel", &M::SourceGroup, {8, 72, 56, 13}, kSourceDirectory, I, false},
    {&M::SourceDirectoryList, "SourceDirectoryList", &M::SourceGroup, {8, 88, 145, 169}, nullptr, R, false},
    {&M::SourceFileLabel, "SourceFileLabel", &M::SourceGroup, {160, 72, 25, 13}, kSourceFile, I, false},
    {&M::SourceFileList, "SourceFileList", &M::SourceGroup, {160, 88, 145, 169}, nullptr, R, false},
    // Target.
    {&M::TargetGroup, "TargetGroup", nullptr, {324, 36, 289, 265}, kTargetGroup, B, true},
    {&M::TargetDriveLabel, "TargetDriveLabel", &M::TargetGroup, {8, 24, 35, 13}, kTargetDrive, I, false},
    {&M::TargetDriveBox, "TargetDriveBox", &M::TargetGroup, {8, 40, 145, 19}, nullptr, R, false},
    {&M::TargetDirectoryLabel, "TargetDirectoryLabel", &M::TargetGroup, {8, 72, 56, 13}, kTargetDirectory, I, false},
    {&M::TargetDirectoryList, "TargetDirectoryList", &M::TargetGroup, {8, 88, 145, 129}, nullptr, R, false},
    {&M::TargetPathCaption, "TargetPathCaption", &M::TargetGroup, {10, 224, 97, 13}, kTargetPathCaption, I, true},
    {&M::TargetPathLabel, "TargetPathLabel", &M::TargetGroup, {8, 240, 112, 13}, nullptr, R, true},
    {&M::NewFolderLabel, "NewFolderLabel", &M::TargetGroup, {160, 72, 85, 13}, kNewFolder, I, false},
    {&M::NewFolderEdit, "NewFolderEdit", &M::TargetGroup, {160, 88, 121, 21}, nullptr, R, false},
    {&M::CreateFolderButton, "CreateFolderButton", &M::TargetGroup, {206, 114, 75, 25}, kCreateFolder, R, false},
    // Piece size.
    {&M::SizeGroup, "SizeGroup", nullptr, {4, 304, 313, 81}, kSizeGroup, B, true},
    {&M::Size360Button, "Size360Button", &M::SizeGroup, {8, 24, 73, 17}, kSize360, R, false},
    {&M::Size720Button, "Size720Button", &M::SizeGroup, {8, 48, 73, 17}, kSize720, R, false},
    {&M::Size1200Button, "Size1200Button", &M::SizeGroup, {96, 24, 73, 17}, kSize1200, R, false},
    {&M::Size1440Button, "Size1440Button", &M::SizeGroup, {96, 48, 73, 17}, kSize1440, R, false},
    {&M::OtherSizeButton, "OtherSizeButton", &M::SizeGroup, {184, 24, 73, 17}, kOtherSize, R, false},
    {&M::OtherSizeEdit, "OtherSizeEdit", &M::SizeGroup, {200, 40, 65, 21}, nullptr, R, false},
    {&M::OtherSizeUnitLabel, "OtherSizeUnitLabel", &M::SizeGroup, {274, 47, 14, 13}, kSizeUnit, R, false},
    // Output format, and the two buttons.
    {&M::FormatGroup, "FormatGroup", nullptr, {324, 304, 129, 81}, kFormatGroup, B, true},
    {&M::DosFormatButton, "DosFormatButton", nullptr, {336, 328, 113, 17}, kDosFormat, I, false},
    {&M::WindowsFormatButton, "WindowsFormatButton", nullptr, {336, 352, 113, 17}, kWindowsFormat, I, false},
    {&M::OkButton, "OkButton", nullptr, {500, 316, 75, 25}, kOkCaption, I, false},
    {&M::ExitButton, "ExitButton", nullptr, {500, 356, 75, 25}, kExitCaption, I, true},
};

// Makes the control of a table row and sets what every control of its kind has.
template <typename W>
QWidget* Create(MainWindow& form, W* MainWindow::*member, QWidget* parent) {
  W* w = new W(parent);
  form.*member = w;
  if constexpr (std::is_same_v<W, QLabel>) {
    // Labels show file and folder names, which must never be read as markup.
    w->setTextFormat(Qt::PlainText);
  } else if constexpr (std::is_same_v<W, QFrame>) {
    w->setFrameShape(QFrame::NoFrame);
  } else if constexpr (std::is_same_v<W, QToolButton>) {
    w->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    w->setCheckable(true);
    w->setAutoRaise(false);
    // Speed buttons take no focus; their accelerators still click them.
    w->setFocusPolicy(Qt::NoFocus);
  } else if constexpr (std::is_same_v<W, QPushButton>) {
    // Enter on a push button that has the focus clicks it, as Space does; no
    // button of the window is a default button otherwise.
    w->setAutoDefault(true);
  }
  return w;
}

// Labels that size themselves to their caption, as the layout's labels do.
void SetAutoCaption(QLabel* label, const QString& text) {
  label->setText(text);
  label->resize(QFontMetrics(label->font()).horizontalAdvance(text) + 1, label->height());
}

// The enabled state a control was given, whatever its parent's.
bool OwnEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_Disabled); }

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainWindow");
  setWindowTitle(kMainTitle);
  setWindowIcon(AppIcon());
  SetWindowFont(*this);
  // Fixed single border: system menu and minimise, no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  BuildMenu();
  BuildControls();
  Connect();
  setFixedSize(kClientWidth, kClientHeight + MenuBar->sizeHint().height());
  OpenAt(*this, QPoint(256, 122));
}

MainWindow::~MainWindow() {
  OnDestroy();
  if (TheMainWindow == this) TheMainWindow = nullptr;
}

void MainWindow::BuildMenu() {
  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName("MenuBar");
  setMenuBar(MenuBar);
  FileMenu = MenuBar->addMenu(kFileMenu);
  FileMenu->setObjectName("FileMenu");
  ExitAction = FileMenu->addAction(kExitItem);
  ExitAction->setObjectName("ExitAction");
  HelpMenu = MenuBar->addMenu(kHelpMenu);
  HelpMenu->setObjectName("HelpMenu");
  HelpAction = HelpMenu->addAction(kHelpItem);
  HelpAction->setObjectName("HelpAction");
  HelpAction->setShortcut(QKeySequence(Qt::Key_F1));
  // The shortcut holds wherever the focus is in this window.
  HelpAction->setShortcutContext(Qt::WindowShortcut);
  addAction(HelpAction);
  HelpSeparator = HelpMenu->addSeparator();
  HelpSeparator->setObjectName("HelpSeparator");
  AboutAction = HelpMenu->addAction(kAboutItem);
  AboutAction->setObjectName("AboutAction");
}

void MainWindow::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  const QFont regular = FormFont(11);
  const QFont bold = FormFont(11, true);
  std::vector<QWidget*> order;
  for (const Control& c : kControls) {
    QWidget* parent = c.parent ? static_cast<QWidget*>(this->*c.parent) : client;
    QWidget* w = std::visit([&](auto member) { return Create(*this, member, parent); }, c.member);
    order.push_back(w);
    w->setObjectName(c.name);
    w->setGeometry(c.geometry);
    if (c.caption) {
      if (auto* l = qobject_cast<QLabel*>(w)) l->setText(c.caption);
      if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(c.caption);
      if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(c.caption);
    }
    if (c.face != Face::Inherited) w->setFont(c.face == Face::Bold ? bold : regular);
    if (!c.enabled) w->setEnabled(false);
  }

  // A bevel line is drawn at the top or the bottom of its box.
  for (QFrame* b : {ToolbarTopBevel, ToolbarBottomBevel}) {
    auto* line = new QFrame(b);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, b == ToolbarTopBevel ? 0 : 7, 617, 2);
  }

  CutButton->setIcon(CutGlyph());
  PasteButton->setIcon(PasteGlyph());
  modeGroup_ = new QButtonGroup(this);
  modeGroup_->setExclusive(true);
  modeGroup_->addButton(CutButton);
  modeGroup_->addButton(PasteButton);

  SelectedFileLabel->setAutoFillBackground(true);
  SelectedFileLabel->setBackgroundRole(QPalette::Button);
  SetAutoCaption(SelectedFileLabel, SelectedFileLabel->text());

  // The table's order is the window's order of controls, which decides the
  // accelerators that captions share ("&Cut" and "&Create"; "&Other:",
  // "Zarp (D&os)" and "&OK").
  new Accelerators(this, std::move(order));

  sizeGroup_ = new QButtonGroup(this);
  for (QRadioButton* r : {Size360Button, Size720Button, Size1200Button, Size1440Button, OtherSizeButton}) {
    sizeGroup_->addButton(r);
  }
  Size1440Button->setChecked(true);
  OtherSizeEdit->setFocusPolicy(Qt::ClickFocus);

  // Output format: the frame carries no buttons; the two lie on it.
  formatGroup_ = new QButtonGroup(this);
  formatGroup_->addButton(DosFormatButton);
  formatGroup_->addButton(WindowsFormatButton);
  WindowsFormatButton->setChecked(true);
  // Tab enters a radio group at its selected button; Qt then hands the Tab
  // stop on to whichever button of the group takes the focus.
  for (QRadioButton* r : {Size360Button, Size720Button, Size1200Button, OtherSizeButton, DosFormatButton}) {
    r->setFocusPolicy(Qt::ClickFocus);
  }
  DosFormatButton->raise();
  WindowsFormatButton->raise();

  SourceDriveLabel->setBuddy(SourceDriveBox);
  SourceDirectoryLabel->setBuddy(SourceDirectoryList);
  SourceFileLabel->setBuddy(SourceFileList);
  TargetDriveLabel->setBuddy(TargetDriveBox);
  TargetDirectoryLabel->setBuddy(TargetDirectoryList);
  NewFolderLabel->setBuddy(NewFolderEdit);

  // Links between the lists; the initial directory is the process's.
  SourceDriveBox->SetDirList(SourceDirectoryList);
  SourceDirectoryList->SetFileList(SourceFileList);
  TargetDriveBox->SetDirList(TargetDirectoryList);
  TargetDirectoryList->SetDirLabel(TargetPathLabel);

  // Tab order: SourceGroup, TargetGroup, SizeGroup, OK, Exit, then the formats.
  // The "&Other:" edit is the last of its group: Tab never lands on it, and
  // Tab from it goes on to OK.
  const std::initializer_list<QWidget*> tabs = {
      SourceDriveBox,  SourceDirectoryList, SourceFileList, TargetDriveBox,  TargetDirectoryList,
      NewFolderEdit,   CreateFolderButton,  Size1440Button, OtherSizeButton, Size360Button,
      Size720Button,   Size1200Button,      OtherSizeEdit,  OkButton,        ExitButton,
      DosFormatButton, WindowsFormatButton};
  QWidget* previous = nullptr;
  for (QWidget* w : tabs) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
}

void MainWindow::Connect() {
  connect(CutButton, &QToolButton::clicked, this, &MainWindow::CutClick);
  connect(PasteButton, &QToolButton::clicked, this, &MainWindow::PasteClick);
  connect(SourceFileList, &FileListBox::Change, this, &MainWindow::SourceFileListChange);
  connect(Size360Button, &QRadioButton::clicked, this, &MainWindow::Size360Click);
  connect(Size720Button, &QRadioButton::clicked, this, &MainWindow::Size720Click);
  connect(Size1200Button, &QRadioButton::clicked, this, &MainWindow::Size1200Click);
  connect(Size1440Button, &QRadioButton::clicked, this, &MainWindow::Size1440Click);
  connect(OtherSizeButton, &QRadioButton::clicked, this, &MainWindow::OtherSizeClick);
  connect(NewFolderEdit, &QLineEdit::textChanged, this, &MainWindow::NewFolderEditChange);
  NewFolderEdit->installEventFilter(this);
  connect(CreateFolderButton, &QPushButton::clicked, this, &MainWindow::CreateFolderClick);
  connect(OkButton, &QPushButton::clicked, this, &MainWindow::OkClick);
  connect(ExitButton, &QPushButton::clicked, this, &MainWindow::ExitClick);
  connect(ExitAction, &QAction::triggered, this, &MainWindow::ExitClick);
  connect(HelpAction, &QAction::triggered, this, &MainWindow::HelpClick);
  connect(AboutAction, &QAction::triggered, this, &MainWindow::AboutClick);

  // The window does not handle what the lists meet while they follow a
  // drive or a folder: the default report of uncaught errors shows it.
  const ErrorSink sink = [this](const std::string& text) { UncaughtErrorBox(this, QString::fromStdString(text)); };
  for (DriveComboBox* d : {SourceDriveBox, TargetDriveBox}) d->SetErrorSink(sink);
  for (DirectoryListBox* d : {SourceDirectoryList, TargetDirectoryList}) d->SetErrorSink(sink);
  // Disks come and go while the window is open; the lists follow them.
  WatchDrives(this, {SourceDriveBox, TargetDriveBox});
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NewFolderEdit && event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      char key = 13;
      NewFolderEditKeyPress(key);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Mode -------------------------------------------------------------------

void MainWindow::SwitchMode(bool cut) {
  Application::Instance().Job().CutMode = cut;
  (cut ? CutButton : PasteButton)->setChecked(true);
  for (QWidget* w :
       std::initializer_list<QWidget*>{SourceDriveLabel, SourceDriveBox, SourceDirectoryLabel, SourceDirectoryList}) {
    w->setEnabled(true);
  }
  SetAutoCaption(SelectedFileLabel, kNoneSelected);
  for (QWidget* w : std::initializer_list<QWidget*>{SourceFileLabel, SourceFileList, TargetDriveLabel, TargetDriveBox,
                                                    TargetDirectoryLabel, TargetDirectoryList}) {
    w->setEnabled(true);
  }
  SetAutoCaption(TargetPathLabel, QString::fromStdString(TargetDirectoryList->Directory()));
  NewFolderLabel->setEnabled(true);
  NewFolderEdit->setEnabled(true);
  for (QWidget* w :
       std::initializer_list<QWidget*>{SizeGroup, Size360Button, Size720Button, Size1200Button, Size1440Button,
                                       OtherSizeButton, DosFormatButton, WindowsFormatButton}) {
    w->setEnabled(cut);
  }
  // "KB" goes with its edit, so the two are never out of step after a
  // switch back from Paste.
  OtherSizeUnitLabel->setEnabled(cut && OwnEnabled(OtherSizeEdit));
  OkButton->setEnabled(true);
  const int context = cut ? 2 : 3;
  SetHelpContext(context);
  if (TheProgressDialog) TheProgressDialog->SetHelpContext(context);
}

void MainWindow::CutClick() { SwitchMode(true); }

void MainWindow::PasteClick() { SwitchMode(false); }

void MainWindow::SourceFileListChange() {
  const std::string path = SourceFileList->FileName();
  SetAutoCaption(SelectedFileLabel, QString::fromStdString(path.empty() ? std::string() : platform::NameOf(path)));
}

// --- Size -------------------------------------------------------------------

void MainWindow::SizeChosen(int32_t pieceSize, bool other) {
  OtherSizeEdit->setEnabled(other);
  OtherSizeUnitLabel->setEnabled(other);
  Application::Instance().Job().PieceSize = pieceSize;
}

void MainWindow::Size360Click() { SizeChosen(Preset360.bytes, false); }

void MainWindow::Size720Click() { SizeChosen(Preset720.bytes, false); }

void MainWindow::Size1200Click() { SizeChosen(Preset1200.bytes, false); }

void MainWindow::Size1440Click() { SizeChosen(Preset1440.bytes, false); }

void MainWindow::OtherSizeClick() {
  SizeChosen(0, true);
  OtherSizeEdit->setFocus();
}

// --- New directory ----------------------------------------------------------

void MainWindow::NewFolderEditChange() { CreateFolderButton->setEnabled(!NewFolderEdit->text().isEmpty()); }

void MainWindow::NewFolderEditKeyPress(char& key) {
  if (key == 13 && !NewFolderEdit->text().isEmpty()) CreateFolderClick();
}

void MainWindow::CreateFolderClick() {
  Guarded(this, [this] { CreateTargetDirectory(); });
  NewFolderEdit->clear();
}

void MainWindow::CreateTargetDirectory() {
  const std::string dir = TargetDirectoryList->Directory();
  // The new directory takes one cluster; one piece with the largest header
  // must still fit beside it, on the file system that holds the directory.
  const int32_t free = DriveFreeBytes(DriveNumber(dir), dir) - static_cast<int32_t>(BytesPerCluster(dir));
  const int32_t needed = RoundToClusters(SaturatingAdd(Application::Instance().Job().PieceSize, HeaderReserve), dir);
  if (free < needed) {
    if (TheProgressDialog) TheProgressDialog->ShowWarning(kNoRoomForDirectory);
  } else {
    const std::string name = NewFolderEdit->text().toStdString();
    const std::string path = platform::JoinDrivePath(dir, name);
    try {
      // A drive path cannot hold a ':' inside a name; a file system that
      // would take one makes a directory that no list can show.
      if (name.find(':') != std::string::npos) {
        throw platform::IoError(platform::code::InvalidParameter, "Invalid directory name \"" + name + "\"");
      }
      platform::CurrentPlatform().CreateDirectory(path);
    } catch (const platform::IoError&) {
      if (TheProgressDialog) TheProgressDialog->ShowWarning(kDirectoryNotCreated);
    }
    TargetDirectoryList->Update();
  }
}

// --- OK, Exit, Help ---------------------------------------------------------

void MainWindow::OkClick() {
  if (!TheProgressDialog) return;
  TheProgressDialog->SetMainWindowView(this);
  // The drive boxes show which disk the job's letter now is while the dialog waits.
  connect(TheProgressDialog, &ProgressDialog::JobDriveChanged, this, &MainWindow::ReadDrivesAgain,
          Qt::UniqueConnection);
  CompositeStepView view(*TheProgressDialog, *TheProgressDialog, *this);
  JobState& job = Application::Instance().Job();
  const bool finished = Guarded(this, [&] { zarp::OkClick(job, view); });
  // No job runs once the click is over; a handle left by an error that
  // escaped the job, or by a job that failed, must not keep its file locked
  // for the next one.
  if (!finished || job.Outcome.kind == OutcomeKind::Failed) {
    CloseQuietly(job.ProbeFile);
    CloseQuietly(job.SourceFile);
    CloseQuietly(job.TargetFile);
  }
}

void MainWindow::ReadDrivesAgain() {
  SourceDriveBox->ReadDrives();
  TargetDriveBox->ReadDrives();
}

void MainWindow::ExitClick() { close(); }

void MainWindow::HelpClick() { Application::Instance().HelpCommand(HELP_FINDER, 0); }

void MainWindow::AboutClick() {
  if (TheAboutBox) TheAboutBox->exec();
}

void MainWindow::OnDestroy() { Application::Instance().HelpCommand(HELP_QUIT, 0); }

// --- MainWindowView ---------------------------------------------------------

std::string MainWindow::SelectedFile() { return SourceFileList->FileName(); }

bool MainWindow::OtherSizeChosen() { return OtherSizeButton->isChecked(); }

std::string MainWindow::OtherSizeText() { return OtherSizeEdit->text().toStdString(); }

char MainWindow::SourceDriveLetter() { return SourceDriveBox->Drive(); }

char MainWindow::TargetDriveLetter() { return TargetDriveBox->Drive(); }

std::string MainWindow::SourceDirectory() { return SourceDirectoryList->Directory(); }

std::string MainWindow::TargetDirectory() { return TargetDirectoryList->Directory(); }

bool MainWindow::WindowsHeaderChosen() { return WindowsFormatButton->isChecked(); }

void MainWindow::FocusMainControl(MainControl control) {
  (control == MainControl::SourceFileList ? static_cast<QWidget*>(SourceFileList) : OtherSizeEdit)->setFocus();
}

void MainWindow::SelectOtherSizeText() { OtherSizeEdit->selectAll(); }

void MainWindow::RefreshFileList() { SourceFileList->Update(); }

}  // namespace zarp::ui
