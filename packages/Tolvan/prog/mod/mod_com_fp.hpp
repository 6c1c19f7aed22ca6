// mod_com_fp of the C4v build: the data of the partition function (wavenumbers, spin, B0, D0, the
// vibrational factor and the abundance) and fpart with the rotational symmetry number 12.0.
//
//     vorn::tolvan::mod_com_fp::fp.b0 = 0.1;
//     double q = vorn::tolvan::mod_com_fp::fpart(trot, tvib);
#pragma once

#include "common/ruvazium/fpart_cubic.hpp"

namespace vorn::tolvan::mod_com_fp {

inline constexpr double kSymmetryNumber = 12.0;
inline ruvazium::FpCubic fp;

inline double fpart(double trot, double tvib) { return ruvazium::fpart_cubic(fp, kSymmetryNumber, trot, tvib); }

}  // namespace vorn::tolvan::mod_com_fp
