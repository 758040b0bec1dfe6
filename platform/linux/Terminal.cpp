// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace zarp::platform {

namespace {

volatile sig_atomic_t interrupted = 0;
// The signal that ends the session, or -1 for the windows' own request.
volatile sig_atomic_t terminated = 0;
// Written by the handler so that a wait for input wakes up; -1 until installed.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void OnInterrupt(int signal) {
  interrupted = 1;
  if (signal != SIGINT) terminated = signal;
  if (wakeWrite >= 0) {
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, "x", 1);
    errno = saved;
  }
}

// The pipe through which the handler wakes a wait, made once.
void MakeWakePipe() {
  if (wakeRead >= 0) return;
  int fds[2];
  if (::pipe(fds) == 0) {
    // OpenMissingStandardStreams has run first: the pipe never takes the
    // place of a closed standard stream.
    for (int fd : fds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
}

void Catch(std::initializer_list<int> signals) {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a wait for input returns, and the caller asks for the flag.
  sa.sa_flags = 0;
  for (int s : signals) ::sigaction(s, &sa, nullptr);
}

}  // namespace

MissingStreams OpenMissingStandardStreams() {
  MissingStreams missing;
  bool* const was[3] = {&missing.input, &missing.output, &missing.error};
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *was[fd] = true;
    // The lowest free descriptor is this one, since those below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return missing;
}

void InstallInterruptHandler() {
  MakeWakePipe();
  Catch({SIGINT, SIGTERM, SIGHUP});
}

bool InterruptRequested() { return interrupted != 0; }

void InstallTerminationHandler() {
  MakeWakePipe();
  Catch({SIGTERM, SIGHUP});
}

bool TerminationRequested() { return terminated != 0; }

int TerminationSignal() { return terminated > 0 ? static_cast<int>(terminated) : 0; }

void RequestTermination() {
  if (terminated == 0) terminated = -1;
}

int TerminationDescriptor() { return wakeRead; }

void IgnoreBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }

bool IsTerminal(int descriptor) { return ::isatty(descriptor) == 1; }

void WriteAll(int descriptor, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(descriptor, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

InputResult ReadInput(int descriptor, std::string& input, AlsoWake also) {
  pollfd fds[3] = {{descriptor, POLLIN, 0}, {also.descriptor, POLLIN, 0}, {wakeRead, POLLIN, 0}};
  // A negative descriptor is passed over by poll.
  const int ready = ::poll(fds, wakeRead >= 0 ? 3 : 2, also.timeoutMs);
  if (ready < 0) return errno == EINTR ? InputResult::Again : InputResult::Failed;
  if (fds[0].revents == 0) return InputResult::Again;
  char buf[4096];
  const ssize_t n = ::read(descriptor, buf, sizeof buf);
  if (n < 0) return errno == EINTR || errno == EAGAIN ? InputResult::Again : InputResult::Failed;
  if (n == 0) return InputResult::Ended;
  input.append(buf, static_cast<size_t>(n));
  return InputResult::Read;
}

}  // namespace zarp::platform
