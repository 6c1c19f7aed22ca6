#!/usr/bin/env python3
"""Writes the small example input of bandh: the transition list trans.t of a C4v molecule in the C4v
layout (no program of the suite writes it): the two parameter blocks, two upper vibrational states of
nu3 = 1 (components a1 and e), the ground state, JMAX, IDIP and eight transitions. Run in this
directory."""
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
        rec(f, text(name, 55) + struct.pack("<dd", value, sdev))


def state(number, v, sym, label, cv):
    """A 100-character state line: v1..v6 in columns 14-15, 25-26, 36-37, 51-52, 66-67, 81-82, the
    symmetry label in 92-93, the one-character label in 94, the Cv label in 97-98."""
    line = "%5d" % number + " " * 8
    for k, (gap, x) in enumerate(zip((0, 9, 9, 13, 13, 13), v)):
        line += " " * gap + "%2d" % x
    line += " " * 9 + sym + label + "  " + cv
    return line.ljust(100)


H = (["Hamiltonian parameters of a C4v molecule", " 1 1 1 1 2   0.5",
      " Harmonic wavenumbers nu1..nu6, B0, D0",
      " 2200.0 1100.0 950.0 700.0 500.0 350.0 0.09 2.0E-8", " Hamiltonian operators",
      " Example reference for the positions", " Operator   Value   Sdev"],
     [("R0(0,0A1) 0000000000A1 0000000000A1    1", 0.09, 0.0)])
T = (["Dipole moment parameters of a C4v molecule", " ", " ", "   1cm-2/atm", " Dipole operators",
      " Example reference for the intensities", " Operator   Value   Sdev"],
     [("R0(0,0A1) 0010000000E  0000000000A1    1", 0.1, 0.0)])
UPPER = [state(1, (0, 0, 1, 0, 0, 0), "a1", " ", "A1"), state(2, (0, 0, 1, 0, 0, 0), "e ", " ", "E ")]
LOWER = [state(1, (0, 0, 0, 0, 0, 0), "a1", " ", "A1")]
# J", C", n", ISV", E", J', C', n', ISV', FREQ, S (C: 1 a1, 2 a2, 3 b1, 4 b2, 5 e)
LINES = [(1, 1, 1, 1, 0.18, 0, 1, 1, 1, 949.82, 0.010),
         (0, 1, 1, 1, 0.00, 1, 5, 1, 2, 950.18, 0.012),
         (1, 5, 1, 1, 0.18, 1, 5, 2, 2, 950.00, 0.015),
         (2, 1, 1, 1, 0.54, 1, 1, 1, 1, 949.64, 0.008),
         (1, 1, 1, 1, 0.18, 2, 1, 1, 1, 950.36, 0.020),
         (2, 5, 1, 1, 0.54, 3, 5, 1, 2, 950.54, 0.030),
         (3, 3, 1, 1, 1.08, 2, 3, 1, 1, 949.46, 0.002),
         (2, 5, 1, 1, 0.54, 2, 5, 2, 2, 950.00, 0.0005)]

with open("trans.t", "wb") as f:
    block(f, *H)
    block(f, *T)
    for states in (UPPER, LOWER):
        rec(f, struct.pack("<i", len(states)))
        for s in states:
            rec(f, text(s, 100))
    rec(f, struct.pack("<i", 3))
    rec(f, struct.pack("<i", 1))
    for jl, cl, nl, isvl, el, ju, cu, nu, isvu, freq, s in LINES:
        rec(f, struct.pack("<5id5idd", jl, cl, nl, isvl, 0, el, ju, cu, nu, isvu, 0, freq, s))
