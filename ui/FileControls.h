// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drive combo box, directory list box and file list box over the platform's
// drive-letter paths, linked as the main window needs them: a drive box moves
// its directory list, a directory list moves its file list or rewrites its
// label, and every move makes the directory the platform's current directory
// (a value: no list ever holds a directory of a disk).
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Platform.h"

class QLabel;

namespace zarp::ui {

// Receives the text of an error box; the window decides how it is shown.
using ErrorSink = std::function<void(const std::string& text)>;

class DirectoryListBox;
class FileListBox;

// `path` ("C:\A\B", a root as "C:\") shortened with "..." so that it fits
// `width` pixels in `label`'s font: the drive and the last folders are kept.
QString MinimizePath(const QString& path, const QLabel& label, int width);

class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  // The drive letter shown, in lower case as the box holds it.
  char Drive() const { return drive_; }
  // Moves to `letter` and its directory list to that drive's current
  // directory. A drive that is not ready leaves everything as it was, reports
  // through the error sink and returns false.
  bool SetDrive(char letter);
  void SetDirList(DirectoryListBox* list) { dirList_ = list; }
  void SetErrorSink(ErrorSink sink) { errors_ = std::move(sink); }
  // Reads the drives again, keeping the drive shown.
  void ReadDrives();
  // Follows the table of drives as a look at it found it (`drives`, as
  // Platform::Drives gives it): the letters are shown anew; when the volume
  // under the chosen letter has left, the directory list shows the drive as
  // one without a disk, and a letter that is gone altogether gives way to
  // another drive; when a disk is back, the lists show its contents. No error
  // is reported, since the user asked for nothing.
  void Follow(const std::vector<platform::DriveInfo>& drives);

  void showPopup() override;

 signals:
  void DriveChanged();

 private:
  void Chosen(int index);
  void ShowDrive();
  void Fill(const std::vector<platform::DriveInfo>& drives);
  // SetDrive, with a failure reported only when `report` is set.
  bool MoveTo(char letter, bool report);

  char drive_ = 'c';
  // What the items show, to tell whether a look found anything new.
  QStringList items_;
  // The volume under the chosen letter when the lists last read it: mount
  // point and name; empty for a drive without a disk.
  std::string volume_;
  DirectoryListBox* dirList_ = nullptr;
  ErrorSink errors_;
};

class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  // The opened directory: "C:\" for a root, "C:\DATA" otherwise.
  const std::string& Directory() const { return directory_; }
  // Opens `path` and makes it the current directory. Throws
  // platform::IoError when it cannot be listed; nothing changes then.
  void SetDirectory(const std::string& path);
  // Reads the entries of the opened directory again and reports a change;
  // the current directory is left alone, as nothing moved.
  void Update();

  // Shows the root of `letter` as a drive without a disk shows it: the root
  // alone, no folders, and no files in the file list; the root becomes the
  // list's directory. Reports a change.
  void ShowNoDisk(char letter);

  // Links the file list and lists this directory in it.
  void SetFileList(FileListBox* list);
  // The label that shows the directory, shortened to the list's width.
  void SetDirLabel(QLabel* label);
  void SetErrorSink(ErrorSink sink) { errors_ = std::move(sink); }
  // The folder of a row (the full path), for a row index.
  std::string RowPath(int row) const;

 signals:
  void DirectoryChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Lists `path` into the rows; throws platform::IoError and then leaves
  // the rows as they were.
  void Fill(const std::string& path);
  // The rows of `path` holding `folders`.
  void Show(const std::string& path, std::vector<std::string> folders);
  void Changed();
  void OpenRow(int row);

  std::string directory_;
  FileListBox* fileList_ = nullptr;
  QLabel* dirLabel_ = nullptr;
  ErrorSink errors_;
};

class FileListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit FileListBox(QWidget* parent = nullptr);

  const std::string& Directory() const { return directory_; }
  // Lists every file of `path` (the mask "*.*"), not its folders, and makes
  // `path` the current directory.
  void SetDirectory(const std::string& path);
  // Reads the directory again; a selected file that is still there stays
  // selected.
  void Update();
  // The full drive path of the selected file; empty when none is selected.
  std::string FileName() const;

 signals:
  // The selection changed.
  void Change();

 private:
  void Read(const std::string& path);

  std::string directory_;
  bool filling_ = false;
};

// Looks at the drives every so often while `owner` lives and has each box
// follow them; not while a modal window or a popup is up, since a running job
// and the window's handlers read the boxes and lists meanwhile.
void WatchDrives(QObject* owner, std::initializer_list<DriveComboBox*> boxes);

}  // namespace zarp::ui
