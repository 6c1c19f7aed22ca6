#!/usr/bin/env python3
"""Mutation runner: runs the programs of the suite on damaged copies of the worked example's inputs.

    tools/mutate.py BIN --out DIR [--seed N] [--runs N] [-j N] [--timeout S] [PROGRAM ...]

BIN is the directory of built programs, normally the sanitizer build's bin/ (ASan + UBSan). The runner
first runs the worked example (examples/run.sh, in a kept working directory) with a directory of shims in
place of BIN: before each program run, its shim copies the files of the program's working directory and,
for the text dumps, the answer typed on standard input. Each copy is a snapshot (DIR/snapshots/<program>/
<n>/); every snapshot is run once unchanged, which tells the files the program reads (their access
time; a file it reads and then removes, as fzd its field-matrix file, is one of them), its console and
its memory use, and leaves its outputs: every mutated run starts from the snapshot together with these
outputs, as the files of an earlier run. The snapshots are kept and reused by a later call with the same
DIR (--fresh makes them again).

Then, per program, --runs runs (default 100): a snapshot picked by the seed, copied to a scratch
directory, one mutation applied to one of the files the program read (or to its standard-input answer):

  control files and answers: a line replaced (by an extreme number or a blank), deleted or duplicated,
    or one number of a line set to 0, -1, 1, 9999 (the largest of four digits), 2147483647, -2147483648,
    2147483648, NaN, 1e300 or -1e300;
  record files (sequential unformatted: each record framed by its length, 4 bytes little-endian, before
    and after): truncated, two records swapped, a record duplicated or deleted, bytes of a record changed
    (at random or to text), a 4-byte integer of a record set to an extreme integer, an 8-byte real set
    to NaN, an infinity, +-1e300, 0 or 1e-300;
  other text files: the mutations of control lines, the file truncated, a character changed.

The program runs in the scratch directory. ASAN_OPTIONS and UBSAN_OPTIONS gain the options the runner
relies on, each one unless the environment already sets it (so that the options of scripts/test.sh
--sanitize keep their values and the rest still apply): a report and a stop at the first error, no leak
report (--leaks turns it on), and a quarantine of freed memory of 16 MB instead of 256.
A run may take as long and as much memory as the work it was asked for, and that work shows in what it
writes: a damaged input that asks for a larger ruvazium or a longer listing is a larger request, not a
runaway. So the bounds grow with the run's output:

  time    the timeout (default 10 s) plus one second per megabyte the run has written so far (files of
          its working directory, temporaries included), checked while it runs; at most 30 timeouts;
  memory  64 MB + the unchanged run's peak + 20 times the bytes of its inputs and of the outputs it wrote
          (files new or changed, and the console), held against the run's peak resident size when it
          has ended or been killed at the time bound; a run is killed at once above 2 GB, which no run
          of the worked example comes near.

Each run is put in at most one class, the first that holds:

  a  still running at the time bound, its peak resident size within the memory bound;
  c  allocation failure or runaway allocation: killed at 2 GB, a peak resident size above the memory
     bound (a run killed at the time bound included: past its memory bound, its allocation explains
     it), the run frame's ERR_ALLOC report, std::bad_alloc, or a sanitizer allocation report;
  b  a sanitizer report (AddressSanitizer, LeakSanitizer, "runtime error:"), a signal, or an exit status
     other than 0 and 1;
  d  exit 1 (a stop) after a file that was there before the run was changed or removed: every output,
     the files a program rewrites whole (jobh's control_argu, lnpick's processed file, bandsz's
     ruvazi_st.t) included, takes its name only at the run's normal end. Not counted: debug.t appended to
     (its earlier bytes must stay in front), lsqopt's trigger files lsqopt_BREAKNOW and lsqopt_PARESTIM
     (deleted at its start), the text dumps' partial outputs (*_ASC, whose partial content is the point);
  e  exit 0 with NaN or an infinity ("NaN", "Infinity", "Inf", "nan", "inf" as a number) in a text output
     (a file the run wrote, or the console) more often than in the unchanged run, when the mutation put no
     NaN or infinity into the inputs (no such text token, no non-finite 8-byte real over a changed byte).

Report: a table of counts per program and class, then per program and class one reproducer (the
lowest-numbered run of that class): its mutated input directory is kept under DIR/cases/<program>/
<class>-<run>/in (with the answer in stdin and the run's console), and the command that reruns it
is printed. DIR/<program>.txt holds the program's findings. Everything but timings is determined by the
seed: the mutation of run k of a program depends only on the seed, the program and k.

Options: --fresh (make the snapshots again), --leaks (leave LeakSanitizer on; off by default, as a stop
leaves its buffers to the exit), --list (print every snapshot: its program, exit status, memory and the
files it reads, then exit), --fail-on CLASSES (exit 1 when a run falls in one of these classes, e.g.
abcd), --skip-incomplete (exit 77 when BIN lacks a program of the worked example).
The test command runs a short pass this way (ctest test mutation_short_pass, label "mutation", two runs
per program, failing on classes a to d; `ctest -LE mutation` leaves it out). Longer passes are run by
hand. Standard library only; `tools/mutate.py --help` prints this text.
"""

import argparse
import hashlib
import math
import os
import random
import re
import resource
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

# Programs of the bin directory that the worked example runs as tools, not as programs of the suite.
TOOLS = {"fdump", "frecord_example", "gtdgen"}
TEXT_DUMPS = {"tvbf", "tvhm", "tvdm", "tvpl", "tvev", "tvwv", "tvel", "tvedr", "tvecs", "tvtmom",
              "tvfmom", "tvneqs", "tvvari"}

EXTREME_TEXT = ["0", "-1", "1", "9999", "2147483647", "-2147483648", "2147483648", "NaN", "1e300", "-1e300"]
EXTREME_INT = [0, -1, 1, 2147483647, -2147483648, 65536, 1000000]
EXTREME_REAL = [float("nan"), float("inf"), float("-inf"), 1e300, -1e300, 0.0, 1e-300]
CLASSES = ["a", "b", "c", "d", "e"]
HARD_RSS_KB = 2 * 1024 * 1024          # a run is killed above this resident size, whatever it wrote
SECONDS_PER_OUTPUT_MB = 1.0            # time a run is given beyond the timeout per megabyte it wrote
MOST_TIMEOUTS = 30                     # and never more than this many timeouts in all
CLASS_NAMES = {
    "a": "over the time bound",
    "b": "sanitizer report, signal or exit status other than 0/1",
    "c": "allocation failure or runaway allocation",
    "d": "stop (exit 1) that changed an earlier file",
    "e": "exit 0 with NaN/Infinity in a text output",
}

NUMBER_RE = re.compile(rb"[-+]?(?:\d+\.?\d*|\.\d+)(?:[EeDd][-+]?\d+)?")
NONFINITE_RE = re.compile(rb"(?<![A-Za-z0-9_])[-+]?(?:NaN|nan|NAN|Infinity|INFINITY|Inf|inf|INF)(?![A-Za-z0-9_])")
SANITIZER_RE = re.compile(rb"AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer")
ALLOC_RE = re.compile(rb"ERR_ALLOC|std::bad_alloc|allocation-size-too-big|out-of-memory|"
                      rb"requested allocation size|allocator is out of memory|calloc-overflow|"
                      rb"rss-limit-exceeded|RSS limit")


# ---------------------------------------------------------------------------------------------------------
# Files

def sha(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        h.update(f.read())
    return h.hexdigest()


def top_files(d):
    """Regular files directly in d, sorted by name."""
    out = []
    for name in sorted(os.listdir(d)):
        p = os.path.join(d, name)
        if os.path.isfile(p) and not os.path.islink(p):
            out.append(name)
    return out


def copy_files(src, dst):
    os.makedirs(dst, exist_ok=True)
    for name in top_files(src):
        shutil.copy2(os.path.join(src, name), os.path.join(dst, name))


def records_of(data):
    """Record spans (start of payload, length) when data is a well-framed record file, else None."""
    spans = []
    pos = 0
    n = len(data)
    if n < 8:
        return None
    while pos < n:
        if pos + 4 > n:
            return None
        (length,) = struct.unpack_from("<i", data, pos)
        if length < 0 or pos + 8 + length > n:
            return None
        (tail,) = struct.unpack_from("<i", data, pos + 4 + length)
        if tail != length:
            return None
        spans.append((pos + 4, length))
        pos += 8 + length
    return spans


def is_text(data):
    return b"\0" not in data[:65536]


def nonfinite_count(data):
    return len(NONFINITE_RE.findall(data))


# ---------------------------------------------------------------------------------------------------------
# Mutations. Each returns (new bytes, description, introduces_nonfinite).

def mutate_lines(rng, data, name, control):
    lines = data.split(b"\n")
    trailing = lines and lines[-1] == b""
    if trailing:
        lines = lines[:-1]
    if not lines:
        return b"0\n", f"{name}: empty file replaced by the line '0'", False
    i = rng.randrange(len(lines))
    where = f"{name} line {i + 1}"
    ops = ["replace", "delete", "duplicate", "number", "number", "number"]
    if not control:
        ops += ["truncate", "char"]
    op = rng.choice(ops)
    nums = list(NUMBER_RE.finditer(lines[i]))
    if op == "number" and not nums:
        op = "replace"
    intro = False
    if op == "replace":
        tok = rng.choice(EXTREME_TEXT + [""])
        desc = f"{where} replaced by '{tok}' (was '{lines[i].decode('latin-1').rstrip()}')"
        lines[i] = tok.encode()
        intro = tok in ("NaN",)
    elif op == "delete":
        desc = f"{where} deleted ('{lines[i].decode('latin-1').rstrip()}')"
        del lines[i]
    elif op == "duplicate":
        desc = f"{where} duplicated ('{lines[i].decode('latin-1').rstrip()}')"
        lines.insert(i, lines[i])
    elif op == "number":
        m = rng.choice(nums)
        tok = rng.choice(EXTREME_TEXT)
        old = m.group(0).decode()
        lines[i] = lines[i][:m.start()] + tok.encode() + lines[i][m.end():]
        desc = f"{where}: number '{old}' (column {m.start() + 1}) -> '{tok}'"
        intro = tok == "NaN"
    elif op == "truncate":
        desc = f"{name} truncated after line {i} (of {len(lines)})"
        lines = lines[:i]
    else:  # char
        line = lines[i]
        if not line:
            line = b" "
        k = rng.randrange(len(line))
        c = rng.choice(b"0123456789-+.EAz /*")
        desc = f"{where}: character {k + 1} '{chr(line[k])}' -> '{chr(c)}'"
        lines[i] = line[:k] + bytes([c]) + line[k + 1:]
    out = b"\n".join(lines) + (b"\n" if trailing or op != "truncate" else b"")
    if nonfinite_count(out) > nonfinite_count(data):
        intro = True
    return out, desc, intro


def window_nonfinite(data, lo, hi):
    """True when an 8-byte window of data (any alignment) over a byte of [lo, hi) is a non-finite real."""
    for s in range(max(0, lo - 7), min(len(data) - 8, hi - 1) + 1):
        (x,) = struct.unpack_from("<d", data, s)
        if not math.isfinite(x):
            return True
    return False


def mutate_records(rng, data, name, spans):
    n = len(spans)
    op = rng.choice(["truncate", "swap", "duplicate", "delete", "bytes", "int", "int", "real", "real"])
    frames = [data[s - 4:s + ln + 4] for s, ln in spans]
    if op in ("swap",) and n < 2:
        op = "int"
    nonempty = [k for k in range(n) if spans[k][1] >= 4]
    if op in ("bytes", "int") and not nonempty:
        op = "truncate"
    wide = [k for k in range(n) if spans[k][1] >= 8]
    if op == "real" and not wide:
        op = "truncate"
    if op == "truncate":
        if rng.random() < 0.5:
            cut = rng.randrange(len(data))
            return data[:cut], f"{name} truncated to {cut} of {len(data)} bytes", False
        k = rng.randrange(n)
        return b"".join(frames[:k]), f"{name} truncated before record {k + 1} (of {n})", False
    if op == "swap":
        i = rng.randrange(n - 1)
        j = i + 1 if rng.random() < 0.5 else rng.randrange(n)
        if j == i:
            j = (i + 1) % n
        i, j = min(i, j), max(i, j)
        frames[i], frames[j] = frames[j], frames[i]
        return b"".join(frames), f"{name}: records {i + 1} and {j + 1} swapped (of {n})", False
    if op == "duplicate":
        k = rng.randrange(n)
        frames.insert(k, frames[k])
        return b"".join(frames), f"{name}: record {k + 1} written twice (of {n})", False
    if op == "delete":
        k = rng.randrange(n)
        del frames[k]
        return b"".join(frames), f"{name}: record {k + 1} deleted (of {n})", False
    buf = bytearray(data)
    if op == "bytes":
        k = rng.choice(nonempty)
        s, ln = spans[k]
        cnt = rng.randint(1, 4)
        off = rng.randrange(ln - cnt + 1) if ln >= cnt else 0
        cnt = min(cnt, ln)
        if rng.random() < 0.5:
            new = bytes(rng.randrange(256) for _ in range(cnt))
            how = "random"
        else:
            new = bytes(rng.choice(b"ABCXYZ 0123456789") for _ in range(cnt))
            how = "text"
        buf[s + off:s + off + cnt] = new
        out = bytes(buf)
        return (out, f"{name}: record {k + 1} (of {n}), {cnt} bytes at +{off} changed ({how}: "
                f"{data[s + off:s + off + cnt].hex()} -> {new.hex()})", window_nonfinite(out, s + off, s + off + cnt))
    if op == "int":
        k = rng.choice(nonempty)
        s, ln = spans[k]
        off = 4 * rng.randrange(ln // 4)
        (old,) = struct.unpack_from("<i", data, s + off)
        v = rng.choice(EXTREME_INT)
        struct.pack_into("<i", buf, s + off, v)
        out = bytes(buf)
        return (out, f"{name}: record {k + 1} (of {n}), 4-byte integer at +{off}: {old} -> {v}",
                window_nonfinite(out, s + off, s + off + 4))
    k = rng.choice(wide)
    s, ln = spans[k]
    off = 4 * rng.randrange((ln - 8) // 4 + 1)
    (old,) = struct.unpack_from("<d", data, s + off)
    v = rng.choice(EXTREME_REAL)
    struct.pack_into("<d", buf, s + off, v)
    out = bytes(buf)
    return (out, f"{name}: record {k + 1} (of {n}), 8-byte real at +{off}: {old!r} -> {v!r}",
            not math.isfinite(v) or window_nonfinite(out, s + off, s + off + 8))


def apply_mutation(rng, snap, work):
    """Mutates one input of the snapshot (already copied into work). Returns (description, intro, stdin)."""
    stdin = snap["stdin"]
    targets = [(f, "file") for f in snap["inputs"]]
    if stdin:
        targets.append(("(standard input)", "stdin"))
    controls = [t for t in targets if t[1] == "stdin" or t[0].startswith("control")]
    others = [t for t in targets if t not in controls]
    if controls and (not others or rng.random() < 0.35):
        target = rng.choice(controls)
    elif others:
        target = rng.choice(others)
    else:
        return "no input to change", False, stdin
    name, kind = target
    if kind == "stdin":
        new, desc, intro = mutate_lines(rng, stdin, "standard input", True)
        return desc, intro, new
    path = os.path.join(work, name)
    with open(path, "rb") as f:
        data = f.read()
    spans = records_of(data)
    if spans:
        new, desc, intro = mutate_records(rng, data, name, spans)
    elif is_text(data):
        new, desc, intro = mutate_lines(rng, data, name, name.startswith("control"))
    else:
        buf = bytearray(data)
        if not buf:
            return f"{name}: empty, unchanged", False, stdin
        k = rng.randrange(len(buf))
        v = rng.randrange(256)
        desc = f"{name}: byte {k} {buf[k]:#04x} -> {v:#04x}"
        buf[k] = v
        new = bytes(buf)
        intro = window_nonfinite(new, k, k + 1)
    with open(path, "wb") as f:
        f.write(new)
    return desc, intro, stdin


# ---------------------------------------------------------------------------------------------------------
# Running one program

def with_options(given, wanted):
    """given (a colon-separated sanitizer option list) with each of wanted [(name, value)] appended that it
    does not already set."""
    names = {item.split("=", 1)[0] for item in given.split(":") if item}
    return ":".join([given] * bool(given) + [f"{n}={v}" for n, v in wanted if n not in names])


def sanitizer_env(leaks):
    env = dict(os.environ)
    # AddressSanitizer keeps freed memory resident in its quarantine (256 MB by default), which a run that
    # formats many lines fills with freed buffers: 16 MB keeps the resident size a measure of what the run
    # holds and still catches a use after free within the last 16 MB freed. The memory bound counts on it,
    # so it is added to the caller's options (scripts/test.sh --sanitize sets others) unless they set it.
    asan = env.get("ASAN_OPTIONS", "")
    if leaks:  # the flag wins over the caller's detect_leaks (of two settings the later one holds)
        asan = ":".join(p for p in (asan, "detect_leaks=1") if p)
    env["ASAN_OPTIONS"] = with_options(asan, [("detect_leaks", 0), ("abort_on_error", 0),
                                              ("allocator_may_return_null", 0), ("quarantine_size_mb", 16)])
    env["UBSAN_OPTIONS"] = with_options(env.get("UBSAN_OPTIONS", ""), [("print_stacktrace", 1), ("halt_on_error", 1)])
    return env


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class Result:
    __slots__ = ("rc", "signal", "timed_out", "rss_killed", "peak_kb", "stdout", "stderr", "seconds")


def files_bytes(d):
    """Bytes of the regular files directly in d (hidden temporaries included)."""
    total = 0
    try:
        with os.scandir(d) as it:
            for e in it:
                try:
                    if e.is_file(follow_symlinks=False):
                        total += e.stat(follow_symlinks=False).st_size
                except OSError:
                    pass
    except OSError:
        pass
    return total


def run_program(exe, cwd, stdin_data, timeout, rss_limit_kb, env, outdir):
    """Runs exe in cwd with stdin_data; console into outdir/stdout, outdir/stderr. Killed above
    rss_limit_kb, or past the timeout plus SECONDS_PER_OUTPUT_MB per megabyte written into cwd and the
    console since the start (at most MOST_TIMEOUTS timeouts)."""
    os.makedirs(outdir, exist_ok=True)
    so = open(os.path.join(outdir, "stdout"), "wb")
    se = open(os.path.join(outdir, "stderr"), "wb")
    si = tempfile.TemporaryFile()
    si.write(stdin_data)
    si.seek(0)
    t0 = time.monotonic()
    p = subprocess.Popen([exe], cwd=cwd, stdin=si, stdout=so, stderr=se, env=env, start_new_session=True)
    si.close()
    so.close()
    se.close()
    r = Result()
    r.timed_out = False
    r.rss_killed = False
    peak = 0
    delay = 0.002
    bytes_at_start = files_bytes(cwd)
    console = [os.path.join(outdir, "stdout"), os.path.join(outdir, "stderr")]
    while True:
        pid, status, ru = os.wait4(p.pid, os.WNOHANG)
        if pid == p.pid:
            break
        cur = rss_kb(p.pid)
        peak = max(peak, cur)
        elapsed = time.monotonic() - t0
        if cur > rss_limit_kb:
            r.rss_killed = True
            os.killpg(p.pid, signal.SIGKILL)
        elif elapsed > timeout:
            written = max(files_bytes(cwd) - bytes_at_start, 0) + sum(os.path.getsize(c) for c in console)
            allowed = min(timeout + SECONDS_PER_OUTPUT_MB * written / 1e6, MOST_TIMEOUTS * timeout)
            if elapsed > allowed:
                r.timed_out = True
                os.killpg(p.pid, signal.SIGKILL)
        time.sleep(delay)
        delay = min(delay * 2, 0.02)
    p.returncode = 0  # reaped here
    r.seconds = time.monotonic() - t0
    # The child's ru_maxrss also counts the runner's own pages from the fork before the exec: above the
    # runner's own peak it is the program's, otherwise the program's peak is the one watched in /proc.
    r.peak_kb = max(peak, ru.ru_maxrss) if ru.ru_maxrss > resource.getrusage(resource.RUSAGE_SELF).ru_maxrss else peak
    if os.WIFSIGNALED(status):
        r.signal = os.WTERMSIG(status)
        r.rc = -r.signal
    else:
        r.signal = 0
        r.rc = os.WEXITSTATUS(status)
    try:  # anything the program left behind in its session
        os.killpg(p.pid, signal.SIGKILL)
    except OSError:
        pass
    with open(os.path.join(outdir, "stdout"), "rb") as f:
        r.stdout = f.read()
    with open(os.path.join(outdir, "stderr"), "rb") as f:
        r.stderr = f.read()
    return r


def dir_state(d):
    return {name: sha(os.path.join(d, name)) for name in top_files(d)}


def output_bytes(work, before, result):
    """Bytes the run wrote: its files new or changed in work, and its console."""
    total = len(result.stdout) + len(result.stderr)
    for name in top_files(work):
        p = os.path.join(work, name)
        if before.get(name) != sha(p):
            total += os.path.getsize(p)
    return total


def exempt_files(prog):
    """Files that a stopped run may change: debug.t (appended to; checked apart), lsqopt's trigger files."""
    ex = {"debug.t"}
    if prog == "lsqopt":
        ex |= {"lsqopt_BREAKNOW", "lsqopt_PARESTIM"}
    return ex


def text_outputs_nonfinite(work, before, result):
    """NaN/infinity token counts per text output (files new or changed, and the console)."""
    counts = {"(console)": nonfinite_count(result.stdout)}
    for name in top_files(work):
        p = os.path.join(work, name)
        with open(p, "rb") as f:
            data = f.read()
        if before.get(name) == hashlib.sha256(data).hexdigest():
            continue
        if records_of(data) is not None or not is_text(data):
            continue
        counts[name] = nonfinite_count(data)
    return counts


def classify(prog, snap, result, work, before, debug_before, intro, limit_kb):
    """Returns (class or None, detail)."""
    # Memory before time: a run that has passed its memory bound is slow because of it, and on a busy
    # machine it may reach the time bound before it ends; what explains such a run is its allocation.
    if result.rss_killed:
        return "c", f"resident memory over {HARD_RSS_KB // 1024} MB (killed)"
    if result.peak_kb > limit_kb:
        killed = f", still running after {result.seconds:.1f} s (killed)" if result.timed_out else ""
        return "c", f"resident memory {result.peak_kb // 1024} MB over the bound {limit_kb // 1024} MB{killed}"
    if result.timed_out:
        return "a", f"still running after {result.seconds:.1f} s (killed)"
    console = result.stdout + result.stderr
    m = ALLOC_RE.search(console)
    if m:
        return "c", f"allocation report '{m.group(0).decode()}', exit {result.rc}"
    m = SANITIZER_RE.search(result.stderr)
    if m:
        return "b", f"sanitizer report '{m.group(0).decode()}', exit {result.rc}"
    if result.signal:
        return "b", f"killed by signal {result.signal}"
    if result.rc not in (0, 1):
        return "b", f"exit status {result.rc}"
    if result.rc == 1:
        after = dir_state(work)
        exempt = exempt_files(prog)
        changed = []
        for name, h in before.items():
            if name in exempt or name.endswith("_ASC"):
                if name == "debug.t" and name in after and after[name] != h:
                    with open(os.path.join(work, name), "rb") as f:
                        if not f.read().startswith(debug_before):
                            changed.append(name + " (not appended)")
                continue
            if name not in after:
                changed.append(name + " (removed)")
            elif after[name] != h:
                changed.append(name)
        if changed:
            return "d", "stopped after changing " + ", ".join(changed)
        return None, ""
    if result.rc == 0 and not intro:
        counts = text_outputs_nonfinite(work, before, result)
        base = snap["nonfinite"]
        bad = [f"{n} ({c})" for n, c in sorted(counts.items()) if c > base.get(n, 0)]
        if bad:
            return "e", "exit 0 with NaN/infinity in " + ", ".join(bad)
    return None, ""


# ---------------------------------------------------------------------------------------------------------
# Snapshots

SHIM = r'''#!/usr/bin/env python3
# Shim of the mutation runner: snapshot of the working directory, then the real program.
import os, shutil, subprocess, sys
REAL = {real!r}
STORE = {store!r}
data = b"" if sys.stdin is None or sys.stdin.isatty() else sys.stdin.buffer.read()
base = os.path.join(STORE, {prog!r})
os.makedirs(base, exist_ok=True)
n = 0
while True:
    d = os.path.join(base, "%03d" % n)
    try:
        os.mkdir(d)
        break
    except FileExistsError:
        n += 1
os.mkdir(os.path.join(d, "in"))
for name in sorted(os.listdir(".")):
    if os.path.isfile(name) and not os.path.islink(name):
        shutil.copy2(name, os.path.join(d, "in", name))
with open(os.path.join(d, "stdin"), "wb") as f:
    f.write(data)
with open(os.path.join(d, "where"), "w") as f:
    f.write(os.getcwd() + "\n")
rc = subprocess.run([REAL], input=data).returncode
sys.exit(rc if rc >= 0 else 128 - rc)
'''


def example_programs():
    """The programs that examples/run.sh runs through its bin directory (the tools included)."""
    ex = os.path.join(REPO, "examples")
    with open(os.path.join(ex, "run.sh")) as f:
        text = f.read()
    progs = set()
    for name in os.listdir(ex):
        if name.endswith(".sh"):
            with open(os.path.join(ex, name)) as f:
                progs |= set(re.findall(r'"\$bin/(\w+)"', f.read()))
    m = re.search(r"^for prog in ([\w ]+); do", text, re.M)
    if m:
        progs |= set(m.group(1).split())
    progs.discard("vorn_launcher")  # run under wine from the Windows build, not from BIN
    return sorted(progs)


def make_snapshots(bin_dir, out, env):
    store = os.path.join(out, "snapshots")
    shutil.rmtree(store, ignore_errors=True)
    os.makedirs(store)
    shims = os.path.join(out, "shims")
    shutil.rmtree(shims, ignore_errors=True)
    os.makedirs(shims)
    for name in sorted(os.listdir(bin_dir)):
        real = os.path.join(bin_dir, name)
        if not (os.path.isfile(real) and os.access(real, os.X_OK)):
            continue
        dst = os.path.join(shims, name)
        if name in TOOLS:
            os.symlink(real, dst)
            continue
        with open(dst, "w") as f:
            f.write(SHIM.format(real=real, store=store, prog=name))
        os.chmod(dst, 0o755)
    work = os.path.join(out, "example")
    shutil.rmtree(work, ignore_errors=True)
    e = dict(env)
    e["VORN_EXAMPLE_WORKDIR"] = work
    log = os.path.join(out, "example.log")
    with open(log, "wb") as f:
        rc = subprocess.run([os.path.join(REPO, "examples", "run.sh"), shims], stdin=subprocess.DEVNULL,
                            stdout=f, stderr=subprocess.STDOUT, env=e).returncode
    if rc != 0:
        sys.exit(f"mutate: the worked example failed with the programs of {bin_dir} (see {log})")
    shutil.rmtree(work, ignore_errors=True)


def baseline(bin_dir, prog, sdir, scratch_root, env, timeout):
    """Runs the snapshot unchanged: the files read, the console, the memory, NaN counts of the outputs."""
    src = os.path.join(sdir, "in")
    before = dir_state(src)
    work = tempfile.mkdtemp(dir=scratch_root, prefix=f"base-{prog}-")
    try:
        w = os.path.join(work, "w")
        copy_files(src, w)
        for name in top_files(w):
            p = os.path.join(w, name)
            st = os.stat(p)
            os.utime(p, ns=(0, st.st_mtime_ns))
        with open(os.path.join(sdir, "stdin"), "rb") as f:
            stdin = f.read()
        # Each file is held open through the run, so that its access time can be read afterwards even
        # when the program has removed it (fzd deletes its field-matrix file at its normal end) or put a
        # new file in its place: a file the run read and then removed is an input like any other.
        held = {name: os.open(os.path.join(w, name), os.O_RDONLY) for name in before}
        try:
            r = run_program(os.path.join(bin_dir, prog), w, stdin, max(timeout, 60), 1 << 30, env,
                            os.path.join(work, "console"))
            inputs = [name for name, fd in held.items() if os.fstat(fd).st_atime_ns != 0]
        finally:
            for fd in held.values():
                os.close(fd)
        # The files the unchanged run made: put back beside the inputs of every mutated run, as the
        # outputs of an earlier run that a stop must leave as they were.
        earlier = os.path.join(sdir, "earlier")
        shutil.rmtree(earlier, ignore_errors=True)
        os.makedirs(earlier)
        for name in top_files(w):
            if name not in before:
                shutil.copy2(os.path.join(w, name), os.path.join(earlier, name))
        snap = {"inputs": inputs, "stdin": stdin, "rc": r.rc, "peak_kb": r.peak_kb,
                "input_bytes": sum(os.path.getsize(os.path.join(src, n)) for n in inputs) + len(stdin)}
        snap["nonfinite"] = text_outputs_nonfinite(w, before, r)
        return snap
    finally:
        shutil.rmtree(work, ignore_errors=True)


def load_snapshots(bin_dir, out, programs, env, timeout, jobs, scratch_root):
    store = os.path.join(out, "snapshots")
    found = {}
    for prog in sorted(os.listdir(store)):
        if programs and prog not in programs:
            continue
        dirs = [os.path.join(store, prog, d) for d in sorted(os.listdir(os.path.join(store, prog)))]
        found[prog] = dirs
    tasks = [(prog, d) for prog in found for d in found[prog]]
    with ThreadPoolExecutor(jobs) as ex:
        res = list(ex.map(lambda t: baseline(bin_dir, t[0], t[1], scratch_root, env, timeout), tasks))
    snaps = {}
    for (prog, d), s in zip(tasks, res):
        s["dir"] = d
        snaps.setdefault(prog, []).append(s)
    return snaps


# ---------------------------------------------------------------------------------------------------------
# The pass

def one_run(bin_dir, prog, k, seed, snaps, scratch_root, env, timeout, keep_dir=None):
    rng = random.Random(f"{seed}/{prog}/{k}")
    snap = snaps[rng.randrange(len(snaps))]
    work = keep_dir or tempfile.mkdtemp(dir=scratch_root, prefix=f"{prog}-{k}-")
    try:
        w = os.path.join(work, "in")
        copy_files(os.path.join(snap["dir"], "earlier"), w)
        copy_files(os.path.join(snap["dir"], "in"), w)
        desc, intro, stdin = apply_mutation(rng, snap, w)
        if keep_dir:
            with open(os.path.join(work, "stdin"), "wb") as f:
                f.write(stdin)
            return snap, desc
        before = dir_state(w)
        debug_before = b""
        if os.path.exists(os.path.join(w, "debug.t")):
            with open(os.path.join(w, "debug.t"), "rb") as f:
                debug_before = f.read()
        r = run_program(os.path.join(bin_dir, prog), w, stdin, timeout, HARD_RSS_KB, env,
                        os.path.join(work, "console"))
        limit_kb = 64 * 1024 + snap["peak_kb"] + 20 * (snap["input_bytes"] + output_bytes(w, before, r)) // 1024
        cls, detail = classify(prog, snap, r, w, before, debug_before, intro, limit_kb)
        return {"prog": prog, "k": k, "snap": os.path.basename(snap["dir"]), "mutation": desc, "class": cls,
                "detail": detail, "rc": r.rc, "seconds": r.seconds,
                "stdout": r.stdout[-1500:], "stderr": r.stderr[:2500]}
    finally:
        if not keep_dir:
            shutil.rmtree(work, ignore_errors=True)


def tail_text(b, lines):
    t = b.decode("latin-1").rstrip("\n").split("\n")
    return "\n".join(t[-lines:]) if t != [""] else ""


def rerun_command(bin_dir, prog, case):
    return (f'd=$(mktemp -d) && cp -a {case}/in/. "$d" && cd "$d" && {os.path.join(bin_dir, prog)} '
            f'< {case}/stdin; echo "exit $?"')


def report(bin_dir, out, seed, runs, results, snaps, env, timeout, scratch_root):
    by_prog = {}
    for r in results:
        by_prog.setdefault(r["prog"], []).append(r)
    cases = os.path.join(out, "cases")
    lines = []
    lines.append(f"mutation pass: seed {seed}, {len(by_prog)} programs, {runs} runs per program, timeout {timeout} s, "
                 f"programs of {bin_dir}")
    lines.append("")
    lines.append(f"{'program':<10} {'runs':>5} " + " ".join(f"{c:>5}" for c in CLASSES) + "  stops  exit0")
    totals = {c: 0 for c in CLASSES}
    for prog in sorted(by_prog):
        rs = by_prog[prog]
        cnt = {c: sum(1 for r in rs if r["class"] == c) for c in CLASSES}
        for c in CLASSES:
            totals[c] += cnt[c]
        stops = sum(1 for r in rs if r["rc"] == 1)
        ok = sum(1 for r in rs if r["rc"] == 0)
        lines.append(f"{prog:<10} {len(rs):>5} " + " ".join(f"{cnt[c]:>5}" for c in CLASSES) + f"  {stops:>5}  {ok:>5}")
    lines.append(f"{'total':<10} {len(results):>5} " + " ".join(f"{totals[c]:>5}" for c in CLASSES))
    lines.append("")
    lines.append("classes: " + "; ".join(f"{c} {CLASS_NAMES[c]}" for c in CLASSES))
    for prog in sorted(by_prog):
        rs = sorted(by_prog[prog], key=lambda r: r["k"])
        plines = [f"{prog}: {len(rs)} runs, seed {seed}"]
        for c in CLASSES:
            hits = [r for r in rs if r["class"] == c]
            if not hits:
                continue
            first = hits[0]
            case = os.path.join(cases, prog, f"{c}-run{first['k']:04d}")
            shutil.rmtree(case, ignore_errors=True)
            os.makedirs(case)
            one_run(bin_dir, prog, first["k"], seed, snaps[prog], scratch_root, env, timeout, keep_dir=case)
            with open(os.path.join(case, "console"), "wb") as f:
                f.write(first["stdout"] + b"\n--- stderr ---\n" + first["stderr"])
            block = [
                "",
                f"class {c} ({CLASS_NAMES[c]}): {len(hits)} of {len(rs)} runs "
                f"(runs {', '.join(str(h['k']) for h in hits[:12])}{', ...' if len(hits) > 12 else ''})",
                f"  mutation:   {first['mutation']} (snapshot {first['snap']})",
                f"  outcome:    {first['detail']}; exit {first['rc']}, {first['seconds']:.1f} s",
                f"  reproducer: {case}",
                f"  command:    {rerun_command(bin_dir, prog, case)}",
                "  printed (end of the console):",
            ]
            block += ["    " + l for l in tail_text(first["stdout"], 8).split("\n")]
            if first["stderr"]:
                block.append("  stderr (head):")
                block += ["    " + l for l in first["stderr"].decode("latin-1").split("\n")[:12]]
            other = {}
            for h in hits[1:]:
                other.setdefault(h["mutation"].split(":")[0].split(" ")[0], h)
            if len(hits) > 1:
                block.append("  other mutations of this class (run: mutation -> outcome):")
                for h in hits[1:8]:
                    block.append(f"    {h['k']}: {h['mutation']} -> {h['detail']}")
            plines += block
            lines += [f"{prog} {l}" if l.startswith("class") else l for l in block]
        if len(plines) == 1:
            plines.append("no finding")
        with open(os.path.join(out, f"{prog}.txt"), "w") as f:
            f.write("\n".join(plines) + "\n")
    text = "\n".join(lines) + "\n"
    with open(os.path.join(out, "summary.txt"), "w") as f:
        f.write(text)
    sys.stdout.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("bin", help="directory of the built programs (the sanitizer build's bin/)")
    ap.add_argument("programs", nargs="*", help="programs to run (default: every program of the example)")
    ap.add_argument("--out", required=True, help="output directory (snapshots, cases, findings)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--runs", type=int, default=100, help="mutated runs per program")
    ap.add_argument("-j", type=int, default=4, dest="jobs", help="runs at the same time")
    ap.add_argument("--timeout", type=float, default=10.0, help="seconds per run")
    ap.add_argument("--fresh", action="store_true", help="make the snapshots again")
    ap.add_argument("--leaks", action="store_true", help="leave LeakSanitizer on")
    ap.add_argument("--list", action="store_true", help="list the programs with snapshots")
    ap.add_argument("--fail-on", default="", help="exit 1 when a run falls in one of these classes (e.g. abcd)")
    ap.add_argument("--skip-incomplete", action="store_true",
                    help="exit 77 (skipped) when BIN lacks a program that the worked example runs")
    args = ap.parse_intermixed_args()

    bin_dir = os.path.abspath(args.bin)
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    env = sanitizer_env(args.leaks)
    if args.skip_incomplete:
        missing = [p for p in example_programs() if not os.access(os.path.join(bin_dir, p), os.X_OK)]
        if missing:
            print("mutate: skipped, the worked example needs " + " ".join(missing) + " in " + bin_dir)
            return 77
    if args.fresh or not os.path.isdir(os.path.join(out, "snapshots")):
        make_snapshots(bin_dir, out, env)
    if args.list:
        scratch_root = tempfile.mkdtemp(prefix="mutate-")
        try:
            snaps = load_snapshots(bin_dir, out, set(args.programs), env, args.timeout, args.jobs, scratch_root)
        finally:
            shutil.rmtree(scratch_root, ignore_errors=True)
        for prog in sorted(snaps):
            for s in snaps[prog]:
                print(f"{prog} {os.path.basename(s['dir'])}: exit {s['rc']}, {s['peak_kb'] // 1024} MB, "
                      f"reads {' '.join(s['inputs'])}" + (f" (answer {s['stdin']!r})" if s["stdin"] else ""))
        return 0
    available = set(os.listdir(os.path.join(out, "snapshots")))
    missing = [p for p in args.programs if p not in available]
    if missing:
        sys.exit("mutate: no snapshot of " + ", ".join(missing) + " (the worked example does not run it)")
    scratch_root = tempfile.mkdtemp(prefix="mutate-")
    try:
        snaps = load_snapshots(bin_dir, out, set(args.programs), env, args.timeout, args.jobs, scratch_root)
        tasks = [(prog, k) for prog in sorted(snaps) for k in range(args.runs)]
        done = [0]
        lock = threading.Lock()

        def work(t):
            r = one_run(bin_dir, t[0], t[1], args.seed, snaps[t[0]], scratch_root, env, args.timeout)
            with lock:
                done[0] += 1
                if r["class"]:
                    sys.stderr.write(f"[{done[0]}/{len(tasks)}] {r['prog']} run {r['k']}: class {r['class']}: "
                                     f"{r['mutation']} -> {r['detail']}\n")
            return r

        with ThreadPoolExecutor(args.jobs) as ex:
            results = list(ex.map(work, tasks))
        report(bin_dir, out, args.seed, args.runs, results, snaps, env, args.timeout, scratch_root)
    finally:
        shutil.rmtree(scratch_root, ignore_errors=True)
    if args.fail_on and any(r["class"] and r["class"] in args.fail_on for r in results):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
