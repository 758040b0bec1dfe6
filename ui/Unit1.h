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

class TForm1 : public QMainWindow, public MainWindowView {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  // Sends the help system its quit command through FormDestroy, then clears Form1 if it still
  // points to this window.
  ~TForm1() override;

  void SetHelpContext(int n) { helpContext_ = n; }
  int HelpContext() const { return helpContext_; }

  QFrame* Bevel1;
  QFrame* Bevel2;
  QToolButton* SpeedButZerteilen;
  QToolButton* SpeedButZusammenfuegen;

  QGroupBox* GroupBox4;
  QLabel* Label1;
  DriveComboBox* DriveComboBox1;
  QLabel* Label6;
  QLabel* LabSelDat;
  QLabel* Label2;
  DirectoryListBox* DirectoryListBox1;
  QLabel* Label3;
  FileListBox* FileListBox1;

  QGroupBox* GroupBox2;
  QLabel* Label4;
  DriveComboBox* DriveComboBox2;
  QLabel* Label5;
  DirectoryListBox* DirectoryListBox2;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLineEdit* EditVerzeichnis;
  QPushButton* ButtonAnlegen;

  QGroupBox* GroupBox1;
  QRadioButton* RadioButton360;
  QRadioButton* RadioButton720;
  QRadioButton* RadioButton12;
  QRadioButton* RadioButton144;
  QRadioButton* RadioButtonAndere;
  QLineEdit* EditAndere;
  QLabel* Label10;

  // A bare frame: the two format buttons are its siblings, so its enabled state does not reach
  // them and SwitchMode sets theirs one by one.
  QGroupBox* RadioGroup1;
  QRadioButton* RadioButtonDos;
  QRadioButton* RadioButtonWin;
  QPushButton* ButtonOK;
  QPushButton* ButtonBeenden;

  QMenuBar* MainMenu1;
  QMenu* Datei1;
  QAction* Beenden1;
  QMenu* Hilfe1;
  QAction* Hilfe;
  QAction* N2;
  QAction* Info1;

  // Handlers.
  void Zerteilen1Click();
  void Zusammenfgen1Click();
  void FileListBox1Change();
  void RadioButton360Click();
  void RadioButton720Click();
  void RadioButton12Click();
  void RadioButton144Click();
  void RadioButtonAndereClick();
  void EditVerzeichnisChange();
  // key is the typed character; 13 is Enter.
  void EditVerzeichnisKeyPress(char& key);
  // Clears the edit whether or not the directory was made; the clearing runs
  // EditVerzeichnisChange, which disables the button again.
  void ButtonAnlegenClick();
  // Does nothing while Form2 is null. When an error ends the job, Guarded returns false and the
  // probe, source and target files are closed.
  void ButtonOKClick();
  void Beenden1Click();
  void HilfeClick();
  void Info1Click();
  void FormDestroy();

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
  // Consumes Return and Enter in EditVerzeichnis and hands them on as 13; other events take the
  // normal way.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void Connect();
  void SwitchMode(bool cut);
  // The body of ButtonAnlegenClick before the edit is cleared.
  void CreateTargetDirectory();
  void SizeChosen(int32_t pieceSize, bool other);
  // Both drive boxes read the drives again, keeping the drives shown.
  void ReadDrivesAgain();

  QButtonGroup* modeGroup_;
  QButtonGroup* sizeGroup_;
  QButtonGroup* formatGroup_;
  // 1 until a mode is chosen, then 2 for Cut and 3 for Paste.
  int helpContext_ = 1;
};

extern TForm1* Form1;

}  // namespace zarp::ui
