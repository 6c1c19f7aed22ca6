// mod_com_fp of the D2h package: the data of the partition function of an asymmetric-top molecule with
// four equivalent outer nuclei, and fpart.
//
//     vorn::fenrik::mod_com_fp::fp.aa = 1.0;   // ... bb, cc, spiny, vibnu(1..12)
//     double q = vorn::fenrik::mod_com_fp::fpart(296.0, 296.0);
//
// Vibrational factor: when fpvib is exactly 0 it becomes the product of the twelve non-degenerate
// harmonic factors 1/(1 - exp(-c2 nu_i / TVIB)) and is kept for later calls (a caller that needs it at
// another temperature stores 0 first). Rotational factor: the asymmetric-top sum with the spin degeneracy
// (2I+1)^4 / 4 and the correction 1 + s/12 + 7 s^2/480, s = (1 - sqrt(BC)/A) sqrt(BC) hc/kT.
#pragma once

#include <array>

namespace vorn::fenrik::mod_com_fp {

struct Fp {
    std::array<double, 12> vibnu{};  // harmonic wavenumbers of the twelve modes, cm-1
    double spiny = 0.0;              // nuclear spin of the four equivalent outer nuclei
    double b0 = 0.0, d0 = 0.0;       // declared with the module; not read by fpart
    double aa = 0.0, bb = 0.0, cc = 0.0;  // rotational constants A, B, C, cm-1
    double fpvib = 0.0;              // vibrational partition function; exactly 0: not computed yet
    double abund = 0.0;              // isotopic abundance (set and applied by the callers)
};

inline Fp fp;

double fpart(double trot, double tvib);

}  // namespace vorn::fenrik::mod_com_fp
