#!/usr/bin/env python3
"""Writes random assignment-line files and the output that lnpick and lnsort must make of them.

Independent of the programs: the selection is a column comparison, and the order is built by plain
insertion with a linear scan (a line goes in front when its keys do not sort after those of the line first
in order, otherwise after the last placed line whose keys do not sort after its own).

Run from this directory: python3 gen_random.py   (fixed seed: the committed files are reproduced)
"""
import random

# Columns 74-103: column 75 and 78 hold the one-character fields of the fit layout.
SEL_CHOICES = [" a  bGRP", " a   GRP", " b  aGRP", "    bGRP", " a  bGRP x", " A  bGRP"]
PICK_KEYS = [(63, 69), (52, 58), (70, 72), (59, 61)]
SORT_KEYS = [(78, 78), (75, 75), (63, 69), (52, 58), (70, 72), (59, 61)]


def level(rng):
    return "%3d %s%s%3d" % (rng.randint(0, 3), rng.choice(["A1", "A2", "B1"]), rng.choice("+-"), rng.randint(1, 3))


def random_line(rng, earlier):
    head = "".join(rng.choice("0123456789. E+-") for _ in range(51))
    if earlier and rng.random() < 0.3:
        groups = rng.choice(earlier)[51:73]                       # the level groups of an earlier line
    else:
        groups = level(rng) + " " + level(rng) + " "
    line = head + groups                                          # columns 1-73
    line += rng.choice(SEL_CHOICES)                               # column 74 onward
    r = rng.random()
    if r < 0.15:
        line = line.ljust(103) + "".join(rng.choice("abc ") for _ in range(rng.randint(60, 130)))  # past 152 / 188
    elif r < 0.3:
        line += " " * rng.randint(1, 5)                           # trailing blanks
    elif r < 0.35:
        line = line[:rng.randint(60, 80)]                         # a short line
    return line


def pad(s, n):
    return s[:n].ljust(n)


def keyed_order(lines, keys, width):
    def key(l):
        p = pad(l, width)
        return [p[a - 1:b] for a, b in keys]

    placed = []
    for l in lines:
        k = key(l)
        if not placed or k <= key(placed[0]):
            placed.insert(0, l)
        else:
            at = 0
            for j, m in enumerate(placed):
                if key(m) <= k:
                    at = j + 1
            placed.insert(at, l)
    return placed


def write(name, lines):
    with open(name, "w", newline="\n") as f:
        for l in lines:
            f.write(l + "\n")


def pick_case(rng, k):
    lines = []
    for _ in range(rng.randint(20, 60)):
        lines.append(random_line(rng, lines))
    sel = rng.choice(SEL_CHOICES[:4])
    name = "pick_random_%d.t" % k
    write(name, lines)
    with open("pick_random_%d.control" % k, "w") as f:
        f.write("random %d\n%s\n%s\n" % (k, sel, name))
    kept = [l.rstrip(" ") for l in lines if pad(l, 152)[73:103] == pad(sel, 30)]
    write("pick_random_%d.expected" % k, keyed_order(kept, PICK_KEYS, 152))


def sort_case(rng, k):
    names = []
    collected = []
    for part in "abc"[: rng.randint(1, 3)]:
        lines = []
        for _ in range(rng.randint(0, 40)):
            lines.append(random_line(rng, collected + lines))
        name = "sort_random_%d%s.t" % (k, part)
        write(name, lines)
        names.append(name)
        collected += [l[:188].rstrip(" ") for l in lines]
    with open("sort_random_%d.control" % k, "w") as f:
        f.write("random %d\n" % k + "".join(n + "\n" for n in names))
    write("sort_random_%d.expected" % k, keyed_order(collected, SORT_KEYS, 188))


if __name__ == "__main__":
    rng = random.Random(56)
    for k in range(1, 5):
        pick_case(rng, k)
    for k in range(1, 5):
        sort_case(rng, k)
