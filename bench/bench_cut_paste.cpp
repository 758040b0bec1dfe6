// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Throughput of a whole cut and of the paste of its pieces through the real
// job code and the real platform layer, beside the system's split and cat on
// the same files in the same run.
//
//   bench_cut_paste [directory] [pairs]
//
// The directory defaults to /dev/shm, where flushing costs nothing, so the
// figures compare the copying itself. Ours and the system tool's run in pairs,
// in turns; the figures are medians, the ratio the median of the pairs'.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "flow/OkClick.h"
#include "flow/ReadyClick.h"
#include "job/JobState.h"
#include "job/StepView.h"
#include "platform/DrivePath.h"
#include "platform/VolumeTable.h"
#include "platform/linux/NativePlatform.h"

namespace fs = std::filesystem;

// Heap allocations, counted so the figures show nothing is allocated per block.
static std::atomic<std::uint64_t> g_allocations{0};

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// g++ takes the replaced pair for a mismatch once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr std::int64_t kFileSize = 369750000;  // 255 pieces of 1450000
constexpr std::int32_t kPieceSize = 1450000;
constexpr char kDrive = 'Z';

// A dialog and main window without windows: it answers as a user who clicks
// Ready until the job is done, and keeps every message for the report.
class HeadlessView : public zarp::StepView {
 public:
  // Runs on each ShowDialogModal; the default clicks Ready to the end.
  std::function<void(HeadlessView&)> runDialog;
  std::string selectedFile;
  std::string sourceDirectory;
  std::string targetDirectory;
  char sourceLetter = kDrive;
  char targetLetter = kDrive;
  std::vector<std::string> messages;
  std::string status;
  bool closeEnabled = false;
  bool cancelled = false;
  bool readyEnabled = true;
  // Allocations between two blocks of the same piece, over the whole run.
  std::uint64_t allocationsBetweenBlocks = 0;

  void SetDialogTitle(const std::string&) override {}
  void SetStatusText(const std::string& t) override {
    status = t;
    // A new piece, or none: the next block is a first one.
    inCopy_ = false;
  }
  void SetReadyCaption(const std::string&) override {}
  void SetReadyEnabled(bool e) override { readyEnabled = e; }
  void SetCloseEnabled(bool e) override { closeEnabled = e; }
  void FocusButton(zarp::DialogButton) override {}
  void SetBarMaximum(int) override {}
  void SetDiskPercent(int) override {}
  void SetFilePercent(int) override {}
  void SetFileProgressEnabled(bool) override {}
  int ShowDialogModal() override {
    closeEnabled = cancelled = false;
    readyEnabled = true;
    if (runDialog) runDialog(*this);
    return closeEnabled && !cancelled ? 1 : 2;
  }
  void CancelDialog() override { cancelled = true; }
  void ProcessPendingMessages() override {
    const std::uint64_t now = g_allocations.load();
    if (inCopy_) allocationsBetweenBlocks += now - lastPending_;
    lastPending_ = now;
    inCopy_ = true;
  }

  void ShowWarning(const std::string& t) override { messages.push_back("warning: " + t); }
  void ShowError(const std::string& t) override { messages.push_back("error: " + t); }
  bool AskRetry(const std::string& t) override {
    messages.push_back("question: " + t);
    return false;
  }
  void ShowInformation(const std::string& t) override { messages.push_back("note: " + t); }

  std::string SelectedFile() override { return selectedFile; }
  bool OtherSizeChosen() override { return false; }
  std::string OtherSizeText() override { return {}; }
  char SourceDriveLetter() override { return sourceLetter; }
  char TargetDriveLetter() override { return targetLetter; }
  std::string SourceDirectory() override { return sourceDirectory; }
  std::string TargetDirectory() override { return targetDirectory; }
  bool WindowsHeaderChosen() override { return true; }
  void FocusMainControl(zarp::MainControl) override {}
  void SelectOtherSizeText() override {}
  void RefreshFileList() override {}

  // Clicks Ready until the job is complete, cancelled or stuck.
  void ClickToEnd(zarp::JobState& state) {
    for (int i = 0; i < 1000 && !closeEnabled && !cancelled && readyEnabled; ++i) zarp::ReadyClick(state, *this);
  }

 private:
  bool inCopy_ = false;
  std::uint64_t lastPending_ = 0;
};

// One contender of a comparison: `reset` runs untimed before each timed `work`.
struct Contender {
  std::function<void()> reset;
  std::function<void()> work;
  std::vector<double> seconds = {};  // one per pair
};

// `pairs` timings of each, in turns, the first of a pair alternating, so that
// both of a pair see the same state of the machine.
void TimeInPairs(int pairs, Contender& ours, Contender& theirs) {
  for (int i = 0; i < pairs; ++i) {
    for (Contender* c :
         i % 2 == 0 ? std::vector<Contender*>{&ours, &theirs} : std::vector<Contender*>{&theirs, &ours}) {
      c->reset();
      const auto start = std::chrono::steady_clock::now();
      c->work();
      c->seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double MegabytesPerSecond(std::int64_t bytes, double seconds) { return static_cast<double>(bytes) / 1e6 / seconds; }

// Our throughput beside the reference tool's, each from its median time; the
// ratio is the median of the pairs' ratios of our speed to theirs.
void PrintRow(const char* what, std::int64_t bytes, const Contender& ours, const char* other, const Contender& theirs) {
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.seconds.size(); ++i) ratios.push_back(theirs.seconds[i] / ours.seconds[i]);
  std::printf("%-6s %8.1f MB/s   %-6s %8.1f MB/s   ratio %.3f of its speed\n", what,
              MegabytesPerSecond(bytes, Median(ours.seconds)), other, MegabytesPerSecond(bytes, Median(theirs.seconds)),
              Median(ratios));
}

void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_cut_paste: %s\n", why.c_str());
  std::exit(1);
}

void GenerateFile(const fs::path& path, std::int64_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<std::uint64_t> block(1 << 17);
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (std::int64_t left = size; left > 0;) {
    for (auto& w : block) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      w = x;
    }
    const auto n = static_cast<std::streamsize>(std::min<std::int64_t>(left, block.size() * sizeof block[0]));
    out.write(reinterpret_cast<const char*>(block.data()), n);
    left -= n;
  }
  if (!out) Fail("cannot write " + path.string());
}

void EmptyDirectory(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

// Runs a program and waits for it; false unless it exits with 0.
bool RunProgram(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A whole job as the windows run it: the OK click, then Ready to the end.
struct JobBench {
  zarp::JobState& state;
  HeadlessView& view;
  bool cutMode;
  std::uint64_t allocations = 0;

  void Run() {
    const std::string job = cutMode ? "the cut" : "the paste";
    state.CutMode = cutMode;
    state.PieceSize = kPieceSize;
    view.messages.clear();
    view.allocationsBetweenBlocks = 0;
    const std::uint64_t before = g_allocations.load();
    zarp::OkClick(state, view);
    allocations = g_allocations.load() - before;
    if (!view.messages.empty()) Fail(job + " said: " + view.messages.front());
    if (state.CurrentDisk != 256) Fail(job + " stopped at disk " + std::to_string(state.CurrentDisk));
  }
};

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path("/dev/shm");
  const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  if (argc <= 1 && !fs::is_directory(dir)) Fail("no /dev/shm here; give a directory");
  dir /= "zarp-bench-" + std::to_string(::getpid());
  const fs::path sourceDir = dir / "src", cutDir = dir / "cut", splitDir = dir / "split";
  const fs::path pasteDir = dir / "paste", catDir = dir / "cat";
  fs::create_directories(sourceDir);
  const fs::path source = sourceDir / "BIG.DAT";
  GenerateFile(source, kFileSize);

  zarp::platform::StaticVolumeTable volumes;
  zarp::platform::Volume v;
  v.letter = kDrive;
  v.mountPoint = dir.string();
  volumes.Set(v);
  zarp::platform::NativePlatform native(volumes);
  zarp::platform::ScopedPlatform scope(native);

  auto state = std::make_unique<zarp::JobState>();
  HeadlessView view;
  const std::string root = zarp::platform::DriveRoot(kDrive);
  const std::string cutFolder = zarp::platform::JoinDrivePath(root, "cut");
  view.selectedFile = zarp::platform::JoinDrivePath(zarp::platform::JoinDrivePath(root, "src"), "BIG.DAT");
  view.targetDirectory = cutFolder;
  view.runDialog = [&state](HeadlessView& self) { self.ClickToEnd(*state); };
  JobBench cut{*state, view, true};

  std::printf("file %lld bytes in %s, %d pieces of %d, medians of %d pairs of runs\n",
              static_cast<long long>(kFileSize), dir.c_str(), 255, kPieceSize, pairs);
  Contender zarpCut{[&] { EmptyDirectory(cutDir); }, [&] { cut.Run(); }};
  Contender split{
      [&] { EmptyDirectory(splitDir); },
      [&] {
        if (!RunProgram({"split", "-b", std::to_string(kPieceSize), source.string(), (splitDir / "x").string()}))
          Fail("split failed");
      }};
  TimeInPairs(pairs, zarpCut, split);
  PrintRow("cut", kFileSize, zarpCut, "split", split);
  const std::int64_t blocks = 255 * ((kPieceSize + zarp::ChunkSize - 1) / zarp::ChunkSize);
  std::printf("cut allocations: %llu in all, %.1f per piece; %llu between the %lld blocks of the last run\n",
              static_cast<unsigned long long>(cut.allocations), static_cast<double>(cut.allocations) / 255.0,
              static_cast<unsigned long long>(view.allocationsBetweenBlocks), static_cast<long long>(blocks));

  // The paste joins the pieces the last cut run left.
  view.selectedFile = zarp::platform::JoinDrivePath(cutFolder, "BIG.1");
  view.sourceDirectory = cutFolder;
  view.targetDirectory = zarp::platform::JoinDrivePath(root, "paste");
  JobBench paste{*state, view, false};
  std::vector<std::string> catArgs = {"sh", "-c", "exec cat \"$@\" > \"$0\"", (catDir / "BIG.DAT").string()};
  for (int k = 1; k <= 255; ++k) catArgs.push_back((cutDir / ("BIG." + std::to_string(k))).string());
  Contender zarpPaste{[&] { EmptyDirectory(pasteDir); }, [&] { paste.Run(); }};
  Contender cat{[&] { EmptyDirectory(catDir); },
                [&] {
                  if (!RunProgram(catArgs)) Fail("cat failed");
                }};
  TimeInPairs(pairs, zarpPaste, cat);
  if (!RunProgram({"cmp", "-s", source.string(), (pasteDir / "BIG.DAT").string()})) Fail("the pasted file differs");
  PrintRow("paste", kFileSize, zarpPaste, "cat", cat);
  std::printf("paste allocations: %llu in all, %.1f per piece; %llu between the %lld blocks of the last run\n",
              static_cast<unsigned long long>(paste.allocations), static_cast<double>(paste.allocations) / 255.0,
              static_cast<unsigned long long>(view.allocationsBetweenBlocks), static_cast<long long>(blocks));

  fs::remove_all(dir);
  return 0;
}
