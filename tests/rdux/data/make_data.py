#!/usr/bin/env python3
"""Lays out the parameter file Pa_P1 of the model MH_P1_D20 (written by the model-file writer) and derives
the expected pruned copies from the two inputs by the text rules of the pruning, independently of the
program:

  - header lines of the parameter file are cut to 112 columns and lose their trailing blanks; the count
    of the H part becomes the number of kept operators, the T part is copied with its count;
  - an H operator whose value is exactly zero (0.0 or -0.0) is dropped; every other operator line keeps
    its 41-column name field and has its value and deviation rewritten as E18.11 and E14.7;
  - the model copy is the model file line by line without trailing blanks (sublevel lines kept whole),
    the operator count rewritten and the operator lines of dropped operators left out.

Run from this directory: python3 make_data.py
"""
import math

NAME = 41  # Kalt name field: descriptor 34, code slot 6, one blank
HEAD = 112


def fortran_e(x, w, d):
    """Ew.d as gfortran writes it (0.ddddE+xx), for the values of this file."""
    if math.isnan(x):
        return "NaN".rjust(w)
    sign = "-" if math.copysign(1.0, x) < 0 else ""
    if x == 0.0:
        body = "0." + "0" * d + "E+00"
    else:
        m, e = ("%.*e" % (d - 1, abs(x))).split("e")
        digits = m.replace(".", "")
        body = "0." + digits + "E%+03d" % (int(e) + 1)
    return (sign + body).rjust(w)


def model_lines():
    with open("MH_P1_D20") as f:
        return f.read().split("\n")[:-1]


def descriptor(model_op_line):
    """Columns 1-31 of the model's operator line, a blank, vibrational and rotational degree."""
    power = sum(int(c) for c in model_op_line[39:45] + model_op_line[50:56])
    return model_op_line[:31] + " " + str(power) + model_op_line[6]


# Values of the H operators as written in the file, and their numbers.
H_VALUES = [
    (" 0.14000000000E+04", " 0.1000000E-01"),
    (" 0.00000000000E+00", " 0.0000000E+00"),
    ("-0.00000000000E+00", " 0.0000000E+00"),
    ("           1.0E-99", "        2.5E-3"),
    (" 0.00000000000E+00", " 0.0000000E+00"),
    ("               NaN", " 0.1000000E+01"),
]
T_OPS = [
    ("   1 dipole operator one", " 0.00000000000E+00", " 0.0000000E+00"),
    ("   2 dipole operator two", " 0.12345678901E-02", " 0.5000000E-05"),
]


def parameter_file(mlines):
    ops_start = next(i for i, l in enumerate(mlines) if l.endswith(" ROVIBRONIC OPERATORS")) + 2
    op_lines = mlines[ops_start:]
    assert len(op_lines) == len(H_VALUES)
    lines = [
        "Parameters of the P1 Hamiltonian of the pruning test; this first header line runs past 112 columns and loses its tail",
        "  5.0  3.0  2.0  1.0  1.0  0.5   ",
        "P1 D20         0 0 0 1 ",
        "  1300.1  1500.2  3000.3  3100.4",
        "%4d Hamiltonian operators   " % len(op_lines),
        "Reference of the analysis of line positions: none",
        "RDUX TEST PARAMETERS            Hmn  Code         Value/cm-1  St.Dev./cm-1",
    ]
    for ml, (v, s) in zip(op_lines, H_VALUES):
        lines.append(descriptor(ml).ljust(34) + "     0 " + v + s)
    lines += [
        "Transition moment part",
        "free text",
        "free text",
        "   1 cm-2/atm",
        "   2 dipole operators",
        "Reference of the analysis of line intensities: none",
        "Hmn  Code         Value  St.Dev.",
    ]
    for name, v, s in T_OPS:
        lines.append(name.ljust(34) + "     0 " + v + s)
    return lines


def pruned_parameters(plines):
    def head(l):
        return l[:HEAD].rstrip()

    def op(l):
        name = l[:NAME].ljust(NAME)
        v = float(l[NAME:NAME + 18].replace("NaN", "nan"))
        s = float(l[NAME + 18:NAME + 32])
        return name + fortran_e(v, 18, 11) + fortran_e(s, 14, 7)

    out = []
    nbh = int(plines[4][:4])
    hops = plines[7:7 + nbh]
    kept = [l for l in hops if float(l[NAME:NAME + 18].replace("NaN", "nan")) != 0.0]
    out += [head(l) for l in plines[0:4]]
    out.append(("%4d" % len(kept)) + plines[4][4:HEAD + 4].rstrip())
    out += [head(l) for l in plines[5:7]]
    out += [op(l) for l in kept]
    t = plines[7 + nbh:]
    nbt = int(t[4][:4])
    out += [head(l) for l in t[0:4]]
    out.append(("%4d" % nbt) + t[4][4:HEAD + 4].rstrip())
    out += [head(l) for l in t[5:7]]
    out += [op(l) for l in t[7:7 + nbt]]
    return out, [float(l[NAME:NAME + 18].replace("NaN", "nan")) == 0.0 for l in hops]


def pruned_model(mlines, dropped):
    count_at = next(i for i, l in enumerate(mlines) if l.endswith(" ROVIBRONIC OPERATORS"))
    out = [l.rstrip() for l in mlines[:count_at]]
    out.append(("%4d" % dropped.count(False)) + mlines[count_at][4:].rstrip())
    out.append("")
    for l, d in zip(mlines[count_at + 2:], dropped):
        if not d:
            out.append(l.rstrip())
    return out


def write(name, lines):
    with open(name, "w") as f:
        f.write("".join(l + "\n" for l in lines))


mlines = model_lines()
plines = parameter_file(mlines)
write("Pa_P1", plines)
ppar, dropped = pruned_parameters(plines)
write("expected/Pa_P1_rdux_temp", ppar)
write("expected/MH_P1_D20_rdux_temp", pruned_model(mlines, dropped))
