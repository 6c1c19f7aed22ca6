#!/usr/bin/env python3
"""Writes the small example inputs of lns: the energy files EN_P1_ (nu3 = 1, one sublevel) and EN_P0_
(ground state) and the dipole transition-moment file TR_P1mP0_D10_ of the octahedral package (no
program of the suite writes these layouts). Run in this directory."""
import struct


def rec(f, data):
    f.write(struct.pack("<i", len(data)) + data + struct.pack("<i", len(data)))


def text(s, n):
    return s.ljust(n)[:n].encode()


def block(f, head, ops):
    for k in range(4):
        rec(f, text(head[k], 112))
    rec(f, struct.pack("<i", len(ops)) + text(head[4], 112))
    for k in (5, 6):
        rec(f, text(head[k], 112))
    for name, value, sdev in ops:
        rec(f, text(name, 49) + struct.pack("<dd", value, sdev))


H = (["Hamiltonian parameters of an XY6 molecule", " 1 1 2 3 3   0.5",
      " Harmonic wavenumbers nu1..nu6, B0, D0",
      " 774.5 641.7 939.8 615.0 523.6 347.0 0.0911 1.0E-8", " Hamiltonian operators",
      " Example reference for the positions", " Operator   Value   Sdev"],
     [("R0(0,0A1g) 0000000000A1g 0000000000A1g    1", 0.0911, 0.0),
      ("R0(0,0A1g) 0010000000F1u 0010000000F1u    1", 939.8, 0.0)])
T = (["Dipole moment parameters of an XY6 molecule", " ", " ", "   1cm-2/atm", " Dipole operators",
      " Example reference for the intensities", " Operator   Value   Sdev"],
     [("R0(0,0A1g) 0010000000F1u 0000000000A1g    1", 0.1, 0.0)])
SUB_UP = "    1        0          0          1              0              0              0          F1u"
SUB_LO = "    1        0          0          0              0              0              0          A1g"


def energies(name, sub, blocks):
    with open(name, "wb") as f:
        block(f, *H)
        rec(f, struct.pack("<i", 1) + text(" vibrational sublevels", 112))
        rec(f, text(sub, 96))
        rec(f, struct.pack("<i", len(H[1])))
        for (j, c, p), e in blocks:
            rec(f, struct.pack("<4i", j, c, p, 1))
            rec(f, struct.pack("<di", e, 100))


energies("EN_P1_", SUB_UP, [((0, 4, 2), 939.80), ((1, 2, 2), 940.05), ((1, 5, 2), 940.20), ((2, 4, 2), 940.50)])
energies("EN_P0_", SUB_LO, [((0, 1, 1), 0.0), ((1, 4, 1), 0.1822), ((2, 5, 1), 0.5466)])

with open("TR_P1mP0_D10_", "wb") as f:
    block(f, *H)
    block(f, *T)
    for sub in (SUB_UP, SUB_LO):
        rec(f, struct.pack("<i", 1) + text(" vibrational sublevels", 112))
        rec(f, text(sub, 96))
    rec(f, struct.pack("<i", len(T[1])))
    for up, lo, tm in [((0, 4, 2), (1, 4, 1), 0.08), ((1, 2, 2), (0, 1, 1), 0.10), ((1, 5, 2), (1, 4, 1), 0.07),
                       ((1, 5, 2), (2, 5, 1), 0.06), ((2, 4, 2), (1, 4, 1), 0.09)]:
        rec(f, struct.pack("<8i", *up, 1, *lo, 1))
        rec(f, struct.pack("<iid", 1, 1, tm))
