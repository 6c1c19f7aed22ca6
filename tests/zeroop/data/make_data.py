#!/usr/bin/env python3
"""Writes the files of the zeroop tests (Dawmer widths: descriptor 40, name field 47, header texts 112):
a parameter file with an H and a T part, parameter control files for each part, and the output zeroop
must write for them, laid out from the file formats independently of the program. Run from this
directory; the results are committed."""
from decimal import Decimal, ROUND_HALF_EVEN

W = 40
T = 112


def fe(x, w, d):
    """Fortran Ew.d of a decimal string (0.ddddE+ee), right-justified in w columns."""
    v = Decimal(x)
    if v == 0:
        return (("-" if v.is_signed() else "") + "0." + "0" * d + "E+00").rjust(w)
    sign = "-" if v < 0 else ""
    v = abs(v)
    e = v.adjusted() + 1
    m = v.scaleb(-e).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
    if m >= 1:
        e += 1
        m = v.scaleb(-e).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
    return (sign + "0." + str(m)[2:] + "E" + ("+" if e >= 0 else "-") + f"{abs(e):02d}").rjust(w)


def desc(i, label, vib, rot, width=W):
    return (f"{i:4d} {label}").ljust(width - 3)[: width - 3] + " " + str(vib) + str(rot)


def op(d, slot, value, sdev):
    return d + f"{slot:6d}" + " " + fe(value, 18, 11) + fe(sdev, 14, 7)


def zero(line):
    return line[: W + 7] + fe("0", 18, 11) + fe("0", 14, 7)


H_OPS = [
    (desc(1, "R0(0,0A1) 00 00 A1 A1", 0, 0), 0, "0.2930456789E+00", "0.15E-06"),
    (desc(2, "R2(0,0A1) 00 00 A1 A1", 0, 2), 1, "-0.4612000000E-05", "0.2E-09"),
    (desc(3, "R2(2,0E ) 00 00 A1 A1", 0, 2), 2, "0.1100000000E-05", "0.7E-10"),
    (desc(4, "R0(0,0A1) 10 10 E  E ", 2, 0), 4, "0.8731200000E+03", "0.1E-03"),
    (desc(5, "R1(1,0A2) 10 10 E  E ", 2, 1), 4, "-0.3141592654E+00", "0.0"),
    (desc(6, "R2(0,0A1) 10 10 E  E ", 2, 2), 4, "-0.1000000000E-06", "0.3E-08"),
]
T_OPS = [
    (desc(1, "R1(1,0A2) 00 10 A1 E ", 1, 1), 0, "0.1000000000E+00", "0.1E-02"),
    (desc(2, "R2(1,0A2) 00 10 A1 E ", 1, 2), 0, "-0.2500000000E-02", "0.5E-04"),
    (desc(3, "R2(2,0E ) 00 10 A1 E ", 1, 2), 0, "0.1230000000E-03", "0.0"),
]

LONG = "header line four, longer than the header width: " + "x" * 70 + "TAIL"  # 122 characters
H_HEAD = [
    "Hamiltonian parameters of the P1 polyad   ",
    "  1.0 1.0 1.0 ",
    "P1 D01        1 1 ",
    LONG,
    "   6 Hamiltonian operators   ",
    "reference of the line positions",
    "parameter file of the run       " + "   Hmn  Frdm         Value/cm-1  St.Dev./cm-1",
]
T_HEAD = [
    "Transition moment parameters",
    "",
    "free text of line 3      ",
    "   2 Debye units",
    "   3 transition operators",
    "reference of the line intensities",
    "column headings of the T part",
]


def cleaned(head):
    """Header lines as zeroop writes them: cut to the header width, trailing blanks removed."""
    return [h[:T].rstrip() if i != 4 else h[:4] + h[4 : 4 + T].rstrip() for i, h in enumerate(head)]


def write(name, lines):
    with open(name, "w") as f:
        f.write("".join(line + "\n" for line in lines))


h_lines = [op(*o) for o in H_OPS]
t_lines = [op(*o) for o in T_OPS]
write("Pa_z", H_HEAD + h_lines + T_HEAD + t_lines)
write("Pa_zh", H_HEAD + h_lines)  # a Hamiltonian parameter file: no T part

STAMP = "zeroop test run".ljust(32)
TITLE = STAMP + " " * 7 + "Hmn  Frdm         Attac/cm-1  St.Dev./cm-1"


def cline(d, code, attached="0", sdev="0"):
    return d + "     " + code + " " + fe(attached, 18, 11) + fe(sdev, 14, 7)


# H control: codes 0, 1, 2, 5 with a dependency line (and a control descriptor that differs: a
# dependent operator is not compared), 9, and 0 with a dependency line that is the file's last line.
H_CODES = ["0", "1", "2", "5", "9", "0"]
ctl_h = ["", "", "", "", "   6", "", TITLE]
for i, (o, c) in enumerate(zip(H_OPS, H_CODES)):
    d = o[0]
    if i == 3:
        d = desc(4, "R0(0,0A1) 10 10 E  E  (edited)", 2, 0)
    ctl_h.append(cline(d, c, "0.5" if c == "2" else "0", "0.01" if c == "2" else "0"))
    if i == 3:
        ctl_h.append("  1.0*4 -0.5*2")
    if i == 5:
        ctl_h.append(" 1.0*6   -2.0*1")
write("ctl_H", ctl_h)
write(
    "expected_H",
    cleaned(H_HEAD)
    + [zero(l) if c == "0" else l for l, c in zip(h_lines, H_CODES)]
    + cleaned(T_HEAD)
    + t_lines,
)
write("expected_Hh", cleaned(H_HEAD) + [zero(l) if c == "0" else l for l, c in zip(h_lines, H_CODES)])

# T control: the control part of the T parameters first, then a further part that zeroop does not read.
T_CODES = ["4", "0", "3"]
ctl_t = ["", "", "", "   2 Debye units", "   3", "", TITLE] + [cline(o[0], c) for o, c in zip(T_OPS, T_CODES)]
ctl_t += ["", "", "", "", "   1", "", TITLE, cline(H_OPS[0][0], "0")]
write("ctl_T", ctl_t)
write(
    "expected_T",
    cleaned(H_HEAD) + h_lines + cleaned(T_HEAD) + [zero(l) if c == "0" else l for l, c in zip(t_lines, T_CODES)],
)

# The H control part of another package's width (descriptor 42, code in column 48): column 46 is blank.
ctl_wide = ["", "", "", "", "   6", "", TITLE] + [desc(int(o[0][:4]), o[0][5:37].rstrip(), 0, 0, 42) + "     1 "
                                                + fe("0", 18, 11) + fe("0", 14, 7) for o in H_OPS]
write("ctl_wide", ctl_wide)
