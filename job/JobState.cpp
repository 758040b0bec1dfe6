// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "job/JobState.h"

#include <cstdint>

#include "platform/DrivePath.h"

namespace zarp {

void RecordFailure(JobState& s, const std::string& error) {
  if (s.Outcome.kind == OutcomeKind::Failed) return;
  s.Outcome = {OutcomeKind::Failed, error};
}

void RecordCancel(JobState& s) {
  if (s.Outcome.kind == OutcomeKind::Running) s.Outcome = {OutcomeKind::Cancelled, {}};
}

void RecordCompletion(JobState& s, const std::string& warning) {
  s.Phase = JobPhase::Complete;
  // A failure met during the last click, once told, stays the job's outcome.
  if (s.Outcome.kind == OutcomeKind::Failed) return;
  s.Outcome =
      warning.empty() ? JobOutcome{OutcomeKind::Complete, {}} : JobOutcome{OutcomeKind::CompleteWithWarning, warning};
}

void SplitFileName(JobState& state, const std::string& path) {
  const std::string name = platform::NameOf(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) {
    state.BaseName = name;
    state.Extension.clear();
  } else {
    state.BaseName = name.substr(0, dot);
    state.Extension = name.substr(dot);
  }
}

void CloseQuietly(FileHandle& handle) noexcept {
  if (!handle) return;
  try {
    handle->Close();
  } catch (...) {
    // The job has already failed; its own message has been shown.
  }
  handle.reset();
}

void Close(FileHandle& handle) {
  if (!handle) return;
  // The handle counts as closed even when the close fails.
  FileHandle h = std::move(handle);
  h->Close();
}

int Percent(std::int64_t part, std::int64_t whole) {
  if (part < 0 || whole <= 0) return 0;
  // Whole numbers, not a floating quotient: 23 of 40 is exactly 57.5 and must
  // go to 58, which part / whole * 100 in doubles gets as 57.4999...
  const std::int64_t scaled = part * 100;
  std::int64_t q = scaled / whole;
  const std::int64_t twice = (scaled % whole) * 2;
  if (twice > whole || (twice == whole && q % 2 != 0)) ++q;
  return static_cast<int>(q);
}

}  // namespace zarp
