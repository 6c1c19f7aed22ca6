/*
 * Computes Q as a rotational factor at trot times a vibrational factor at tvib: f1 is the
 * spin-statistical correction, f2 the classical sum weighted by (2I+1)^6 / sigma, and f3 the
 * centrifugal correction, all multiplied by the cached fp.fpvib.
 */
#include "common/ruvazium/fpart_cubic.hpp"
#include "common/units/constants.hpp"

#include <cmath>

namespace vorn::ruvazium {

namespace {
constexpr double kPiSquared = 9.869604401089358;
constexpr double kPi = 3.141592653589793;
constexpr double kSixteenRoot3Over9 = 3.079201435678004;
constexpr double kThreeOverRoot2 = 2.1213203435596424;
constexpr double kRootPi = 1.7724538509055159;
}  // namespace

double fpart_cubic(FpCubic& fp, double sigma, double trot, double tvib) {
    // Only an fpvib of exactly 0 triggers the harmonic product; any other stored value is used as
    // it stands, whatever tvib is.
    if (fp.fpvib == 0.0) {
        double one[6];
        for (int i = 0; i < 6; ++i) one[i] = 1.0 - std::exp(-(fp.vibnu[i] * units::kC2Partition / tvib));
        // 1/(1-e1) / (1-e2)**2 / (1-e3)**3 / ... with the integer powers as products
        double q = 1.0 / one[0];
        q = q / (one[1] * one[1]);
        for (int i = 2; i < 6; ++i) q = q / (one[i] * one[i] * one[i]);
        fp.fpvib = q;
    }
    // x is hc B0 / kT, the dimensionless rotational constant that f1, f2 and f3 all depend on.
    const double x = units::kHc * fp.b0 / units::kBoltzmann / trot;
    const double e = -(kPiSquared / x);
    const double b = 2.0 * fp.spiny + 1.0;
    const double f1 = 1.0 + (kSixteenRoot3Over9 * std::exp(e / 9.0) - kThreeOverRoot2 * b * std::exp(e / 16.0) +
                             3.0 * b * (b - 2.0) * std::exp(e / 4.0)) *
                                kPi / b / b / b / b;
    const double f2 = std::pow(b, 6) / sigma * kRootPi * std::exp(x / 4.0) * std::pow(x, -1.5);
    const double f3 = 1.0 + 15.0 * fp.d0 * 0.25 / x / fp.b0;
    return f1 * f2 * f3 * fp.fpvib;
}

}  // namespace vorn::ruvazium
