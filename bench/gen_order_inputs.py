#!/usr/bin/env python3
"""Large inputs for timing the line orderings of profl, lnsort and lnpick (bench/order_programs.sh).

    gen_order_inputs.py profl  N DIR    profl control and a line file of N lines in a fixed 2 cm-1 window
    gen_order_inputs.py lnsort N DIR    lnsort control and N assignment lines spread over four files
    gen_order_inputs.py lnpick N DIR    lnpick control and a file of 2N assignment lines, N of them picked

The values are seeded, so a size always gives the same files. Frequencies carry six decimals and the
assignment keys few distinct values: equal keys and equal frequencies are frequent, as in real lists.
"""
import os
import random
import sys

TITLE = "ORDERING TIMING                 "


def assignment_line(rng, tag, group):
    # Columns 52-61 and 63-72: the lower and upper level groups (J, blank, symmetry, parity, rank);
    # columns 75 and 78 (lnsort's first keys) inside the group text from column 74.
    def level():
        j = rng.randint(0, 40)
        sym = rng.choice(["A1", "A2", "E ", "F1", "F2"])
        par = rng.choice("+-")
        return f"{j:3d} {sym}{par}{rng.randint(1, 12):3d}"

    head = (" " + tag).ljust(51)
    return head + level() + " " + level() + " " + group


def fortran_e92(v):
    """v > 0 as the E9.2 edit descriptor writes it: 0.dd, exponent with sign and two digits."""
    mantissa, exponent = f"{v:.1E}".split("E")
    digits = mantissa.replace(".", "")
    e = int(exponent) + 1
    return f" 0.{digits}E{e:+03d}"


def profl(n, out):
    rng = random.Random(250_000 + n)
    with open(os.path.join(out, "control"), "w") as c:
        c.write(TITLE + "\ncoabs\n999\n1001\n296\n0\n1e-4\n0\n")
        c.write("lines.xy\n0\n100\n1\n760\n760\nend\n")
    with open(os.path.join(out, "lines.xy"), "w") as f:
        for _ in range(n):
            freq = round(rng.uniform(999.0, 1001.0), 6)
            f.write(f"{freq:12.6f}{fortran_e92(rng.uniform(1e-4, 9.9))}\n")


def lnsort(n, out):
    rng = random.Random(50_000 + n)
    names = [f"asg{k}.t" for k in range(1, 5)]
    with open(os.path.join(out, "control"), "w") as c:
        c.write(TITLE + "\n" + "".join(name + "\n" for name in names))
    files = [open(os.path.join(out, name), "w") for name in names]
    for i in range(n):
        group = rng.choice("PQR") + rng.choice("ab") + "  " + rng.choice("xyz") + " campaign"
        files[i * len(files) // n].write(assignment_line(rng, f"L{i}", group) + "\n")
    for f in files:
        f.close()


def lnpick(n, out):
    rng = random.Random(100_000 + n)
    picked = "PICKED GROUP 0001"
    with open(os.path.join(out, "control"), "w") as c:
        c.write(TITLE + "\n" + picked + "\nassign.t\n")
    with open(os.path.join(out, "assign.t"), "w") as f:
        for i in range(2 * n):
            group = picked if i % 2 == 0 else "OTHER GROUP 0002"
            f.write(assignment_line(rng, f"L{i}", group) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("profl", "lnsort", "lnpick"):
        sys.exit(__doc__)
    os.makedirs(sys.argv[3], exist_ok=True)
    globals()[sys.argv[1]](int(sys.argv[2]), sys.argv[3])
