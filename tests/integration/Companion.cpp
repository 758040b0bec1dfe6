// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/integration/Companion.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

namespace zarp::itest {

// Runs a program as a child process with pipes on its standard streams, so that a test can wait
// for text in its output and answer it. Through is the one reader of the output pipe: it gathers
// bytes in output_ and moves taken_ past what it hands out. Wait reads through it before reaping,
// and CompanionLetterOf then parses the gathered text.
Companion::Companion(const std::string& program, const std::vector<std::string>& args, const std::string& cwd) {
  int in[2], out[2];
  // Close-on-exec drops the child's original pipe ends at execv, while the dup2 copies on 0, 1 and
  // 2 stay open.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    std::string path = program;
    argv.push_back(path.data());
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

Companion::~Companion() {
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
  // After Wait has reaped the child, its pid may belong to another process, so no signal may go to
  // it.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string Companion::Through(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const size_t at = output_.find(text, taken_);
    if (at != std::string::npos) {
      // With taken_ at 10 and a 5-byte text found at 30, this gives 25 bytes and taken_ becomes
      // 35.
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

bool Companion::Enter() { return ::write(in_, "\n", 1) == 1; }

int Companion::Wait() {
  Through("\x01");  // the rest of the output, up to its end
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_) return -1;
  reaped_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

char CompanionLetterOf(const std::string& program, const std::string& point) {
  Companion drives(program, {"drives"}, "/");
  if (!drives.Started() || drives.Wait() != 0) return 0;
  std::istringstream lines(drives.Output());
  std::string line;
  while (std::getline(lines, line)) {
    // The two spaces on each side keep /over from matching the line of /over/inner.
    if (line.find("  " + point + "  ") != std::string::npos && line.size() > 1 && line[1] == ':') return line[0];
  }
  return 0;
}

}  // namespace zarp::itest
