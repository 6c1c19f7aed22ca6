/*
 * Computes the partition function from the shared fp data as the product of the correction
 * polynomial in s, the spin-weighted rotational term and the vibrational factor, recomputing the
 * vibrational factor only when fpvib is 0.
 */
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"

#include <cmath>

#include "common/units/constants.hpp"

namespace vorn::fenrik::mod_com_fp {

namespace {
constexpr double kPi = 3.141592653589793;
}  // namespace

double fpart(double trot, double tvib) {
    if (fp.fpvib == 0.0) {
        double q = 1.0;
        // Each mode divides q by its factor, so a zero wavenumber or TVIB makes the divisor zero.
        for (int i = 0; i < 12; ++i) q = q / (1.0 - std::exp(-(fp.vibnu[i] * units::kC2Partition / tvib)));
        fp.fpvib = q;
    }
    const double h = units::kC2Partition / trot;
    const double g = std::sqrt(fp.bb * fp.cc);
    const double s = (1.0 - g / fp.aa) * g * h;
    const double b = 2.0 * fp.spiny + 1.0;
    return (7.0 * s * s / 480.0 + (s / 12.0 + 1.0)) *
           (b * b * b * b * 0.25 * std::exp(g * h * 0.25) * std::sqrt(kPi / (h * h * h) / fp.aa / fp.bb / fp.cc)) *
           fp.fpvib;
}

}  // namespace vorn::fenrik::mod_com_fp
