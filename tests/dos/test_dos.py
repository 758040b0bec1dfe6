#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: Zarp 32 contributors
"""ZPASTE.COM in DOSBox, on piece sets that the built zarp32-cli cut.

Usage: test_dos.py ZPASTE.COM ZARP32-CLI HELPERS-DIR [unittest arguments]

HELPERS-DIR holds SCRDUMP.COM, which writes the text screen into a file, and
KEYWATCH.COM, which reports each keyboard read that will wait on DOSBox's
serial port. Every DOSBox session runs a batch file: after each ZPASTE its
errorlevel goes into a file (DOSBox's own exit status is always 0) and the
screen into another, so a test reads what the user saw, the standard error
included. Sessions that press keys run on an Xvfb display of their own
(:290 to :299), with xdotool, and press a key only once KEYWATCH has said
that ZPASTE waits for one.

Exits with 77 (skipped) and the reason where DOSBox, or for the tests that
press keys Xvfb and xdotool, cannot be had.
"""

import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# The shared harness, read from the source tree without leaving compiled files there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import companion  # noqa: E402

ZPASTE = CLI = HELPERS = None
SKIP = 77
EL_DONE, EL_FAILED, EL_USAGE, EL_CANCELLED = 0, 1, 2, 3
SESSION_SECONDS = 180


def pattern(n, seed=1):
    return random.Random(seed).randbytes(n)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def cut(source, target, size_k, dos=False):
    """Cuts `source` into `target` with zarp32-cli; the pieces' names."""
    os.makedirs(target, exist_ok=True)
    args = [CLI, "cut", "--no-prompt", "--size", str(size_k), source, target]
    if dos:
        args.insert(2, "--dos")
    result = companion.run(*args, timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"zarp32-cli cut failed ({result.returncode}): "
                             f"{result.stdout.decode()} {result.stderr.decode()}")
    return sorted(os.listdir(target))


def windows_header(name, size, count):
    return b"Zarp32" + size.to_bytes(4, "little") + bytes([count, len(name)]) + name


def dos_header(text):
    return bytes([len(text)]) + text


def missing_tools(*tools):
    return [t for t in tools if shutil.which(t) is None]


class Display:
    """An Xvfb server on the first free display from :290 to :299. It does
    not reset when its last client leaves, so that the next DOSBox of the
    same test never meets it while it resets."""

    def __init__(self):
        self.proc = None
        for n in range(290, 300):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            proc = subprocess.Popen(["Xvfb", f":{n}", "-nolisten", "tcp", "-noreset", "-screen", "0", "800x600x24"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            # The display is ours once the server is up and its lock file
            # names our server: two tests may start one on the same number.
            deadline = time.time() + 10
            while time.time() < deadline and proc.poll() is None:
                if os.path.exists(f"/tmp/.X11-unix/X{n}") and self._locked_by(n) == proc.pid:
                    self.proc, self.name = proc, f":{n}"
                    return
                time.sleep(0.05)
            proc.kill()
            proc.wait()
        raise unittest.SkipTest("no Xvfb display from :290 to :299 could be started")

    @staticmethod
    def _locked_by(n):
        try:
            with open(f"/tmp/.X{n}-lock") as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def close(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait(10)
            self.proc = None


class Case:
    """One ZPASTE command of a session, run from directory `cwd`."""

    def __init__(self, command, cwd="C:\\", before=()):
        self.command, self.cwd, self.before = command, cwd, list(before)
        self.errorlevel = None
        self.screen = ""

    def lines(self):
        return [line for line in self.screen.splitlines() if line.strip()]


class Session:
    """A DOSBox run: C: is the folder `c` (a fixed disk); further drives are
    given as mount lines. The tools are in C:\\ZT."""

    EL_BAT = "\r\n".join(["@ECHO OFF", "IF ERRORLEVEL 4 GOTO L4", "IF ERRORLEVEL 3 GOTO L3",
                           "IF ERRORLEVEL 2 GOTO L2", "IF ERRORLEVEL 1 GOTO L1", "ECHO 0 > %1", "GOTO END",
                           ":L4", "ECHO 4 > %1", "GOTO END", ":L3", "ECHO 3 > %1", "GOTO END",
                           ":L2", "ECHO 2 > %1", "GOTO END", ":L1", "ECHO 1 > %1", ":END", ""])

    def __init__(self, root):
        self.root = root
        self.c = os.path.join(root, "c")
        self.tools = os.path.join(self.c, "ZT")
        os.makedirs(self.tools, exist_ok=True)
        shutil.copy(ZPASTE, os.path.join(self.tools, "ZPASTE.COM"))
        for helper in ("SCRDUMP.COM", "KEYWATCH.COM"):
            shutil.copy(os.path.join(HELPERS, helper), os.path.join(self.tools, helper))
        with open(os.path.join(self.tools, "EL.BAT"), "w", newline="") as f:
            f.write(self.EL_BAT)
        self.mounts = []

    def folder(self, *parts):
        """A folder below C:."""
        path = os.path.join(self.c, *parts)
        os.makedirs(path, exist_ok=True)
        return path

    def floppy(self, letter, folder):
        """A host folder as a floppy drive, which DOS takes as removable."""
        os.makedirs(folder, exist_ok=True)
        self.mounts.append(f'mount {letter} "{folder}" -t floppy')

    def image(self, letter, path):
        self.mounts.append(f'imgmount {letter} "{path}" -t floppy')

    def run(self, cases, on_prompt=None, display=None):
        """Runs the cases in one DOSBox; with `on_prompt`, every wait for a
        key is given to it as the screen's text, and it returns the key to
        press (an xdotool key name) after putting the next disk in."""
        lines = ["@ECHO OFF", "PATH C:\\ZT;Z:\\"]
        if on_prompt:
            lines.append("KEYWATCH")
        for i, case in enumerate(cases):
            drive = case.cwd[:2]
            lines += case.before
            lines += ["CLS", drive, f"CD {case.cwd}", case.command, f"CALL C:\\ZT\\EL.BAT C:\\ZT\\E{i}.TXT",
                      f"SCRDUMP C:\\ZT\\S{i}.TXT", "C:", "CD \\"]
        with open(os.path.join(self.tools, "RUN.BAT"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        for i in range(len(cases)):
            for kind in "ES":
                path = os.path.join(self.tools, f"{kind}{i}.TXT")
                if os.path.exists(path):
                    os.remove(path)

        server = None
        serial = "serial1=disabled"
        if on_prompt:
            server = socket.socket()
            server.bind(("127.0.0.1", 0))
            server.listen(1)
            serial = f"serial1=nullmodem server:127.0.0.1 port:{server.getsockname()[1]} transparent:1"
        conf = os.path.join(self.root, "dosbox.conf")
        with open(conf, "w") as f:
            f.write("\n".join([
                "[sdl]", "fullscreen=false", "output=surface",
                "[dosbox]", "machine=svga_s3", "memsize=16",
                "[cpu]", "core=normal", "cycles=max",
                "[mixer]", "nosound=true", "[speaker]", "pcspeaker=false", "tandy=off",
                "[sblaster]", "sbtype=none", "[gus]", "gus=false", "[midi]", "mpu401=none", "mididevice=none",
                "[serial]", serial, "serial2=disabled",
                "[autoexec]", f'mount c "{self.c}"', *self.mounts, "c:", "CALL C:\\ZT\\RUN.BAT", "exit", ""]))
        home = os.path.join(self.root, "home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy")
        if display:
            env["DISPLAY"] = display.name
            env.pop("SDL_VIDEODRIVER", None)
        else:
            env["SDL_VIDEODRIVER"] = "dummy"
        log = open(os.path.join(self.root, "dosbox.log"), "w")
        proc = subprocess.Popen(["dosbox", "-conf", conf], env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT)
        errors = []
        watcher = None
        if on_prompt:
            watcher = threading.Thread(target=self._answer_prompts, args=(server, proc, env, on_prompt, errors))
            watcher.start()
        try:
            proc.wait(SESSION_SECONDS)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            errors.append(f"DOSBox did not end within {SESSION_SECONDS} s")
        finally:
            log.close()
            if server:
                server.close()
            if watcher:
                watcher.join(30)
        for i, case in enumerate(cases):
            el = os.path.join(self.tools, f"E{i}.TXT")
            if os.path.exists(el):
                case.errorlevel = int(read(el).decode().strip())
            screen = os.path.join(self.tools, f"S{i}.TXT")
            if os.path.exists(screen):
                case.screen = read(screen).decode("cp437")
        if errors:
            with open(os.path.join(self.root, "dosbox.log"), errors="replace") as f:
                said = f.read()[-2000:]
            raise AssertionError("; ".join(errors) + "\nDOSBox said:\n" + said + "\n" +
                                 "\n".join(c.screen for c in cases))

    @staticmethod
    def _answer_prompts(server, proc, env, on_prompt, errors):
        server.settimeout(30)
        try:
            conn, _ = server.accept()
        except OSError as e:
            errors.append(f"DOSBox did not connect its serial port: {e}")
            return
        conn.settimeout(SESSION_SECONDS)
        window = None
        data = b""
        try:
            while proc.poll() is None:
                try:
                    chunk = conn.recv(65536)
                except socket.timeout:
                    break
                if not chunk:
                    break
                data += chunk
                while len(data) >= 2002:
                    start = data.find(b"\x02")
                    if start < 0:
                        data = b""
                        break
                    if len(data) - start < 2002:
                        data = data[start:]
                        break
                    frame, data = data[start + 1:start + 2001], data[start + 2002:]
                    screen = "\n".join(frame[i:i + 80].decode("cp437").rstrip() for i in range(0, 2000, 80))
                    try:
                        key = on_prompt(screen)
                    except Exception as e:  # the test's own failure: end ZPASTE and report it
                        errors.append(f"{type(e).__name__}: {e}")
                        key = "Escape"
                    if window is None:
                        window = subprocess.run(["xdotool", "search", "--sync", "--class", "dosbox"], env=env,
                                                capture_output=True, text=True, timeout=30).stdout.split()[0]
                    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, timeout=30)
                    subprocess.run(["xdotool", "key", key], env=env, timeout=30)
        finally:
            conn.close()


def last_line(screen):
    lines = [line for line in screen.splitlines() if line.strip()]
    return lines[-1] if lines else ""


class DosTest(unittest.TestCase):
    """Each test class runs its cases in one DOSBox session, in setUpClass."""

    KEYS = False

    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="zarp-dos-")
        cls.root = cls._tmp.name
        cls.session = Session(cls.root)
        cls.display = Display() if cls.KEYS else None

    @classmethod
    def tearDownClass(cls):
        if cls.display:
            cls.display.close()
        cls._tmp.cleanup()

    def assert_case(self, case, errorlevel, *texts):
        shown = f"{case.command}\nscreen:\n{case.screen}"
        self.assertEqual(case.errorlevel, errorlevel, shown)
        joined = " ".join(" ".join(case.lines()).split())
        for text in texts:
            self.assertIn(text, joined, shown)

    def assert_no_completion(self, case):
        self.assertNotIn(" was pasted.", case.screen, case.screen)


class RoundTripTest(DosTest):
    """Sets of both flavours, cut by zarp32-cli, join byte for byte."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        s = cls.session
        cls.sources = {}

        def source(key, name, size, seed):
            data = pattern(size, seed)
            path = os.path.join(cls.root, "src", key, name)
            write(path, data)
            cls.sources[key] = data
            return path

        # The Windows header, 3 pieces, the last one short, on a fixed disk;
        # a file of the name in the target is replaced only by the whole file.
        cut(source("w", "REPORT.TXT", 250000, 1), s.folder("SETW"), 100)
        write(os.path.join(s.folder("OUTW"), "REPORT.TXT"), b"an old copy")
        # The DOS header of a long name: pieces LONGFILE.n, restored as LONGFILE.HTM.
        cut(source("d", "LONGFILENAME.HTML", 300000, 2), s.folder("SETD"), 100, dos=True)
        s.folder("OUTD")
        # 255 pieces, the most a set holds, in both flavours; the last piece is full.
        cut(source("m", "MANY.DAT", 255 * 1000, 3), s.folder("SETMW"), 1)
        cut(source("m", "MANY.DAT", 255 * 1000, 3), s.folder("SETMD"), 1, dos=True)
        s.folder("OUTM")
        # A long name, refused in a test of its own, joins under a name of the
        # user's choice. Its pieces, REPORT.n, have short names.
        cut(source("l", "Report.html", 120000, 4), s.folder("SETL"), 50)
        s.folder("OUTL")
        # All pieces on one floppy: no prompt; the target directory on that
        # floppy is taken, since no disk must change.
        floppy = os.path.join(cls.root, "floppy")
        cut(source("f", "DATA.BIN", 90000, 5), floppy, 40, dos=True)
        os.makedirs(os.path.join(floppy, "BACK"))
        s.floppy("a", floppy)
        cls.floppy = floppy

        # A header's name with a directory part lands in the target all the same.
        payload = pattern(6000, 6)
        write(os.path.join(s.folder("SETE"), "REPORT.1"), windows_header(b"..\\..\\EVIL.TXT", 6000, 2) + payload[:3000])
        write(os.path.join(s.c, "SETE", "REPORT.2"), payload[3000:])
        cls.sources["e"] = payload
        s.folder("OUTE", "DEEP")
        # A name in small letters, typed in small letters: DOS keeps it in capitals.
        cut(source("n", "notes.txt", 70000, 7), s.folder("SETN"), 30, dos=True)
        s.folder("OUTN")
        s.folder("OUTR")

        cls.cases = {
            "path-in-name": Case("ZPASTE C:\\SETE\\REPORT.1 C:\\OUTE\\DEEP"),
            "small-letters": Case("zpaste c:\\setn\\notes.1 c:\\outn"),
            "windows": Case("ZPASTE C:\\SETW\\REPORT.1 C:\\OUTW"),
            "dos": Case("ZPASTE C:\\SETD\\LONGFILE.1 C:\\OUTD\\"),
            "many-windows": Case("ZPASTE C:\\SETMW\\MANY.1 C:\\OUTM NEWNAME.W"),
            "many-dos": Case("ZPASTE C:\\SETMD\\MANY.1 C:\\OUTM NEWNAME.D"),
            "new-name": Case("ZPASTE C:\\SETL\\REPORT.1 C:\\OUTL quarter.txt"),
            # The current directory is the default target, and a relative start-file is taken from it.
            "relative": Case("ZPASTE REPORT.1", cwd="C:\\SETW"),
            # The course of the join into a file, the failure on the screen.
            "redirected": Case("ZPASTE C:\\SETW\\REPORT.1 C:\\OUTR > C:\\ZT\\LOG.TXT"),
            "redirected-failure": Case("ZPASTE C:\\SETW\\NOSUCH.1 C:\\OUTR > C:\\ZT\\LOG2.TXT"),
            "floppy": Case("ZPASTE A:\\DATA.1 A:\\BACK"),
        }
        s.run(list(cls.cases.values()))

    def test_windows_header_joins_byte_for_byte_over_an_old_copy(self):
        case = self.cases["windows"]
        self.assert_case(case, EL_DONE, "The file was cut in 3 single files.",
                         "Joining in C:\\OUTW\\REPORT.$$$ until \"REPORT.TXT\" is whole.",
                         "Reading disk 1 of 3 ... disk 100% file 40%",
                         "Reading disk 3 of 3 ... disk 100% file 100%", '"REPORT.TXT" was pasted.')
        out = os.path.join(self.session.c, "OUTW")
        self.assertEqual(read(os.path.join(out, "REPORT.TXT")), self.sources["w"])
        self.assertEqual(os.listdir(out), ["REPORT.TXT"])

    def test_dos_header_joins_under_the_short_name(self):
        case = self.cases["dos"]
        self.assert_case(case, EL_DONE, "The file was cut in 3 single files.", "Reading disk 2 of 3 ... disk 100%",
                         '"LONGFILE.HTM" was pasted.')
        self.assertNotIn("file ", case.lines()[-2])
        self.assertEqual(read(os.path.join(self.session.c, "OUTD", "LONGFILE.HTM")), self.sources["d"])

    def test_255_pieces_join_in_both_flavours(self):
        # The first lines have scrolled off the screen.
        self.assert_case(self.cases["many-windows"], EL_DONE, "Reading disk 254 of 255 ... disk 100% file 100%",
                         "Reading disk 255 of 255 ... disk 100% file 100%", '"NEWNAME.W" was pasted.')
        self.assert_case(self.cases["many-dos"], EL_DONE, "Reading disk 255 of 255 ... disk 100%",
                         '"NEWNAME.D" was pasted.')
        out = os.path.join(self.session.c, "OUTM")
        self.assertEqual(read(os.path.join(out, "NEWNAME.W")), self.sources["m"])
        self.assertEqual(read(os.path.join(out, "NEWNAME.D")), self.sources["m"])

    def test_a_long_name_joins_under_a_name_of_the_users_choice(self):
        case = self.cases["new-name"]
        self.assert_case(case, EL_DONE, '"QUARTER.TXT" was pasted.')
        self.assertEqual(os.listdir(os.path.join(self.session.c, "OUTL")), ["QUARTER.TXT"])
        self.assertEqual(read(os.path.join(self.session.c, "OUTL", "QUARTER.TXT")), self.sources["l"])

    def test_the_name_in_the_header_is_taken_as_a_bare_name(self):
        self.assert_case(self.cases["path-in-name"], EL_DONE, '"EVIL.TXT" was pasted.')
        self.assertEqual(read(os.path.join(self.session.c, "OUTE", "DEEP", "EVIL.TXT")), self.sources["e"])
        self.assertEqual(os.listdir(os.path.join(self.session.c, "OUTE")), ["DEEP"])
        self.assertFalse(os.path.exists(os.path.join(self.session.c, "EVIL.TXT")))

    def test_small_letters_join_under_the_name_dos_keeps(self):
        self.assert_case(self.cases["small-letters"], EL_DONE, '"NOTES.TXT" was pasted.')
        self.assertEqual(os.listdir(os.path.join(self.session.c, "OUTN")), ["NOTES.TXT"])
        self.assertEqual(read(os.path.join(self.session.c, "OUTN", "NOTES.TXT")), self.sources["n"])

    def test_redirected_output_has_a_line_per_piece_and_no_failure(self):
        self.assert_case(self.cases["redirected"], EL_DONE)
        self.assertEqual(read(os.path.join(self.session.tools, "LOG.TXT")).decode().split("\r\n"), [
            "The file was cut in 3 single files.",
            'Joining in C:\\OUTR\\REPORT.$$$ until "REPORT.TXT" is whole.',
            "Reading disk 1 of 3 ... disk 100%  file  40%",
            "Reading disk 2 of 3 ... disk 100%  file  80%",
            "Reading disk 3 of 3 ... disk 100%  file 100%",
            '"REPORT.TXT" was pasted.', ""])
        self.assertEqual(read(os.path.join(self.session.c, "OUTR", "REPORT.TXT")), self.sources["w"])
        case = self.cases["redirected-failure"]
        self.assert_case(case, EL_FAILED, 'The file "NOSUCH.1" could not be opened.')
        self.assertEqual(read(os.path.join(self.session.tools, "LOG2.TXT")), b"")

    def test_the_current_directory_is_the_default_target(self):
        self.assert_case(self.cases["relative"], EL_DONE, "Joining in REPORT.$$$ until", '"REPORT.TXT" was pasted.')
        self.assertEqual(read(os.path.join(self.session.c, "SETW", "REPORT.TXT")), self.sources["w"])

    def test_a_set_on_one_floppy_joins_onto_it_without_a_prompt(self):
        case = self.cases["floppy"]
        self.assert_case(case, EL_DONE, "Reading disk 3 of 3", '"DATA.BIN" was pasted.')
        self.assertNotIn("Please insert", case.screen)
        self.assertEqual(read(os.path.join(self.floppy, "BACK", "DATA.BIN")), self.sources["f"])


class RefusalTest(DosTest):
    """Starting files the windows refuse, names DOS cannot keep, and places
    the joined file cannot go: each refused with errorlevel 1 and its
    message before anything is written."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        s = cls.session
        payload = pattern(5000, 7)

        def start(folder, name, data):
            write(os.path.join(s.folder(folder), name), data)
            return f"C:\\{folder}\\{name}"

        # (key, starting file's content, the reason ZPASTE adds, for the table)
        damaged = [
            ("win-truncated", b"Zarp32\x10\x27", "It ends inside its header."),
            ("win-name-truncated", windows_header(b"REPORT.TXT", 5000, 1)[:-3], "It ends inside its header."),
            ("win-zero-count", windows_header(b"REPORT.TXT", 5000, 0) + payload, "Its header counts no pieces."),
            ("win-empty-name", windows_header(b"", 5000, 1) + payload, "Its header holds no name."),
            ("win-size-range", windows_header(b"REPORT.TXT", 0x80000000, 1) + payload,
             "Its header gives a size of 2147483648 bytes or more."),
            ("win-dot-name", windows_header(b"C:\\..", 5000, 1) + payload, "The name in its header is no file name."),
            ("win-control", windows_header(b"REP\x07RT.TXT", 5000, 1) + payload,
             "The name in its header is no file name."),
            ("dos-empty", b"", "It ends inside its header."),
            ("dos-truncated", b"\x0bREPORT", "It ends inside its header."),
            ("dos-no-dot", dos_header(b"REPORTTXT1") + payload, "does not read back"),
            ("dos-short-ext", dos_header(b"REPORT.T1") + payload, "does not read back"),
            ("dos-no-count", dos_header(b"REPORT.TXT") + payload, "does not read back"),
            ("dos-zero-count", dos_header(b"REPORT.TXT0") + payload, "does not read back"),
            ("dos-leading-zero", dos_header(b"REPORT.TXT01") + payload, "does not read back"),
            ("dos-256", dos_header(b"REPORT.TXT256") + payload, "does not read back"),
            ("dos-letter", dos_header(b"REPORT.TXT1x") + payload, "does not read back"),
        ]
        cls.damaged = {}
        for i, (key, data, reason) in enumerate(damaged):
            cls.damaged[key] = (Case(f"ZPASTE {start(f'D{i}', 'REPORT.1', data)} C:\\OUT"), reason)
        s.folder("OUT")

        # A name that does not read back on DOS; names that are no DOS files.
        # A long name in a set that zarp32-cli cut.
        write(os.path.join(cls.root, "src", "Report.html"), pattern(30000, 6))
        cut(os.path.join(cls.root, "src", "Report.html"), s.folder("LONG"), 10)
        cls.names = {"cut": (Case("ZPASTE C:\\LONG\\REPORT.1 C:\\OUTN"), "Report.html")}
        for i, (key, stored) in enumerate([("long", b"Quarterly report 2026.txt"), ("two-dots", b"archive.tar.gz"),
                                           ("code-page", "Caf\u00e9.txt".encode()), ("device", b"CON.TXT"),
                                           ("star", b"A*B.TXT")]):
            folder = f"N{i}"
            start(folder, "SET.1", windows_header(stored, 5000, 2) + payload[:4000])
            write(os.path.join(s.c, folder, "SET.2"), payload[:1000])
            cls.names[key] = (Case(f"ZPASTE C:\\{folder}\\SET.1 C:\\OUTN"), stored.decode("latin-1"))
        s.folder("OUTN")

        # The joined file of DATA.2 would replace piece 2 in the pieces' own directory.
        write(os.path.join(cls.root, "src", "DATA.2"), pattern(25000, 8))
        cut(os.path.join(cls.root, "src", "DATA.2"), s.folder("PIECE"), 10)
        write(os.path.join(cls.root, "src", "REPORT.TXT"), pattern(25000, 9))
        cut(os.path.join(cls.root, "src", "REPORT.TXT"), s.folder("SET"), 10)
        # A file of the partial's name that the user had stays untouched.
        write(os.path.join(s.folder("INTHEWAY"), "REPORT.$$$"), b"the user's own")
        # A piece the size of which does not fit its header's count.
        start("BADSIZE", "REPORT.1", windows_header(b"REPORT.TXT", 350000, 3) + payload)
        start("NOBODY", "REPORT.1", windows_header(b"REPORT.TXT", 350000, 3))
        # Part of the set on a floppy that would also receive the joined file.
        floppy = os.path.join(cls.root, "floppy")
        cut(os.path.join(cls.root, "src", "REPORT.TXT"), floppy, 10)
        os.remove(os.path.join(floppy, "REPORT.3"))
        s.floppy("a", floppy)
        cls.floppy = floppy
        os.makedirs(os.path.join(s.c, "RDONLY", "REPORT.TXT"))

        cls.places = {
            "not-a-start": Case("ZPASTE C:\\SET\\REPORT.2 C:\\OUT"),
            "missing-start": Case("ZPASTE C:\\SET\\NOSUCH.1 C:\\OUT"),
            "no-directory": Case("ZPASTE C:\\SET\\REPORT.1 C:\\NOPE"),
            "would-replace": Case("ZPASTE C:\\PIECE\\DATA.1 C:\\PIECE"),
            "in-the-way": Case("ZPASTE C:\\SET\\REPORT.1 C:\\INTHEWAY"),
            "size-unfit": Case("ZPASTE C:\\BADSIZE\\REPORT.1 C:\\OUT"),
            "no-payload": Case("ZPASTE C:\\NOBODY\\REPORT.1 C:\\OUT"),
            "one-floppy": Case("ZPASTE A:\\REPORT.1 A:\\"),
            "directory-in-place": Case("ZPASTE C:\\SET\\REPORT.1 C:\\RDONLY"),
        }
        cases = [c for c, _ in cls.damaged.values()] + [c for c, _ in cls.names.values()] + list(cls.places.values())
        s.run(cases)

    def assert_nothing_written(self, *folders):
        for folder in folders:
            self.assertEqual(os.listdir(os.path.join(self.session.c, folder)), [], folder)

    def test_damaged_starting_files_are_no_starting_files(self):
        for key, (case, reason) in self.damaged.items():
            with self.subTest(key):
                self.assert_case(case, EL_FAILED, 'The file "REPORT.1" is no ZARP-starting-file.', reason)
        self.assert_nothing_written("OUT")

    def test_a_long_name_is_refused_and_named_where_dos_has_no_long_names(self):
        case, stored = self.names["long"]
        self.assert_case(case, EL_FAILED, f'The name "{stored}" is longer than a DOS name of 8 + 3 characters, '
                         "and this DOS keeps no long names.",
                         "Please give the joined file a DOS name of your own:",
                         "ZPASTE C:\\N0\\SET.1 C:\\OUTN\\ NEWNAME.EXT")
        case, stored = self.names["cut"]
        self.assert_case(case, EL_FAILED, 'The name "Report.html" is longer than a DOS name',
                         "ZPASTE C:\\LONG\\REPORT.1 C:\\OUTN\\ NEWNAME.EXT")
        case, stored = self.names["two-dots"]
        self.assert_case(case, EL_FAILED, f'The name "{stored}" is longer than a DOS name')
        self.assert_nothing_written("OUTN")

    def test_names_that_no_dos_file_can_have_are_refused(self):
        for key in ("code-page", "device", "star"):
            with self.subTest(key):
                case, stored = self.names[key]
                self.assert_case(case, EL_FAILED, "cannot be the name of a DOS file.", "NEWNAME.EXT")
                self.assertIn(stored[:3], case.screen)
        self.assert_nothing_written("OUTN")

    def test_files_that_are_not_the_start_of_a_set(self):
        self.assert_case(self.places["not-a-start"], EL_FAILED, 'The file "REPORT.2" is no ZARP-starting-file.')
        self.assert_case(self.places["missing-start"], EL_FAILED, 'The file "NOSUCH.1" could not be opened.')
        self.assert_case(self.places["size-unfit"], EL_FAILED,
                         'The file "REPORT.1" does not fit its header: the header gives 350000 bytes in 3 '
                         "pieces, and the file holds 5000 bytes of them.")
        self.assert_case(self.places["no-payload"], EL_FAILED,
                         'The file "REPORT.1" holds nothing of the file after its header: it is damaged.')
        self.assert_nothing_written("OUT")

    def test_places_the_joined_file_cannot_go(self):
        self.assert_case(self.places["no-directory"], EL_FAILED, 'The directory "C:\\NOPE" does not exist.')
        self.assertFalse(os.path.exists(os.path.join(self.session.c, "NOPE")))
        self.assert_case(self.places["would-replace"], EL_FAILED,
                         'The file "DATA.2" would replace a piece of this set. Please choose another target '
                         "directory.")
        self.assertEqual(sorted(os.listdir(os.path.join(self.session.c, "PIECE"))), ["DATA.1", "DATA.2", "DATA.3"])
        self.assert_case(self.places["in-the-way"], EL_FAILED,
                         'The file "C:\\INTHEWAY\\REPORT.$$$" is in the way: ZPASTE joins into it until the file '
                         "is whole. Please remove or rename it.")
        self.assertEqual(read(os.path.join(self.session.c, "INTHEWAY", "REPORT.$$$")), b"the user's own")
        self.assert_case(self.places["one-floppy"], EL_FAILED,
                         "The target directory is on the disk in drive A:, and not all pieces of the set are on "
                         "that disk. The disk cannot be changed while the joined file is open. Please choose a "
                         "target directory on another drive.")
        self.assertEqual(sorted(os.listdir(self.floppy)), ["REPORT.1", "REPORT.2"])
        self.assert_case(self.places["directory-in-place"], EL_FAILED,
                         'The file "C:\\RDONLY\\REPORT.TXT" could not be created: a directory has that name.')
        for case in self.places.values():
            self.assert_no_completion(case)


class UsageTest(DosTest):
    """The command line: /? and usage errors, errorlevel 2."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        s = cls.session
        cls.data = pattern(25000, 9)
        write(os.path.join(cls.root, "src", "REPORT.TXT"), cls.data)
        cut(os.path.join(cls.root, "src", "REPORT.TXT"), s.folder("SET"), 10)
        s.folder("OUT")
        cls.cases = {
            "help": Case("ZPASTE /?"),
            "help-after": Case("ZPASTE C:\\SET\\REPORT.1/?"),
            "none": Case("ZPASTE"),
            "four": Case("ZPASTE C:\\SET\\REPORT.1 C:\\OUT NEW.TXT MORE"),
            "switch": Case("ZPASTE /X C:\\SET\\REPORT.1"),
            "bad-name": Case("ZPASTE C:\\SET\\REPORT.1 C:\\OUT TOOLONGNAME.TXT"),
            "device-name": Case("ZPASTE C:\\SET\\REPORT.1 C:\\OUT NUL"),
            # DOS 3.0 lacks what ZPASTE needs (the critical-error handler's Fail); 3.30 has it.
            "dos-3.0": Case("ZPASTE C:\\SET\\REPORT.1 C:\\OUT", before=["VER SET 3 0"]),
            "dos-3.30": Case("ZPASTE C:\\SET\\REPORT.1 C:\\OUT", before=["VER SET 3 30"]),
        }
        s.run(list(cls.cases.values()))

    def test_help_names_the_operands_and_every_errorlevel(self):
        for key in ("help", "help-after"):
            with self.subTest(key):
                self.assert_case(self.cases[key], EL_DONE, "ZPASTE start-file [target-dir [NEWNAME.EXT]]",
                                 "Errorlevel: 0 complete and sound, 1 failed or refused",
                                 "2 usage error, 3 cancelled.")

    def test_dos_3_1_or_later(self):
        self.assert_case(self.cases["dos-3.0"], EL_FAILED, "ZPASTE needs DOS 3.1 or later.")
        self.assert_case(self.cases["dos-3.30"], EL_DONE, '"REPORT.TXT" was pasted.')
        self.assertEqual(read(os.path.join(self.session.c, "OUT", "REPORT.TXT")), self.data)

    def test_usage_errors(self):
        for key, text in [("none", "The start-file is missing."), ("four", "Too many parameters."),
                          ("switch", "Unknown switch."),
                          ("bad-name", 'The name "TOOLONGNAME.TXT" is no valid DOS name: up to 8 characters, a dot '
                                       "and up to 3 more."),
                          ("device-name", 'The name "NUL" is no valid DOS name')]:
            with self.subTest(key):
                self.assert_case(self.cases[key], EL_USAGE, text)
                self.assertNotIn("Joining", self.cases[key].screen)


class FailureTest(DosTest):
    """A set that breaks off during the join on a fixed disk: a missing piece
    is an error at once, a piece of the wrong size too, and what was joined
    is left under the partial's name beside the user's own file."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        s = cls.session
        cls.data = pattern(250000, 11)
        write(os.path.join(cls.root, "src", "REPORT.TXT"), cls.data)
        for folder in ("MISSING", "SHORT", "LONGLAST"):
            cut(os.path.join(cls.root, "src", "REPORT.TXT"), s.folder(folder), 100)
            write(os.path.join(s.folder("OUT" + folder[:3]), "REPORT.TXT"), b"the user's own")
        os.remove(os.path.join(s.c, "MISSING", "REPORT.2"))
        piece2 = os.path.join(s.c, "SHORT", "REPORT.2")
        write(piece2, read(piece2)[:-1])
        piece3 = os.path.join(s.c, "LONGLAST", "REPORT.3")
        write(piece3, read(piece3) + b"x")
        # A prompt whose keys come from a file: a blank tries again, the end cancels.
        floppy = os.path.join(cls.root, "floppy")
        cut(os.path.join(cls.root, "src", "REPORT.TXT"), floppy, 100)
        os.remove(os.path.join(floppy, "REPORT.2"))
        s.floppy("a", floppy)
        write(os.path.join(s.c, "ZT", "KEYS.TXT"), b" ")
        s.folder("OUTEOF")
        cls.cases = {
            "end-of-input": Case("ZPASTE A:\\REPORT.1 C:\\OUTEOF < C:\\ZT\\KEYS.TXT"),
            "missing": Case("ZPASTE C:\\MISSING\\REPORT.1 C:\\OUTMIS"),
            "short": Case("ZPASTE C:\\SHORT\\REPORT.1 C:\\OUTSHO"),
            "long-last": Case("ZPASTE C:\\LONGLAST\\REPORT.1 C:\\OUTLON"),
        }
        s.run(list(cls.cases.values()))

    def assert_partial(self, folder, length):
        out = os.path.join(self.session.c, folder)
        self.assertEqual(sorted(os.listdir(out)), ["REPORT.$$$", "REPORT.TXT"])
        self.assertEqual(read(os.path.join(out, "REPORT.$$$")), self.data[:length])
        self.assertEqual(read(os.path.join(out, "REPORT.TXT")), b"the user's own")

    def test_a_missing_piece_on_a_fixed_disk_is_an_error_at_once(self):
        case = self.cases["missing"]
        self.assert_case(case, EL_FAILED, 'The file "C:\\MISSING\\REPORT.2" is missing: the set is incomplete.',
                         "The part joined so far, 100000 bytes, is left as C:\\OUTMIS\\REPORT.$$$ ; it is not "
                         "the whole file.")
        self.assertNotIn("Please insert", case.screen)
        self.assert_no_completion(case)
        self.assert_partial("OUTMIS", 100000)

    def test_the_end_of_input_at_a_prompt_cancels(self):
        case = self.cases["end-of-input"]
        prompt = 'Please insert disk with "REPORT.2" in drive A: and press a key (Esc cancels).'
        self.assertEqual(case.screen.count(prompt), 2, case.screen)
        self.assert_case(case, EL_CANCELLED, "Cancelled.", "The part joined so far, 100000 bytes, is left as "
                         "C:\\OUTEOF\\REPORT.$$$")
        self.assertEqual(read(os.path.join(self.session.c, "OUTEOF", "REPORT.$$$")), self.data[:100000])

    def test_pieces_of_the_wrong_size_are_damaged(self):
        case = self.cases["short"]
        self.assert_case(case, EL_FAILED,
                         'The file "REPORT.2" holds 99999 bytes, but a piece of this set holds 100000 bytes.',
                         "The part joined so far, 100000 bytes, is left as C:\\OUTSHO\\REPORT.$$$")
        self.assert_no_completion(case)
        self.assert_partial("OUTSHO", 100000)
        case = self.cases["long-last"]
        self.assert_case(case, EL_FAILED,
                         'The file "REPORT.3" holds 50001 bytes, but the last piece of this set holds 50000 bytes.',
                         "The part joined so far, 200000 bytes, is left as C:\\OUTLON\\REPORT.$$$")
        self.assert_no_completion(case)
        self.assert_partial("OUTLON", 200000)


def floppy_image(path, filler):
    """A 1.44 MB floppy image holding FILLER.BIN of `filler` bytes; its free bytes."""
    subprocess.run(["mformat", "-C", "-f", "1440", "-v", "ZFULL", "-i", path, "::"], check=True,
                   capture_output=True)
    fill = path + ".filler"
    write(fill, b"\xaa" * filler)
    subprocess.run(["mcopy", "-i", path, fill, "::FILLER.BIN"], check=True, capture_output=True)
    os.remove(fill)
    return image_free(path)


def image_free(path):
    out = subprocess.run(["mdir", "-i", path, "::"], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "bytes free" in line:
            # mtools groups the digits with blanks.
            return int(line.split("bytes free")[0].replace(" ", "").replace(",", ""))
    raise AssertionError(f"no free space in: {out}")


def image_files(path):
    out = subprocess.run(["mdir", "-b", "-i", path, "::"], check=True, capture_output=True, text=True).stdout
    return sorted(line.strip().split("/")[-1] for line in out.splitlines() if line.strip())


class FullTargetTest(DosTest):
    """A floppy image as the target: a set that cannot fit is refused before
    the copy by the free space; one whose size the DOS header does not give
    fills the disk, and the part joined is removed from it again."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        missing = missing_tools("mformat", "mcopy", "mdir")
        if missing:
            raise unittest.SkipTest(f"mtools is missing ({', '.join(missing)})")
        s = cls.session
        data = pattern(300000, 12)
        write(os.path.join(cls.root, "src", "REPORT.TXT"), data)
        cut(os.path.join(cls.root, "src", "REPORT.TXT"), s.folder("SETW"), 100)
        cut(os.path.join(cls.root, "src", "REPORT.TXT"), s.folder("SETD"), 100, dos=True)
        cls.before = os.path.join(cls.root, "before.img")
        cls.during = os.path.join(cls.root, "during.img")
        # The empty image has 1457664 bytes free.
        cls.free_before = floppy_image(cls.before, 1457664 - 250 * 1024)
        cls.free_during = floppy_image(cls.during, 1457664 - 250 * 1024)
        s.image("a", cls.before)
        s.image("b", cls.during)
        cls.cases = {
            "before": Case("ZPASTE C:\\SETW\\REPORT.1 A:\\"),
            "during": Case("ZPASTE C:\\SETD\\REPORT.1 B:\\"),
        }
        s.run(list(cls.cases.values()))

    def test_the_free_space_refuses_a_set_that_cannot_fit_before_the_copy(self):
        self.assertEqual(self.free_before, 256000)
        self.assert_case(self.cases["before"], EL_FAILED, "There is not enough space on the target drive.",
                         "Drive A: has 256000 bytes free; the file needs 300000 bytes.")
        self.assertNotIn("Joining", self.cases["before"].screen)
        self.assertEqual(image_files(self.before), ["FILLER.BIN"])
        self.assertEqual(image_free(self.before), self.free_before)

    def test_a_short_write_on_a_full_floppy_fails_and_removes_the_part(self):
        case = self.cases["during"]
        self.assert_case(case, EL_FAILED, "Joining in B:\\REPORT.$$$",
                         "I could not write data in the targetfile: the disk in drive B: is full.",
                         "The part joined so far was removed: it filled the disk in drive B: .")
        self.assert_no_completion(case)
        self.assertEqual(image_files(self.during), ["FILLER.BIN"])
        self.assertEqual(image_free(self.during), self.free_during)


class KeyTest(DosTest):
    """Sessions whose ZPASTE waits for keys: drive A: is a host folder whose
    files the test replaces with the next disk's at each prompt."""

    KEYS = True

    def swap(self, disk):
        for name in os.listdir(self.drive):
            path = os.path.join(self.drive, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        for name in os.listdir(disk):
            path = os.path.join(disk, name)
            if os.path.isdir(path):
                shutil.copytree(path, os.path.join(self.drive, name))
            else:
                shutil.copy(path, os.path.join(self.drive, name))

    def join(self, size, dos, disks, answers):
        """Cuts a file into pieces, lays them out on `disks` (lists of piece
        numbers, the first in the drive at the start), and answers the
        prompts: each answer is (piece asked for, disk to put in, key)."""
        s = Session(tempfile.mkdtemp(dir=self.root))
        data = pattern(size, 13)
        write(os.path.join(s.root, "src", "REPORT.TXT"), data)
        pieces = os.path.join(s.root, "pieces")
        cut(os.path.join(s.root, "src", "REPORT.TXT"), pieces, 100, dos=dos)
        folders = []
        for i, numbers in enumerate(disks):
            folder = os.path.join(s.root, f"disk{i}")
            os.makedirs(folder)
            for n in numbers:
                if isinstance(n, int):
                    shutil.copy(os.path.join(pieces, f"REPORT.{n}"), os.path.join(folder, f"REPORT.{n}"))
                elif n == "directory":
                    os.makedirs(os.path.join(folder, "REPORT.3"))
                else:
                    shutil.copy(n, os.path.join(folder, "REPORT.3"))
            folders.append(folder)
        self.drive = os.path.join(s.root, "drive")
        s.floppy("a", self.drive)
        self.swap(folders[0])
        s.folder("OUT")
        pending = list(answers)
        seen = []

        def on_prompt(screen):
            line = last_line(screen)
            seen.append(screen)
            self.assertTrue(pending, f"a prompt more than expected:\n{screen}")
            piece, disk, key = pending.pop(0)
            self.assertEqual(line, f'Please insert disk with "REPORT.{piece}" in drive A: and press a key '
                             "(Esc cancels).", screen)
            self.swap(folders[disk])
            return key

        case = Case("ZPASTE A:\\REPORT.1 C:\\OUT")
        s.run([case], on_prompt, self.display)
        self.assertEqual(pending, [], "prompts that did not come")
        return s, case, data, seen


class DiskByDiskTest(KeyTest):
    """A join from floppies: a disk may hold several pieces, an empty disk and
    another set's piece are asked for again."""

    def test_windows_set_disk_by_disk_with_wrong_disks_between(self):
        other = os.path.join(self.root, "other.3")
        write(other, pattern(1234, 99))
        # Disk 0 holds pieces 1 and 2; disk 1 is empty; disk 2 holds a piece 3
        # of another set, disk 3 a directory of that name.
        s, case, data, seen = self.join(350000, False, [[1, 2], [], [other], ["directory"], [3], [4]],
                                        [(3, 1, "space"), (3, 2, "Return"), (3, 3, "F1"), (3, 4, "Tab"),
                                         (4, 5, "x")])
        self.assert_case(case, EL_DONE, "The file was cut in 4 single files.",
                         "Reading disk 2 of 4 ... disk 100% file 57%",
                         'The file "REPORT.3" holds 1234 bytes, but a piece of this set holds 100000 bytes.',
                         'The file "REPORT.3" could not be opened.', "Reading disk 4 of 4 ... disk 100% file 100%", '"REPORT.TXT" was pasted.')
        # No prompt between the two pieces of the first disk.
        self.assertIn("Reading disk 2 of 4 ... disk 100%", seen[0])
        self.assertEqual(read(os.path.join(s.c, "OUT", "REPORT.TXT")), data)
        self.assertEqual(os.listdir(os.path.join(s.c, "OUT")), ["REPORT.TXT"])

    def test_dos_set_one_piece_per_disk(self):
        s, case, data, _ = self.join(300000, True, [[1], [2], [3]], [(2, 1, "space"), (3, 2, "space")])
        self.assert_case(case, EL_DONE, "Reading disk 3 of 3 ... disk 100%", '"REPORT.TXT" was pasted.')
        self.assertEqual(read(os.path.join(s.c, "OUT", "REPORT.TXT")), data)


class CancelTest(KeyTest):
    """Esc at the prompt cancels with errorlevel 3 and leaves what was joined
    under the partial's name; the user's file of the name stays."""

    def test_escape_or_ctrl_c_at_the_prompt_cancels(self):
        for key in ("Escape", "ctrl+c"):
            with self.subTest(key):
                self.cancel_with(key)

    def cancel_with(self, key):
        s = Session(tempfile.mkdtemp(dir=self.root))
        data = pattern(250000, 14)
        write(os.path.join(s.root, "src", "REPORT.TXT"), data)
        self.drive = os.path.join(s.root, "drive")
        cut(os.path.join(s.root, "src", "REPORT.TXT"), self.drive, 100)
        os.remove(os.path.join(self.drive, "REPORT.2"))
        os.remove(os.path.join(self.drive, "REPORT.3"))
        s.floppy("a", self.drive)
        write(os.path.join(s.folder("OUT"), "REPORT.TXT"), b"the user's own")
        prompts = []

        def on_prompt(screen):
            prompts.append(last_line(screen))
            return key

        case = Case("ZPASTE A:\\REPORT.1 C:\\OUT")
        s.run([case], on_prompt, self.display)
        self.assertEqual(prompts, ['Please insert disk with "REPORT.2" in drive A: and press a key (Esc cancels).'])
        self.assert_case(case, EL_CANCELLED, "Cancelled.",
                         "The part joined so far, 100000 bytes, is left as C:\\OUT\\REPORT.$$$ ; it is not the "
                         "whole file.")
        self.assert_no_completion(case)
        out = os.path.join(s.c, "OUT")
        self.assertEqual(read(os.path.join(out, "REPORT.$$$")), data[:100000])
        self.assertEqual(read(os.path.join(out, "REPORT.TXT")), b"the user's own")


def main():
    global ZPASTE, CLI, HELPERS
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    ZPASTE, CLI, HELPERS = (os.path.abspath(a) for a in sys.argv[1:4])
    names = sys.argv[4:]
    keys = any(n.startswith(("DiskByDisk", "Cancel")) for n in names)
    reasons = []
    if not os.path.exists(ZPASTE):
        reasons.append(f"{ZPASTE} was not built (bcc, bin86 and elks-libc are missing; tools/setup.sh installs them)")
    if shutil.which("dosbox") is None:
        reasons.append("DOSBox is not installed (tools/setup.sh installs it)")
    if keys:
        for tool in missing_tools("Xvfb", "xdotool"):
            reasons.append(f"{tool} is not installed, so no key can be pressed in DOSBox")
    if reasons:
        print("SKIPPED: " + "; ".join(reasons))
        return SKIP
    program = unittest.main(argv=[sys.argv[0], *names], exit=False, verbosity=2)
    result = program.result
    if not result.wasSuccessful():
        return 1
    if result.skipped and result.testsRun <= len(result.skipped):
        # Nothing ran: said as a skip, never as a pass.
        print("SKIPPED: " + "; ".join(sorted({reason for _, reason in result.skipped})))
        return SKIP
    return 0


if __name__ == "__main__":
    sys.exit(main())
