// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The progress dialog, its message boxes and the main window's choices on a
// terminal: what the windows would show is printed, and the Ready button is
// pressed with Enter.
#pragma once

#include <functional>
#include <string>

#include "job/JobState.h"
#include "job/Messages.h"
#include "job/StepView.h"

namespace zarp::cli {

// What the main window would hold for the job.
struct Choices {
  std::string selectedFile;     // drive path of SOURCE or STARTFILE
  std::string sourceDirectory;  // its directory, "C:\" for a root
  std::string targetDirectory;  // "C:\" for a root, else without a trailing "\"
  bool otherSizeChosen = false;
  std::string otherSizeText;
  bool windowsHeader = true;
};

// Where the view reads and writes: status lines and prompts go out, messages
// and the progress line go to err. Status lines and messages name files and
// volumes that others may have named, so they are written through Printable.
// The view turns a Ctrl-C, once the platform's interrupt handler is
// installed, into "C&ancel" at the next block or prompt.
struct Terminal {
  int in = 0;
  int out = 1;
  int err = 2;
};

// The companion's exit status for how the job ended: 0 when it reached its
// completion text and nothing was wrong with it; 1 when it was refused, ended
// by a failure, met one after its completion text (closing the joined file),
// or warned in its last click that its result is not what it should be (a
// joined file of the wrong size, a source that changed during the cut); 130
// when the user cancelled it.
int ExitStatusOf(const JobOutcome& outcome);

class TerminalView : public StepView {
 public:
  // The Ready clicks run on `state`; the view reads the job's phase from it
  // and tells it of the user's Cancel.
  TerminalView(JobState& state, Choices choices, bool noPrompt, Terminal terminal = {});

  // The exit status of the job's outcome, as ExitStatusOf gives it.
  int ExitStatus() const;

  // A failure outside the dialog (an error the job logic did not catch).
  void ReportUncaught(const std::string& what);

  // DialogView
  void SetDialogTitle(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetReadyCaption(const std::string& text) override { readyCaption_ = text; }
  // The terminal shows no buttons: Enter is Ready, Ctrl-C Cancel.
  void SetReadyEnabled(bool) override {}
  void SetCloseEnabled(bool) override {}
  void FocusButton(DialogButton) override {}
  void SetBarMaximum(int) override {}
  void SetDiskPercent(int n) override { diskPercent_ = n; }
  void SetFilePercent(int n) override { filePercent_ = n; }
  void SetFileProgressEnabled(bool enabled) override { fileProgress_ = enabled; }
  int ShowDialogModal() override;
  void CancelDialog() override;
  void ProcessPendingMessages() override;
  bool PromptWaitsForUser() override { return !noPrompt_; }

  // MessageView
  void ShowWarning(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskRetry(const std::string& text) override;
  void ShowInformation(const std::string& text) override;

  // MainWindowView
  std::string SelectedFile() override { return choices_.selectedFile; }
  bool OtherSizeChosen() override { return choices_.otherSizeChosen; }
  std::string OtherSizeText() override { return choices_.otherSizeText; }
  char SourceDriveLetter() override;
  char TargetDriveLetter() override;
  std::string SourceDirectory() override { return choices_.sourceDirectory; }
  std::string TargetDirectory() override { return choices_.targetDirectory; }
  bool WindowsHeaderChosen() override { return choices_.windowsHeader; }
  void FocusMainControl(MainControl) override {}
  void SelectOtherSizeText() override {}
  void RefreshFileList() override {}

 private:
  enum class Answer { Line, End, Interrupted };

  void Click();
  bool WaitForReady();
  // Reads one line of input; `whileWaiting` runs after each wake of the wait.
  Answer ReadLine(std::string& line, const std::function<void()>& whileWaiting = {});
  void UserCancel();
  // A message once the job's dialog has closed can only tell of its files.
  void AfterTheJob(const std::string& text);
  void Message(const char* prefix, const std::string& text);
  void PrintStatus(const std::string& line);
  // Every write to the terminal goes through these, so that a held status
  // line comes out first and the bytes keep their order.
  void WriteOut(const std::string& text);
  void WriteErr(const std::string& text);
  void DrawProgress();
  void ClearProgress();

  JobState& state_;
  Choices choices_;
  bool noPrompt_;
  Terminal term_;
  bool ttyIn_;
  bool ttyErr_;

  std::string readyCaption_ = kReadyCaption;  // what the prompt calls the Ready button
  bool fileProgress_ = true;
  int diskPercent_ = 0;
  int filePercent_ = 0;
  int result_ = 0;  // 0 while the dialog is shown, then 1 (Close) or 2 (Cancel)

  bool userCancel_ = false;      // for "Cancelled.", which tells what the user did
  bool messageInClick_ = false;  // whether the click has told the user something

  std::string status_;  // the last status line
  std::string drawn_;   // the progress line on the terminal, empty when none
  // A disk prompt that nobody answers (--no-prompt) goes out together with
  // the line that follows it, in one write.
  std::string held_;
  bool inClick_ = false;
  std::string input_;  // read from standard input, not yet taken as lines
};

}  // namespace zarp::cli
