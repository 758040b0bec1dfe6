// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// How each click leaves the job and how the job ends, read from the job
// itself: its phase and its outcome, never from what the view was told.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/DialogEnd.h"
#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "platform/IoError.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace zarp {

void PrintTo(const JobOutcome& o, std::ostream* os) {
  static const char* const kinds[] = {"Running", "Complete", "CompleteWithWarning", "Refused", "Failed", "Cancelled"};
  *os << kinds[static_cast<int>(o.kind)] << "(\"" << o.error << "\")";
}

namespace {

namespace fs = std::filesystem;
using test::Fault;
using test::FileOp;
using K = OutcomeKind;

// 3000000 bytes in pieces of 1450000: three disks, the last with 100000.
constexpr int32_t kSize = 3000000;
constexpr int32_t kPiece = 1450000;
// 1450000 rounded to 512-byte clusters.
constexpr std::uint64_t kNeedPiece = 1450496;

std::string Name(JobPhase p) {
  switch (p) {
    case JobPhase::Preparing:
      return "Preparing";
    case JobPhase::Announced:
      return "Announced";
    case JobPhase::WaitingForDisk:
      return "WaitingForDisk";
    case JobPhase::Copying:
      return "Copying";
    case JobPhase::Complete:
      return "Complete";
    case JobPhase::Stuck:
      return "Stuck";
    case JobPhase::Ended:
      return "Ended";
  }
  return "?";
}

// A view that notes the job's phase whenever it is asked to show something,
// as a window would see the job change under it.
class PhaseWatchingView : public test::RecordingStepView {
 public:
  const JobState* job = nullptr;
  // Each phase once, in the order met; the disk for those that name one.
  std::vector<std::string> phases;

  void Note() {
    if (job == nullptr) return;
    std::string p = Name(job->Phase);
    if (job->Phase == JobPhase::WaitingForDisk || job->Phase == JobPhase::Copying) {
      p += " " + std::to_string(job->CurrentDisk);
    }
    if (phases.empty() || phases.back() != p) phases.push_back(p);
  }
  std::string SelectedFile() override {
    Note();
    return RecordingStepView::SelectedFile();
  }
  void SetStatusText(const std::string& t) override {
    Note();
    RecordingStepView::SetStatusText(t);
  }
  void ProcessPendingMessages() override {
    Note();
    RecordingStepView::ProcessPendingMessages();
  }
};

// The cases of a table reach into the fixture, so it is all public.
class JobOutcomeTest : public ::testing::Test {
 public:
  void SetUp() override {
    vol.AddDrive('A', 100000000, 512);
    vol.MakeDir("C:\\OUT");
    vol.WriteFile("C:\\REPORT.TXT", test::Pattern(kSize));
  }

  void ChooseCut() {
    state = std::make_unique<JobState>();
    state->CutMode = true;
    state->PieceSize = kPiece;
    view = PhaseWatchingView{};
    view.selectedFile = "C:\\REPORT.TXT";
    view.sourceLetter = 'C';
    view.targetLetter = 'A';
    view.targetDirectory = "A:\\";
  }

  // A sound set of three pieces on A:\, then the choices that paste it into C:\OUT.
  void ChoosePaste() {
    ChooseCut();
    view.onModal = [this](test::RecordingStepView&) {
      ClickToEnd();
      return 1;
    };
    ASSERT_EQ(OkClick(*state, view).kind, K::Complete);
    state = std::make_unique<JobState>();
    view = PhaseWatchingView{};
    view.selectedFile = "A:\\REPORT.1";
    view.sourceDirectory = "A:\\";
    view.sourceLetter = 'A';
    view.targetLetter = 'C';
    view.targetDirectory = "C:\\OUT";
  }

  // One Ready click; an error that escapes it is kept in `escaped`.
  void Click() {
    try {
      lastClick = ReadyClick(*state, view);
    } catch (const platform::IoError& e) {
      escaped = e.what();
      lastClick = state->Outcome;
    }
    view.Note();
  }

  // Clicks while the job lets the user, as its phase tells, and the user has
  // not cancelled; `before` runs once before the first click that finds disk
  // `at` asked for.
  void ClickToEnd(unsigned at = 0, const std::function<void()>& before = {}) {
    for (int i = 0; i < 20 && !view.cancelled; ++i) {
      const JobPhase p = state->Phase;
      if (p != JobPhase::Announced && p != JobPhase::WaitingForDisk) break;
      if (before && p == JobPhase::WaitingForDisk && state->CurrentDisk == at) {
        before();
        at = 0;
        if (view.cancelled) break;
      }
      Click();
    }
  }

  test::TestVolumes vol;
  std::unique_ptr<JobState> state;
  PhaseWatchingView view;
  JobOutcome lastClick;
  std::string escaped;
};

// Every way a job ends, as its last click gives it and as the OK click
// gives it once the dialog has closed.
TEST_F(JobOutcomeTest, EachEndIsTheOutcomeOfItsLastClickAndOfTheJob) {
  struct Case {
    const char* name;
    bool paste;
    // Before the OK click, after the choices.
    std::function<void(JobOutcomeTest&)> setUp;
    // Runs before the click that finds this disk asked for.
    unsigned at;
    std::function<void(JobOutcomeTest&)> before;
    JobOutcome lastClick;
    JobPhase phaseAfterIt;
    JobOutcome job;
  };
  const std::string spaceText = "There is not enough space on the target drive.";
  const std::string grown =
      "The file \"REPORT.TXT\" was changed during the cut: it held 3000000 bytes when the cut began and holds "
      "3000500 bytes now. Please cut it again.";
  const std::string wrongSize = "The file \"REPORT.TXT\" should hold 3000000 bytes, but it holds 2940000 bytes.";
  const std::string notPlain = "The file \"REPORT.2\" is not a plain file, so it is no piece of this set.";
  const JobOutcome running{};
  const JobOutcome complete{K::Complete, {}};
  const JobOutcome cancelled{K::Cancelled, {}};
  const JobOutcome refused{K::Refused, {}};
  const auto failed = [](const std::string& e) { return JobOutcome{K::Failed, e}; };
  const Case cases[] = {
      {"cut, sound", false, {}, 0, {}, complete, JobPhase::Complete, complete},
#ifndef _WIN32
      // On Windows the open source shares reading only: nobody can change its size.
      {"cut, the source grew",
       false,
       {},
       3,
       [](JobOutcomeTest& t) { fs::resize_file(t.vol.Native("C:\\REPORT.TXT"), kSize + 500); },
       {K::CompleteWithWarning, grown},
       JobPhase::Complete,
       {K::CompleteWithWarning, grown}},
#endif
      {"cut, a read failure",
       false,
       {},
       2,
       [](JobOutcomeTest& t) { t.vol.faults.Add(Fault{FileOp::Read, "C:\\REPORT.TXT", platform::code::Crc, 2}); },
       failed("A CRC-error is occurred."),
       JobPhase::Stuck,
       failed("A CRC-error is occurred.")},
      {"cut, the starting file cannot be opened again",
       false,
       {},
       1,
       [](JobOutcomeTest& t) {
         t.vol.faults.Add(Fault{FileOp::OpenWrite, "A:\\REPORT.1", platform::code::AccessDenied});
       },
       failed("The file \"REPORT.1\" could not be opened."),
       JobPhase::Stuck,
       failed("The file \"REPORT.1\" could not be opened.")},
      {"cut, No to trying again",
       false,
       {},
       2,
       [](JobOutcomeTest& t) {
         t.vol.Drive('A').freeBytes = kNeedPiece - 1;
         t.view.retryAnswers = {false};
       },
       failed(spaceText),
       JobPhase::Stuck,
       failed(spaceText)},
      {"cut, cancelled while disk 2 is asked for",
       false,
       {},
       2,
       [](JobOutcomeTest& t) { t.view.cancelled = true; },
       running,
       JobPhase::WaitingForDisk,
       cancelled},
      {"cut, cancelled during the last piece",
       false,
       [](JobOutcomeTest& t) {
         t.view.onPending = [&t](test::RecordingStepView& v) {
           if (t.state->CurrentDisk == 3) {
             v.cancelled = true;
             CancelClick(*t.state);
           }
         };
       },
       0,
       {},
       complete,
       JobPhase::Complete,
       complete},
      {"cut, an error escapes the step",
       false,
       {},
       2,
       [](JobOutcomeTest& t) {
         t.vol.faults.Add(Fault{FileOp::Close, "A:\\REPORT.2", platform::code::GenFailure});
       },
       failed("(the error's own text)"),
       JobPhase::Stuck,
       failed("(the error's own text)")},
      {"cut, no file selected",
       false,
       [](JobOutcomeTest& t) { t.view.selectedFile.clear(); },
       0,
       {},
       running,
       JobPhase::Ended,
       refused},
      {"paste, sound", true, {}, 0, {}, complete, JobPhase::Complete, complete},
      {"paste, the last piece cut short",
       true,
       [](JobOutcomeTest& t) { fs::resize_file(t.vol.Native("A:\\REPORT.3"), 40000); },
       0,
       {},
       {K::CompleteWithWarning, wrongSize},
       JobPhase::Complete,
       {K::CompleteWithWarning, wrongSize}},
      {"paste, the joined file cannot be closed",
       true,
       [](JobOutcomeTest& t) {
         t.vol.faults.Add(Fault{FileOp::Close, "C:\\OUT\\REPORT.TXT", platform::code::GenFailure});
       },
       0,
       {},
       complete,
       JobPhase::Complete,
       failed("I could not write data in the targetfile.")},
      {"paste, a further piece is no plain file",
       true,
       {},
       2,
       [](JobOutcomeTest& t) {
         fs::remove(t.vol.Native("A:\\REPORT.2"));
         fs::create_directory(t.vol.Native("A:\\REPORT.2"));
       },
       failed(notPlain),
       JobPhase::Stuck,
       failed(notPlain)},
      {"paste, no starting file",
       true,
       [](JobOutcomeTest& t) { t.view.selectedFile = "A:\\REPORT.2"; },
       0,
       {},
       running,
       JobPhase::Ended,
       refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vol.faults.Clear();
    vol.Drive('A').freeBytes = 100000000;
    fs::remove_all(vol.Root('A'));
    fs::create_directories(vol.Root('A'));
    fs::remove_all(vol.Native("C:\\OUT"));
    vol.MakeDir("C:\\OUT");
    vol.WriteFile("C:\\REPORT.TXT", test::Pattern(kSize));
    if (c.paste) {
      ChoosePaste();
    } else {
      ChooseCut();
    }
    lastClick = {};
    escaped.clear();
    if (c.setUp) c.setUp(*this);
    JobPhase afterLast = JobPhase::Ended;
    bool shown = false;
    view.onModal = [&](test::RecordingStepView& v) {
      shown = true;
      ClickToEnd(c.at, c.before ? std::function<void()>([&] { c.before(*this); }) : std::function<void()>());
      afterLast = state->Phase;
      return state->Phase == JobPhase::Complete && !v.cancelled ? 1 : 2;
    };
    const JobOutcome job = OkClick(*state, view);
    vol.faults.Clear();

    JobOutcome expectedClick = c.lastClick;
    JobOutcome expectedJob = c.job;
    if (!escaped.empty()) {
      expectedClick.error = expectedJob.error = escaped;
    }
    EXPECT_EQ(shown, c.job.kind != K::Refused);
    EXPECT_EQ(lastClick, expectedClick);
    if (shown) {
      EXPECT_EQ(Name(afterLast), Name(c.phaseAfterIt));
    }
    EXPECT_EQ(job, expectedJob);
    EXPECT_EQ(state->Outcome, expectedJob);
    EXPECT_EQ(Name(state->Phase), "Ended");
  }
}

// The ends of the dialog give the job's outcome: Close and Cancel leave a
// complete or failed job as it is; a job that still runs counts as cancelled,
// and a failure told after that outweighs the cancel.
TEST_F(JobOutcomeTest, CloseAndCancelKeepWhatTheJobHasReached) {
  struct Case {
    const char* name;
    JobPhase phase;
    JobOutcome before;
    bool close;
    JobOutcome after;
  };
  const JobOutcome failed{K::Failed, "A CRC-error is occurred."};
  const JobOutcome warned{K::CompleteWithWarning, "The file \"X\" should hold 1 bytes, but it holds 2 bytes."};
  const Case cases[] = {
      {"Close on a complete job", JobPhase::Complete, {K::Complete, {}}, true, {K::Complete, {}}},
      {"Cancel on a complete job", JobPhase::Complete, {K::Complete, {}}, false, {K::Complete, {}}},
      {"Close on a job that warned", JobPhase::Complete, warned, true, warned},
      {"Cancel while a disk is asked for", JobPhase::WaitingForDisk, {}, false, {K::Cancelled, {}}},
      {"Close while a disk is asked for", JobPhase::WaitingForDisk, {}, true, {K::Cancelled, {}}},
      {"Cancel on a stuck job", JobPhase::Stuck, failed, false, failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState s;
    s.Phase = c.phase;
    s.Outcome = c.before;
    EXPECT_EQ(c.close ? CloseClick(s) : CancelClick(s), c.after);
    EXPECT_EQ(DialogClosed(s, c.close ? 1 : 2), c.after);
    EXPECT_EQ(Name(s.Phase), "Ended");
  }

  JobState s;
  s.Phase = JobPhase::Copying;
  CancelClick(s);
  RecordFailure(s, "I could not write data in the targetfile.");
  RecordFailure(s, "A later failure.");
  EXPECT_EQ(s.Outcome, (JobOutcome{K::Failed, "I could not write data in the targetfile."}));
}

TEST_F(JobOutcomeTest, ACutGoesThroughItsPhasesDiskByDisk) {
  ChooseCut();
  view.job = state.get();
  view.onModal = [this](test::RecordingStepView&) {
    view.Note();
    ClickToEnd();
    view.Note();
    return 1;
  };
  EXPECT_EQ(OkClick(*state, view).kind, K::Complete);
  view.Note();
  EXPECT_EQ(view.phases, (std::vector<std::string>{"Preparing", "Announced", "WaitingForDisk 1", "Copying 1",
                                                   "WaitingForDisk 2", "Copying 2", "WaitingForDisk 3", "Copying 3",
                                                   "Complete", "Ended"}));
}

TEST_F(JobOutcomeTest, APasteGoesThroughItsPhasesDiskByDiskAndWaitsForAMissingPiece) {
  ChoosePaste();
  fs::rename(vol.Native("A:\\REPORT.2"), vol.Native("A:\\KEPT.2"));
  view.job = state.get();
  view.onModal = [this](test::RecordingStepView&) {
    view.Note();
    Click();  // "&Proceed" reads piece 1 at once
    Click();  // piece 2 is missing: disk 2 is asked for again
    EXPECT_EQ(state->CurrentDisk, 2);
    EXPECT_EQ(Name(state->Phase), "WaitingForDisk");
    fs::rename(vol.Native("A:\\KEPT.2"), vol.Native("A:\\REPORT.2"));
    ClickToEnd();
    view.Note();
    return 1;
  };
  EXPECT_EQ(OkClick(*state, view).kind, K::Complete);
  view.Note();
  EXPECT_EQ(view.phases, (std::vector<std::string>{"Preparing", "Announced", "Copying 1", "WaitingForDisk 2",
                                                   "Copying 2", "WaitingForDisk 3", "Copying 3", "Complete",
                                                   "Ended"}));
}

}  // namespace
}  // namespace zarp
