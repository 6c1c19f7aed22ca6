#!/usr/bin/env python3
"""Tests of the mutation runner (tools/mutate.py) on small fake programs.

Each test writes a bin directory with fake programs (Python scripts) and a snapshot of each program's
working directory by hand, in the layout the runner keeps under its output directory, so that the runner
reuses them and runs no worked example. The runner itself runs under a kill bound.
"""

import os
import re
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "mutate.py")
RUNNER_BOUND_S = 240


def record_file(*payloads):
    """A sequential unformatted file: each record framed by its length, 4 bytes little-endian."""
    out = b""
    for p in payloads:
        out += struct.pack("<i", len(p)) + p + struct.pack("<i", len(p))
    return out


# A field matrix of three distinct records: no mutation the runner makes leaves its bytes as they were
# (no record equals another, and no integer or real in it is one of the runner's extreme values).
FIELD_MATRIX = record_file(struct.pack("<3i", 7, 11, 13), struct.pack("<2d", 2.5, -3.75),
                           struct.pack("<i2d", 17, 0.125, 6.5))


class Fixture:
    """A bin directory of fake programs and a runner output directory holding one snapshot of each."""

    def __init__(self, root):
        self.bin = os.path.join(root, "bin")
        self.out = os.path.join(root, "out")
        os.makedirs(self.bin)

    def program(self, name, body, files):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(f"#!{sys.executable}\n" + textwrap.dedent(body))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        snap = os.path.join(self.out, "snapshots", name, "000")
        os.makedirs(os.path.join(snap, "in"))
        for fname, data in files.items():
            with open(os.path.join(snap, "in", fname), "wb") as f:
                f.write(data)
        with open(os.path.join(snap, "stdin"), "wb"):
            pass

    def run(self, *args, bound=RUNNER_BOUND_S):
        runner = subprocess.Popen([sys.executable, RUNNER, self.bin, "--out", self.out, *args],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = runner.communicate(timeout=bound)
        except subprocess.TimeoutExpired:
            runner.kill()
            runner.communicate()
            for _ in range(100):  # killed, and gone within ten seconds
                pids = self.programs_running()
                if not pids:
                    break
                for pid in pids:
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except OSError:
                        pass
                time.sleep(0.1)
            raise AssertionError(f"runner still running after {bound} s: ended with its programs")
        if runner.returncode != 0:
            raise AssertionError(f"runner exit {runner.returncode}\n{out.decode()}\n{err.decode()}")
        return out.decode()

    def programs_running(self):
        """The processes started from this fixture's bin directory. The runner starts each program in a
        session of its own, which the end of the runner does not reach."""
        prefix = os.path.join(self.bin, "").encode()
        pids = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    argv = f.read().split(b"\0")
            except OSError:
                continue
            if any(a.startswith(prefix) for a in argv):
                pids.append(int(pid))
        return pids


def class_counts(summary, prog):
    """The counts of classes a to e in the summary table's row of prog."""
    m = re.search(rf"^{prog} +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) ", summary, re.M)
    if not m:
        raise AssertionError(f"no row of {prog} in\n{summary}")
    return dict(zip("abcde", (int(g) for g in m.groups()[1:])))


class RemovedInputs(unittest.TestCase):
    # Reads its control and its field matrix, writes its levels and removes the field matrix at its
    # normal end. A field matrix other than the one it was given ends in exit status 3 (class b), which
    # shows that a run damaged it. The notes file is never read; the stale lock is removed unread.
    FIELDLEV = """\
        import os, sys
        open("control", "rb").read()
        if open("field_st", "rb").read() != {field!r}:
            print("field matrix damaged")
            sys.exit(3)
        with open("levels", "w") as f:
            f.write("1 -0.5\\n")
        os.remove("stale_lock")
        os.remove("field_st")
        """

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="mutate-test-")
        self.fx = Fixture(self.tmp.name)
        self.fx.program("fieldlev", self.FIELDLEV.format(field=FIELD_MATRIX),
                        {"control": b"  2  1.0e-3\n", "field_st": FIELD_MATRIX, "notes": b"kept, never read\n",
                         "stale_lock": b"1\n"})

    def tearDown(self):
        self.tmp.cleanup()

    def test_a_file_read_then_removed_is_an_input_and_an_unread_one_is_not(self):
        listing = self.fx.run("--list", "fieldlev")
        self.assertIn("fieldlev 000: exit 0, ", listing)
        self.assertRegex(listing, r"reads control field_st\n")

    def test_runs_damage_the_file_the_program_removes(self):
        # Every run ends by itself; the long time bound keeps a busy machine from making one a hang.
        summary = self.fx.run("--seed", "5", "--runs", "6", "-j", "2", "--timeout", "120", "fieldlev")
        counts = class_counts(summary, "fieldlev")
        self.assertGreaterEqual(counts["b"], 1, summary)
        self.assertEqual({c: counts[c] for c in "acde"}, {"a": 0, "c": 0, "d": 0, "e": 0}, summary)
        self.assertRegex(summary, r"\n  mutation: +field_st[ :]")
        self.assertIn("exit 3", summary)


class TimeAndMemory(unittest.TestCase):
    # Both end at once on their own control. On a damaged one, hog allocates and fills 128 MB (far above
    # the memory bound of a run whose unchanged peak is a Python interpreter's), notes in its log that it
    # has, and sleeps past the time bound; idle only sleeps past it.
    HOG = """\
        import time
        if open("control", "rb").read() != b"pressure 0.07\\n":
            blob = b"\\x01" * (128 << 20)
            with open({log!r}, "a") as f:
                f.write("filled\\n")
            time.sleep(600)
        open("out.xy", "w").write("1000.0 0.99\\n")
        """
    IDLE = """\
        import time
        if open("control", "rb").read() != b"pressure 0.07\\n":
            time.sleep(600)
        open("out.xy", "w").write("1000.0 0.99\\n")
        """

    def test_a_run_past_both_bounds_is_a_runaway_allocation_and_one_past_the_time_bound_alone_a_hang(self):
        # On a machine busy enough to keep hog from filling its memory within the time bound, the pass
        # is run again with a longer one: the test is of runs that were over the memory bound when killed.
        for timeout in (4, 16, 64):
            with tempfile.TemporaryDirectory(prefix="mutate-test-") as tmp:
                log = os.path.join(tmp, "hog.log")
                fx = Fixture(tmp)
                fx.program("hog", self.HOG.format(log=log), {"control": b"pressure 0.07\n"})
                fx.program("idle", self.IDLE, {"control": b"pressure 0.07\n"})
                summary = fx.run("--seed", "1", "--runs", "2", "-j", "4", "--timeout", str(timeout), "hog", "idle")
                filled = open(log).read().count("filled") if os.path.exists(log) else 0
            if filled == 2:
                break
        self.assertEqual(filled, 2, f"hog did not fill its memory within a time bound of {timeout} s")
        for prog, cls in (("hog", "c"), ("idle", "a")):
            with self.subTest(program=prog):
                counts = class_counts(summary, prog)
                self.assertEqual(counts, {c: 2 * (c == cls) for c in "abcde"}, summary)
        # The memory measured is the killed run's own: its 128 MB and the interpreter.
        m = re.search(r"hog class c .*\n(?:.*\n)*?  outcome: +resident memory (\d+) MB over the bound "
                      r"(\d+) MB, still running after", summary)
        self.assertIsNotNone(m, summary)
        self.assertGreaterEqual(int(m.group(1)), 128)
        self.assertLess(int(m.group(2)), 128)


class RunnerBound(unittest.TestCase):
    # Notes that it has started, then never ends, unchanged control or not: the runner's first run of its
    # snapshot holds the runner past the test's bound.
    STUCK = """\
        import time
        open({marker!r}, "w").write("started\\n")
        time.sleep(600)
        """

    def test_a_runner_past_its_bound_is_ended_with_the_programs_it_started(self):
        with tempfile.TemporaryDirectory(prefix="mutate-test-") as tmp:
            marker = os.path.join(tmp, "started")
            fx = Fixture(tmp)
            fx.program("stuck", self.STUCK.format(marker=marker), {"control": b"pressure 0.07\n"})
            with self.assertRaisesRegex(AssertionError, "still running after 15 s"):
                fx.run("--runs", "1", "stuck", bound=15)
            self.assertTrue(os.path.exists(marker), "the program never started within the bound")
            self.assertEqual(fx.programs_running(), [])


if __name__ == "__main__":
    unittest.main()
