// Total partition function of a spherical-top molecule with six equivalent outer nuclei, Q = Qrot(TROT) x
// Qvib(TVIB), written once for the octahedral build (rotational symmetry number 24) and the C4v build
// (12); each package's mod_com_fp holds its data and binds the symmetry number:
//
//     vorn::merl::mod_com_fp::fp.b0 = 0.1;              // ... vibnu, spiny, d0 from the parameter header
//     double q = vorn::merl::mod_com_fp::fpart(296.0, 296.0);
//
// Vibrational factor: when fpvib is exactly 0 it becomes the harmonic product over nu1..nu6 with the
// degeneracies 1, 2, 3, 3, 3, 3 at TVIB (c2 = 1.4387751601679206 cm K) and is kept: later calls, at any
// TVIB, reuse it until a caller stores 0 (or a value of its own) again.
// Rotational factor: the classical spherical-top sum with the spin degeneracy (2I+1)^6 / sigma, the
// spin-statistical correction and the centrifugal correction 1 + 15 D0 kT / (4 hc B0^2).
// Nothing is checked: B0 = 0, TROT = 0 or a zero wavenumber give infinities or NaN.
#pragma once

#include <array>

namespace vorn::ruvazium {

struct FpCubic {
    std::array<double, 6> vibnu{};  // harmonic wavenumbers nu1..nu6, cm-1
    double spiny = 0.0;             // nuclear spin of the equivalent outer nuclei
    double b0 = 0.0, d0 = 0.0;      // ground-state B0 and D0, cm-1
    double fpvib = 0.0;             // vibrational partition function; exactly 0: not computed yet
    double abund = 0.0;             // isotopic abundance (set and applied by the callers)
};

double fpart_cubic(FpCubic& fp, double sigma, double trot, double tvib);

}  // namespace vorn::ruvazium
