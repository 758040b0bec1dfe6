// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The console of the command line: input, output and error by descriptor,
// Ctrl-C, and a reader of the output that has gone away.
#pragma once

#include <string>

namespace zarp::platform {

// Which standard streams the process was started without.
struct MissingStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// A standard stream that the process was started without (its descriptor
// closed) is opened on the null device, so that no file the job opens takes
// that descriptor: closed input then reads as ended, and no line meant for
// the terminal lands in a piece. To be called before anything is opened.
// Gives the streams that were missing: what was written to them went nowhere.
MissingStreams OpenMissingStandardStreams();

// From now on Ctrl-C only records the request and wakes a wait in ReadInput;
// the caller asks InterruptRequested at its next block or prompt. The end of
// the session does the same (SIGTERM, and SIGHUP when the terminal goes; on
// Windows the console closed, the user logging off, the system shutting
// down), and TerminationRequested tells it apart.
void InstallInterruptHandler();
bool InterruptRequested();

// For the windows: from now on the end of the session (SIGTERM, SIGHUP) only
// records the request and makes TerminationDescriptor readable, so that the
// job can finish its piece first; Ctrl-C stays as it was.
void InstallTerminationHandler();
// Whether the session is ending: a signal above, or RequestTermination.
bool TerminationRequested();
// The signal that ended the session, or 0 (none, or the windows' logout).
int TerminationSignal();
// The windows' own word that the session ends (a logout).
void RequestTermination();
// Readable once a termination was requested by a signal; -1 where there is
// no such descriptor.
int TerminationDescriptor();

// A write to a pipe whose reader has gone fails instead of ending the process.
void IgnoreBrokenPipe();

bool IsTerminal(int descriptor);

// Writes the whole text unless the descriptor fails; a failure is not reported.
void WriteAll(int descriptor, const std::string& text);

enum class InputResult {
  Read,    // what one read gave has been appended
  Ended,   // the input has ended
  Failed,  // the wait or the read failed
  Again,   // nothing was read, as when Ctrl-C woke the wait: ask again
};

// What else ends a wait for input with Again: a descriptor that becomes
// readable, and a time in milliseconds; -1 for none.
struct AlsoWake {
  int descriptor = -1;
  int timeoutMs = -1;
};

// Waits until `descriptor` has input or Ctrl-C or `also` wakes the wait,
// then appends what one read gives to `input`.
InputResult ReadInput(int descriptor, std::string& input, AlsoWake also = {});

}  // namespace zarp::platform
