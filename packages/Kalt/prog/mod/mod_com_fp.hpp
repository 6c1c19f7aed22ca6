// Partition function of the four-mode spherical-top molecule (XY4) and the constants it uses.
//
// The values are program-wide, as the band programs load them from the parameter file and their
// control file; jobh and jobl store FPVIB and ABUND read from a job description and copy them on.
#pragma once

#include <array>

namespace vorn::kalt::mod_com_fp {

inline std::array<double, 4> VIBNU{};  // harmonic wavenumbers of the modes v1..v4, cm-1
inline double SPINY = 0.0;             // nuclear spin of the four Y nuclei
inline double FPVIB = 0.0;             // vibrational partition function; 0.0: not computed yet
inline double B0 = 0.0;                // ground-state rotational constant, cm-1
inline double D0 = 0.0;                // ground-state quartic centrifugal constant, cm-1
inline double ABUND = 0.0;             // isotopic abundance

// Total partition function Q(Tr, Tv) = S * Q0 * C * FPVIB at the rotational temperature tr and the
// vibrational temperature tv (kelvin):
//   FPVIB, when it is exactly 0.0, becomes the harmonic product 1 / [(1-e1)(1-e2)^2(1-e3)^3(1-e4)^3],
//         ek = exp(-c2 VIBNU(k) / tv), and is kept for later calls (a value given by the user is
//         never recomputed);
//   Q0 = g^4 / 12 * sqrt(pi) * exp(beta / 4) * beta^-1.5, beta = hc B0 / (k tr), g = 2 SPINY + 1,
//         the rotational sum of a spherical top of symmetry number 12 with its nuclear-spin weight;
//   S  = 1 + [3 pi exp(x/4) + 16 pi / (3 sqrt 3) exp(x/9) (2 exp(x/3) + 1)] / g^2, x = -pi^2 / beta,
//         the correction for the spin statistics at low temperature;
//   C  = 1 + 15 D0 / (4 beta B0), the centrifugal correction.
double fpart(double tr, double tv);

}  // namespace vorn::kalt::mod_com_fp
