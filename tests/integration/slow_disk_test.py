#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

"""The companion on a disk as slow as a floppy: an ext2 image on a loop device
under /media (a removable drive), whose writes the kernel throttles to 60000
bytes/s for the processes of a blkio cgroup. Needs root, losetup, mkfs.ext2
and the cgroup's throttle; skipped with the reason printed otherwise.

Usage: slow_disk_test.py PROGRAM
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The shared harness, read from the source tree without leaving compiled files there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import companion  # noqa: E402

SKIP = 77
RATE = 60000
SIZE = 1500000
PIECE = 1450000
HEADER = 12 + len("src.bin")
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def skip(reason):
    print("SKIP: " + reason, flush=True)
    sys.exit(SKIP)


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout.strip()


class SlowDisk:
    """The throttled volume and the cgroup that throttles it."""

    def __init__(self, base):
        self.image = os.path.join(base, "disk.img")
        self.mount = f"/media/zarp-slow-{os.getpid()}"
        self.dev = None
        self.cgroup = None
        with open(self.image, "wb") as f:
            f.truncate(4 * 1024 * 1024)
        run("mkfs.ext2", "-q", "-F", "-m", "0", "-L", "zslow", self.image)
        self.dev = run("losetup", "-f", "--show", self.image)
        os.makedirs(self.mount, exist_ok=True)
        run("mount", self.dev, self.mount)
        name = os.path.basename(self.dev)
        with open(f"/sys/block/{name}/dev") as f:
            numbers = f.read().strip()
        v1 = "/sys/fs/cgroup/blkio"
        if os.path.isdir(v1):
            self.cgroup = os.path.join(v1, f"zarp-slow-{os.getpid()}")
            os.mkdir(self.cgroup)
            with open(os.path.join(self.cgroup, "blkio.throttle.write_bps_device"), "w") as f:
                f.write(f"{numbers} {RATE}\n")
        else:
            self.cgroup = f"/sys/fs/cgroup/zarp-slow-{os.getpid()}"
            os.mkdir(self.cgroup)
            with open(os.path.join(self.cgroup, "io.max"), "w") as f:
                f.write(f"{numbers} wbps={RATE}\n")
        self.stat = f"/sys/block/{name}/stat"

    def close(self):
        if self.dev:
            subprocess.run(["umount", self.mount], check=False)
            subprocess.run(["losetup", "-d", self.dev], check=False)
            try:
                os.rmdir(self.mount)
            except OSError:
                pass
        if self.cgroup:
            try:
                os.rmdir(self.cgroup)
            except OSError:
                pass

    def sectors_written(self):
        with open(self.stat) as f:
            return int(f.read().split()[6])

    def clean(self):
        for name in os.listdir(self.mount):
            if name != "lost+found":
                os.remove(os.path.join(self.mount, name))
        os.sync()

    def throttled(self, cmd):
        """cmd started inside the cgroup, as the rule only slows its members."""
        procs = os.path.join(self.cgroup, "cgroup.procs")
        return ["sh", "-c", f'echo $$ > {procs} && exec "$@"', "sh"] + cmd


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def dd_seconds(disk, nbytes):
    disk.clean()
    t = time.monotonic()
    subprocess.run(disk.throttled(["dd", "if=/dev/urandom", f"of={disk.mount}/dd", "bs=100000", "iflag=count_bytes",
                                   f"count={nbytes}", "conv=fsync", "status=none"]), check=True)
    seconds = time.monotonic() - t
    disk.clean()
    return seconds


# Waits of the event loop, which hold nothing up.
EVENT_WAITS = {"poll", "ppoll", "select", "pselect6", "epoll_wait", "epoll_pwait"}


def longest_call(trace, tid):
    """The longest system call of thread `tid` in an strace -f -T log, waits of
    the event loop aside: (seconds, name)."""
    longest = (0.0, "")
    for line in open(trace, errors="replace"):
        head, _, rest = line.partition(" ")
        if head != str(tid) or not rest.rstrip().endswith(">") or "<" not in rest:
            continue
        try:
            seconds = float(rest[rest.rindex("<") + 1:rest.rstrip().rindex(">")])
        except ValueError:
            continue
        name = rest.split("(", 1)[0].strip()
        if name.startswith("<..."):
            name = name[4:].split()[0]
        if name not in EVENT_WAITS and seconds > longest[0]:
            longest = (seconds, name)
    return longest


def windows_pass(disk, base, pieces, data):
    """The same jobs through the windows on a display with a window manager:
    the GUI thread's longest call under strace, the longest wait for an answer
    to the window manager's ping (a small one of the test's own, which maps
    the windows and pings them), the disk bar's pace, and Cancel and SIGTERM
    in piece 1."""
    harness = os.environ.get("ZARP_SLOW_WINDOWS")
    pinger = os.environ.get("ZARP_PING_WINDOWS")
    missing = [t for t in ("Xvfb", "strace") if not shutil.which(t)]
    if not harness or not pinger or missing:
        print("SKIP the windows: " + (", ".join(missing) + " not installed" if missing else
                                      "the windows' programs were not built"), flush=True)
        return
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = ":" + os.read(read_end, 64).decode().strip()
    os.close(read_end)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    try:
        for mode, cwd in (("cut", base), ("paste", pieces), ("cancel", base), ("term", base)):
            disk.clean()
            trace = os.path.join(base, f"trace-{mode}")
            # The window manager that pings, there before the windows.
            ping = subprocess.Popen([pinger], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            time.sleep(0.3)
            cmd = disk.throttled(["strace", "-f", "-T", "-qq", "-o", trace, harness, mode, "12"])
            job = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            child = None
            for _ in range(500):
                try:
                    with open(f"/proc/{job.pid}/task/{job.pid}/children") as f:
                        ids = f.read().split()
                    if ids:
                        child = int(ids[0])
                        break
                except OSError:
                    pass
                time.sleep(0.01)
            out, err = job.communicate(timeout=300)
            pinged = ping.communicate(input="", timeout=30)[0].strip()
            figures = dict(line.split(" ", 1) for line in out.decode().splitlines() if " " in line)
            seconds, name = longest_call(trace, child) if child else (float("inf"), "?")
            start, end = float(figures.get("start", 0)), float(figures.get("end", 0))
            print(f"windows {mode}: {end - start:.2f} s; longest GUI-thread call {seconds:.2f} s ({name}); {pinged}; "
                  f"longest disk-bar gap {figures.get('longest_bar_gap')} s; "
                  f"end {end - float(figures.get('last_bar', 0)):.2f} s after the last move", flush=True)
            check(job.returncode == 0, f"windows {mode}: the program ran ({err.decode().strip()[-200:]})")
            check(seconds <= 2.5, f"windows {mode}: no GUI-thread call longer than 2.5 s")
            words = pinged.replace(",", "").split()
            answered = int(words[2]) if len(words) > 5 else 0
            longest = float(words[5]) if len(words) > 5 else float("inf")
            check(answered > 0 and longest <= 2500, f"windows {mode}: the ping answered within 2.5 s")
            if mode in ("cancel", "term"):
                done = float(figures.get("piece1_done", -1))
                names = sorted(os.listdir(disk.mount))
                check(done > 0 and end - done <= 3.0, f"windows {mode}: closed within 3 s of piece 1 ({end - done:.2f} s)")
                check([n for n in names if n.startswith("src.")] == ["src.1"], f"windows {mode}: piece 1 only ({names})")
                check(read_file(os.path.join(disk.mount, "src.1"))[HEADER:] == data[:PIECE], f"windows {mode}: piece 1 whole")
                if mode == "term":
                    check(figures.get("terminated") == "1", "windows term: the end of the session was caught")
            else:
                check(figures.get("closed") == "1", f"windows {mode}: the job reached \"&Close\"")
                check(float(figures.get("longest_bar_gap", 99)) <= 3.0, f"windows {mode}: the bar moves at most 3 s apart")
                check(end - float(figures.get("last_bar", 0)) <= 3.0, f"windows {mode}: ends within 3 s of the last move")
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=30)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    if os.geteuid() != 0:
        skip("needs root for loop devices, mounts and cgroups")
    for tool in ("losetup", "mkfs.ext2", "mount", "dd"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    if not os.path.isdir("/sys/fs/cgroup/blkio") and not os.path.exists("/sys/fs/cgroup/cgroup.controllers"):
        skip("no blkio cgroup to throttle a disk with")
    base = tempfile.mkdtemp(prefix="zarp-slow-")
    disk = None
    try:
        try:
            disk = SlowDisk(base)
        except (subprocess.CalledProcessError, OSError) as e:
            skip(f"no throttled loop volume here: {e}")
        source = os.path.join(base, "src.bin")
        data = os.urandom(SIZE)
        with open(source, "wb") as f:
            f.write(data)
        pieces = os.path.join(base, "pieces")
        os.mkdir(pieces)
        companion.run(program, "cut", source, pieces, "--preset", "1440", "--no-prompt", check=True)

        def on_disk(name):
            return os.path.join(disk.mount, name)

        def read(path):
            with open(path, "rb") as f:
                return f.read()

        for what, cmd, nbytes in (
                ("cut", [program, "cut", source, disk.mount, "--preset", "1440", "--no-prompt"], SIZE + HEADER),
                ("paste", [program, "paste", os.path.join(pieces, "src.1"), disk.mount, "--no-prompt"], SIZE)):
            dd = dd_seconds(disk, nbytes)
            before = disk.sectors_written()
            job = companion.OnTerminal(*disk.throttled(cmd))
            status, _ = job.wait()
            total = job.end - job.start
            print(f"{what}: {total:.2f} s, dd conv=fsync {dd:.2f} s, ratio {total / dd:.3f}; "
                  f"{len(job.updates)} progress updates, longest gap {job.gaps():.2f} s, "
                  f"end {job.end - job.updates[-1][0] if job.updates else -1:.2f} s after the last", flush=True)
            check(status == 0, f"{what}: exit status 0")
            check(job.gaps() <= 3.0, f"{what}: progress updates at most 3 s apart")
            check(bool(job.updates) and job.end - job.updates[-1][0] <= 3.0,
                  f"{what}: the job ends at most 3 s after the last update")
            check(total <= 1.15 * dd, f"{what}: at most 1.15 times dd conv=fsync")
            check((disk.sectors_written() - before) * 512 >= nbytes, f"{what}: the device took the bytes")
            if what == "cut":
                check(read(on_disk("src.1"))[HEADER:] + read(on_disk("src.2")) == data, "cut: the pieces hold the file")
            else:
                check(read(on_disk("src.bin")) == data, "paste: the joined file is the file")
            disk.clean()

        # Halfway through piece 1: Ctrl-C, SIGTERM and SIGHUP finish it and
        # end cancelled; SIGKILL leaves it under its temporary name only.
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGKILL):
            disk.clean()
            job = companion.OnTerminal(*disk.throttled([program, "cut", source, disk.mount, "--preset", "1440",
                                                        "--no-prompt"]))
            while time.monotonic() - job.start < 12 and job.proc.poll() is None:
                job.pump(0.05)
            job.proc.send_signal(sig)
            status, _ = job.wait()
            names = sorted(os.listdir(disk.mount))
            finals = [n for n in names if n in ("src.1", "src.2")]
            if sig == signal.SIGKILL:
                check(finals == [], f"{sig.name}: no piece under its name ({names})")
                continue
            done = [t for t, text in job.updates if text.startswith("Disk: 100 %")]
            check(status == 130, f"{sig.name}: the cancelled status (got {status})")
            check(finals == ["src.1"] and read(on_disk("src.1"))[HEADER:] == data[:PIECE],
                  f"{sig.name}: piece 1 whole, no piece 2 ({names})")
            check(bool(done) and job.end - done[0] <= 3.0,
                  f"{sig.name}: ended within 3 s of piece 1 on the disk "
                  f"({job.end - done[0] if done else -1:.2f} s)")
        windows_pass(disk, base, pieces, data)
    finally:
        if disk:
            disk.close()
        shutil.rmtree(base, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
