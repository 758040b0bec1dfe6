// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The one copy loop: blocks moved inside the system, the plain reads and
// writes where the system refuses, and the short and failed transfers of
// both ways, which must end the same whichever way the block went.
#include "job/CopyLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <dirent.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace zarp {
namespace {

using test::Fault;
using test::FileOp;
using Bytes = std::vector<std::uint8_t>;

const std::string kSource = "C:\\SRC";
const std::string kPiece = "A:\\PIECE";
constexpr int32_t kSize = 450000;  // four full blocks and a half one
constexpr int32_t kOffset = 22;    // the payload of a starting file begins inside a page

// The texts tell the side and the code apart.
std::string ReadText(const JobState&, int c) { return "read " + std::to_string(c); }
std::string WriteText(const JobState&, int c) { return "write " + std::to_string(c); }
constexpr CopyTexts kTexts = {ReadText, WriteText};

// Pipes this process has open.
int OpenPipes() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (const dirent* e = ::readdir(d)) {
      char target[64] = {};
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      if (::readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).rfind("pipe:", 0) == 0) ++n;
    }
    ::closedir(d);
  }
  return n;
}

struct Case {
  const char* what;
  std::vector<Fault> faults;
  bool heldAfterBlock1;  // a buffer inside the system is in use after the first block
  std::string error;    // empty: the piece is copied whole
  int32_t written;      // bytes of the piece on the disk afterwards
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

Fault RefuseReads(int skip = 0, int times = -1) { return Fault{FileOp::KernelRead, kSource, 0, skip, 0, times}; }
Fault RefuseWrites(int skip = 0, int times = -1) { return Fault{FileOp::KernelWrite, kPiece, 0, skip, 0, times}; }
// Third block: two pass first.
Fault ShortRead() { return Fault{FileOp::Read, kSource, 0, 2, 1, 1}; }
Fault ShortWrite() { return Fault{FileOp::Write, kPiece, 0, 2, 1, 1}; }

const Case kCases[] = {
    {"inside the system", {}, true, "", kSize},
    {"reads refused from the first block", {RefuseReads()}, false, "", kSize},
    {"reads refused from the third block", {RefuseReads(2)}, true, "", kSize},
    {"writes refused from the first block", {RefuseWrites()}, false, "", kSize},
    // The third block is already held: it must come out and be written.
    {"one write refused, the third", {RefuseWrites(2, 1)}, true, "", kSize},
    {"short read inside the system", {ShortRead()}, true, "read -1", 200000},
    {"short read through the buffer", {RefuseReads(), ShortRead()}, false, "read -1", 200000},
    {"short write inside the system", {ShortWrite()}, true, "write -1", 299999},
    {"short write through the buffer", {RefuseReads(), ShortWrite()}, false, "write -1", 299999},
    {"short write of a block taken out", {RefuseWrites(2, 1), ShortWrite()}, true, "write -1", 299999},
    {"read error inside the system", {Fault{FileOp::Read, kSource, 23, 2}}, true, "read 23", 200000},
    {"write error inside the system", {Fault{FileOp::Write, kPiece, 21, 2}}, true, "write 21", 200000},
    {"write error of a block taken out", {RefuseWrites(2, 1), Fault{FileOp::Write, kPiece, 112, 2}}, true,
     "write 112", 200000},
};

class CopyLoopTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    vol.AddDrive('A');
    vol.WriteFile(kSource, source);
  }

  // Copies kSize bytes from kOffset of the source into a new piece.
  bool Copy(const std::string& piece) {
    state->SourceFile = vol.platform->Open(kSource, platform::OpenMode::Read);
    state->SourceFile->Seek(kOffset);
    state->TargetFile = vol.platform->Open(piece, platform::OpenMode::Create);
    state->SourceSize = kSize;
    state->BytesDone = 0;
    const bool ok = CopyPiece(*state, view, kSize, state->TargetFile, kTexts);
    CloseQuietly(state->SourceFile);
    if (ok) Close(state->TargetFile);
    return ok;
  }

  Bytes Expected(int32_t n) const { return Bytes(source.begin() + kOffset, source.begin() + kOffset + n); }

  test::TestVolumes vol;
  const Bytes source = test::Pattern(kOffset + kSize, 9);
  std::unique_ptr<JobState> state = std::make_unique<JobState>();
  test::RecordingStepView view;
};

TEST_P(CopyLoopTest, EveryWayOfABlockEndsAlike) {
  const Case& c = GetParam();
  for (const Fault& f : c.faults) vol.faults.Add(f);
  const int pipesBefore = OpenPipes();
  int pipesAfterBlock1 = -1;
  view.onPending = [&](test::RecordingStepView&) {
    if (pipesAfterBlock1 < 0) pipesAfterBlock1 = OpenPipes() - pipesBefore;
  };

  const bool ok = Copy(kPiece);

  EXPECT_EQ(ok, c.error.empty());
  EXPECT_EQ(pipesAfterBlock1, c.heldAfterBlock1 ? 2 : 0) << "both ends of a pipe while the piece is copied";
  EXPECT_EQ(vol.faults.Triggered(), static_cast<int>(c.faults.size())) << "every fault met its call";
  EXPECT_EQ(vol.ReadFile(kPiece), Expected(c.written));
  const int blocks = c.error.empty() ? 5 : 2;
  const std::vector<std::string> percents = {"22", "44", "67", "89", "100"};
  EXPECT_EQ(view.Args("SetDiskPercent"), std::vector<std::string>(percents.begin(), percents.begin() + blocks));
  EXPECT_EQ(view.Count("ProcessPendingMessages"), blocks);
  EXPECT_EQ(state->BytesDone, c.error.empty() ? kSize : 200000);
  if (c.error.empty()) {
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(view.Count("CancelDialog"), 0);
  } else {
    EXPECT_EQ(view.errors, std::vector<std::string>{c.error});
    EXPECT_EQ(view.Count("CancelDialog"), 1);
    EXPECT_FALSE(state->TargetFile) << "the piece is closed with the job";
  }
  // Kept for the next piece only where the piece went whole through it.
  const bool kept = c.error.empty() && c.faults.empty();
  EXPECT_EQ(OpenPipes() - pipesBefore, kept ? 2 : 0);
  EXPECT_EQ(state->KernelCopyBuffer != nullptr, kept);

  // Whatever a failed block left held reaches no later copy, and a kept
  // buffer serves the next piece as a new one would.
  vol.faults.Clear();
  view = test::RecordingStepView{};
  ASSERT_TRUE(Copy("A:\\NEXT"));
  EXPECT_EQ(vol.ReadFile("A:\\NEXT"), Expected(kSize));
}

INSTANTIATE_TEST_SUITE_P(Ways, CopyLoopTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
}  // namespace zarp
