// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A StepView without windows: it records every call in order, keeps what a
// window would show, and answers questions from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "job/StepView.h"

namespace zarp::test {

class RecordingStepView : public StepView {
 public:
  // What the calls leave behind, as the windows would show it.
  std::string title;
  std::string status;
  std::string readyCaption = "&Ready";
  bool readyEnabled = true;
  bool closeEnabled = false;
  bool fileProgressEnabled = true;
  int barMaximum = 100;
  int diskPercent = 0;
  int filePercent = 0;
  std::string focusedButton;   // "Ready", "Cancel", "Close" or empty
  std::string focusedMain;     // "SourceFileList", "OtherSizeEdit" or empty
  bool otherTextSelected = false;
  bool cancelled = false;      // CancelDialog was called or a cancel was recorded
  int modalResult = 0;
  int refreshes = 0;

  // The main window's choices, returned as they stand.
  std::string selectedFile;
  bool otherChosen = false;
  std::string otherText;
  char sourceLetter = 'C';
  char targetLetter = 'C';
  std::string sourceDirectory;
  std::string targetDirectory;
  bool windowsHeader = true;
  // Whether a prompt waits for the user, as in the windows; by default the
  // clicks come by themselves, as in the companion without prompts.
  bool promptWaits = false;

  // Scripted answers and hooks.
  std::deque<bool> retryAnswers;                          // AskRetry; No when empty
  std::function<int(RecordingStepView&)> onModal;         // runs the dialog; returns its result
  std::function<void(RecordingStepView&)> onPending;      // called by ProcessPendingMessages

  // Every call in order, as "Name(argument)".
  std::vector<std::string> calls;
  std::vector<std::string> warnings, errors, questions, notes;

  // Calls whose name is `name`, with their arguments.
  std::vector<std::string> Args(const std::string& name) const;
  int Count(const std::string& name) const;
  void ClearCalls();

  // Dialog
  void SetDialogTitle(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  bool PromptWaitsForUser() override { return promptWaits; }
  void SetReadyCaption(const std::string& text) override;
  void SetReadyEnabled(bool enabled) override;
  void SetCloseEnabled(bool enabled) override;
  void FocusButton(DialogButton button) override;
  void SetBarMaximum(int n) override;
  void SetDiskPercent(int n) override;
  void SetFilePercent(int n) override;
  void SetFileProgressEnabled(bool enabled) override;
  int ShowDialogModal() override;
  void CancelDialog() override;
  void ProcessPendingMessages() override;
  // Messages
  void ShowWarning(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskRetry(const std::string& text) override;
  void ShowInformation(const std::string& text) override;
  // Main window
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

 private:
  void Record(const std::string& name, const std::string& arg = {});
};

}  // namespace zarp::test
