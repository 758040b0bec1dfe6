#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

"""End-to-end tests of zarp32-cli: each test runs the built program on real
files in a fresh temporary directory.

Usage: test_cli.py PROGRAM [unittest arguments, e.g. a test class name]
"""

import os
import random
import re
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

# The shared harness, read from the source tree without leaving compiled files there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import companion  # noqa: E402

PROGRAM = None

WINDOWS_HEADER = 12  # plus the length of the name
EXIT_DONE, EXIT_FAILED, EXIT_USAGE, EXIT_CANCELLED = 0, 1, 2, 130


def pattern(n, seed=1):
    return random.Random(seed).randbytes(n)


def pieces_of(directory, base):
    """The piece numbers of `base` present in `directory`."""
    found = []
    for name in os.listdir(directory):
        stem, dot, number = name.rpartition(".")
        if dot and stem == base and number.isdigit():
            found.append(int(number))
    return sorted(found)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class CliTest(unittest.TestCase):
    PROMPT = companion.PROMPT

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="zarp-cli-")
        self.dir = self._tmp.name
        self.fresh_directories("")

    def fresh_directories(self, suffix):
        """Empty target directories for the pieces and the joined file."""
        self.out = os.path.join(self.dir, "out" + suffix)
        self.back = os.path.join(self.dir, "back" + suffix)
        os.mkdir(self.out)
        os.mkdir(self.back)

    def tearDown(self):
        self._tmp.cleanup()

    def source(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_cli(self, *args, stdin=subprocess.DEVNULL, timeout=120, **options):
        return companion.run(PROGRAM, *args, stdin=stdin, timeout=timeout, **options)

    def assert_exit(self, result, status):
        self.assertEqual(result.returncode, status,
                         f"stdout:\n{result.stdout.decode(errors='replace')}\n"
                         f"stderr:\n{result.stderr.decode(errors='replace')}")

    def start(self, *args, **options):
        return companion.start(PROGRAM, *args, **options)

    def wait_for_prompt(self, proc, seen):
        """Reads standard output until the next prompt; returns the text."""
        return companion.wait_for_prompt(proc, seen)

    def assert_set(self, data, base, piece_size, header_length, upto=None):
        """The pieces of `base` in self.out hold `data` as a set should; with
        `upto` only the first `upto` pieces, each complete, are present."""
        count = -(-len(data) // piece_size)
        present = pieces_of(self.out, base)
        self.assertEqual(present, list(range(1, (upto or count) + 1)))
        for k in present:
            body = read(os.path.join(self.out, f"{base}.{k}"))
            if k == 1:
                body = body[header_length:]
            self.assertEqual(body, data[(k - 1) * piece_size:k * piece_size], f"piece {k}")


class RoundTripTest(CliTest):
    """A cut and a paste with --no-prompt give back the file byte for byte."""

    CASES = [
        # options, file name, piece size, base name of the pieces, header length, stored name
        ([], "REPORT.TXT", 1450000, "REPORT", WINDOWS_HEADER + 10, "REPORT.TXT"),
        (["--preset", "360"], "data.bin", 360000, "data", WINDOWS_HEADER + 8, "data.bin"),
        (["--preset=720"], "data.bin", 729000, "data", WINDOWS_HEADER + 8, "data.bin"),
        (["--preset", "1200"], "data.bin", 1210000, "data", WINDOWS_HEADER + 8, "data.bin"),
        (["--size", "1000"], "archive.tar.gz", 1000000, "archive.tar", WINDOWS_HEADER + 14, "archive.tar.gz"),
        # DOS header: one length byte and "LONGFILE.TEX" plus the count.
        (["--dos"], "longfilename.text", 1450000, "longfile", 1 + len("longfile.tex3"), "longfile.tex"),
        # The eighth byte is the first half of the \u00c4, which the DOS header leaves out whole.
        (["--dos"], "aaaaaaa\u00c4.txt", 1450000, "aaaaaaa", 1 + len("aaaaaaa.txt3"), "aaaaaaa.txt"),
    ]

    def test_cut_and_paste(self):
        data = pattern(3000000)
        for i, (options, name, size, base, header, stored) in enumerate(self.CASES):
            with self.subTest(options=options):
                self.fresh_directories(str(i))
                src = self.source(name, data)
                cut = self.run_cli("cut", src, self.out, "--no-prompt", *options)
                self.assert_exit(cut, EXIT_DONE)
                self.assertEqual(cut.stderr, b"")
                count = -(-len(data) // size)
                lines = cut.stdout.decode().splitlines()
                self.assertEqual(lines[:3], ["Cut a File", f"{count} disks will be needed.",
                                             "Please insert a disk in drive C: ."])
                self.assertIn(f"Writing Disk {count} of {count} ...", lines)
                self.assertEqual(lines[-1], f'"{name}" was cut.')
                self.assert_set(data, base, size, header)

                paste = self.run_cli("paste", os.path.join(self.out, base + ".1"), self.back, "--no-prompt")
                self.assert_exit(paste, EXIT_DONE)
                self.assertEqual(paste.stderr, b"")
                lines = paste.stdout.decode().splitlines()
                self.assertEqual(lines[:2], ["Paste a File", f"The file was cut in {count} single files."])
                self.assertEqual(lines[-1], f'"{stored}" was pasted.')
                self.assertEqual(os.listdir(self.back), [stored])
                self.assertEqual(read(os.path.join(self.back, stored)), data)

    def test_relative_paths_and_a_set_of_255_pieces(self):
        data = pattern(255 * 1000)
        self.source("small.dat", data)
        cut = self.run_cli("cut", "small.dat", "out", "--size", "1", "--no-prompt", cwd=self.dir)
        self.assert_exit(cut, EXIT_DONE)
        self.assert_set(data, "small", 1000, WINDOWS_HEADER + 9)
        paste = self.run_cli("paste", "out/small.1", "back", "--no-prompt", cwd=self.dir)
        self.assert_exit(paste, EXIT_DONE)
        self.assertEqual(read(os.path.join(self.back, "small.dat")), data)


class InteractiveTest(CliTest):
    """Without --no-prompt every disk waits for Enter; nothing is written
    before its Enter."""

    def test_enter_between_disks(self):
        data = pattern(3 * 360000 + 5)
        src = self.source("disks.img", data)
        proc = self.start("cut", src, self.out, "--preset", "360")
        seen = [b""]
        before = self.wait_for_prompt(proc, seen)
        self.assertTrue(before.endswith("Please insert a disk in drive C: .\n"), before)
        for disk in range(1, 5):
            self.assertEqual(pieces_of(self.out, "disks"), list(range(1, disk)))
            companion.enter(proc)
            if disk < 4:
                text = self.wait_for_prompt(proc, seen)
                self.assertIn(f"Writing Disk {disk} of 4 ...", text)
                self.assertTrue(text.endswith(f"Please insert the {disk + 1}. disk in drive C: .\n"), text)
        out, err = proc.communicate(timeout=60)
        self.assertEqual(proc.returncode, EXIT_DONE, err)
        self.assertTrue((seen[0] + out).decode().endswith('"disks.img" was cut.\n'))
        self.assert_set(data, "disks", 360000, WINDOWS_HEADER + 9)

    def test_a_failed_piece_is_tried_again_on_enter(self):
        data = pattern(2 * 360000 + 7)
        src = self.source("retry.bin", data)
        blocker = os.path.join(self.out, "retry.1")
        os.mkdir(blocker)
        proc = self.start("cut", src, self.out, "--preset", "360")
        seen = [b""]
        self.wait_for_prompt(proc, seen)
        companion.enter(proc)
        text = self.wait_for_prompt(proc, seen)
        self.assertTrue(text.endswith("Please insert the 1. disk in drive C: .\n"), text)
        os.rmdir(blocker)
        out, err = proc.communicate(b"\n\n\n", timeout=60)
        self.assertEqual(proc.returncode, EXIT_DONE, err)
        self.assertEqual(err.decode(), 'Warning: The file "retry.1" could not be created.\n')
        self.assert_set(data, "retry", 360000, WINDOWS_HEADER + 9)

    def test_paste_waits_for_a_missing_piece(self):
        data = pattern(3 * 360000)
        src = self.source("set.bin", data)
        self.assert_exit(self.run_cli("cut", src, self.out, "--preset", "360", "--no-prompt"), EXIT_DONE)
        moved = os.path.join(self.dir, "set.2")
        os.rename(os.path.join(self.out, "set.2"), moved)
        proc = self.start("paste", os.path.join(self.out, "set.1"), self.back)
        seen = [b""]
        text = self.wait_for_prompt(proc, seen)
        self.assertTrue(text.endswith("Please insert disk 2 in drive C: .\n"), text)
        companion.enter(proc)
        text = self.wait_for_prompt(proc, seen)
        self.assertEqual(text.strip(), 'Please insert disk with "set.2" .')
        # The user brings the disk and presses Enter again.
        os.rename(moved, os.path.join(self.out, "set.2"))
        out, err = proc.communicate(b"\n\n", timeout=60)
        self.assertEqual(proc.returncode, EXIT_DONE, err)
        self.assertEqual(read(os.path.join(self.back, "set.bin")), data)


class RefusalTest(CliTest):
    """A refused request shows its message, writes nothing and ends with 1."""

    def test_refusals(self):
        small = self.source("small.txt", pattern(1000))
        big = self.source("big.bin", pattern(255 * 1000 + 1))
        fine = self.source("fine.bin", pattern(800000))
        missing = os.path.join(self.dir, "missing.bin")
        cases = [
            (["cut", small, self.out], "Warning: The sourcefile is smaller than the specified filesize."),
            (["cut", big, self.out, "--size", "1"], "Warning: A file can only be cut in 255 single files."),
            (["cut", fine, self.out, "--size", "0720"], "Warning: The entered filesize is not valid."),
            (["cut", fine, self.out, "--size", "72O"], "Warning: The entered filesize is not valid."),
            (["cut", fine, self.out, "--size="], "Warning: You did not enter a filesize."),
            (["cut", missing, self.out], 'Warning: The file "missing.bin" could not be opened.'),
            (["paste", fine, self.out], 'Warning: The file "fine.bin" is no ZARP-starting-file.'),
            (["cut", fine, os.path.join(self.dir, "nowhere")],
             f'Error: The target directory "{os.path.join(self.dir, "nowhere")}" does not exist.'),
            (["cut", fine, small], f'Error: The target directory "{small}" is not a directory.'),
        ]
        for args, message in cases:
            with self.subTest(args=args[0:1] + args[3:], message=message):
                result = self.run_cli(*args, "--no-prompt")
                self.assert_exit(result, EXIT_FAILED)
                self.assertEqual(result.stderr.decode(), message + "\n")
                self.assertEqual(result.stdout, b"")
                self.assertEqual(os.listdir(self.out), [])

    def test_piece_names_the_run_could_not_write_are_refused_at_ok(self):
        col = os.path.join(self.dir, "col")
        os.mkdir(col)
        self_cut = self.source("col/data.2", pattern(3 * 360000))
        linked = self.source("linked.bin", pattern(3 * 360000))
        os.link(linked, os.path.join(self.out, "linked.3"))
        long_name = "a" * 255
        too_long = self.source(long_name, pattern(3 * 360000))
        cases = [
            ([self_cut, col], 'The piece "data.2" would replace the sourcefile "data.2".'
                              ' Please choose another target directory.'),
            # The same directory, reached through a link.
            ([self_cut, os.path.join(self.dir, "col-link")], 'The piece "data.2" would replace the sourcefile'
                                                             ' "data.2". Please choose another target directory.'),
            # Another name of the source among the piece names.
            ([linked, self.out], 'The piece "linked.3" would replace the sourcefile "linked.bin".'
                                 ' Please choose another target directory.'),
            # 255 bytes and ".1" make 257.
            ([too_long, self.out], f'The names of the pieces of "{long_name}" are too long for the target drive.'
                                   ' Please give the file a shorter name.'),
        ]
        os.symlink(col, os.path.join(self.dir, "col-link"))
        for args, message in cases:
            with self.subTest(message):
                before = {d: sorted(os.listdir(d)) for d in (col, self.out)}
                result = self.run_cli("cut", *args, "--preset", "360", "--no-prompt")
                self.assert_exit(result, EXIT_FAILED)
                self.assertEqual(result.stderr.decode(), "Warning: " + message + "\n")
                self.assertEqual(result.stdout, b"")
                self.assertEqual({d: sorted(os.listdir(d)) for d in (col, self.out)}, before)

    def test_a_piece_that_cannot_be_created_ends_a_cut_without_prompt(self):
        data = pattern(3 * 360000)
        src = self.source("blocked.bin", data)
        os.mkdir(os.path.join(self.out, "blocked.2"))
        result = self.run_cli("cut", src, self.out, "--preset", "360", "--no-prompt")
        self.assert_exit(result, EXIT_FAILED)
        # Said once: the same prompt would only come back.
        self.assertEqual(result.stderr.decode(), 'Warning: The file "blocked.2" could not be created.\n')
        self.assertTrue(result.stdout.decode().endswith("Please insert the 2. disk in drive C: .\n"))
        self.assertEqual(read(os.path.join(self.out, "blocked.1"))[WINDOWS_HEADER + 11:], data[:360000])

    def test_a_missing_piece_ends_a_paste_without_prompt(self):
        data = pattern(3 * 360000)
        src = self.source("set.bin", data)
        self.assert_exit(self.run_cli("cut", src, self.out, "--preset", "360", "--no-prompt"), EXIT_DONE)
        os.remove(os.path.join(self.out, "set.3"))
        result = self.run_cli("paste", os.path.join(self.out, "set.1"), self.back, "--no-prompt")
        self.assert_exit(result, EXIT_FAILED)
        self.assertEqual(result.stderr.decode(), 'Error: Please insert disk with "set.3" .\n')
        self.assertEqual(read(os.path.join(self.back, "set.bin")), data[:2 * 360000])


class OutcomeTest(CliTest):
    """A job whose result is not what it should be does not end with 0, even
    after its completion text."""

    def test_a_damaged_set_is_pasted_with_a_warning_and_status_one(self):
        data = pattern(3000000)
        src = self.source("BIG.DAT", data)
        header = WINDOWS_HEADER + len("BIG.DAT")
        cases = [
            # What a cut killed during its last piece leaves.
            ("the last piece cut short", "BIG.3", 40000, 2 * 1450000 + 40000),
            ("a starting file that holds its header only", "BIG.1", header, 3000000 - 1450000),
        ]
        for i, (what, piece, length, joined) in enumerate(cases):
            with self.subTest(what):
                self.fresh_directories(str(i))
                self.assert_exit(self.run_cli("cut", src, self.out, "--no-prompt"), EXIT_DONE)
                os.truncate(os.path.join(self.out, piece), length)
                result = self.run_cli("paste", os.path.join(self.out, "BIG.1"), self.back, "--no-prompt")
                self.assert_exit(result, EXIT_FAILED)
                self.assertEqual(result.stderr.decode(),
                                 f'Warning: The file "BIG.DAT" should hold 3000000 bytes, but it holds {joined} bytes.\n')
                # The windows show the completion text after the warning too.
                self.assertTrue(result.stdout.decode().endswith('"BIG.DAT" was pasted.\n'))
                self.assertEqual(os.path.getsize(os.path.join(self.back, "BIG.DAT")), joined)


    def test_a_source_that_grew_during_the_cut_is_cut_with_a_warning_and_status_one(self):
        data = pattern(3 * 360000)
        src = self.source("R.TXT", data)
        proc = self.start("cut", src, self.out, "--preset", "360")
        seen = [b""]
        self.wait_for_prompt(proc, seen)
        companion.enter(proc)
        self.wait_for_prompt(proc, seen)
        with open(src, "ab") as f:
            f.write(b"more")
        out, err = proc.communicate(b"\n\n", timeout=60)
        self.assertEqual(proc.returncode, EXIT_FAILED, err)
        self.assertEqual(err.decode(), 'Warning: The file "R.TXT" was changed during the cut: it held 1080000 bytes'
                                       ' when the cut began and holds 1080004 bytes now. Please cut it again.\n')
        self.assertTrue((seen[0] + out).decode().endswith('"R.TXT" was cut.\n'))
        self.assert_set(data, "R", 360000, WINDOWS_HEADER + len("R.TXT"))

class LinkTest(CliTest):
    """Links and further names of files are never a way for a piece set to read
    or write a file outside it."""

    def test_a_link_in_a_pieces_place_is_not_read(self):
        data = pattern(3 * 360000)
        src = self.source("X.BIN", data)
        secret = self.source("secret", b"not for the joined file\n" * 1000)
        self.assert_exit(self.run_cli("cut", src, self.out, "--preset", "360", "--no-prompt"), EXIT_DONE)
        os.remove(os.path.join(self.out, "X.2"))
        os.symlink(secret, os.path.join(self.out, "X.2"))
        result = self.run_cli("paste", os.path.join(self.out, "X.1"), self.back, "--no-prompt")
        self.assert_exit(result, EXIT_FAILED)
        # It does not go away by asking for the disk again: the job fails and says why.
        self.assertEqual(result.stderr.decode(),
                         'Error: The file "X.2" is not a plain file, so it is no piece of this set.\n')
        self.assertEqual(read(os.path.join(self.back, "X.BIN")), data[:360000])

    def test_a_starting_file_chosen_through_a_link_is_pasted(self):
        data = pattern(3 * 360000)
        src = self.source("X.BIN", data)
        self.assert_exit(self.run_cli("cut", src, self.out, "--preset", "360", "--no-prompt"), EXIT_DONE)
        first = os.path.join(self.out, "X.1")
        os.rename(first, first + ".real")
        os.symlink(first + ".real", first)
        self.assert_exit(self.run_cli("paste", first, self.back, "--no-prompt"), EXIT_DONE)
        self.assertEqual(read(os.path.join(self.back, "X.BIN")), data)


    def test_a_replaced_file_keeps_its_other_names(self):
        data = pattern(3 * 360000)
        src = self.source("X.BIN", data)
        kept = {name: self.source(name, name.encode() * 100) for name in ("other1", "other2", "other3")}
        # A piece name and the joined file's name are further names of other files.
        os.link(kept["other1"], os.path.join(self.out, "X.1"))
        os.link(kept["other2"], os.path.join(self.out, "X.2"))
        os.link(kept["other3"], os.path.join(self.back, "X.BIN"))
        self.assert_exit(self.run_cli("cut", src, self.out, "--preset", "360", "--no-prompt"), EXIT_DONE)
        self.assert_set(data, "X", 360000, WINDOWS_HEADER + len("X.BIN"))
        self.assert_exit(self.run_cli("paste", os.path.join(self.out, "X.1"), self.back, "--no-prompt"), EXIT_DONE)
        self.assertEqual(read(os.path.join(self.back, "X.BIN")), data)
        for name, path in kept.items():
            self.assertEqual(read(path), name.encode() * 100, name)

class CancelTest(CliTest):
    """Ctrl-C and the end of input cancel with 130; a piece whose copy has
    begun is finished first."""

    def test_interrupt_during_a_large_piece(self):
        piece = 40000 * 1000
        data = pattern(5 * piece)
        src = self.source("large.bin", data)
        proc = self.start("cut", src, self.out, "--size", "40000", "--no-prompt", stdin=subprocess.DEVNULL)
        # Written under its temporary name; on this fixed disk the pieces get
        # their names once the job ends.
        first = os.path.join(self.out, "large.~01")
        deadline = time.monotonic() + 60
        while not os.path.exists(first):
            self.assertIsNone(proc.poll(), "ended before the first piece appeared")
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.001)
        # The first piece is being written now.
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=120)
        self.assertEqual(proc.returncode, EXIT_CANCELLED, err)
        self.assertEqual(err.decode(), "Cancelled.\n")
        written = pieces_of(self.out, "large")
        self.assertLess(len(written), 5)
        # Every piece present is complete, the one in progress included.
        self.assert_set(data, "large", piece, WINDOWS_HEADER + 9, upto=len(written))
        self.assertTrue(out.decode().endswith(f"Please insert the {len(written) + 1}. disk in drive C: .\n"))

    def wait_for_bytes(self, proc, path, size):
        """Waits while `proc` runs until the file `path` holds `size` bytes."""
        deadline = time.monotonic() + 60
        while not os.path.exists(path) or os.path.getsize(path) < size:
            self.assertIsNone(proc.poll(), f"ended before {path} held {size} bytes")
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.001)

    def test_the_end_of_the_session_in_a_piece(self):
        """SIGTERM and SIGHUP end the job as Ctrl-C does, after the piece; a
        SIGKILL ends it at once. Either way no name of the set holds a piece
        that is not whole: the piece in progress has only its temporary name."""
        piece = 40000 * 1000
        data = pattern(3 * piece)
        src = self.source("large.bin", data)
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGKILL):
            with self.subTest(signal=sig.name):
                for name in os.listdir(self.out):
                    os.remove(os.path.join(self.out, name))
                proc = self.start("cut", src, self.out, "--size", "40000", "--no-prompt", stdin=subprocess.DEVNULL)
                temporary = os.path.join(self.out, "large.~01")
                self.wait_for_bytes(proc, temporary, piece // 4)
                self.assertEqual(pieces_of(self.out, "large"), [], "a piece under its name before it is whole")
                proc.send_signal(sig)
                out, err = proc.communicate(timeout=120)
                if sig == signal.SIGKILL:
                    self.assertEqual(proc.returncode, -signal.SIGKILL)
                    self.assertEqual(pieces_of(self.out, "large"), [])
                    self.assertTrue(os.path.exists(temporary))
                    continue
                self.assertEqual(proc.returncode, EXIT_CANCELLED, err)
                self.assertEqual(err.decode(), "Cancelled.\n")
                # Piece 1 finished, whole, and no piece 2 begun.
                self.assertEqual(pieces_of(self.out, "large"), [1])
                self.assert_set(data, "large", piece, WINDOWS_HEADER + 9, upto=1)
                self.assertEqual(sorted(os.listdir(self.out)), ["large.1"])
                self.assertTrue(out.decode().endswith("Please insert the 2. disk in drive C: .\n"))
        # The next cut of the name removes what the killed one left.
        self.assert_exit(self.run_cli("cut", src, self.out, "--size", "40000", "--no-prompt"), EXIT_DONE)
        self.assertEqual(sorted(os.listdir(self.out)), ["large.1", "large.2", "large.3"])

    def test_the_end_of_the_session_in_a_paste(self):
        """A paste that the session ends keeps what it joined under the joined
        file's temporary name only; Ctrl-C keeps it under the file's name, as
        Cancel does."""
        piece = 40000 * 1000
        data = pattern(2 * piece)
        src = self.source("big.bin", data)
        self.assert_exit(self.run_cli("cut", src, self.out, "--size", "40000", "--no-prompt"), EXIT_DONE)
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name):
                for name in os.listdir(self.back):
                    os.remove(os.path.join(self.back, name))
                proc = self.start("paste", os.path.join(self.out, "big.1"), self.back, "--no-prompt",
                                  stdin=subprocess.DEVNULL)
                temporary = os.path.join(self.back, "big.~ZP")
                self.wait_for_bytes(proc, temporary, piece // 4)
                self.assertFalse(os.path.exists(os.path.join(self.back, "big.bin")))
                proc.send_signal(sig)
                _, err = proc.communicate(timeout=120)
                self.assertEqual(proc.returncode, EXIT_CANCELLED, err)
                self.assertEqual(err.decode(), "Cancelled.\n")
                if sig == signal.SIGTERM:
                    self.assertEqual(os.listdir(self.back), ["big.~ZP"])
                    self.assertEqual(read(temporary), data[:piece])
                else:
                    self.assertEqual(os.listdir(self.back), ["big.bin"])
                    self.assertEqual(read(os.path.join(self.back, "big.bin")), data[:piece])

    def test_interrupt_and_end_of_input_at_a_prompt(self):
        data = pattern(3 * 360000 + 1)
        src = self.source("cancel.bin", data)
        for how in ("end of input", "interrupt", "terminate", "hang up"):
            with self.subTest(how=how):
                for name in os.listdir(self.out):
                    os.remove(os.path.join(self.out, name))
                proc = self.start("cut", src, self.out, "--preset", "360")
                # Disk 1 and disk 2; then the program waits for disk 3.
                companion.enter(proc, 2)
                deadline = time.monotonic() + 60
                while len(pieces_of(self.out, "cancel")) < 2 or os.path.getsize(
                        os.path.join(self.out, "cancel.2")) < 360000:
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.01)
                time.sleep(0.2)
                if how != "end of input":
                    proc.send_signal({"interrupt": signal.SIGINT, "terminate": signal.SIGTERM,
                                      "hang up": signal.SIGHUP}[how])
                    # Standard input stays open: the signal alone must end the wait.
                    proc.wait(timeout=60)
                    out, err = proc.communicate(timeout=60)
                else:
                    out, err = proc.communicate(b"", timeout=60)
                self.assertEqual(proc.returncode, EXIT_CANCELLED, err)
                self.assertEqual(err.decode(), "Cancelled.\n")
                self.assertIn("Please insert the 3. disk in drive C: .", out.decode())
                self.assert_set(data, "cancel", 360000, WINDOWS_HEADER + 10, upto=2)


class ClosedStreamTest(CliTest):
    """Closed input is no file of the job's: it cancels at the first prompt,
    at once, as no input and the end of input do."""

    def run_closed(self, redirect, *args):
        # As a shell starts it with the stream closed.
        return self.run_cli(*args, redirect=redirect, timeout=20)

    def test_no_input_cancels_at_the_first_prompt(self):
        src = self.source("R.TXT", pattern(3 * 360000))
        for redirect in ("<&-", "</dev/null"):
            with self.subTest(redirect):
                result = self.run_closed(redirect, "cut", src, self.out, "--preset", "360")
                self.assert_exit(result, EXIT_CANCELLED)
                self.assertEqual(result.stderr.decode(), "Cancelled.\n")
                self.assertTrue(result.stdout.decode().endswith(
                    "Please insert a disk in drive C: .\nPress Enter for Ready or Ctrl-C to Cancel: \n"))
                self.assertEqual(os.listdir(self.out), [])

    def test_a_job_without_output_still_runs(self):
        # Its status lines go nowhere; the pieces are whole, and none of them
        # took the place of the missing output.
        data = pattern(3 * 360000)
        src = self.source("R.TXT", data)
        result = self.run_closed(">&-", "cut", src, self.out, "--preset", "360", "--no-prompt")
        self.assert_exit(result, EXIT_DONE)
        self.assertEqual(result.stderr, b"")
        self.assert_set(data, "R", 360000, WINDOWS_HEADER + len("R.TXT"))


class UsageTest(CliTest):
    """A command line that does not fit ends with 2 and says why."""

    CASES = [
        ([], "no command given"),
        (["split", "a", "b"], "unknown command 'split'"),
        (["cut", "a"], "'cut' needs SOURCE and TARGETDIR"),
        (["cut", "a", "b", "c"], "too many arguments for 'cut'"),
        (["paste", "a"], "'paste' needs STARTFILE and TARGETDIR"),
        (["cut", "a", "b", "--preset", "1000"], "'--preset' takes 360, 720, 1200 or 1440, not '1000'"),
        (["cut", "a", "b", "--preset"], "option '--preset' needs a value"),
        (["cut", "a", "b", "--preset", "720", "--size", "5"], "'--preset' and '--size' cannot be combined"),
        (["cut", "a", "b", "--dos", "--dos"], "option '--dos' given twice"),
        (["cut", "a", "b", "--verbose"], "unknown option '--verbose'"),
        (["cut", "a", "b", "--no-prompt=yes"], "option '--no-prompt' takes no value"),
        (["paste", "a.1", "b", "--dos"], "option '--dos' belongs to 'cut'"),
        (["paste", "a.1", "b", "--size", "5"], "option '--size' belongs to 'cut'"),
        (["drives", "C:"], "'drives' takes no arguments"),
        # An empty operand is never the working directory, nor the root.
        (["cut", "a", ""], "'cut' got an empty TARGETDIR"),
        (["cut", "", "b"], "'cut' got an empty SOURCE"),
        (["paste", "a.1", ""], "'paste' got an empty TARGETDIR"),
        (["paste", "", "b"], "'paste' got an empty STARTFILE"),
        (["cut", "", ""], "'cut' got an empty SOURCE"),
    ]

    def test_usage_errors(self):
        for args, message in self.CASES:
            with self.subTest(args=args):
                result = self.run_cli(*args)
                self.assert_exit(result, EXIT_USAGE)
                err = result.stderr.decode()
                self.assertTrue(err.startswith(f"zarp32-cli: {message}\nUsage: zarp32-cli cut "), err)
                self.assertIn("Try 'zarp32-cli --help'", err)
                self.assertEqual(result.stdout, b"")

    def test_help_and_version(self):
        for args in (["--help"], ["-h"], ["cut", "--help"], ["cut", "a", "b", "--help", "--bogus"]):
            with self.subTest(args=args):
                result = self.run_cli(*args)
                self.assert_exit(result, EXIT_DONE)
                self.assertTrue(result.stdout.startswith(b"Usage: zarp32-cli cut SOURCE TARGETDIR"))
                self.assertIn(b"Exit status:", result.stdout)
                self.assertEqual(result.stderr, b"")
        for args in (["--version"], ["-V"]):
            result = self.run_cli(*args)
            self.assert_exit(result, EXIT_DONE)
            self.assertEqual(result.stdout, b"zarp32-cli 1.01\n")

    def test_output_that_cannot_be_written_is_a_failure(self):
        # For these commands the printed text is the whole result.
        for args in (["--help"], ["--version"], ["drives"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = self.run_cli(*args, stdout=full, timeout=60)
                self.assertEqual(result.returncode, EXIT_FAILED, result.stderr)
                self.assertIn(b"could not write the output", result.stderr)

    def test_empty_operands_write_nothing_anywhere(self):
        data = pattern(800000)
        self.source("R.TXT", data)
        self.assert_exit(self.run_cli("cut", os.path.join(self.dir, "R.TXT"), self.out, "--preset", "360",
                                      "--no-prompt"), EXIT_DONE)
        start = os.path.join(self.out, "R.1")
        before = {d: sorted(os.listdir(d)) for d in (self.dir, self.out, self.back)}
        for args in (["cut", "R.TXT", ""], ["cut", "", "back"], ["paste", start, ""], ["paste", "", "back"]):
            with self.subTest(args=args):
                result = self.run_cli(*args, "--no-prompt", cwd=self.dir, timeout=60)
                self.assert_exit(result, EXIT_USAGE)
                self.assertEqual(result.stdout, b"")
                self.assertEqual({d: sorted(os.listdir(d)) for d in (self.dir, self.out, self.back)}, before)

    def test_closed_output_is_a_failure(self):
        # The start-up puts a closed standard output on the null device; what
        # these commands print would go nowhere.
        for args in (["--help"], ["--version"], ["drives"]):
            with self.subTest(args=args):
                result = self.run_cli(*args, redirect=">&-", timeout=60)
                self.assertEqual(result.returncode, EXIT_FAILED, result.stderr)
                self.assertEqual(result.stderr,
                                 b"zarp32-cli: could not write the output: the standard output is closed\n")

    def test_options_after_double_dash_are_operands(self):
        data = pattern(800000)
        self.source("--dos", data)
        result = self.run_cli("cut", "--preset", "360", "--no-prompt", "--", "--dos", "out", cwd=self.dir,
                              timeout=60)
        self.assert_exit(result, EXIT_DONE)
        # The Windows header: "--dos" was the file, not the option.
        self.assertEqual(read(os.path.join(self.out, "--dos.1"))[:6], b"Zarp32")


class DrivesTest(CliTest):
    def test_lists_the_root_as_c_with_its_name(self):
        result = self.run_cli("drives")
        self.assert_exit(result, EXIT_DONE)
        lines = result.stdout.decode().splitlines()
        header = lines[0]
        self.assertEqual(header.split(), ["Drive", "Mount", "point", "Kind", "Ready"])
        # Names may hold blanks: the columns are cut where the header's start.
        starts = [header.index(title) for title in ("Drive", "Mount point", "Kind", "Ready")]
        bounds = list(zip(starts, starts[1:] + [None]))
        rows = {}
        for line in lines[1:]:
            cells = [line[a:b].strip() for a, b in bounds]
            rows[cells[0].split(":")[0]] = cells
        # Named as the drive box names it: the label, or the mount point's folder.
        self.assertRegex(rows["C"][0], r"^C: \[.+\]$")
        self.assertEqual(rows["C"][1:], ["/", "fixed", "yes"])
        for cells in rows.values():
            if cells[3] == "yes":
                self.assertRegex(cells[0], r"^[A-Z]: \[.+\]$")

    def drives(self):
        """The letters and mount points `drives` lists, ready ones only."""
        lines = self.run_cli("drives").stdout.decode().splitlines()
        start = lines[0].index("Mount point")
        end = lines[0].index("Kind")
        return {line[0]: line[start:end].strip() for line in lines[1:] if line.rstrip().endswith("yes")}

    def lettered(self, native):
        """`native` written with the letter of the drive that holds it."""
        native = os.path.realpath(native)
        letter, root = max(((l, r) for l, r in self.drives().items()
                            if native == r or native.startswith(r.rstrip("/") + "/")), key=lambda e: len(e[1]))
        return letter, native[len(root.rstrip("/")):].lstrip("/").split("/")

    def test_operands_with_a_drive_letter(self):
        data = pattern(3 * 1450000)
        self.source("REPORT.TXT", data)
        letter, parts = self.lettered(self.dir)
        # Either case, either separator, dots taken away.
        src = letter + ":\\" + "\\".join(parts + ["..", parts[-1], "REPORT.TXT"])
        out = letter.lower() + ":/" + "/".join(parts + ["out"])
        self.assert_exit(self.run_cli("cut", src, out, "--no-prompt"), EXIT_DONE)
        self.assert_set(data, "REPORT", 1450000, WINDOWS_HEADER + len("REPORT.TXT"))
        start = letter + ":" + "/".join(parts + ["out", "REPORT.1"])
        back = letter + ":\\" + "\\".join(parts + ["back"]) + "\\"
        self.assert_exit(self.run_cli("paste", start, back, "--no-prompt"), EXIT_DONE)
        self.assertEqual(read(os.path.join(self.back, "REPORT.TXT")), data)

        # A letter no drive has is named; a missing directory on a drive that
        # is there is told as for a native path.
        absent = next(c for c in "QRSTUVWXYZ" if c not in self.drives())
        for args, message in [
            (["cut", absent + ":\\REPORT.TXT", out], f"Error: There is no drive {absent}:.\n"),
            (["paste", src, absent.lower() + ":"], f"Error: There is no drive {absent}:.\n"),
            (["cut", src, letter + ":/" + "/".join(parts + ["nowhere"])],
             f'Error: The target directory "{letter}:/{"/".join(parts + ["nowhere"])}" does not exist.\n'),
        ]:
            with self.subTest(args=args):
                result = self.run_cli(*args, "--no-prompt")
                self.assert_exit(result, EXIT_FAILED)
                self.assertEqual(result.stderr.decode(), message)


class StartupTest(CliTest):
    """The mount-table library is loaded when drives are first listed, the
    label prober with it, and the desktop-bus library when a disk is released
    or mounted, not at start-up."""

    LIBMOUNT, LIBBLKID, LIBSYSTEMD = "libmount.so", "libblkid.so", "libsystemd.so"

    def loaded(self, *args):
        """The shared objects the loader initialised during the run."""
        env = dict(os.environ, LD_DEBUG="libs")
        result = self.run_cli(*args, env=env)
        self.assert_exit(result, EXIT_DONE)
        return [line.split("calling init:")[1].strip() for line in result.stderr.decode(errors="replace").splitlines()
                if "calling init:" in line]

    def test_libraries_by_command(self):
        source = self.source("a.bin", pattern(5000))
        # (command, loaded, not loaded); a job's dialog watches the desktop's
        # disks while it is open, so a cut may load either.
        cases = [
            (["--version"], [], [self.LIBMOUNT, self.LIBBLKID, self.LIBSYSTEMD]),
            (["--help"], [], [self.LIBMOUNT, self.LIBBLKID, self.LIBSYSTEMD]),
            (["drives"], [self.LIBMOUNT], [self.LIBSYSTEMD]),
            (["cut", source, self.out, "--size", "2", "--no-prompt"], [self.LIBMOUNT], []),
        ]
        for args, wanted, unwanted in cases:
            with self.subTest(args=args[0]):
                loaded = " ".join(os.path.basename(p) for p in self.loaded(*args))
                for lib in wanted:
                    self.assertIn(lib, loaded)
                for lib in unwanted:
                    self.assertNotIn(lib, loaded)
        self.assertEqual(pieces_of(self.out, "a"), [1, 2, 3])


class ProgressTest(CliTest):
    """On a terminal a progress line is drawn on standard error, at most once
    per block; elsewhere nothing is drawn (RoundTripTest checks that)."""

    def test_progress_line_on_a_terminal(self):
        data = pattern(2 * 1450000 + 300000)
        src = self.source("bar.bin", data)
        job = companion.OnTerminal(PROGRAM, "cut", src, self.out, "--no-prompt")
        proc = job.proc
        out = job.wait(limit=60)[1]
        err = job.text
        self.assertEqual(proc.returncode, EXIT_DONE, err)
        draws = [d for d in err.split(b"\r") if d.startswith(b"Disk: ")]
        blocks = 15 + 15 + 3
        self.assertGreater(len(draws), 3)
        self.assertLessEqual(len(draws), blocks)
        self.assertIn(b"Disk: 100 %   File: 100 %\x1b[K", draws)
        self.assertTrue(out.decode().endswith('"bar.bin" was cut.\n'))


# Names someone else chose, as raw bytes, and as the companion shows them.
STRANGE_NAMES = [
    ("ESC", b"\x1b[31m", b"\\e[31m"),
    ("BEL", b"\x07", b"\\a"),
    ("CR", b"\rSPOOF", b"\\rSPOOF"),
    ("U+009B", "\u009b".encode(), b"\\x9b"),
    ("invalid UTF-8", b"\xff\xfe", b"\\xff\\xfe"),
]


class NamesTest(CliTest):
    """Names from outside (of sources, starting files, stored names and
    operands) reach the terminal escaped, in the program's own wording; the
    files keep their names as they are."""

    def assert_printable(self, result):
        for stream in (result.stdout, result.stderr):
            text = stream.decode("utf-8")  # strict: no byte that begins no character
            for ch in text:
                self.assertFalse((ord(ch) < 0x20 and ch != "\n") or 0x7f <= ord(ch) <= 0x9f,
                                 f"{ch!r} in {text!r}")

    def test_source_and_starting_file_names(self):
        data = pattern(2 * 360000 + 1)
        for what, raw, shown in STRANGE_NAMES:
            with self.subTest(what):
                self.fresh_directories(what)
                name = b"R" + raw + b".TXT"
                src = os.path.join(self.dir.encode(), name)
                with open(src, "wb") as f:
                    f.write(data)
                cut = self.run_cli("cut", src, self.out, "--preset", "360", "--no-prompt")
                self.assert_exit(cut, EXIT_DONE)
                self.assert_printable(cut)
                self.assertTrue(cut.stdout.endswith(b'"R' + shown + b'.TXT" was cut.\n'), cut.stdout)
                self.assertEqual(sorted(os.listdir(self.out.encode())), [b"R" + raw + b".%d" % k for k in (1, 2, 3)])

                paste = self.run_cli("paste", os.path.join(self.out.encode(), b"R" + raw + b".1"), self.back,
                                     "--no-prompt")
                self.assert_printable(paste)
                if raw[0] < 0x20:
                    # A stored name with a control character is no name to make a file of.
                    self.assert_exit(paste, EXIT_FAILED)
                    self.assertEqual(paste.stderr,
                                     b'Warning: The file "R' + shown + b'.1" is no ZARP-starting-file.\n')
                    self.assertEqual(os.listdir(self.back), [])
                else:
                    self.assert_exit(paste, EXIT_DONE)
                    self.assertTrue(paste.stdout.endswith(b'"R' + shown + b'.TXT" was pasted.\n'), paste.stdout)
                    self.assertEqual(read(os.path.join(self.back.encode(), name)), data)

                # Refusals that name the file.
                other = os.path.join(self.dir.encode(), b"N" + raw + b".2")
                with open(other, "wb") as f:
                    f.write(data)
                missing = os.path.join(self.dir.encode(), b"M" + raw)
                for args, message in [
                    (["paste", other, self.back], b'Warning: The file "N' + shown + b'.2" is no ZARP-starting-file.'),
                    (["cut", missing, self.out], b'Warning: The file "M' + shown + b'" could not be opened.'),
                ]:
                    result = self.run_cli(*args, "--no-prompt")
                    self.assert_exit(result, EXIT_FAILED)
                    self.assert_printable(result)
                    self.assertEqual(result.stderr, message + b"\n")

    def starting_file(self, stored, payload):
        """A Windows header that stores `stored`, in self.out as S.1."""
        header = b"Zarp32" + len(payload).to_bytes(4, "little") + bytes([2, len(stored)]) + stored
        half = len(payload) // 2
        with open(os.path.join(self.out, "S.1"), "wb") as f:
            f.write(header + payload[:half])
        with open(os.path.join(self.out, "S.2"), "wb") as f:
            f.write(payload[half:])
        return os.path.join(self.out, "S.1")

    def test_stored_names(self):
        data = pattern(5000)
        for what, raw, shown in STRANGE_NAMES:
            with self.subTest(what):
                self.fresh_directories(what)
                stored = b"J" + raw + b".BIN"
                result = self.run_cli("paste", self.starting_file(stored, data), self.back, "--no-prompt")
                self.assert_printable(result)
                if raw[0] < 0x20:
                    self.assert_exit(result, EXIT_FAILED)
                    self.assertEqual(result.stderr, b'Warning: The file "S.1" is no ZARP-starting-file.\n')
                    self.assertEqual(os.listdir(self.back), [])
                    continue
                self.assert_exit(result, EXIT_DONE)
                self.assertTrue(result.stdout.endswith(b'"J' + shown + b'.BIN" was pasted.\n'), result.stdout)
                self.assertEqual(read(os.path.join(self.back.encode(), stored)), data)
                # A joined file that cannot be made is named in the message too.
                os.remove(os.path.join(self.back.encode(), stored))
                os.mkdir(os.path.join(self.back.encode(), stored))
                result = self.run_cli("paste", os.path.join(self.out, "S.1"), self.back, "--no-prompt")
                self.assert_exit(result, EXIT_FAILED)
                self.assert_printable(result)
                self.assertEqual(result.stderr, b'Warning: The file "J' + shown + b'.BIN" could not be created.\n')

    def test_operands_in_the_companions_own_messages(self):
        src = self.source("R.TXT", pattern(800000))
        for what, raw, shown in STRANGE_NAMES:
            with self.subTest(what):
                nowhere = os.path.join(self.dir.encode(), b"T" + raw)
                result = self.run_cli("cut", src, nowhere, "--no-prompt")
                self.assert_exit(result, EXIT_FAILED)
                self.assert_printable(result)
                self.assertEqual(result.stderr, b'Error: The target directory "' + self.dir.encode() + b"/T" + shown +
                                 b'" does not exist.\n')
                result = self.run_cli(b"x" + raw)
                self.assert_exit(result, EXIT_USAGE)
                self.assert_printable(result)
                self.assertTrue(result.stderr.startswith(b"zarp32-cli: unknown command 'x" + shown + b"'\n"))


class MountNamesTest(CliTest):
    """A mount point's name in the drive list is escaped too. The volumes are
    mounted in a mount namespace of the test's own, under a fresh /mnt, so
    that no other program sees them."""

    def test_mount_point_names_in_the_drive_list(self):
        if os.geteuid() != 0 or subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
            self.skipTest("needs root and a mount namespace of its own (unshare -m)")
        script = ('mount -t tmpfs z27 /mnt || exit 99; for d in "$@"; do mkdir "/mnt/$d" && '
                  'mount -t tmpfs z27 "/mnt/$d" || exit 99; done; exec "$0" drives')
        names = [b"z-" + raw for _, raw, _ in STRANGE_NAMES]
        result = companion.run("unshare", "-m", "--propagation", "private", "sh", "-c", script, PROGRAM, *names,
                               timeout=60)
        self.assertNotEqual(result.returncode, 99, result.stderr)
        self.assert_exit(result, EXIT_DONE)
        NamesTest.assert_printable(self, result)
        lines = result.stdout.split(b"\n")
        for what, _, shown in STRANGE_NAMES:
            with self.subTest(what):
                # Named by its mount point's folder, since a tmpfs has no label.
                row = [line for line in lines if b"/mnt/z-" + shown + b" " in line]
                self.assertEqual(len(row), 1, result.stdout)
                self.assertRegex(row[0], rb"^[D-Z]: \[z-" + re.escape(shown) + rb"\] +/mnt/z-")


class PermissionsTest(CliTest):
    """The pieces and the joined file may be read by whom the source may be
    read by, never by more than the umask lets a new file be read by, and
    they are never executable."""

    @staticmethod
    def expected(mode, umask):
        # The owner may always write them: the starting file is written again
        # after its header, and a later job replaces the pieces.
        return ((mode & 0o666) | 0o200) & ~umask

    def mode_of(self, path):
        return stat.S_IMODE(os.stat(path).st_mode)

    def run_masked(self, umask, *args):
        return self.run_cli(*args, "--no-prompt", timeout=60, preexec_fn=lambda: os.umask(umask))

    def test_modes_under_umasks(self):
        data = pattern(2 * 360000 + 1)
        cases = [(mode, umask) for mode in (0o600, 0o640) for umask in (0o022, 0o077)]
        # Neither execute bits nor a read-only source carry over.
        cases += [(0o755, 0o022), (0o444, 0o022), (0o4640, 0o002)]
        for i, (mode, umask) in enumerate(cases):
            with self.subTest(mode=oct(mode), umask=oct(umask)):
                self.fresh_directories(str(i))
                src = self.source(f"P{i}.TXT", data)
                os.chmod(src, mode)
                self.assert_exit(self.run_masked(umask, "cut", src, self.out, "--preset", "360"), EXIT_DONE)
                want = self.expected(mode, umask)
                for k in (1, 2, 3):
                    self.assertEqual(oct(self.mode_of(os.path.join(self.out, f"P{i}.{k}"))), oct(want), f"piece {k}")
                # The paste takes the starting file's bits.
                start = os.path.join(self.out, f"P{i}.1")
                self.assert_exit(self.run_masked(umask, "paste", start, self.back), EXIT_DONE)
                joined = os.path.join(self.back, f"P{i}.TXT")
                self.assertEqual(read(joined), data)
                self.assertEqual(oct(self.mode_of(joined)), oct(self.expected(want, umask)))

    def test_a_replaced_file_gets_no_more_than_a_new_one(self):
        data = pattern(2 * 360000 + 1)
        src = self.source("P.TXT", data)
        os.chmod(src, 0o600)
        for name in ("P.1", "P.2"):
            with open(os.path.join(self.out, name), "wb") as f:
                f.write(b"old")
            os.chmod(os.path.join(self.out, name), 0o666)
        os.chmod(self.source("back/P.TXT", b"old"), 0o644)
        self.assert_exit(self.run_masked(0o022, "cut", src, self.out, "--preset", "360"), EXIT_DONE)
        for k in (1, 2, 3):
            self.assertEqual(oct(self.mode_of(os.path.join(self.out, f"P.{k}"))), oct(0o600), f"piece {k}")
        self.assert_exit(self.run_masked(0o022, "paste", os.path.join(self.out, "P.1"), self.back), EXIT_DONE)
        self.assertEqual(oct(self.mode_of(os.path.join(self.back, "P.TXT"))), oct(0o600))
        self.assertEqual(read(os.path.join(self.back, "P.TXT")), data)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    program = unittest.main(exit=False)
    result = program.result
    # A group whose every test was skipped says so to ctest.
    if result.wasSuccessful() and result.testsRun > 0 and len(result.skipped) == result.testsRun:
        for test, reason in result.skipped:
            print(f"SKIPPED {test.id()}: {reason}")
        sys.exit(77)
    sys.exit(0 if result.wasSuccessful() else 1)
