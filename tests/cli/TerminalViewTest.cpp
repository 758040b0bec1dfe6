// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The terminal view in the process, over substituted drives: what the
// end-to-end tests cannot bring about on this machine's real drives (a disk
// without room, injected read and open failures). A second thread plays the
// user: it reads what the view prints, changes disks and types answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli/TerminalView.h"
#include "flow/OkClick.h"
#include "platform/IoError.h"
#include "platform/RemovableMedia.h"
#include "tests/support/Companion.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/RecordingMedia.h"
#include "tests/support/Volumes.h"

namespace zarp::cli {
namespace {

namespace fs = std::filesystem;

struct Pipe {
  int r = -1;
  int w = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    r = fds[0];
    w = fds[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (r >= 0) ::close(r);
    r = -1;
  }
  void CloseWrite() {
    if (w >= 0) ::close(w);
    w = -1;
  }
};

// One thing the user does: once `after` has shown up (again) on standard
// output or standard error, `act` and then type `typed`, or end the input.
struct Step {
  bool onErr;
  std::string after;
  std::function<void()> act;
  std::string typed;
  bool endInput = false;
};

const std::string& kPrompt = test::kCompanionPrompt;
const std::string kAsk = "Try again? [y/n] ";

class User {
 public:
  // `typedAhead` is in the input before the view starts; it is written here,
  // before the thread that may end the input runs.
  explicit User(std::vector<Step> script, const std::string& typedAhead = {}) : script_(std::move(script)) {
    if (!typedAhead.empty()) {
      EXPECT_EQ(::write(in.w, typedAhead.data(), typedAhead.size()), ssize_t(typedAhead.size()));
    }
    thread_ = std::thread([this] { Run(); });
  }
  // Once the view is done: its output ends and the thread finishes.
  void Finish() {
    out.CloseWrite();
    err.CloseWrite();
    thread_.join();
  }
  Terminal ForView() const { return {in.r, out.w, err.w}; }

  Pipe in, out, err;
  std::string printed, warned;
  size_t stepsDone = 0;

 private:
  // Reads whatever is there within 10 s; false when both outputs ended or
  // nothing came.
  bool Pump() {
    pollfd fds[2] = {{out.r, POLLIN, 0}, {err.r, POLLIN, 0}};
    if (::poll(fds, 2, 10000) <= 0) return false;
    bool any = false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? printed : warned).append(buf, static_cast<size_t>(n));
        any = true;
      }
    }
    return any;
  }

  void Run() {
    size_t outMark = 0, errMark = 0;
    for (const Step& s : script_) {
      std::string& text = s.onErr ? warned : printed;
      size_t& mark = s.onErr ? errMark : outMark;
      size_t at;
      while ((at = text.find(s.after, mark)) == std::string::npos) {
        if (!Pump()) {
          in.CloseWrite();  // the view sees the end of input and cancels
          Drain();
          return;
        }
      }
      mark = at + s.after.size();
      if (s.act) s.act();
      if (!s.typed.empty()) {
        EXPECT_EQ(::write(in.w, s.typed.data(), s.typed.size()), ssize_t(s.typed.size()));
      }
      if (s.endInput) in.CloseWrite();
      ++stepsDone;
    }
    // Nothing more will be typed: a further prompt meets the end of input.
    in.CloseWrite();
    Drain();
  }

  void Drain() {
    while (Pump()) {
    }
  }

  std::vector<Step> script_;
  std::thread thread_;
};

class TerminalViewTest : public ::testing::Test {
 protected:
  static constexpr int32_t kPiece = 360000;
  // Room for the first piece and its header on 512-byte clusters, as the OK
  // click asks; the same figure is needed before each further disk.
  static constexpr std::uint64_t kFree = 360448;

  void SetUp() override {
    vols.AddDrive('A', kFree, 512);
    data = test::WriteSource(vols, "C:\\SRC.BIN", 3 * kPiece - 11);
    vols.MakeDir("A:\\DISK");
    disk = vols.Root('A') + "/DISK";
  }

  // Runs a cut of C:\SRC.BIN into A:\DISK in pieces of "&360 KB", the user
  // following `script`; returns the exit status.
  int Cut(std::vector<Step> script, bool noPrompt = false) {
    state.CutMode = true;
    state.PieceSize = kPiece;
    Choices c;
    c.selectedFile = "C:\\SRC.BIN";
    c.sourceDirectory = "C:\\";
    c.targetDirectory = "A:\\DISK";
    return Run(std::move(c), std::move(script), noPrompt);
  }

  // Pastes the set in A:\DISK into C:\OUT without prompts.
  int Paste() {
    vols.MakeDir("C:\\OUT");
    state.CutMode = false;
    Choices c;
    c.selectedFile = "A:\\DISK\\SRC.1";
    c.sourceDirectory = "A:\\DISK";
    c.targetDirectory = "C:\\OUT";
    return Run(std::move(c), {}, true);
  }

  int Run(Choices c, std::vector<Step> script, bool noPrompt) {
    User user(std::move(script));
    int status;
    {
      TerminalView view(state, c, noPrompt, user.ForView());
      OkClick(state, view);
      status = view.ExitStatus();
    }
    user.Finish();
    printed = user.printed;
    warned = user.warned;
    stepsDone = user.stepsDone;
    return status;
  }

  std::vector<std::uint8_t> Piece(const std::string& dir, int k) {
    return vols.ReadFile("A:\\" + dir + "\\SRC." + std::to_string(k));
  }
  std::vector<std::uint8_t> Part(int k) {
    const auto b = data.begin() + (k - 1) * kPiece;
    return {b, k == 3 ? data.end() : b + kPiece};
  }

  test::TestVolumes vols;
  JobState state;
  std::vector<std::uint8_t> data;
  std::string disk;
  std::string printed, warned;
  size_t stepsDone = 0;
};

constexpr int kHeader = 12 + 7;  // Windows header for "SRC.BIN"

TEST_F(TerminalViewTest, NoRoomOnTheNextDiskAsksAndTheAnswerDecides) {
  // The second disk comes without the directory, which would cost a cluster.
  const std::function<void()> swapDisk = [this] { fs::rename(disk, disk + "1"); };
  const std::function<void()> makeRoom = [this] { fs::create_directory(disk); };
  struct Case {
    const char* name;
    std::vector<Step> afterQuestion;
    int status;
    bool complete;
  };
  const std::vector<Case> cases = {
      {"no", {{true, kAsk, {}, "n\n"}}, 1, false},
      {"yes, then room",
       {{true, kAsk, {}, "y\n"}, {false, kPrompt, makeRoom, "\n"}, {false, kPrompt, {}, "\n"}},
       0,
       true},
      {"neither, then end of input", {{true, kAsk, {}, "maybe\n"}, {true, "Please answer y or n: ", {}, "", true}}, 130,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(disk);
    fs::remove_all(disk + "1");
    fs::create_directory(disk);
    std::vector<Step> script = {{false, kPrompt, {}, "\n"}, {false, kPrompt, swapDisk, "\n"}};
    script.insert(script.end(), c.afterQuestion.begin(), c.afterQuestion.end());
    const size_t steps = script.size();

    EXPECT_EQ(Cut(std::move(script)), c.status) << printed << warned;
    EXPECT_EQ(stepsDone, steps) << printed << warned;
    EXPECT_NE(warned.find("Warning: There is not enough space on the target drive. " + kAsk), std::string::npos)
        << warned;
    // The first disk holds piece 1, complete.
    auto first = Piece("DISK1", 1);
    ASSERT_EQ(first.size(), kHeader + kPiece);
    EXPECT_EQ(std::vector<std::uint8_t>(first.begin() + kHeader, first.end()), Part(1));
    EXPECT_EQ(vols.Exists("A:\\DISK\\SRC.2"), c.complete);
    if (c.complete) {
      EXPECT_EQ(Piece("DISK", 2), Part(2));
      EXPECT_EQ(Piece("DISK", 3), Part(3));
      EXPECT_NE(printed.find("\"SRC.BIN\" was cut."), std::string::npos);
    }
  }
}

// Whatever is warned of once the dialog has closed concerns the job's files:
// it spoils a job that completed.
TEST_F(TerminalViewTest, AWarningAfterTheDialogHasClosedEndsWithStatusOne) {
  for (const bool warning : {false, true}) {
    SCOPED_TRACE(warning);
    User user({});
    int status;
    {
      TerminalView view(state, {}, true, user.ForView());
      RecordCompletion(state, {});
      EXPECT_EQ(view.ShowDialogModal(), 1);
      if (warning) view.ShowWarning("The file \"SRC.BIN\" could not be closed.");
      status = view.ExitStatus();
    }
    user.Finish();
    EXPECT_EQ(status, warning ? 1 : 0);
  }
}

TEST_F(TerminalViewTest, WithoutPromptTheQuestionIsAnsweredNo) {
  // A "y" waiting in the input must not be taken.
  User user({}, "y\n");
  int status;
  bool again;
  {
    TerminalView view(state, {}, true, user.ForView());
    again = view.AskRetry("There is not enough space on the target drive. Try again?");
    status = view.ExitStatus();
  }
  user.Finish();
  EXPECT_FALSE(again);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(user.warned, "Warning: There is not enough space on the target drive. Try again? [y/n] n\n");
}

// Media whose service news comes through a pipe, and which may ask to be
// polled every few milliseconds besides.
class PipeMedia : public test::RecordingMedia {
 public:
  int Descriptor() override { return news.r; }
  int TimeoutMs() override { return timeout; }
  void Poll() override {
    ++polls;
    pollfd p{news.r, POLLIN, 0};
    char c;
    if (::poll(&p, 1, 0) == 1 && ::read(news.r, &c, 1) == 1) ++newsRead;
  }
  Pipe news;
  std::atomic<int> timeout{5};
  std::atomic<int> polls{0};
  std::atomic<int> newsRead{0};
};

// True once `done` holds, within 5 s.
bool Within5s(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST_F(TerminalViewTest, WhileAPromptWaitsTheMediaArePolledAndAFullDiskIsReleased) {
  PipeMedia media;
  platform::ScopedRemovableMedia scope(media);
  const std::function<void()> firstDisk = [&] {
    const int before = media.polls;
    EXPECT_TRUE(Within5s([&] { return media.polls >= before + 3; })) << "no poll on the time the media ask for";
    // From now on only news wakes the wait.
    media.timeout = -1;
    // The first disk has room for the first piece only.
    vols.Drive('A').freeBytes = kFree - 1;
  };
  const std::function<void()> secondDisk = [&] {
    EXPECT_EQ(media.Released(), std::vector<std::string>{"A:\\DISK"});
    fs::rename(disk, disk + "1");
    fs::create_directory(disk);
    vols.Drive('A').freeBytes = kFree;
    EXPECT_EQ(::write(media.news.w, "x", 1), 1);
    EXPECT_TRUE(Within5s([&] { return media.newsRead == 1; })) << "the news was not taken in while the prompt waited";
  };
  EXPECT_EQ(Cut({{false, kPrompt, firstDisk, "\n"}, {false, kPrompt, secondDisk, "\n"}, {false, kPrompt, {}, "\n"}}), 0)
      << printed << warned;
  EXPECT_EQ(Piece("DISK", 3), Part(3));
  // The second disk had room for the third piece and stays in.
  EXPECT_EQ(media.calls, (std::vector<std::string>{"BeginWaiting(A)", "Release(A:\\DISK)", "EndWaiting()"}));
}

TEST_F(TerminalViewTest, FailuresDuringTheRunEndWithStatusOne) {
  struct Case {
    test::Fault fault;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{test::FileOp::Read, "C:\\SRC.BIN", platform::code::Crc, 5}, "Error: A CRC-error is occurred.\n"},
      {{test::FileOp::Write, "A:\\DISK\\SRC.2", platform::code::NotReady, 0},
       "Error: You have removed the disk of drive A: .\n"},
      // Left stuck: only Cancel would lead out.
      {{test::FileOp::OpenWrite, "A:\\DISK\\SRC.1", platform::code::AccessDenied, 0},
       "Warning: The file \"SRC.1\" could not be opened.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    vols.faults.Clear();
    vols.faults.Add(c.fault);
    EXPECT_EQ(Cut({}, true), 1) << printed;
    EXPECT_EQ(warned, c.message);
    EXPECT_EQ(printed.find("was cut."), std::string::npos);
  }
}

// A warning that leaves the job waiting for the same disk is no failure: the
// next Enter tries again, and a job that then completes ends with status 0.
TEST_F(TerminalViewTest, AWarningThatTheNextClickPutsRightIsNoFailure) {
  const std::function<void()> protect = [this] {
    vols.faults.Add({test::FileOp::Create, "", platform::code::WriteProtect});
  };
  EXPECT_EQ(Cut({{false, kPrompt, {}, "\n"},
                 {false, kPrompt, protect, "\n"},
                 {false, kPrompt, {}, "\n"},
                 {false, kPrompt, {}, "\n"}}),
            0)
      << printed << warned;
  EXPECT_EQ(warned, "Warning: Please remove the write-protection on the disk in drive A: .\n");
  EXPECT_EQ(Piece("DISK", 3), Part(3));
}

TEST_F(TerminalViewTest, ASourceThatGrewDuringTheCutEndsWithStatusOne) {
  const std::function<void()> grow = [this] { fs::resize_file(vols.Native("C:\\SRC.BIN"), data.size() + 500); };
  EXPECT_EQ(Cut({{false, kPrompt, {}, "\n"}, {false, kPrompt, grow, "\n"}, {false, kPrompt, {}, "\n"}}), 1)
      << printed << warned;
  EXPECT_EQ(warned, "Warning: The file \"SRC.BIN\" was changed during the cut: it held 1079989 bytes when the cut "
                    "began and holds 1080489 bytes now. Please cut it again.\n");
  EXPECT_NE(printed.find("\"SRC.BIN\" was cut.\n"), std::string::npos) << printed;
}

// The completion text is no success when the job warned in its last click
// that the joined file is not what it should be, or failed after it.
TEST_F(TerminalViewTest, ADamagedResultEndsWithStatusOneAfterTheCompletionText) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string messages;
    int status;
  };
  const std::string wrongSize = "Warning: The file \"SRC.BIN\" should hold 1079989 bytes, but it holds ";
  const std::vector<Case> cases = {
      {"a sound set", [] {}, "", 0},
      // What a cut killed during its last piece leaves.
      {"the last piece cut short",
       [this] { fs::resize_file(disk + "/SRC.3", 40000); }, wrongSize + "760000 bytes.\n", 1},
      {"a starting file that holds its header only",
       [this] { fs::resize_file(disk + "/SRC.1", kHeader); }, wrongSize + "719989 bytes.\n", 1},
      // The close after the dialog is the joined file's first.
      {"the joined file cannot be closed",
       [this] { vols.faults.Add({test::FileOp::Close, "C:\\OUT\\SRC.BIN", platform::code::GenFailure}); },
       "Error: I could not write data in the targetfile.\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(vols.Root('C') + "/OUT");
    vols.faults.Clear();
    ASSERT_EQ(Cut({}, true), 0) << printed << warned;
    c.damage();
    EXPECT_EQ(Paste(), c.status) << printed << warned;
    EXPECT_EQ(warned, c.messages);
    EXPECT_NE(printed.find("\"SRC.BIN\" was pasted.\n"), std::string::npos) << printed;
  }
}

}  // namespace
}  // namespace zarp::cli
