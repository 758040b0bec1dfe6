// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/Terminal.h"

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/WinApi.h"

namespace zarp::platform {

namespace {

std::atomic<bool> interrupted{false};
// The console closed, the user logging off or the system shutting down; the
// windows' own request gives -1.
std::atomic<int> terminated{0};
// Set by the handler so that a wait for input wakes up; it stays set, as the
// request does. Null until installed.
HANDLE wake = nullptr;

// After a console read ended with nothing, how long the Ctrl-C handler (it
// runs on a thread of its own) may take to say it was Ctrl-C.
constexpr DWORD kInterruptGraceMs = 250;

BOOL WINAPI OnControl(DWORD type) {
  const bool ending = type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT;
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && !ending) return FALSE;
  interrupted = true;
  if (ending) terminated = static_cast<int>(type) + 1;
  if (wake) SetEvent(wake);
  // The system ends the process as soon as the handler returns from the end
  // of the session; waiting here gives the job the time the system grants to
  // finish its piece and end by itself.
  if (ending) Sleep(INFINITE);
  return TRUE;
}

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

bool IsConsole(HANDLE h) {
  DWORD mode = 0;
  return GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

bool IsConsoleInput(HANDLE h) {
  DWORD events = 0;
  return IsConsole(h) && GetNumberOfConsoleInputEvents(h, &events);
}

bool Woken(DWORD ms) { return wake && WaitForSingleObject(wake, ms) == WAIT_OBJECT_0; }

InputResult Append(HANDLE h, DWORD most, std::string& input) {
  char buf[4096];
  DWORD n = 0;
  if (!ReadFile(h, buf, most < sizeof buf ? most : sizeof buf, &n, nullptr)) {
    const DWORD e = GetLastError();
    if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return InputResult::Ended;
    if (e == ERROR_OPERATION_ABORTED) return InputResult::Again;
    return InputResult::Failed;
  }
  if (n == 0) return InputResult::Ended;
  input.append(buf, n);
  return InputResult::Read;
}

// The console hands out a line once Enter is pressed; Ctrl-C ends the read
// with nothing, as does Ctrl-Z, which ends the input.
InputResult ReadConsoleLine(HANDLE h, std::string& input) {
  const HANDLE waits[2] = {h, wake};
  const DWORD w = WaitForMultipleObjects(wake ? 2 : 1, waits, FALSE, INFINITE);
  if (w == WAIT_OBJECT_0 + 1) return InputResult::Again;
  if (w != WAIT_OBJECT_0) return InputResult::Failed;
  // Focus, mouse and size events also wake the wait; they hold no text and
  // would leave the read below waiting past a Ctrl-C.
  INPUT_RECORD record;
  DWORD n = 0;
  if (!PeekConsoleInputA(h, &record, 1, &n)) return InputResult::Failed;
  if (n == 1 && !(record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
                  record.Event.KeyEvent.uChar.AsciiChar != 0)) {
    return ReadConsoleInputA(h, &record, 1, &n) ? InputResult::Again : InputResult::Failed;
  }
  const InputResult r = Append(h, 4096, input);
  if (r == InputResult::Ended && Woken(kInterruptGraceMs)) return InputResult::Again;
  return r;
}

// A pipe cannot be waited on, and not every system lets a program look into
// one without reading: a thread of its own reads it, blocking, and signals
// what it got. It reads for the rest of the process and is never joined.
class PipeReader {
 public:
  explicit PipeReader(HANDLE h) : h_(h), ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    std::thread([this] { Run(); }).detach();
  }

  InputResult Take(std::string& input) {
    const HANDLE waits[2] = {ready_, wake};
    const DWORD w = WaitForMultipleObjects(wake ? 2 : 1, waits, FALSE, INFINITE);
    if (w == WAIT_OBJECT_0 + 1) return InputResult::Again;
    if (w != WAIT_OBJECT_0) return InputResult::Failed;
    std::lock_guard lock(mutex_);
    if (!data_.empty()) {
      input += data_;
      data_.clear();
      if (end_ == InputResult::Read) ResetEvent(ready_);
      return InputResult::Read;
    }
    return end_;
  }

 private:
  void Run() {
    char buf[4096];
    for (;;) {
      DWORD n = 0;
      const bool ok = ReadFile(h_, buf, sizeof buf, &n, nullptr);
      const DWORD e = ok ? ERROR_SUCCESS : GetLastError();
      std::lock_guard lock(mutex_);
      if (n > 0) data_.append(buf, n);
      if (!ok || n == 0)
        end_ = ok || e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF ? InputResult::Ended : InputResult::Failed;
      SetEvent(ready_);
      if (end_ != InputResult::Read) return;
    }
  }

  HANDLE h_;
  HANDLE ready_;
  std::mutex mutex_;
  std::string data_;
  InputResult end_ = InputResult::Read;  // Read while the pipe has not ended
};

InputResult ReadPipe(HANDLE h, std::string& input) {
  static std::mutex mutex;
  static std::map<HANDLE, PipeReader*> readers;
  PipeReader* reader = nullptr;
  {
    std::lock_guard lock(mutex);
    PipeReader*& r = readers[h];
    if (!r) r = new PipeReader(h);
    reader = r;
  }
  return reader->Take(input);
}

}  // namespace

MissingStreams OpenMissingStandardStreams() {
  MissingStreams missing;
  bool* const was[3] = {&missing.input, &missing.output, &missing.error};
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    // -2 is the C library's word for a stream the process has none of.
    const intptr_t h = _get_osfhandle(fd);
    if (h != -1 && h != -2) continue;
    *was[fd] = true;
    HANDLE nul = CreateFileA("NUL", fd == 0 ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE) continue;
    const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(nul), fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened < 0) {
      CloseHandle(nul);
      continue;
    }
    if (opened != fd) {
      _dup2(opened, fd);
      _close(opened);
    }
    SetStdHandle(which[fd], reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  }
  return missing;
}

void InstallInterruptHandler() {
  if (!wake) wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

bool InterruptRequested() { return interrupted; }

// The windows hear of the end of the session from the toolkit here.
void InstallTerminationHandler() {}

bool TerminationRequested() { return terminated != 0; }

int TerminationSignal() { return 0; }

void RequestTermination() {
  int none = 0;
  terminated.compare_exchange_strong(none, -1);
}

int TerminationDescriptor() { return -1; }

// A write to a pipe whose reader has gone fails with a code here and raises
// no signal; WriteAll drops what cannot be written.
void IgnoreBrokenPipe() {}

bool IsTerminal(int descriptor) {
  const HANDLE h = HandleOf(descriptor);
  if (h == INVALID_HANDLE_VALUE || !IsConsole(h)) return false;
  if (IsConsoleInput(h)) return true;
  // The progress line is redrawn with escape sequences: a console counts as a
  // terminal only once it interprets them.
  DWORD mode = 0;
  GetConsoleMode(h, &mode);
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
         SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void WriteAll(int descriptor, const std::string& text) {
  const HANDLE h = HandleOf(descriptor);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string out;
  if (IsConsole(h)) {
    out = text;
  } else {
    // Lines in files and pipes end as the C library's text streams end them,
    // so that what printf wrote and what is written here agree.
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
  }
  const char* p = out.data();
  size_t left = out.size();
  while (left > 0) {
    DWORD n = 0;
    if (!WriteFile(h, p, static_cast<DWORD>(left), &n, nullptr) || n == 0) return;
    p += n;
    left -= n;
  }
}

// `also` wakes nothing here: no disk service of a desktop speaks through a
// descriptor on this system (its removable media do nothing).
InputResult ReadInput(int descriptor, std::string& input, AlsoWake /*also*/) {
  const HANDLE h = HandleOf(descriptor);
  if (h == INVALID_HANDLE_VALUE) return InputResult::Failed;
  if (Woken(0)) return InputResult::Again;
  if (IsConsoleInput(h)) return ReadConsoleLine(h, input);
  if (GetFileType(h) == FILE_TYPE_PIPE) return ReadPipe(h, input);
  // A file or a device such as NUL: a read never waits long.
  return Append(h, 4096, input);
}

}  // namespace zarp::platform
