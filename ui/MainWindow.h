// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The main window: mode, source file, target directory, a new directory,
// piece size and output format, and the OK button into the job.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <string>

#include "job/StepView.h"

class QAction;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zarp::ui {

class DriveComboBox;
class DirectoryListBox;
class FileListBox;

class MainWindow : public QMainWindow, public MainWindowView {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  void SetHelpContext(int n) { helpContext_ = n; }
  int HelpContext() const { return helpContext_; }

  QFrame* ToolbarTopBevel;
  QFrame* ToolbarBottomBevel;
  QToolButton* CutButton;
  QToolButton* PasteButton;

  QGroupBox* SourceGroup;
  QLabel* SourceDriveLabel;
  DriveComboBox* SourceDriveBox;
  QLabel* SelectedFileCaption;
  QLabel* SelectedFileLabel;
  QLabel* SourceDirectoryLabel;
  DirectoryListBox* SourceDirectoryList;
  QLabel* SourceFileLabel;
  FileListBox* SourceFileList;

  QGroupBox* TargetGroup;
  QLabel* TargetDriveLabel;
  DriveComboBox* TargetDriveBox;
  QLabel* TargetDirectoryLabel;
  DirectoryListBox* TargetDirectoryList;
  QLabel* TargetPathCaption;
  QLabel* TargetPathLabel;
  QLabel* NewFolderLabel;
  QLineEdit* NewFolderEdit;
  QPushButton* CreateFolderButton;

  QGroupBox* SizeGroup;
  QRadioButton* Size360Button;
  QRadioButton* Size720Button;
  QRadioButton* Size1200Button;
  QRadioButton* Size1440Button;
  QRadioButton* OtherSizeButton;
  QLineEdit* OtherSizeEdit;
  QLabel* OtherSizeUnitLabel;

  QGroupBox* FormatGroup;
  QRadioButton* DosFormatButton;
  QRadioButton* WindowsFormatButton;
  QPushButton* OkButton;
  QPushButton* ExitButton;

  QMenuBar* MenuBar;
  QMenu* FileMenu;
  QAction* ExitAction;
  QMenu* HelpMenu;
  QAction* HelpAction;
  QAction* HelpSeparator;
  QAction* AboutAction;

  // Handlers.
  void CutClick();
  void PasteClick();
  void SourceFileListChange();
  void Size360Click();
  void Size720Click();
  void Size1200Click();
  void Size1440Click();
  void OtherSizeClick();
  void NewFolderEditChange();
  // key is the typed character; 13 is Enter.
  void NewFolderEditKeyPress(char& key);
  void CreateFolderClick();
  void OkClick();
  void ExitClick();
  void HelpClick();
  void AboutClick();
  void OnDestroy();

  // MainWindowView: each reads the control at the moment of the call.
  std::string SelectedFile() override;
  bool OtherSizeChosen() override;
  std::string OtherSizeText() override;
  char SourceDriveLetter() override;
  char TargetDriveLetter() override;
  std::string SourceDirectory() override;
  std::string TargetDirectory() override;
  bool WindowsHeaderChosen() override;
  void FocusMainControl(MainControl control) override;
  void SelectOtherSizeText() override;
  void RefreshFileList() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void Connect();
  void SwitchMode(bool cut);
  // The body of CreateFolderClick before the edit is cleared.
  void CreateTargetDirectory();
  void SizeChosen(int32_t pieceSize, bool other);
  // Both drive boxes read the drives again, keeping the drives shown.
  void ReadDrivesAgain();

  QButtonGroup* modeGroup_;
  QButtonGroup* sizeGroup_;
  QButtonGroup* formatGroup_;
  int helpContext_ = 1;
};

extern MainWindow* TheMainWindow;

}  // namespace zarp::ui
