// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/support/Companion.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>

namespace zarp::test {

// Runs a child program with its standard output and error joined in one pipe and, if asked, its
// standard input fed from another. The constructor forks; Through and Wait then both read that
// pipe into output_, where taken_ marks how far Through has already handed text out. Wait drains
// the pipe and reaps the child, and the destructor kills a child that was not reaped. RunToEnd
// wraps one complete run, and CompanionLetterOf picks a drive letter out of the output of such a
// run.
Companion::Companion(const std::string& program, const std::vector<std::string>& args, const std::string& cwd)
    : Companion(program, args, CompanionOptions{.cwd = cwd}) {}

Companion::Companion(const std::string& program, const std::vector<std::string>& args,
                     const CompanionOptions& options) {
  // The -1 marks an input pipe that was not asked for, so the failure path below closes only real
  // descriptors.
  int in[2] = {-1, -1}, out[2];
  if (options.input && ::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    if (in[0] >= 0) ::close(in[0]), ::close(in[1]);
    return;
  }
  // Everything the child needs is made before fork: it only calls what is
  // safe there.
  std::vector<std::string> copy = args;
  std::string path = program;
  // These pointers lead into path and copy, so neither may change or go away before the exec.
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    if (options.input) {
      ::dup2(in[0], 0);
    } else {
      const int null = ::open("/dev/null", O_RDONLY);
      if (null >= 0) ::dup2(null, 0);
    }
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    // A failed change of directory ends as 126 and a failed exec as 127; Wait reports both like
    // any exit status.
    if (::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    if (options.searchPath) {
      ::execvp(argv[0], argv.data());
    } else {
      ::execv(argv[0], argv.data());
    }
    ::_exit(127);
  }
  if (options.input) {
    ::close(in[0]);
    in_ = in[1];
  }
  ::close(out[1]);
  // With the parent's write end closed, a read here meets the end of output once the last copy in
  // the child is closed.
  out_ = out[0];
}

Companion::~Companion() {
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
  // Once reaped, the process number may belong to another process, so no signal may be sent to it.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Returns the output from taken_ up to and including text, or an empty string on timeout, end of
// output or a read error. With "ab> cd" read and "> " sought, it returns "ab> " and moves taken_
// to 4; "cd" stays for the next call.
std::string Companion::Through(const std::string& text) {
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

bool Companion::Enter() { return in_ >= 0 && ::write(in_, "\n", 1) == 1; }

int Companion::Wait() {
  if (pid_ <= 0) return -1;
  // The rest of the output, up to its end: a child that writes on is never
  // left blocked on a full pipe while it is waited for.
  char buf[4096];
  ssize_t n;
  while ((n = ::read(out_, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) output_.append(buf, static_cast<size_t>(n));
  }
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (got != pid_) return -1;
  reaped_ = true;
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Ran RunToEnd(const std::string& program, const std::vector<std::string>& args, const CompanionOptions& options) {
  Companion child(program, args, options);
  if (!child.Started()) return {};
  const int status = child.Wait();
  return {status, child.Output()};
}

char CompanionLetterOf(const std::string& program, const std::string& point) {
  const Ran drives = RunToEnd(program, {"drives"});
  if (drives.status != 0) return 0;
  std::istringstream lines(drives.output);
  std::string line;
  while (std::getline(lines, line)) {
    // The two spaces on each side keep "/mnt/a" from matching a line for "/mnt/ab".
    if (line.find("  " + point + "  ") != std::string::npos && line.size() > 1 && line[1] == ':') return line[0];
  }
  return 0;
}

}  // namespace zarp::test
