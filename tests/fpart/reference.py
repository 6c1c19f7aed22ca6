#!/usr/bin/env python3
"""Reference values of the partition functions, computed from the closed forms with Python's own
floating point and math library (independent of the C++ code): the rotational factors of the spherical
top (symmetry number 24 and 12) and of the asymmetric top with four equivalent outer nuclei, and the
harmonic vibrational products."""
import math

C2 = 1.4387751601679206


def vib_cubic(nu, t):
    deg = [1, 2, 3, 3, 3, 3]
    q = 1.0
    for n, g in zip(nu, deg):
        q /= (1.0 - math.exp(-(n * C2 / t))) ** g
    return q


def vib_d2h(nu, t):
    q = 1.0
    for n in nu:
        q /= 1.0 - math.exp(-(n * C2 / t))
    return q


def rot_cubic(b0, d0, spin, t, sigma):
    x = 1.9864455003959037e-16 * b0 / 1.3806504e-16 / t
    e = -(math.pi ** 2 / x)
    b = 2 * spin + 1
    f1 = 1 + (16 * math.sqrt(3) / 9 * math.exp(e / 9) - 3 / math.sqrt(2) * b * math.exp(e / 16)
              + 3 * b * (b - 2) * math.exp(e / 4)) * math.pi / b ** 4
    f2 = b ** 6 / sigma * math.sqrt(math.pi) * math.exp(x / 4) * x ** -1.5
    f3 = 1 + 15 * d0 / 4 / x / b0
    return f1 * f2 * f3


def rot_d2h(a, bb, c, spin, t):
    h = C2 / t
    g = math.sqrt(bb * c)
    s = (1 - g / a) * g * h
    b = 2 * spin + 1
    return (7 * s * s / 480 + s / 12 + 1) * b ** 4 / 4 * math.exp(g * h / 4) * math.sqrt(math.pi / h ** 3 / a / bb / c)


if __name__ == "__main__":
    print("d2h A=B=C=1 I=0 T=296 fpvib=1    %.15g" % rot_d2h(1, 1, 1, 0, 296))
    print("d2h A=B=C=1 I=1/2 T=296 fpvib=1  %.15g" % rot_d2h(1, 1, 1, 0.5, 296))
    print("d2h A=3 B=2 C=1 I=1 T=150        %.15g" % rot_d2h(3, 2, 1, 1, 150))
    print("oct B0=0.1 D0=0 I=1/2 T=296      %.15g" % rot_cubic(0.1, 0, 0.5, 296, 24.0))
    print("oct B0=0.1 D0=1e-6 I=0 T=50      %.15g" % rot_cubic(0.1, 1e-6, 0, 50, 24.0))
    print("oct vib all 1000 T=296           %.15g" % vib_cubic([1000] * 6, 296))
    print("d2h vib all 1000 T=296           %.15g" % vib_d2h([1000] * 12, 296))
    print("oct vib all 1000 T=600           %.15g" % vib_cubic([1000] * 6, 600))
