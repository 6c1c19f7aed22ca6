#!/usr/bin/env python3
"""Writes the parameter files used by the fitjob tests (Merl widths: descriptor 42, name field 49) and
the parameter control files that fitjob must write for them, laid out column by column from the file
formats, independently of the program. Run from this directory; the results are committed."""
from decimal import Decimal, ROUND_HALF_EVEN

W = 42
STAMP = "fitjob test run".ljust(32)
TITLE = STAMP + " " * 7 + "Hmn  Frdm         Attac/cm-1  St.Dev./cm-1"


def fe(x, w, d):
    """Fortran Ew.d of a decimal string (0.ddddE+ee), right-justified in w columns."""
    v = Decimal(x)
    if v == 0:
        body = "0." + "0" * d + "E+00"
        return (("-" if v.is_signed() else "") + body).rjust(w)
    sign = "-" if v < 0 else ""
    v = abs(v)
    e = v.adjusted() + 1
    m = (v.scaleb(-e)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
    if m >= 1:
        e += 1
        m = (v.scaleb(-e)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
    digits = str(m)[2:]
    return (sign + "0." + digits + "E" + ("+" if e >= 0 else "-") + f"{abs(e):02d}").rjust(w)


def desc(i, label, vib, rot):
    return (f"{i:4d} {label}").ljust(W - 3)[: W - 3] + " " + str(vib) + str(rot)


def op(d, slot, value, sdev):
    return d + f"{slot:6d}" + " " + fe(value, 18, 11) + fe(sdev, 14, 7)


H_OPS = [
    (desc(1, "R0(0,0A1g) 0000 0000 A1g A1g", 0, 0), 4, "0.6025234512E+00", "0.12E-05"),
    (desc(2, "R2(0,0A1g) 0000 0000 A1g A1g", 0, 2), 4, "-0.1324710000E-04", "0.3E-08"),
    (desc(3, "R2(2,0Eg ) 0000 0000 A1g A1g", 0, 2), 0, "0.0", "0.0"),
    (desc(4, "R0(0,0A1g) 1000 1000 F1u F1u", 2, 0), 12, "0.9480000000E+03", "0.0"),
]
DIP_OPS = [
    (desc(1, "R1(1,0F1g) 0000 1000 A1g F1u", 1, 1), 0, "0.1000000000E+00", "0.0"),
    (desc(2, "R2(1,0F1g) 0000 1000 A1g F1u", 1, 2), 0, "-0.2500000000E-02", "0.0"),
    (desc(3, "R2(2,0F2g) 0000 1000 A1g F1u", 1, 2), 0, "0.1230000000E-03", "0.0"),
]
POL_OPS = [
    (desc(1, "R0(0,0A1g) 0000 0000 A1g A1g", 0, 0), 0, "0.4000000000E+01", "0.0"),
    (desc(2, "R2(2,0Eg ) 0000 0000 A1g A1g", 0, 2), 0, "0.1000000000E-01", "0.0"),
    (desc(3, "R2(2,0F2g) 0000 0000 A1g A1g", 0, 2), 0, "-0.3000000000E-01", "0.0"),
]


def h_part(ops, count=None):
    n = len(ops) if count is None else count
    return [
        "Hamiltonian parameters of the P1 polyad",
        "  1.0 1.0 2.0 3.0 3.0 0.5",
        "P1 D01        1 1 ",
        "  0.0 0.0 0.0 0.0 0.0 0.0 0.1 0.0",
        f"{n:4d} Hamiltonian operators",
        "reference of the line positions",
        "parameter file of the run       " + " " * 5 + "Hmn  Frdm         Value/cm-1  St.Dev./cm-1",
    ] + [op(*o) for o in ops]


def t_part(t4, ops, count=None):
    n = len(ops) if count is None else count
    return [
        "Transition moment parameters",
        "",
        "free text of line 3",
        t4,
        f"{n:4d} transition operators",
        "reference of the line intensities",
        "column headings of the T part",
    ] + [op(*o) for o in ops]


def write(name, lines):
    with open(name, "w") as f:
        f.write("".join(line + "\n" for line in lines))


DIP_T4 = "   2 Debye units      "  # trailing blanks: the control file drops them
POL_T4 = "   3 Angstrom^3 (polarizability volume)"

write("Pa_H", h_part(H_OPS[:3]))
write("Pa_dip", h_part(H_OPS[:3]) + t_part(DIP_T4, DIP_OPS[:2]))
write("Pa_dip3", h_part(H_OPS[:3]) + t_part(DIP_T4, DIP_OPS))
write("Pa_pol", h_part(H_OPS) + t_part(POL_T4, POL_OPS))
# The dipole file with the value of its second T operator changed.
bad = list(DIP_OPS[:2])
bad[1] = (bad[1][0], 0, "-0.2500000001E-02", "0.0")
write("Pa_dip_tval", h_part(H_OPS[:3]) + t_part(DIP_T4, bad))
# The dipole file with the descriptor of its third H operator changed.
hbad = list(H_OPS[:3])
hbad[2] = (desc(3, "R2(2,0F2g) 0000 0000 A1g A1g", 0, 2), 0, "0.0", "0.0")
write("Pa_dip_hname", h_part(hbad) + t_part(DIP_T4, DIP_OPS[:2]))
write("Pa_empty_t", h_part(H_OPS[:3]) + t_part("", []))
write("Pa_H0", h_part([]))
# Three H operators announced, two present.
write("Pa_short", h_part(H_OPS[:2], count=3))
write("Pa_badcount", h_part(H_OPS[:3])[:4] + ["  x3 Hamiltonian operators"] + h_part(H_OPS[:3])[5:])


def ctl_h(ops):
    return ["", "", "", "", f"{len(ops):4d}", "", TITLE] + [
        o[0] + "     1" + " " + fe("0", 18, 11) + fe("0", 14, 7) for o in ops
    ]


def ctl_t(t4, ops):
    return ["", "", "", t4.rstrip(), f"{len(ops):4d}", "", TITLE] + [
        o[0] + "     1" + " " + fe("0", 18, 11) + fe("0", 14, 7) for o in ops
    ]


write("expected_h_job", ctl_h(H_OPS[:3]))
# Polarizability type (key 10) before the dipole type (key 11); H part from the larger H part.
write("expected_two_types", ctl_h(H_OPS) + ctl_t(POL_T4, POL_OPS) + ctl_t(DIP_T4, DIP_OPS[:2]))
write("expected_dip3", ctl_h(H_OPS[:3]) + ctl_t(DIP_T4, DIP_OPS))
write("expected_empty_t", ctl_h(H_OPS[:3]) + ctl_t("", []))
