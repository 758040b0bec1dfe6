// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/support/RecordingStepView.h"

#include <algorithm>

namespace zarp::test {

namespace {
const char* ButtonName(DialogButton b) {
  switch (b) {
    case DialogButton::Ready:
      return "Ready";
    case DialogButton::Cancel:
      return "Cancel";
    // Close leaves the switch for the return at the end, which also gives every path through the
    // function a value.
    case DialogButton::Close:
      break;
  }
  return "Close";
}
std::string Flag(bool b) { return b ? "true" : "false"; }
}  // namespace

// Args takes entries apart by this exact form, so the two must change together.
void RecordingStepView::Record(const std::string& name, const std::string& arg) { calls.push_back(name + "(" + arg + ")"); }

std::vector<std::string> RecordingStepView::Args(const std::string& name) const {
  std::vector<std::string> out;
  // The bracket is part of the prefix, so asking for "SetReady" does not match
  // "SetReadyEnabled(true)".
  const std::string prefix = name + "(";
  for (const std::string& c : calls) {
    // Only the last character is cut off, so an argument with brackets of its own comes back
    // whole. "SetDiskPercent(40)" gives "40", and a call without argument gives an empty string.
    if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size(), c.size() - prefix.size() - 1));
  }
  return out;
}

int RecordingStepView::Count(const std::string& name) const { return static_cast<int>(Args(name).size()); }

// Empties the log and three of the message lists. The notes, the refresh counter, the values shown
// and the scripted answers stay as they are.
void RecordingStepView::ClearCalls() {
  calls.clear();
  warnings.clear();
  errors.clear();
  questions.clear();
}

// A call is logged even when it sets the value already shown, so Count tells how often the caller
// asked, not how often something changed.
void RecordingStepView::SetDialogTitle(const std::string& t) { Record("SetDialogTitle", t); title = t; }
void RecordingStepView::SetStatusText(const std::string& t) { Record("SetStatusText", t); status = t; }
void RecordingStepView::SetReadyCaption(const std::string& t) { Record("SetReadyCaption", t); readyCaption = t; }
void RecordingStepView::SetReadyEnabled(bool e) {
  Record("SetReadyEnabled", Flag(e));
  readyEnabled = e;
}
void RecordingStepView::SetCloseEnabled(bool e) {
  Record("SetCloseEnabled", Flag(e));
  closeEnabled = e;
}
void RecordingStepView::FocusButton(DialogButton b) {
  Record("FocusButton", ButtonName(b));
  focusedButton = ButtonName(b);
}
void RecordingStepView::SetBarMaximum(int n) { Record("SetBarMaximum", std::to_string(n)); barMaximum = n; }
void RecordingStepView::SetDiskPercent(int n) { Record("SetDiskPercent", std::to_string(n)); diskPercent = n; }
void RecordingStepView::SetFilePercent(int n) { Record("SetFilePercent", std::to_string(n)); filePercent = n; }
void RecordingStepView::SetFileProgressEnabled(bool e) {
  Record("SetFileProgressEnabled", Flag(e));
  fileProgressEnabled = e;
}
int RecordingStepView::ShowDialogModal() {
  Record("ShowDialogModal");
  // What an earlier dialog left is reset before the handler runs, so a test can show several
  // dialogs with one view. closeEnabled is not reset and keeps its last value.
  cancelled = false;
  modalResult = 0;
  // As the dialog's show handler does.
  readyEnabled = true;
  focusedButton = "Ready";
  // The handler plays the whole life of the dialog, and modalResult stays 0 until it returns.
  // Without a handler the dialog ends at once with 2.
  modalResult = onModal ? onModal(*this) : 2;
  return modalResult;
}
// Only raises the flag. The dialog ends when onModal returns, so a handler that should react has
// to look at cancelled itself.
void RecordingStepView::CancelDialog() { Record("CancelDialog"); cancelled = true; }
void RecordingStepView::ProcessPendingMessages() {
  Record("ProcessPendingMessages");
  // The hook runs inside the caller's work, so a test can act in the middle of it, for example by
  // calling CancelDialog.
  if (onPending) onPending(*this);
}

void RecordingStepView::ShowWarning(const std::string& t) { Record("ShowWarning", t); warnings.push_back(t); }
void RecordingStepView::ShowError(const std::string& t) { Record("ShowError", t); errors.push_back(t); }
bool RecordingStepView::AskRetry(const std::string& t) {
  Record("AskRetry", t);
  questions.push_back(t);
  // Reading the front of an empty deque is undefined, so this check comes first. With the answers
  // true and false, the first question gets Yes, and the second and all later ones get No.
  if (retryAnswers.empty()) return false;
  const bool a = retryAnswers.front();
  retryAnswers.pop_front();
  return a;
}

void RecordingStepView::ShowInformation(const std::string& t) { Record("ShowInformation", t); notes.push_back(t); }

// Questions to the main window are logged like the setters, so a test can see when a choice was
// read. Each call returns the field as it is then, so a change made in a hook shows at the next
// read.
std::string RecordingStepView::SelectedFile() { Record("SelectedFile"); return selectedFile; }
bool RecordingStepView::OtherSizeChosen() { Record("OtherSizeChosen"); return otherChosen; }
std::string RecordingStepView::OtherSizeText() { Record("OtherSizeText"); return otherText; }
char RecordingStepView::SourceDriveLetter() { Record("SourceDriveLetter"); return sourceLetter; }
char RecordingStepView::TargetDriveLetter() { Record("TargetDriveLetter"); return targetLetter; }
std::string RecordingStepView::SourceDirectory() { Record("SourceDirectory"); return sourceDirectory; }
std::string RecordingStepView::TargetDirectory() { Record("TargetDirectory"); return targetDirectory; }
bool RecordingStepView::WindowsHeaderChosen() { Record("WindowsHeaderChosen"); return windowsHeader; }
void RecordingStepView::FocusMainControl(MainControl c) {
  // Set before the call is recorded, because the record uses it as the argument.
  focusedMain = c == MainControl::SourceFileList ? "SourceFileList" : "OtherSizeEdit";
  Record("FocusMainControl", focusedMain);
}
void RecordingStepView::SelectOtherSizeText() { Record("SelectOtherSizeText"); otherTextSelected = true; }
// ClearCalls does not touch this counter, so it can be higher than Count("RefreshFileList").
void RecordingStepView::RefreshFileList() { Record("RefreshFileList"); ++refreshes; }

}  // namespace zarp::test
