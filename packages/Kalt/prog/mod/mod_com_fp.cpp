/*
 * Computes the total partition function of the XY4 spherical top from the shared constants of
 * mod_com_fp. The vibrational factor FPVIB is cached in that shared state. The first call that
 * finds it at 0.0 computes it at its own tv. Later calls reuse that value even when they pass a
 * different tv.
 */
#include "packages/Kalt/prog/mod/mod_com_fp.hpp"

#include <cmath>

#include "common/units/constants.hpp"

namespace vorn::kalt::mod_com_fp {

namespace {
constexpr double kPi2 = 9.869604401089358;       // pi^2
constexpr double kSqrtPi = 1.7724538509055159;
constexpr double k3Pi = 9.42477796076938;
constexpr double k16Pi = 50.26548245743669;
constexpr double kSqrt3 = 1.7320508075688772;
}  // namespace

double fpart(double tr, double tv) {
    // Exponents 1, 2, 3, 3 in the product below are the degeneracies of modes v1..v4.
    if (FPVIB == 0.0) {
        const double e1 = std::exp(-units::kC2Partition * VIBNU[0] / tv);
        const double e2 = std::exp(-units::kC2Partition * VIBNU[1] / tv);
        const double e3 = std::exp(-units::kC2Partition * VIBNU[2] / tv);
        const double e4 = std::exp(-units::kC2Partition * VIBNU[3] / tv);
        const double d2 = 1.0 - e2, d3 = 1.0 - e3, d4 = 1.0 - e4;
        FPVIB = 1.0 / ((1.0 - e1) * (d2 * d2) * (d3 * d3 * d3) * (d4 * d4 * d4));
    }
    // beta is dimensionless: the rotational energy unit hc B0 divided by k tr.
    const double beta = (units::kHc * B0 / units::kBoltzmann) / tr;
    const double x = -kPi2 / beta;
    const double g = 2.0 * SPINY + 1.0;
    // g^4 is computed as (g*g)*(g*g).
    const double q0 = (g * g) * (g * g) / 12.0 * kSqrtPi * std::exp(beta / 4.0) * std::pow(beta, -1.5);
    const double s =
        1.0 + (k3Pi * std::exp(x / 4.0) + (k16Pi / 3.0 / kSqrt3) * std::exp(x / 9.0) * (2.0 * std::exp(x / 3.0) + 1.0)) /
                  (g * g);
    // 15 D0 * 0.25 / (beta B0) is the 15 D0 / (4 beta B0) term.
    const double c = 1.0 + 15.0 * D0 * 0.25 / beta / B0;
    return s * q0 * c * FPVIB;
}

}  // namespace vorn::kalt::mod_com_fp
