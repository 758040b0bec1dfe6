// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "ui/FileControls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "job/Messages.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/Platform.h"
#include "ui/Texts.h"

namespace zarp::ui {

namespace {

using platform::IoError;

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndent = 8;

// Often enough that a list follows a disk within a few seconds, and cheap:
// the table of drives is read again only when the system reports a change.
constexpr int kDriveLookMs = 1000;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The volume under `letter` as a look at `drives` finds it: its mount point
// and name, empty for a drive without a disk; nothing for a letter not there.
std::optional<std::string> VolumeAt(const std::vector<platform::DriveInfo>& drives, char letter) {
  for (const platform::DriveInfo& d : drives) {
    if (Lower(d.letter) != Lower(letter)) continue;
    return d.ready ? d.nativeRoot + '\n' + d.name : std::string();
  }
  return std::nullopt;
}

// The platform's messages are for the log of a developer; the user reads
// these.
std::string ReadFailure(const IoError& e, const std::string& path) {
  if (e.Code() == platform::code::NotReady) return InsertDisk(Lower(platform::DriveLetter(path)));
  return DirectoryUnreadable(path);
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

QIcon DriveIcon(platform::DriveKind kind) {
  QStyle* s = QApplication::style();
  switch (kind) {
    case platform::DriveKind::Floppy:
      return QIcon::fromTheme("media-floppy", s->standardIcon(QStyle::SP_DriveFDIcon));
    case platform::DriveKind::Removable:
      return QIcon::fromTheme("drive-removable-media", s->standardIcon(QStyle::SP_DriveFDIcon));
    case platform::DriveKind::CdRom:
      return QIcon::fromTheme("drive-optical", s->standardIcon(QStyle::SP_DriveCDIcon));
    case platform::DriveKind::Remote:
      return QIcon::fromTheme("folder-remote", s->standardIcon(QStyle::SP_DriveNetIcon));
    case platform::DriveKind::Fixed:
    case platform::DriveKind::RamDisk:
      break;
  }
  return QIcon::fromTheme("drive-harddisk", s->standardIcon(QStyle::SP_DriveHDIcon));
}

// The rows of the directory and file lists: a folder row indented by its
// depth below the root, and the row that has the keyboard focus in a dotted
// frame, visible on a selected row too.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    o.rect.setLeft(o.rect.left() + kIndent * index.data(kLevelRole).toInt());
    const bool focused = o.state & QStyle::State_HasFocus;
    // The style's own frame disappears on the selection's colour.
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    if (!focused) return;
    const bool selected = o.state & QStyle::State_Selected;
    QPen dots(o.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 0);
    dots.setDashPattern({1, 1});
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(dots);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(o.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
};

}  // namespace

QString MinimizePath(const QString& path, const QLabel& label, int width) {
  const QFontMetrics fm(label.font());
  if (fm.horizontalAdvance(path) <= width) return path;
  const std::optional<platform::DrivePath> dp = platform::DrivePath::Parse(path.toStdString());
  if (!dp || dp->IsRoot()) return fm.elidedText(path, Qt::ElideRight, width);
  // "C:\..." stands for the folders left out.
  const std::string elided = platform::JoinDrivePath(platform::DriveText(dp->Drive()), "...");
  std::vector<std::string> parts = dp->Parts();
  // Drop folders from the front until the rest fits after "C:\...\".
  while (parts.size() > 1) {
    parts.erase(parts.begin());
    std::string rest = elided;
    for (const std::string& part : parts) rest = platform::JoinDrivePath(rest, part);
    const QString s = QString::fromStdString(rest);
    if (fm.horizontalAdvance(s) <= width) return s;
  }
  // Even the last folder alone is too wide: cut it, with three dots as the
  // rest of the path has them.
  QString last = QString::fromStdString(parts.front());
  const QString head = QString::fromStdString(platform::JoinDrivePath(elided, ""));
  while (!last.isEmpty() && fm.horizontalAdvance(head + last + "...") > width) last.chop(1);
  return head + last + "...";
}

// --- DriveComboBox ----------------------------------------------------------

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  const std::string cwd = platform::CurrentPlatform().CurrentDirectory();
  if (const char letter = platform::DriveLetter(cwd)) drive_ = Lower(letter);
  const std::vector<platform::DriveInfo> drives = platform::CurrentPlatform().Drives();
  volume_ = VolumeAt(drives, drive_).value_or(std::string());
  Fill(drives);
  connect(this, &QComboBox::activated, this, &DriveComboBox::Chosen);
}

void DriveComboBox::ReadDrives() { Fill(platform::CurrentPlatform().Drives()); }

void DriveComboBox::Fill(const std::vector<platform::DriveInfo>& drives) {
  struct Item {
    QString text;
    QString where;
    platform::DriveKind kind;
    char letter;
  };
  std::vector<Item> items;
  for (const platform::DriveInfo& d : drives) {
    const char letter = Lower(d.letter);
    // Named, so that two sticks without labels can be told apart.
    // Where the volume is, for a user who wonders which disk a letter is.
    items.push_back({QString::fromStdString(platform::DriveCaption(letter, d.name)),
                     QString::fromStdString(d.nativeRoot), d.kind, letter});
  }
  // A drive that has gone from the table stays shown while it is chosen.
  if (!VolumeAt(drives, drive_)) {
    items.push_back(
        {QString::fromStdString(platform::DriveText(drive_)), QString(), platform::DriveKind::Fixed, drive_});
  }
  QStringList seen;
  for (const Item& i : items) seen << QString::number(int(i.kind)) + i.text + '\n' + i.where;
  if (seen != items_ || count() != int(items.size())) {
    const QSignalBlocker block(this);
    clear();
    for (const Item& i : items) {
      addItem(DriveIcon(i.kind), i.text, QVariant(int(i.letter)));
      if (!i.where.isEmpty()) setItemData(count() - 1, i.where, Qt::ToolTipRole);
    }
    items_ = seen;
  }
  ShowDrive();
}

void DriveComboBox::Follow(const std::vector<platform::DriveInfo>& drives) {
  const std::optional<std::string> volume = VolumeAt(drives, drive_);
  if (!volume) {
    // The letter is gone: the system drive takes its place, or else the
    // first drive with a disk.
    std::vector<char> others{'c'};
    for (const platform::DriveInfo& d : drives) {
      if (d.ready) others.push_back(Lower(d.letter));
    }
    for (const char other : others) {
      if (VolumeAt(drives, other) && MoveTo(other, false)) break;
    }
    Fill(drives);
    return;
  }
  Fill(drives);
  if (*volume == volume_) return;
  volume_ = *volume;
  if (!dirList_) return;
  // A disk back in the drive shows where the drive was, or its root.
  if (volume->empty() || !MoveTo(drive_, false)) dirList_->ShowNoDisk(drive_);
  volume_ = *volume;
}

void DriveComboBox::ShowDrive() {
  const QSignalBlocker block(this);
  setCurrentIndex(findData(QVariant(int(drive_))));
}

void DriveComboBox::showPopup() {
  // Media inserted since the last look appear.
  ReadDrives();
  QComboBox::showPopup();
}

void DriveComboBox::Chosen(int index) {
  const char letter = static_cast<char>(itemData(index).toInt());
  if (letter == drive_ || !SetDrive(letter)) ShowDrive();
}

bool DriveComboBox::SetDrive(char letter) { return MoveTo(letter, true); }

bool DriveComboBox::MoveTo(char letter, bool report) {
  letter = Lower(letter);
  if (dirList_) {
    platform::Platform& p = platform::CurrentPlatform();
    const std::string remembered = p.DriveDirectory(letter);
    try {
      dirList_->SetDirectory(remembered);
    } catch (const IoError& e) {
      // A remembered folder may have gone meanwhile; the root is the
      // drive's other natural place.
      bool moved = false;
      if (e.Code() != platform::code::NotReady) {
        try {
          dirList_->SetDirectory(platform::DriveRoot(letter));
          moved = true;
        } catch (const IoError&) {
        }
      }
      if (!moved) {
        if (errors_ && report) errors_(ReadFailure(e, remembered));
        ShowDrive();
        return false;
      }
    }
  }
  drive_ = letter;
  const std::vector<platform::DriveInfo> drives = platform::CurrentPlatform().Drives();
  volume_ = VolumeAt(drives, drive_).value_or(std::string());
  if (findData(QVariant(int(drive_))) < 0) Fill(drives);
  ShowDrive();
  emit DriveChanged();
  return true;
}

// --- DirectoryListBox -------------------------------------------------------

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new RowDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { OpenRow(row(item)); });
  const std::string cwd = platform::CurrentPlatform().CurrentDirectory();
  try {
    Fill(platform::DirectoryForm(cwd));
  } catch (const IoError&) {
    // The start directory is the process's own; when it cannot be listed the
    // list stays empty until the user moves.
    directory_ = platform::DirectoryForm(cwd);
  }
}

void DirectoryListBox::Fill(const std::string& path) {
  std::vector<std::string> folders;
  for (const platform::DirEntry& e : platform::CurrentPlatform().ListDirectory(path)) {
    if (e.isDirectory) folders.push_back(e.name);
  }
  Show(path, std::move(folders));
}

void DirectoryListBox::ShowNoDisk(char letter) {
  Show(platform::DrivePath(platform::FoldCase(letter)).Text(), {});
  Changed();
}

void DirectoryListBox::Show(const std::string& path, std::vector<std::string> folders) {
  std::sort(folders.begin(), folders.end(), LessNoCase);

  const QIcon open = QIcon::fromTheme("folder-open", style()->standardIcon(QStyle::SP_DirOpenIcon));
  const QIcon closed = QIcon::fromTheme("folder", style()->standardIcon(QStyle::SP_DirClosedIcon));
  auto add = [this](const QIcon& icon, const std::string& text, const std::string& full, int level) {
    auto* item = new QListWidgetItem(icon, QString::fromStdString(text), this);
    // The path's own bytes, which a display text need not keep.
    item->setData(kPathRole, QByteArray::fromStdString(full));
    item->setData(kLevelRole, level);
    item->setSizeHint(QSize(0, 16));
  };

  const QSignalBlocker block(this);
  clear();
  directory_ = path;
  const std::vector<platform::DrivePath> along = platform::DrivePath::FromText(path).WithUpperLetter().Along();
  int level = 0;
  for (const platform::DrivePath& at : along) {
    // The root in lower case, as the drive box holds the letter.
    if (at.IsRoot()) add(open, platform::DriveRoot(Lower(at.Letter())), at.Text(), level);
    if (!at.IsRoot()) add(open, at.Name(), at.Text(), ++level);
  }
  setCurrentRow(level);
  for (const std::string& f : folders) add(closed, f, platform::JoinDrivePath(path, f), level + 1);
}

void DirectoryListBox::SetDirectory(const std::string& path) {
  const std::string p = platform::DirectoryForm(path);
  // Listing first: a folder that cannot be read is never entered.
  platform::CurrentPlatform().ListDirectory(p);
  platform::CurrentPlatform().SetCurrentDirectory(p);
  Fill(p);
  Changed();
}

void DirectoryListBox::Update() {
  try {
    Fill(directory_);
  } catch (const IoError& e) {
    if (errors_) errors_(ReadFailure(e, directory_));
  }
  Changed();
}

void DirectoryListBox::SetFileList(FileListBox* list) {
  fileList_ = list;
  if (fileList_) fileList_->SetDirectory(directory_);
}

void DirectoryListBox::SetDirLabel(QLabel* label) {
  dirLabel_ = label;
  Changed();
}

void DirectoryListBox::Changed() {
  if (fileList_) fileList_->SetDirectory(directory_);
  if (dirLabel_) {
    const QString text = MinimizePath(QString::fromStdString(directory_), *dirLabel_, width());
    dirLabel_->setText(text);
    // The label sizes itself to its text, so nothing of it is clipped.
    dirLabel_->resize(QFontMetrics(dirLabel_->font()).horizontalAdvance(text) + 1, dirLabel_->height());
  }
  emit DirectoryChanged();
}

std::string DirectoryListBox::RowPath(int r) const {
  const QListWidgetItem* it = item(r);
  return it ? it->data(kPathRole).toByteArray().toStdString() : std::string();
}

void DirectoryListBox::OpenRow(int r) {
  const std::string path = RowPath(r);
  if (path.empty()) return;
  // Opening the open folder shows it afresh: folders and files made
  // meanwhile, by the other list or by another program, appear.
  if (path == directory_) {
    Update();
    return;
  }
  try {
    SetDirectory(path);
  } catch (const IoError& e) {
    if (errors_) errors_(ReadFailure(e, path));
    // The folder may have gone: show what is there now.
    try {
      Fill(directory_);
    } catch (const IoError&) {
    }
  }
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OpenRow(currentRow());
    return;
  }
  QListWidget::keyPressEvent(event);
}

// --- FileListBox ------------------------------------------------------------

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new RowDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) emit Change();
  });
}

void FileListBox::SetDirectory(const std::string& path) { Read(platform::DirectoryForm(path)); }

void FileListBox::Update() { Read(directory_); }

void FileListBox::Read(const std::string& path) {
  const std::string before = FileName();
  const QByteArray selected = path == directory_ && !selectedItems().isEmpty()
                                  ? selectedItems().front()->data(kPathRole).toByteArray()
                                  : QByteArray();
  directory_ = path;
  platform::Platform& p = platform::CurrentPlatform();
  std::vector<std::string> names;
  try {
    for (const platform::DirEntry& e : p.ListDirectory(directory_)) {
      if (!e.isDirectory) names.push_back(e.name);
    }
    p.SetCurrentDirectory(directory_);
  } catch (const IoError&) {
    // A drive emptied since the directory was opened lists nothing; the
    // directory list reports such drives when the user moves.
    names.clear();
  }
  std::sort(names.begin(), names.end(), LessNoCase);

  filling_ = true;
  clear();
  for (const std::string& n : names) {
    auto* item = new QListWidgetItem(QString::fromStdString(n), this);
    item->setData(kPathRole, QByteArray::fromStdString(n));
    item->setSizeHint(QSize(0, 13));
    if (!selected.isEmpty() && item->data(kPathRole).toByteArray() == selected) setCurrentItem(item);
  }
  filling_ = false;
  if (FileName() != before) emit Change();
}

std::string FileListBox::FileName() const {
  const QList<QListWidgetItem*> sel = selectedItems();
  if (sel.isEmpty()) return {};
  return platform::JoinDrivePath(directory_, sel.front()->data(kPathRole).toByteArray().toStdString());
}

// --- The look at the drives -------------------------------------------------

void WatchDrives(QObject* owner, std::initializer_list<DriveComboBox*> boxes) {
  auto* timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, owner, [list = std::vector<DriveComboBox*>(boxes)] {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    const std::vector<platform::DriveInfo> drives = platform::CurrentPlatform().Drives();
    for (DriveComboBox* box : list) box->Follow(drives);
  });
  timer->start(kDriveLookMs);
}

}  // namespace zarp::ui
