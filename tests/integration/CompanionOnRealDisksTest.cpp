// zarp32-cli as a user runs it on a terminal, a child process of the test: it
// cuts onto three disks swapped in one drive and pastes them back, the test
// answering each prompt through a pipe after it has swapped the disk with a
// plain unmount and mount. The companion is started in the drive itself, so a
// working directory kept there would make the first swap fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/RealDiskFixture.h"

namespace zarp::itest {
namespace {

const std::string kPrompt = "Press Enter for Ready or Ctrl-C to Cancel: ";

// The companion with its standard input on one pipe and its standard output
// and error together on another.
class Companion {
 public:
  Companion(const std::vector<std::string>& args, const std::string& cwd) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      std::string program = ZARP_CLI;
      argv.push_back(program.data());
      std::vector<std::string> copy = args;
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Companion() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;

  bool Started() const { return pid_ > 0 && out_ >= 0; }

  // Reads until `text` shows in the output not yet taken; gives what came
  // up to its end and takes it. Empty when the output ended or 30 s passed.
  std::string Through(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const size_t at = output_.find(text, taken_);
      if (at != std::string::npos) {
        const std::string part = output_.substr(taken_, at + text.size() - taken_);
        taken_ = at + text.size();
        return part;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char buf[4096];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return {};
      output_.append(buf, static_cast<size_t>(n));
    }
  }

  void Enter() { ASSERT_EQ(::write(in_, "\n", 1), 1); }

  // The exit status once the companion has ended, -1 when it did not end.
  int Wait() {
    Through("\x01");  // the rest of the output, up to its end
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  std::string output_;
  size_t taken_ = 0;
};

// The letter `zarp32-cli drives`, another process, gives the volume mounted
// at `point`; 0 when it lists none there.
char CompanionLetterOf(const std::string& point) {
  Companion drives({"drives"}, "/");
  if (!drives.Started() || drives.Wait() != 0) return 0;
  std::istringstream lines(drives.Output());
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("  " + point + "  ") != std::string::npos && line.size() > 1 && line[1] == ':') return line[0];
  }
  return 0;
}

TEST_F(RealDiskTest, TheCompanionCutsAndPastesAcrossThreeSwappedDisks) {
  MakeDisksAndSource();
  std::filesystem::create_directory(workDir + "/OUT");
  Insert(disks[0]);
  const char x = LetterOf(drive);
  ASSERT_NE(x, 0);
  // The companion has letters of its own, from the mount table it starts on.
  const char c = CompanionLetterOf(drive);
  ASSERT_NE(c, 0) << "zarp32-cli drives does not list " << drive;
  const std::string C(1, c);
  // At the prompt for disk 2 and for disk 3: the swap, then Enter.
  auto swapAtEachPrompt = [&](Companion& job, const std::function<std::string(size_t)>& prompt) {
    for (size_t n = 2; n <= 3; ++n) {
      ASSERT_NE(job.Through(prompt(n) + "\n" + kPrompt), "") << job.Output();
      Swap(disks[n - 1], x);
      job.Enter();
    }
  };

  {
    // Started in the drive, with the target named relative to it.
    Companion cut({"cut", workDir + "/REPORT.TXT", "."}, drive);
    ASSERT_TRUE(cut.Started());
    EXPECT_NE(cut.Through("Please insert a disk in drive " + C + ": .\n" + kPrompt), "") << cut.Output();
    cut.Enter();
    swapAtEachPrompt(cut, [&](size_t n) {
      return "Please insert the " + std::to_string(n) + ". disk in drive " + C + ": .";
    });
    if (HasFatalFailure()) return;
    EXPECT_NE(cut.Through("\"REPORT.TXT\" was cut.\n"), "") << cut.Output();
    EXPECT_EQ(cut.Wait(), 0) << cut.Output();
    Pull();
  }
  for (size_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(FilesOn(disks[n - 1]), std::vector<std::string>{"REPORT." + std::to_string(n)});
  }

  Insert(disks[0]);
  {
    Companion paste({"paste", "REPORT.1", workDir + "/OUT"}, drive);
    ASSERT_TRUE(paste.Started());
    swapAtEachPrompt(paste, [&](size_t n) {
      return "Please insert disk " + std::to_string(n) + " in drive " + C + ": .";
    });
    if (HasFatalFailure()) return;
    EXPECT_NE(paste.Through("\"REPORT.TXT\" was pasted.\n"), "") << paste.Output();
    EXPECT_EQ(paste.Wait(), 0) << paste.Output();
    Pull();
  }
  EXPECT_TRUE(ReadNative(workDir + "/OUT/REPORT.TXT") == source) << "the joined file differs from the source";
}

}  // namespace
}  // namespace zarp::itest
