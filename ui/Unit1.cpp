#include "ui/Unit1.h"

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
#include "ui/Accelerators.h"
#include "ui/Application.h"
#include "ui/FileControls.h"
#include "ui/Fonts.h"
#include "ui/QtMessages.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

namespace zarp::ui {

TForm1* Form1 = nullptr;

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
  using Slot = W* TForm1::*;
  std::variant<Slot<QFrame>, Slot<QToolButton>, Slot<QGroupBox>, Slot<QLabel>, Slot<DriveComboBox>,
               Slot<DirectoryListBox>, Slot<FileListBox>, Slot<QLineEdit>, Slot<QPushButton>, Slot<QRadioButton>>
      member;
  const char* name;
  QGroupBox* TForm1::*parent;
  QRect geometry;
  const char* caption;  // none for the lists, the edits and the bevels
  Face face;
  bool enabled;
};

// The faces in short, for the column of the table.
constexpr Face I = Face::Inherited, R = Face::Regular, B = Face::Bold;

// In the order of the layout, each parent before what lies in it; later
// controls lie on top of earlier ones.
const Control kControls[] = {
    {&TForm1::Bevel1, "Bevel1", nullptr, {0, 0, 617, 9}, nullptr, I, true},
    {&TForm1::Bevel2, "Bevel2", nullptr, {0, 24, 617, 9}, nullptr, I, true},
    {&TForm1::SpeedButZerteilen, "SpeedButZerteilen", nullptr, {4, 4, 80, 25}, "&Cut", I, true},
    {&TForm1::SpeedButZusammenfuegen, "SpeedButZusammenfuegen", nullptr, {87, 4, 80, 25}, "&Paste", I, true},
    // Source.
    {&TForm1::GroupBox4, "GroupBox4", nullptr, {4, 36, 313, 265}, " Source: ", B, true},
    {&TForm1::Label1, "Label1", &TForm1::GroupBox4, {8, 24, 35, 13}, "&Drive:", I, false},
    {&TForm1::DriveComboBox1, "DriveComboBox1", &TForm1::GroupBox4, {8, 40, 145, 19}, nullptr, R, false},
    {&TForm1::Label6, "Label6", &TForm1::GroupBox4, {160, 24, 79, 13}, "Selected File:", I, true},
    {&TForm1::LabSelDat, "LabSelDat", &TForm1::GroupBox4, {160, 40, 38, 13}, "<None>", R, true},
    {&TForm1::Label2, "Label2", &TForm1::GroupBox4, {8, 72, 56, 13}, "D&irectory:", I, false},
    {&TForm1::DirectoryListBox1, "DirectoryListBox1", &TForm1::GroupBox4, {8, 88, 145, 169}, nullptr, R, false},
    {&TForm1::Label3, "Label3", &TForm1::GroupBox4, {160, 72, 25, 13}, "&File:", I, false},
    {&TForm1::FileListBox1, "FileListBox1", &TForm1::GroupBox4, {160, 88, 145, 169}, nullptr, R, false},
    // Target.
    {&TForm1::GroupBox2, "GroupBox2", nullptr, {324, 36, 289, 265}, " Target: ", B, true},
    {&TForm1::Label4, "Label4", &TForm1::GroupBox2, {8, 24, 35, 13}, "Dri&ve:", I, false},
    {&TForm1::DriveComboBox2, "DriveComboBox2", &TForm1::GroupBox2, {8, 40, 145, 19}, nullptr, R, false},
    {&TForm1::Label5, "Label5", &TForm1::GroupBox2, {8, 72, 56, 13}, "Di&rectory:", I, false},
    {&TForm1::DirectoryListBox2, "DirectoryListBox2", &TForm1::GroupBox2, {8, 88, 145, 129}, nullptr, R, false},
    {&TForm1::Label7, "Label7", &TForm1::GroupBox2, {10, 224, 97, 13}, "Target Directory:", I, true},
    {&TForm1::Label8, "Label8", &TForm1::GroupBox2, {8, 240, 112, 13}, nullptr, R, true},
    {&TForm1::Label9, "Label9", &TForm1::GroupBox2, {160, 72, 85, 13}, "&New Directory:", I, false},
    {&TForm1::EditVerzeichnis, "EditVerzeichnis", &TForm1::GroupBox2, {160, 88, 121, 21}, nullptr, R, false},
    {&TForm1::ButtonAnlegen, "ButtonAnlegen", &TForm1::GroupBox2, {206, 114, 75, 25}, "&Create", R, false},
    // Piece size.
    {&TForm1::GroupBox1, "GroupBox1", nullptr, {4, 304, 313, 81}, " Filesize: ", B, true},
    {&TForm1::RadioButton360, "RadioButton360", &TForm1::GroupBox1, {8, 24, 73, 17}, "&360 KB", R, false},
    {&TForm1::RadioButton720, "RadioButton720", &TForm1::GroupBox1, {8, 48, 73, 17}, "&720 KB", R, false},
    {&TForm1::RadioButton12, "RadioButton12", &TForm1::GroupBox1, {96, 24, 73, 17}, "1,&2 MB", R, false},
    {&TForm1::RadioButton144, "RadioButton144", &TForm1::GroupBox1, {96, 48, 73, 17}, "1,&44 MB", R, false},
    {&TForm1::RadioButtonAndere, "RadioButtonAndere", &TForm1::GroupBox1, {184, 24, 73, 17}, "&Other:", R, false},
    {&TForm1::EditAndere, "EditAndere", &TForm1::GroupBox1, {200, 40, 65, 21}, nullptr, R, false},
    {&TForm1::Label10, "Label10", &TForm1::GroupBox1, {274, 47, 14, 13}, "KB", R, false},
    // Output format, and the two buttons.
    {&TForm1::RadioGroup1, "RadioGroup1", nullptr, {324, 304, 129, 81}, "Outputformat: ", B, true},
    {&TForm1::RadioButtonDos, "RadioButtonDos", nullptr, {336, 328, 113, 17}, "Zarp (D&os)", I, false},
    {&TForm1::RadioButtonWin, "RadioButtonWin", nullptr, {336, 352, 113, 17}, "Zarp 32 (&Windows)", I, false},
    {&TForm1::ButtonOK, "ButtonOK", nullptr, {500, 316, 75, 25}, "&OK", I, false},
    {&TForm1::ButtonBeenden, "ButtonBeenden", nullptr, {500, 356, 75, 25}, "&Exit", I, true},
};

// Makes the control of a table row and sets what every control of its kind has.
template <typename W>
QWidget* Create(TForm1& form, W* TForm1::*member, QWidget* parent) {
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

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Form1");
  setWindowTitle(" Zarp 32");
  setWindowIcon(AppIcon());
  SetWindowFont(*this);
  // Fixed single border: system menu and minimise, no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  BuildMenu();
  BuildControls();
  Connect();
  setFixedSize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
  move(256, 122);
}

TForm1::~TForm1() {
  FormDestroy();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildMenu() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  setMenuBar(MainMenu1);
  Datei1 = MainMenu1->addMenu("&File");
  Datei1->setObjectName("Datei1");
  Beenden1 = Datei1->addAction("&Exit");
  Beenden1->setObjectName("Beenden1");
  Hilfe1 = MainMenu1->addMenu("&Help");
  Hilfe1->setObjectName("Hilfe1");
  Hilfe = Hilfe1->addAction("&Help");
  Hilfe->setObjectName("Hilfe");
  Hilfe->setShortcut(QKeySequence(Qt::Key_F1));
  // The shortcut holds wherever the focus is in this window.
  Hilfe->setShortcutContext(Qt::WindowShortcut);
  addAction(Hilfe);
  N2 = Hilfe1->addSeparator();
  N2->setObjectName("N2");
  Info1 = Hilfe1->addAction("&About");
  Info1->setObjectName("Info1");
}

void TForm1::BuildControls() {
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
  for (QFrame* b : {Bevel1, Bevel2}) {
    auto* line = new QFrame(b);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, b == Bevel1 ? 0 : 7, 617, 2);
  }

  SpeedButZerteilen->setIcon(CutGlyph());
  SpeedButZusammenfuegen->setIcon(PasteGlyph());
  modeGroup_ = new QButtonGroup(this);
  modeGroup_->setExclusive(true);
  modeGroup_->addButton(SpeedButZerteilen);
  modeGroup_->addButton(SpeedButZusammenfuegen);

  LabSelDat->setAutoFillBackground(true);
  LabSelDat->setBackgroundRole(QPalette::Button);
  SetAutoCaption(LabSelDat, LabSelDat->text());

  // The table's order is the window's order of controls, which decides the
  // accelerators that captions share ("&Cut" and "&Create"; "&Other:",
  // "Zarp (D&os)" and "&OK").
  new Accelerators(this, std::move(order));

  sizeGroup_ = new QButtonGroup(this);
  for (QRadioButton* r : {RadioButton360, RadioButton720, RadioButton12, RadioButton144, RadioButtonAndere}) {
    sizeGroup_->addButton(r);
  }
  RadioButton144->setChecked(true);
  EditAndere->setFocusPolicy(Qt::ClickFocus);

  // Output format: the frame carries no buttons; the two lie on it.
  formatGroup_ = new QButtonGroup(this);
  formatGroup_->addButton(RadioButtonDos);
  formatGroup_->addButton(RadioButtonWin);
  RadioButtonWin->setChecked(true);
  // Tab enters a radio group at its selected button; Qt then hands the Tab
  // stop on to whichever button of the group takes the focus.
  for (QRadioButton* r : {RadioButton360, RadioButton720, RadioButton12, RadioButtonAndere, RadioButtonDos}) {
    r->setFocusPolicy(Qt::ClickFocus);
  }
  RadioButtonDos->raise();
  RadioButtonWin->raise();

  Label1->setBuddy(DriveComboBox1);
  Label2->setBuddy(DirectoryListBox1);
  Label3->setBuddy(FileListBox1);
  Label4->setBuddy(DriveComboBox2);
  Label5->setBuddy(DirectoryListBox2);
  Label9->setBuddy(EditVerzeichnis);

  // Links between the lists; the initial directory is the process's.
  DriveComboBox1->SetDirList(DirectoryListBox1);
  DirectoryListBox1->SetFileList(FileListBox1);
  DriveComboBox2->SetDirList(DirectoryListBox2);
  DirectoryListBox2->SetDirLabel(Label8);

  // Tab order: GroupBox4, GroupBox2, GroupBox1, OK, Exit, then the formats.
  const std::initializer_list<QWidget*> tabs = {DriveComboBox1,    DirectoryListBox1, FileListBox1,   DriveComboBox2,
                                                DirectoryListBox2, EditVerzeichnis,   ButtonAnlegen,  RadioButton144,
                                                RadioButtonAndere, RadioButton360,    RadioButton720, RadioButton12,
                                                ButtonOK,          ButtonBeenden,     RadioButtonDos, RadioButtonWin};
  QWidget* previous = nullptr;
  for (QWidget* w : tabs) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
}

void TForm1::Connect() {
  connect(SpeedButZerteilen, &QToolButton::clicked, this, &TForm1::Zerteilen1Click);
  connect(SpeedButZusammenfuegen, &QToolButton::clicked, this, &TForm1::Zusammenfgen1Click);
  connect(FileListBox1, &FileListBox::Change, this, &TForm1::FileListBox1Change);
  connect(RadioButton360, &QRadioButton::clicked, this, &TForm1::RadioButton360Click);
  connect(RadioButton720, &QRadioButton::clicked, this, &TForm1::RadioButton720Click);
  connect(RadioButton12, &QRadioButton::clicked, this, &TForm1::RadioButton12Click);
  connect(RadioButton144, &QRadioButton::clicked, this, &TForm1::RadioButton144Click);
  connect(RadioButtonAndere, &QRadioButton::clicked, this, &TForm1::RadioButtonAndereClick);
  connect(EditVerzeichnis, &QLineEdit::textChanged, this, &TForm1::EditVerzeichnisChange);
  EditVerzeichnis->installEventFilter(this);
  connect(ButtonAnlegen, &QPushButton::clicked, this, &TForm1::ButtonAnlegenClick);
  connect(ButtonOK, &QPushButton::clicked, this, &TForm1::ButtonOKClick);
  connect(ButtonBeenden, &QPushButton::clicked, this, &TForm1::Beenden1Click);
  connect(Beenden1, &QAction::triggered, this, &TForm1::Beenden1Click);
  connect(Hilfe, &QAction::triggered, this, &TForm1::HilfeClick);
  connect(Info1, &QAction::triggered, this, &TForm1::Info1Click);

  // The window does not handle what the lists meet while they follow a
  // drive or a folder: the default report of uncaught errors shows it.
  const ErrorSink sink = [this](const std::string& text) { UncaughtErrorBox(this, QString::fromStdString(text)); };
  for (DriveComboBox* d : {DriveComboBox1, DriveComboBox2}) d->SetErrorSink(sink);
  for (DirectoryListBox* d : {DirectoryListBox1, DirectoryListBox2}) d->SetErrorSink(sink);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditVerzeichnis && event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      char key = 13;
      EditVerzeichnisKeyPress(key);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Mode -------------------------------------------------------------------

void TForm1::SwitchMode(bool cut) {
  Application::Instance().Job().CutMode = cut;
  (cut ? SpeedButZerteilen : SpeedButZusammenfuegen)->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, DriveComboBox1, Label2, DirectoryListBox1}) {
    w->setEnabled(true);
  }
  SetAutoCaption(LabSelDat, "<None>");
  for (QWidget* w :
       std::initializer_list<QWidget*>{Label3, FileListBox1, Label4, DriveComboBox2, Label5, DirectoryListBox2}) {
    w->setEnabled(true);
  }
  SetAutoCaption(Label8, QString::fromStdString(DirectoryListBox2->Directory()));
  Label9->setEnabled(true);
  EditVerzeichnis->setEnabled(true);
  for (QWidget* w :
       std::initializer_list<QWidget*>{GroupBox1, RadioButton360, RadioButton720, RadioButton12, RadioButton144,
                                       RadioButtonAndere, RadioButtonDos, RadioButtonWin}) {
    w->setEnabled(cut);
  }
  // "KB" goes with its edit, so the two are never out of step after a
  // switch back from Paste.
  Label10->setEnabled(cut && OwnEnabled(EditAndere));
  ButtonOK->setEnabled(true);
  const int context = cut ? 2 : 3;
  SetHelpContext(context);
  if (Form2) Form2->SetHelpContext(context);
}

void TForm1::Zerteilen1Click() { SwitchMode(true); }

void TForm1::Zusammenfgen1Click() { SwitchMode(false); }

void TForm1::FileListBox1Change() {
  const std::string path = FileListBox1->FileName();
  SetAutoCaption(LabSelDat, QString::fromStdString(path.empty() ? std::string() : platform::NameOf(path)));
}

// --- Size -------------------------------------------------------------------

void TForm1::SizeChosen(int32_t pieceSize, bool other) {
  EditAndere->setEnabled(other);
  Label10->setEnabled(other);
  Application::Instance().Job().PieceSize = pieceSize;
}

void TForm1::RadioButton360Click() { SizeChosen(Preset360.bytes, false); }

void TForm1::RadioButton720Click() { SizeChosen(Preset720.bytes, false); }

void TForm1::RadioButton12Click() { SizeChosen(Preset1200.bytes, false); }

void TForm1::RadioButton144Click() { SizeChosen(Preset1440.bytes, false); }

void TForm1::RadioButtonAndereClick() {
  SizeChosen(0, true);
  EditAndere->setFocus();
}

// --- New directory ----------------------------------------------------------

void TForm1::EditVerzeichnisChange() { ButtonAnlegen->setEnabled(!EditVerzeichnis->text().isEmpty()); }

void TForm1::EditVerzeichnisKeyPress(char& key) {
  if (key == 13 && !EditVerzeichnis->text().isEmpty()) ButtonAnlegenClick();
}

void TForm1::ButtonAnlegenClick() {
  Guarded(this, [this] { CreateTargetDirectory(); });
  EditVerzeichnis->clear();
}

void TForm1::CreateTargetDirectory() {
  const std::string dir = DirectoryListBox2->Directory();
  // The new directory takes one cluster; one piece with the largest header
  // must still fit beside it, on the file system that holds the directory.
  const int32_t free = DriveFreeBytes(DriveNumber(dir), dir) - static_cast<int32_t>(BytesPerCluster(dir));
  const int32_t needed = RoundToClusters(SaturatingAdd(Application::Instance().Job().PieceSize, HeaderReserve), dir);
  if (free < needed) {
    if (Form2) Form2->ShowWarning("There is not enough space to create the directory.");
  } else {
    const std::string name = EditVerzeichnis->text().toStdString();
    const std::string path = platform::JoinDrivePath(dir, name);
    try {
      // A drive path cannot hold a ':' inside a name; a file system that
      // would take one makes a directory that no list can show.
      if (name.find(':') != std::string::npos) {
        throw platform::IoError(platform::code::InvalidParameter, "Invalid directory name \"" + name + "\"");
      }
      platform::CurrentPlatform().CreateDirectory(path);
    } catch (const platform::IoError&) {
      if (Form2) Form2->ShowWarning("The directory could not be created.");
    }
    DirectoryListBox2->Update();
  }
}

// --- OK, Exit, Help ---------------------------------------------------------

void TForm1::ButtonOKClick() {
  if (!Form2) return;
  Form2->SetMainWindowView(this);
  // The drive boxes show which disk the job's letter now is while the dialog waits.
  connect(Form2, &TForm2::JobDriveChanged, this, &TForm1::ReadDrivesAgain, Qt::UniqueConnection);
  CompositeStepView view(*Form2, *Form2, *this);
  JobState& job = Application::Instance().Job();
  const bool finished = Guarded(this, [&] { zarp::ButtonOKClick(job, view); });
  // No job runs once the click is over; a handle left by an error must not
  // keep its file locked for the next one.
  if (!finished) {
    CloseQuietly(job.ProbeFile);
    CloseQuietly(job.SourceFile);
    CloseQuietly(job.TargetFile);
  }
}

void TForm1::ReadDrivesAgain() {
  DriveComboBox1->ReadDrives();
  DriveComboBox2->ReadDrives();
}

void TForm1::Beenden1Click() { close(); }

void TForm1::HilfeClick() { Application::Instance().HelpCommand(HELP_FINDER, 0); }

void TForm1::Info1Click() {
  if (Form3) Form3->exec();
}

void TForm1::FormDestroy() { Application::Instance().HelpCommand(HELP_QUIT, 0); }

// --- MainWindowView ---------------------------------------------------------

std::string TForm1::SelectedFile() { return FileListBox1->FileName(); }

bool TForm1::OtherSizeChosen() { return RadioButtonAndere->isChecked(); }

std::string TForm1::OtherSizeText() { return EditAndere->text().toStdString(); }

char TForm1::SourceDriveLetter() { return DriveComboBox1->Drive(); }

char TForm1::TargetDriveLetter() { return DriveComboBox2->Drive(); }

std::string TForm1::SourceDirectory() { return DirectoryListBox1->Directory(); }

std::string TForm1::TargetDirectory() { return DirectoryListBox2->Directory(); }

bool TForm1::WindowsHeaderChosen() { return RadioButtonWin->isChecked(); }

void TForm1::FocusMainControl(MainControl control) {
  (control == MainControl::FileListBox1 ? static_cast<QWidget*>(FileListBox1) : EditAndere)->setFocus();
}

void TForm1::SelectOtherSizeText() { EditAndere->selectAll(); }

void TForm1::RefreshFileList() { FileListBox1->Update(); }

}  // namespace zarp::ui
