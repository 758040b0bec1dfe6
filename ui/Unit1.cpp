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
#include <exception>

#include "cut/CutPreparation.h"
#include "disk/DriveSpace.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"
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

template <typename W>
W* Make(QWidget* parent, const char* name, int x, int y, int w, int h) {
  W* widget = new W(parent);
  widget->setObjectName(name);
  widget->setGeometry(x, y, w, h);
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h, const char* caption) {
  QLabel* l = Make<QLabel>(parent, name, x, y, w, h);
  // Labels show file and folder names, which must never be read as markup.
  l->setTextFormat(Qt::PlainText);
  l->setText(caption);
  return l;
}

// Labels that size themselves to their caption, as the layout's labels do.
void SetAutoCaption(QLabel* label, const QString& text) {
  label->setText(text);
  label->resize(QFontMetrics(label->font()).horizontalAdvance(text) + 1, label->height());
}

// Runs a handler so that nothing escapes into Qt's event loop: an error the
// handler does not deal with itself is reported in the error box of uncaught
// errors, and the click ends there.
template <typename F>
void Guarded(QWidget* owner, F handler) {
  try {
    handler();
  } catch (const platform::IoError& e) {
    UncaughtErrorBox(owner, QString::fromStdString(e.what()) + QStringLiteral("\n\nI/O error ") +
                                QString::number(e.Code()) + QLatin1Char('.'));
  } catch (const std::exception& e) {
    UncaughtErrorBox(owner, QString::fromStdString(e.what()));
  }
}

// The enabled state a control was given, whatever its parent's.
bool OwnEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_Disabled); }

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Form1");
  setWindowTitle(" Zarp 32");
  setWindowIcon(AppIcon());
  setFont(FormFont(11));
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

  Bevel1 = Make<QFrame>(client, "Bevel1", 0, 0, 617, 9);
  Bevel1->setFrameShape(QFrame::NoFrame);
  Bevel2 = Make<QFrame>(client, "Bevel2", 0, 24, 617, 9);
  Bevel2->setFrameShape(QFrame::NoFrame);
  // A bevel line is drawn at the top or the bottom of its box.
  for (QFrame* b : {Bevel1, Bevel2}) {
    auto* line = new QFrame(b);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, b == Bevel1 ? 0 : 7, 617, 2);
  }

  modeGroup_ = new QButtonGroup(this);
  modeGroup_->setExclusive(true);
  auto speedButton = [&](const char* name, int x, const char* caption, const QIcon& glyph) {
    QToolButton* b = Make<QToolButton>(client, name, x, 4, 80, 25);
    b->setText(caption);
    b->setIcon(glyph);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setCheckable(true);
    b->setAutoRaise(false);
    // Speed buttons take no focus; their accelerators still click them.
    b->setFocusPolicy(Qt::NoFocus);
    modeGroup_->addButton(b);
    return b;
  };
  SpeedButZerteilen = speedButton("SpeedButZerteilen", 4, "&Cut", CutGlyph());
  SpeedButZusammenfuegen = speedButton("SpeedButZusammenfuegen", 87, "&Paste", PasteGlyph());

  // Source.
  GroupBox4 = Make<QGroupBox>(client, "GroupBox4", 4, 36, 313, 265);
  GroupBox4->setTitle(" Source: ");
  GroupBox4->setFont(bold);
  Label1 = MakeLabel(GroupBox4, "Label1", 8, 24, 35, 13, "&Drive:");
  DriveComboBox1 = Make<DriveComboBox>(GroupBox4, "DriveComboBox1", 8, 40, 145, 19);
  Label6 = MakeLabel(GroupBox4, "Label6", 160, 24, 79, 13, "Selected File:");
  LabSelDat = MakeLabel(GroupBox4, "LabSelDat", 160, 40, 38, 13, "");
  LabSelDat->setFont(regular);
  LabSelDat->setAutoFillBackground(true);
  LabSelDat->setBackgroundRole(QPalette::Button);
  SetAutoCaption(LabSelDat, "<None>");
  Label2 = MakeLabel(GroupBox4, "Label2", 8, 72, 56, 13, "D&irectory:");
  DirectoryListBox1 = Make<DirectoryListBox>(GroupBox4, "DirectoryListBox1", 8, 88, 145, 169);
  Label3 = MakeLabel(GroupBox4, "Label3", 160, 72, 25, 13, "&File:");
  FileListBox1 = Make<FileListBox>(GroupBox4, "FileListBox1", 160, 88, 145, 169);

  // Target.
  GroupBox2 = Make<QGroupBox>(client, "GroupBox2", 324, 36, 289, 265);
  GroupBox2->setTitle(" Target: ");
  GroupBox2->setFont(bold);
  Label4 = MakeLabel(GroupBox2, "Label4", 8, 24, 35, 13, "Dri&ve:");
  DriveComboBox2 = Make<DriveComboBox>(GroupBox2, "DriveComboBox2", 8, 40, 145, 19);
  Label5 = MakeLabel(GroupBox2, "Label5", 8, 72, 56, 13, "Di&rectory:");
  DirectoryListBox2 = Make<DirectoryListBox>(GroupBox2, "DirectoryListBox2", 8, 88, 145, 129);
  Label7 = MakeLabel(GroupBox2, "Label7", 10, 224, 97, 13, "Target Directory:");
  Label8 = MakeLabel(GroupBox2, "Label8", 8, 240, 112, 13, "");
  Label8->setFont(regular);
  Label9 = MakeLabel(GroupBox2, "Label9", 160, 72, 85, 13, "&New Directory:");
  EditVerzeichnis = Make<QLineEdit>(GroupBox2, "EditVerzeichnis", 160, 88, 121, 21);
  ButtonAnlegen = Make<QPushButton>(GroupBox2, "ButtonAnlegen", 206, 114, 75, 25);
  ButtonAnlegen->setText("&Create");
  // Alt+C belongs to the window's own "&Cut", which comes before the buttons
  // inside a group box; shared, it would only move the focus between them.
  ButtonAnlegen->setShortcut(QKeySequence());

  // Piece size.
  GroupBox1 = Make<QGroupBox>(client, "GroupBox1", 4, 304, 313, 81);
  GroupBox1->setTitle(" Filesize: ");
  GroupBox1->setFont(bold);
  sizeGroup_ = new QButtonGroup(this);
  auto sizeButton = [&](const char* name, int x, int y, const char* caption) {
    QRadioButton* r = Make<QRadioButton>(GroupBox1, name, x, y, 73, 17);
    r->setText(caption);
    r->setFont(regular);
    sizeGroup_->addButton(r);
    return r;
  };
  RadioButton360 = sizeButton("RadioButton360", 8, 24, "&360 KB");
  RadioButton720 = sizeButton("RadioButton720", 8, 48, "&720 KB");
  RadioButton12 = sizeButton("RadioButton12", 96, 24, "1,&2 MB");
  RadioButton144 = sizeButton("RadioButton144", 96, 48, "1,&44 MB");
  RadioButtonAndere = sizeButton("RadioButtonAndere", 184, 24, "&Other:");
  RadioButton144->setChecked(true);
  EditAndere = Make<QLineEdit>(GroupBox1, "EditAndere", 200, 40, 65, 21);
  EditAndere->setFocusPolicy(Qt::ClickFocus);
  Label10 = MakeLabel(GroupBox1, "Label10", 274, 47, 14, 13, "KB");
  Label10->setFont(regular);

  // Output format: the frame carries no buttons; the two lie on it.
  RadioGroup1 = Make<QGroupBox>(client, "RadioGroup1", 324, 304, 129, 81);
  RadioGroup1->setTitle("Outputformat: ");
  RadioGroup1->setFont(bold);
  formatGroup_ = new QButtonGroup(this);
  RadioButtonDos = Make<QRadioButton>(client, "RadioButtonDos", 336, 328, 113, 17);
  RadioButtonDos->setText("Zarp (D&os)");
  RadioButtonWin = Make<QRadioButton>(client, "RadioButtonWin", 336, 352, 113, 17);
  RadioButtonWin->setText("Zarp 32 (&Windows)");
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

  ButtonOK = Make<QPushButton>(client, "ButtonOK", 500, 316, 75, 25);
  ButtonOK->setText("&OK");
  ButtonBeenden = Make<QPushButton>(client, "ButtonBeenden", 500, 356, 75, 25);
  ButtonBeenden->setText("&Exit");
  // Enter on a push button that has the focus clicks it, as Space does; no
  // button of the window is a default button otherwise.
  for (QPushButton* b : {ButtonAnlegen, ButtonOK, ButtonBeenden}) b->setAutoDefault(true);

  for (QWidget* w : std::initializer_list<QWidget*>{DriveComboBox1, DirectoryListBox1, FileListBox1, DriveComboBox2,
                                                    DirectoryListBox2, EditVerzeichnis, ButtonAnlegen, EditAndere}) {
    w->setFont(regular);
  }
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
  const std::initializer_list<QWidget*> tabs = {
      DriveComboBox1, DirectoryListBox1, FileListBox1,   DriveComboBox2, DirectoryListBox2, EditVerzeichnis,
      ButtonAnlegen,  RadioButton144,    RadioButtonAndere, RadioButton360, RadioButton720,   RadioButton12,
      ButtonOK,       ButtonBeenden,     RadioButtonDos,  RadioButtonWin};
  QWidget* previous = nullptr;
  for (QWidget* w : tabs) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }

  // No mode: only the mode buttons, Exit and the menu can be used.
  for (QWidget* w : std::initializer_list<QWidget*>{
           Label1, DriveComboBox1, Label2, DirectoryListBox1, Label3, FileListBox1, Label4, DriveComboBox2, Label5,
           DirectoryListBox2, Label9, EditVerzeichnis, ButtonAnlegen, RadioButton360, RadioButton720, RadioButton12,
           RadioButton144, RadioButtonAndere, EditAndere, Label10, RadioButtonDos, RadioButtonWin, ButtonOK}) {
    w->setEnabled(false);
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
  for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, RadioButton360, RadioButton720, RadioButton12,
                                                    RadioButton144, RadioButtonAndere, RadioButtonDos,
                                                    RadioButtonWin}) {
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
  SetAutoCaption(LabSelDat, QString::fromStdString(path.empty() ? std::string() : NamePart(path)));
}

// --- Size -------------------------------------------------------------------

void TForm1::SizeChosen(int32_t pieceSize, bool other) {
  EditAndere->setEnabled(other);
  Label10->setEnabled(other);
  Application::Instance().Job().PieceSize = pieceSize;
}

void TForm1::RadioButton360Click() { SizeChosen(360000, false); }

void TForm1::RadioButton720Click() { SizeChosen(729000, false); }

void TForm1::RadioButton12Click() { SizeChosen(1210000, false); }

void TForm1::RadioButton144Click() { SizeChosen(1450000, false); }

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
  const std::string drive{TargetDriveLetter(), ':'};
  // The new directory takes one cluster; one piece with the largest header
  // must still fit beside it.
  const int32_t free = DriveFreeBytes(DriveNumber(dir)) - static_cast<int32_t>(BytesPerCluster(drive));
  const int32_t needed = RoundToClusters(SaturatingAdd(Application::Instance().Job().PieceSize, HeaderReserve), drive);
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
  CompositeStepView view(*Form2, *Form2, *this);
  JobState& job = Application::Instance().Job();
  bool failed = true;
  Guarded(this, [&] {
    zarp::ButtonOKClick(job, view);
    failed = false;
  });
  // No job runs once the click is over; a handle left by an error must not
  // keep its file locked for the next one.
  if (failed) {
    CloseQuietly(job.ProbeFile);
    CloseQuietly(job.SourceFile);
    CloseQuietly(job.TargetFile);
  }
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
