// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/TerminalView.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "cli/Printable.h"
#include "cli/Texts.h"
#include "flow/DialogEnd.h"
#include "flow/ReadyClick.h"
#include "job/Messages.h"
#include "platform/DrivePath.h"
#include "platform/RemovableMedia.h"
#include "platform/Terminal.h"

namespace zarp::cli {

namespace {

using platform::WriteAll;

// A caption as the button shows it: "&Ready" reads "Ready".
std::string Shown(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The drive boxes of the windows always hold a letter; C: stands in for none.
char LetterOf(const std::string& path) {
  const char letter = platform::DriveLetter(path);
  return letter != 0 ? letter : 'C';
}

// How often a disk prompt looks at the drives without other news.
constexpr int kLookMs = 250;

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

TerminalView::TerminalView(JobState& state, Choices choices, bool noPrompt, Terminal terminal)
    : state_(state),
      choices_(std::move(choices)),
      noPrompt_(noPrompt),
      term_(terminal),
      ttyIn_(platform::IsTerminal(terminal.in)),
      ttyErr_(platform::IsTerminal(terminal.err)) {}

char TerminalView::SourceDriveLetter() {
  const std::string& p = choices_.selectedFile.empty() ? choices_.sourceDirectory : choices_.selectedFile;
  return LetterOf(p);
}

char TerminalView::TargetDriveLetter() { return LetterOf(choices_.targetDirectory); }

void TerminalView::SetDialogTitle(const std::string& text) { PrintStatus(text); }

void TerminalView::SetStatusText(const std::string& text) {
  status_ = text;
  PrintStatus(text);
}

int ExitStatusOf(const JobOutcome& outcome) {
  switch (outcome.kind) {
    case OutcomeKind::Complete:
      return 0;
    case OutcomeKind::Cancelled:
      return 130;
    case OutcomeKind::CompleteWithWarning:
    case OutcomeKind::Refused:
    case OutcomeKind::Failed:
    case OutcomeKind::Running:
      break;
  }
  return 1;
}

int TerminalView::ExitStatus() const { return ExitStatusOf(state_.Outcome); }

int TerminalView::ShowDialogModal() {
  result_ = 0;
  for (;;) {
    // A complete job counts as complete even when a Ctrl-C came during its
    // last piece: everything is written.
    if (state_.Phase == JobPhase::Complete) {
      result_ = kDialogClosed;
      break;
    }
    if (platform::InterruptRequested()) UserCancel();
    if (result_ != 0) break;
    // Stuck after a failure the step could not recover from: only Cancel
    // leads out, and the job has failed.
    if (state_.Phase == JobPhase::Stuck) {
      result_ = kDialogCancelled;
      break;
    }
    if (state_.Phase != JobPhase::Announced && !noPrompt_ && !WaitForReady()) break;
    Click();
  }
  ClearProgress();
  const bool complete = state_.Phase == JobPhase::Complete;
  DialogClosed(state_, result_);
  if (userCancel_ && !complete) {
    WriteErr(kCancelled);
  }
  if (!held_.empty()) WriteOut("");
  return result_;
}

void TerminalView::Click() {
  const std::uint16_t disk = state_.CurrentDisk;
  // The first click of a cut only asks for the first disk.
  const bool onlyAsks = state_.CutMode && state_.Phase == JobPhase::Announced;
  messageInClick_ = false;
  JobOutcome outcome;
  inClick_ = true;
  try {
    outcome = ReadyClick(state_, *this);
  } catch (const std::exception& e) {
    inClick_ = false;
    ReportUncaught(e.what());
    result_ = kDialogCancelled;
    return;
  }
  inClick_ = false;
  if (!noPrompt_ || onlyAsks || result_ != 0 || outcome.kind != OutcomeKind::Running) return;
  if (state_.CurrentDisk == disk) {
    // The next click would find the same waiting state: nobody is there to
    // change the disk, so the run ends with what it asked for.
    if (!messageInClick_) Message(kErrorPrefix, status_);
    RecordFailure(state_, status_);
    result_ = kDialogCancelled;
  }
}

bool TerminalView::WaitForReady() {
  ClearProgress();
  const std::string prompt = ReadyPrompt(Shown(readyCaption_), Shown(kCancelCaption));
  WriteOut(prompt);
  // The drive whose disks the user changes: the cut's target, the paste's source.
  platform::LetterWatch watch((state_.CutMode ? state_.TargetDir : state_.SourcePath).Letter());
  std::string line;
  const Answer a = ReadLine(line, [&] {
    // Told on lines of their own, the prompt written again below them.
    std::vector<std::string> lines = platform::CurrentRemovableMedia().TakeNotices();
    if (const auto now = watch.Changed())
      lines.push_back(LetterNowText(platform::DriveText(watch.Letter()), now->name, now->mountPoint));
    for (const std::string& l : lines) WriteOut("\n" + l + "\n" + prompt);
  });
  // Input that does not come from a terminal is not echoed.
  if (a != Answer::Line || !ttyIn_) WriteOut("\n");
  if (a == Answer::Line) return true;
  UserCancel();
  return false;
}

TerminalView::Answer TerminalView::ReadLine(std::string& line, const std::function<void()>& whileWaiting) {
  for (;;) {
    const size_t nl = input_.find('\n');
    if (nl != std::string::npos) {
      line = input_.substr(0, nl);
      input_.erase(0, nl + 1);
      return Answer::Line;
    }
    if (platform::InterruptRequested()) return Answer::Interrupted;
    // While a prompt waits, a disk put into the drive is made ready under
    // its letter, as the windows do while their dialog waits.
    platform::RemovableMedia& media = platform::CurrentRemovableMedia();
    int timeout = media.TimeoutMs();
    // A disk prompt looks at the drives now and then, as the windows do.
    if (whileWaiting) timeout = timeout < 0 ? kLookMs : std::min(timeout, kLookMs);
    const platform::InputResult got = platform::ReadInput(term_.in, input_, {media.Descriptor(), timeout});
    media.Poll();
    if (whileWaiting) whileWaiting();
    switch (got) {
      case platform::InputResult::Read:
      case platform::InputResult::Again:
        break;
      case platform::InputResult::Failed:
        return Answer::End;
      case platform::InputResult::Ended:
        if (input_.empty()) return Answer::End;
        // A last line without its newline still counts.
        line = input_;
        input_.clear();
        return Answer::Line;
    }
  }
}

void TerminalView::UserCancel() {
  userCancel_ = true;
  CancelClick(state_);
  result_ = kDialogCancelled;
}

void TerminalView::AfterTheJob(const std::string& text) {
  if (state_.Phase == JobPhase::Ended) RecordFailure(state_, text);
}

void TerminalView::CancelDialog() { result_ = kDialogCancelled; }

void TerminalView::ProcessPendingMessages() {
  DrawProgress();
  // "C&ancel" during a copy only records the result; the piece is finished.
  if (platform::InterruptRequested()) UserCancel();
}

void TerminalView::ShowWarning(const std::string& text) {
  AfterTheJob(text);
  Message(kWarningPrefix, text);
}

void TerminalView::ShowError(const std::string& text) {
  AfterTheJob(text);
  Message(kErrorPrefix, text);
}

bool TerminalView::AskRetry(const std::string& text) {
  ClearProgress();
  messageInClick_ = true;
  WriteErr(std::string(ttyErr_ ? "\a" : "") + kWarningPrefix + Printable(text) + kYesNoHint);
  if (noPrompt_) {
    // Trying again without anybody to make room would ask the same forever.
    // The job, told No, fails for want of room.
    WriteErr(kAnsweredNo);
    return false;
  }
  for (;;) {
    std::string line;
    const Answer a = ReadLine(line);
    if (a != Answer::Line) {
      WriteErr("\n");
      UserCancel();
      return false;
    }
    if (!ttyIn_) WriteErr(line + "\n");
    const std::string answer = Lower(Trim(line));
    if (answer == "y" || answer == "yes") return true;
    if (answer == "n" || answer == "no") return false;
    WriteErr(kAnswerYesOrNo);
  }
}

void TerminalView::ShowInformation(const std::string& text) {
  // A note is no failure: it leaves the job's outcome as it is.
  ClearProgress();
  messageInClick_ = true;
  WriteErr(kNotePrefix + text + "\n");
}

void TerminalView::ReportUncaught(const std::string& what) {
  RecordFailure(state_, what);
  Message(kErrorPrefix, what);
}

void TerminalView::Message(const char* prefix, const std::string& text) {
  ClearProgress();
  messageInClick_ = true;
  // The warning beep of every message box.
  WriteErr(std::string(ttyErr_ ? "\a" : "") + prefix + Printable(text) + "\n");
}

void TerminalView::PrintStatus(const std::string& line) {
  ClearProgress();
  const std::string text = Printable(line) + "\n";
  // Without anybody to change the disk, the next click follows at once: its
  // first line takes the prompt with it.
  if (noPrompt_ && inClick_ && state_.Phase == JobPhase::WaitingForDisk) {
    held_ += text;
    return;
  }
  WriteOut(text);
}

void TerminalView::WriteOut(const std::string& text) {
  if (held_.empty()) {
    WriteAll(term_.out, text);
    return;
  }
  WriteAll(term_.out, held_ + text);
  held_.clear();
}

void TerminalView::WriteErr(const std::string& text) {
  if (!held_.empty()) WriteOut("");
  WriteAll(term_.err, text);
}

void TerminalView::DrawProgress() {
  if (!ttyErr_) return;
  std::string line = DiskProgress(diskPercent_);
  if (fileProgress_) line += FileProgress(filePercent_);
  if (line == drawn_) return;
  WriteErr("\r" + line + "\033[K");
  drawn_ = line;
}

void TerminalView::ClearProgress() {
  if (drawn_.empty()) return;
  WriteErr("\r\033[K");
  drawn_.clear();
}

}  // namespace zarp::cli
