# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

"""zarp32-cli driven from the Python tests, the one way they run it: to its
end with its output taken (run), started and talked to through its input,
read prompt by prompt and signalled (start, enter, wait_for_prompt), with its
standard streams closed or redirected as a shell leaves them (redirect=), or
with its progress line on a terminal (OnTerminal). tests/support/Companion.h
is the same for the C++ tests.

A test imports it with tests/support on its path, and writes no compiled
file into the source tree:
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    import companion
"""

import os
import pty
import select
import subprocess
import time

# What the companion prints when it waits for Enter.
PROMPT = b"Press Enter for Ready or Ctrl-C to Cancel: "

PIPE, DEVNULL = subprocess.PIPE, subprocess.DEVNULL


def command(program, *args, redirect=None):
    """The command line; with `redirect` (say "<&-" or ">&-") the program is
    started by a shell that applies it, as a user's shell would."""
    if redirect is None:
        return [program, *args]
    return ["sh", "-c", f'exec "$0" "$@" {redirect}', program, *args]


def run(program, *args, redirect=None, stdin=DEVNULL, stdout=PIPE, stderr=PIPE, timeout=120, **popen):
    """Runs to its end, with no input unless given; the completed process,
    its output in .stdout and .stderr (bytes) unless sent elsewhere."""
    return subprocess.run(command(program, *args, redirect=redirect), stdin=stdin, stdout=stdout, stderr=stderr,
                          timeout=timeout, **popen)


def start(program, *args, redirect=None, stdin=PIPE, stdout=PIPE, stderr=PIPE, **popen):
    """Started and left running: the Popen, whose input (a pipe unless given)
    takes Enter, and whose output is read with wait_for_prompt."""
    return subprocess.Popen(command(program, *args, redirect=redirect), stdin=stdin, stdout=stdout, stderr=stderr,
                            **popen)


def enter(proc, times=1):
    """Types Enter `times` times."""
    proc.stdin.write(b"\n" * times)
    proc.stdin.flush()


def wait_for_prompt(proc, seen, timeout=30):
    """Reads standard output until the next prompt; returns the text before
    it. `seen` is a list of one bytes object that keeps what was read past
    the prompt, for the next call (and for the end of the output)."""
    fd = proc.stdout.fileno()
    while PROMPT not in seen[0]:
        ready, _, _ = select.select([fd], [], [], timeout)
        if not ready:
            raise AssertionError(f"no prompt within {timeout} s: " + seen[0].decode(errors="replace"))
        chunk = os.read(fd, 65536)
        if not chunk:
            raise AssertionError("output ended before the prompt: " + seen[0].decode(errors="replace"))
        seen[0] += chunk
    text, _, seen[0] = seen[0].partition(PROMPT)
    return text.decode()


class OnTerminal:
    """Started with its standard error on a terminal, where the companion
    draws its progress line, and no input; each redraw is timed as it comes.
    `program, *args` is the whole command line (a wrapper such as a shell
    that runs the companion inside a cgroup may come first)."""

    def __init__(self, program, *args, **popen):
        master, slave = pty.openpty()
        self.start = time.monotonic()
        self.proc = subprocess.Popen([program, *args], stdin=DEVNULL, stdout=PIPE, stderr=slave, **popen)
        os.close(slave)
        self.master = master
        self.updates = []  # (time, text) of each "Disk: ..." redraw
        self.text = b""  # all that came on the terminal
        self.end = None

    def pump(self, timeout):
        """Takes what the terminal has within `timeout` seconds; False when it
        gave nothing (the time passed, or the terminal's end)."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 4096)
        except OSError:
            return False
        if not chunk:
            return False
        now = time.monotonic()
        self.text += chunk
        for part in chunk.split(b"\r"):
            if part.startswith(b"Disk:"):
                self.updates.append((now, part.decode(errors="replace")))
        return True

    def wait(self, limit=300):
        """Waits up to `limit` seconds from the start for the end, then takes
        the rest of the terminal; the exit status and the standard output
        (bytes)."""
        while self.proc.poll() is None and time.monotonic() - self.start < limit:
            self.pump(0.05)
        self.end = time.monotonic()
        # What the program drew before it ended, up to the terminal's end.
        while self.pump(0.1):
            pass
        out = self.proc.communicate(timeout=30)[0]
        os.close(self.master)
        return self.proc.returncode, out

    def gaps(self):
        """The longest time from the start or a redraw to the next redraw."""
        times = [self.start] + [t for t, _ in self.updates]
        return max(b - a for a, b in zip(times, times[1:])) if len(times) > 1 else float("inf")
