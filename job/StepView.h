// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The one interface through which the job logic acts on the windows. It
// only shows things and asks the user: where the job stands and how it
// ended the job keeps itself, in JobState's Phase and Outcome.
#pragma once

#include <string>

namespace zarp {

enum class DialogButton { Ready, Cancel, Close };
enum class MainControl { SourceFileList, OtherSizeEdit };

// How the progress dialog ended: by Close, or by Cancel (its window closed,
// the job ended for it).
inline constexpr int kDialogClosed = 1;
inline constexpr int kDialogCancelled = 2;

// The progress dialog.
class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual void SetDialogTitle(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetReadyCaption(const std::string& text) = 0;
  virtual void SetReadyEnabled(bool enabled) = 0;
  virtual void SetCloseEnabled(bool enabled) = 0;
  virtual void FocusButton(DialogButton button) = 0;
  virtual void SetBarMaximum(int n) = 0;
  virtual void SetDiskPercent(int n) = 0;
  virtual void SetFilePercent(int n) = 0;
  virtual void SetFileProgressEnabled(bool enabled) = 0;
  // Shows the dialog modally; returns its result (kDialogClosed or
  // kDialogCancelled) when it has ended.
  virtual int ShowDialogModal() = 0;
  // Ends the dialog as cancelled once the running click handler has returned.
  virtual void CancelDialog() = 0;
  virtual void ProcessPendingMessages() = 0;
  // Whether the prompt for the next disk waits for the user; false where the
  // clicks come by themselves.
  virtual bool PromptWaitsForUser() { return true; }
};

// Message boxes, each preceded by the warning beep. A warning in the click
// that completes the job, and any message once the dialog has closed, tell of
// a job whose result is not what it should be: the job's outcome says so,
// although the windows still show the completion text.
class MessageView {
 public:
  virtual ~MessageView() = default;
  virtual void ShowWarning(const std::string& text) = 0;
  virtual void ShowError(const std::string& text) = 0;
  // Yes/No; true for Yes.
  virtual bool AskRetry(const std::string& text) = 0;
  // A note that tells of something the job found but that is no failure of
  // it: an information box with one OK button, counted as no failure.
  virtual void ShowInformation(const std::string& text) = 0;
};

// The choices of the main window, read at the moment of the call.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  virtual std::string SelectedFile() = 0;
  virtual bool OtherSizeChosen() = 0;
  virtual std::string OtherSizeText() = 0;
  virtual char SourceDriveLetter() = 0;
  virtual char TargetDriveLetter() = 0;
  virtual std::string SourceDirectory() = 0;
  virtual std::string TargetDirectory() = 0;
  virtual bool WindowsHeaderChosen() = 0;
  virtual void FocusMainControl(MainControl control) = 0;
  virtual void SelectOtherSizeText() = 0;
  virtual void RefreshFileList() = 0;
};

class StepView : public DialogView, public MessageView, public MainWindowView {};

// A StepView made of three parts, as the windows realise them separately.
class CompositeStepView : public StepView {
 public:
  CompositeStepView(DialogView& dialog, MessageView& messages, MainWindowView& main)
      : d_(dialog), m_(messages), w_(main) {}

  void SetDialogTitle(const std::string& t) override { d_.SetDialogTitle(t); }
  void SetStatusText(const std::string& t) override { d_.SetStatusText(t); }
  void SetReadyCaption(const std::string& t) override { d_.SetReadyCaption(t); }
  void SetReadyEnabled(bool e) override { d_.SetReadyEnabled(e); }
  void SetCloseEnabled(bool e) override { d_.SetCloseEnabled(e); }
  void FocusButton(DialogButton b) override { d_.FocusButton(b); }
  void SetBarMaximum(int n) override { d_.SetBarMaximum(n); }
  void SetDiskPercent(int n) override { d_.SetDiskPercent(n); }
  void SetFilePercent(int n) override { d_.SetFilePercent(n); }
  void SetFileProgressEnabled(bool e) override { d_.SetFileProgressEnabled(e); }
  int ShowDialogModal() override { return d_.ShowDialogModal(); }
  void CancelDialog() override { d_.CancelDialog(); }
  void ProcessPendingMessages() override { d_.ProcessPendingMessages(); }
  bool PromptWaitsForUser() override { return d_.PromptWaitsForUser(); }

  void ShowWarning(const std::string& t) override { m_.ShowWarning(t); }
  void ShowError(const std::string& t) override { m_.ShowError(t); }
  bool AskRetry(const std::string& t) override { return m_.AskRetry(t); }
  void ShowInformation(const std::string& t) override { m_.ShowInformation(t); }

  std::string SelectedFile() override { return w_.SelectedFile(); }
  bool OtherSizeChosen() override { return w_.OtherSizeChosen(); }
  std::string OtherSizeText() override { return w_.OtherSizeText(); }
  char SourceDriveLetter() override { return w_.SourceDriveLetter(); }
  char TargetDriveLetter() override { return w_.TargetDriveLetter(); }
  std::string SourceDirectory() override { return w_.SourceDirectory(); }
  std::string TargetDirectory() override { return w_.TargetDirectory(); }
  bool WindowsHeaderChosen() override { return w_.WindowsHeaderChosen(); }
  void FocusMainControl(MainControl c) override { w_.FocusMainControl(c); }
  void SelectOtherSizeText() override { w_.SelectOtherSizeText(); }
  void RefreshFileList() override { w_.RefreshFileList(); }

 private:
  DialogView& d_;
  MessageView& m_;
  MainWindowView& w_;
};

}  // namespace zarp
