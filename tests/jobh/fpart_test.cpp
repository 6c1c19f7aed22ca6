// Partition function of the spherical top: vibrational harmonic product and rotational limits.
#include <gtest/gtest.h>

#include <cmath>

#include "packages/Kalt/prog/mod/mod_com_fp.hpp"

namespace {

namespace fp = vorn::kalt::mod_com_fp;

// hc/k in cm K, as the partition function takes it from hc and k.
constexpr double kC2 = 1.9864455003959037e-16 / 1.3806504e-16;

class Fpart : public ::testing::Test {
protected:
    void SetUp() override {
        fp::VIBNU = {2916.5, 1533.3, 3019.5, 1310.8};  // a methane-like set of harmonic wavenumbers
        fp::B0 = 5.2410356;
        fp::D0 = 0.0;
        fp::SPINY = 0.5;
        fp::FPVIB = 0.0;
        fp::ABUND = 0.0;
    }
};

// Direct sum over the vibrational states: mode degeneracies 1, 2, 3, 3, a level (v) of a k-fold mode
// counting C(v + k - 1, k - 1) states.
double state_sum(double tv) {
    const int deg[4] = {1, 2, 3, 3};
    double total = 1.0;
    for (int k = 0; k < 4; ++k) {
        double s = 0.0;
        for (int v = 0; v <= 400; ++v) {
            const double states = deg[k] == 1 ? 1.0 : deg[k] == 2 ? v + 1.0 : (v + 1.0) * (v + 2.0) / 2.0;
            s += states * std::exp(-1.4387751601679206 * fp::VIBNU[static_cast<std::size_t>(k)] * v / tv);
        }
        total *= s;
    }
    return total;
}

TEST_F(Fpart, ZeroFpvibBecomesTheHarmonicProduct) {
    for (double tv : {296.0, 1000.0, 3000.0}) {
        fp::FPVIB = 0.0;
        const double q = fp::fpart(296.0, tv);
        EXPECT_NEAR(fp::FPVIB / state_sum(tv), 1.0, 1e-12) << tv;
        // The product multiplies the rotational part: with FPVIB = 1 the same call gives q / FPVIB.
        const double product = fp::FPVIB;
        fp::FPVIB = 1.0;
        EXPECT_NEAR(fp::fpart(296.0, tv) * product / q, 1.0, 1e-14) << tv;
    }
    EXPECT_GT(state_sum(3000.0), 1.5);  // the temperatures above do exercise the product
}

TEST_F(Fpart, GivenFpvibIsNeverRecomputed) {
    fp::FPVIB = 2.5;
    const double q1 = fp::fpart(296.0, 296.0);
    const double q2 = fp::fpart(296.0, 3000.0);
    EXPECT_EQ(fp::FPVIB, 2.5);
    EXPECT_EQ(q1, q2);
    // Computed once, the product is kept for later calls at other vibrational temperatures.
    fp::FPVIB = 0.0;
    fp::fpart(296.0, 1000.0);
    const double kept = fp::FPVIB;
    fp::fpart(296.0, 3000.0);
    EXPECT_EQ(fp::FPVIB, kept);
}

// Classical rotational partition function of a spherical top of symmetry number 12 with four spin-I
// nuclei: (2I+1)^4 sqrt(pi) / 12 * (kT / hcB)^(3/2).
double classical(double tr) { return std::pow(2.0 * fp::SPINY + 1.0, 4) * std::sqrt(M_PI) / 12.0 * std::pow(tr / (kC2 * fp::B0), 1.5); }

TEST_F(Fpart, ApproachesTheClassicalLimitAtHighTemperature) {
    fp::FPVIB = 1.0;
    double previous = 1.0;
    for (double tr : {1e3, 1e4, 1e5, 1e6}) {
        const double rel = fp::fpart(tr, 296.0) / classical(tr) - 1.0;
        // The first quantum correction is exp(beta/4) - 1, about hcB / 4kT.
        const double beta = kC2 * fp::B0 / tr;
        EXPECT_NEAR(rel, beta / 4.0, beta * beta / 8.0) << tr;
        EXPECT_LT(rel, previous);
        previous = rel;
    }
    EXPECT_LT(previous, 2e-5);
    for (double spin : {0.0, 1.5}) {
        fp::SPINY = spin;
        EXPECT_NEAR(fp::fpart(1e6, 296.0) / classical(1e6), 1.0, 2e-5) << spin;
    }
}

TEST_F(Fpart, MatchesTheRotationalSumWhereSpinStatisticsVanish) {
    // Where exp(-pi^2 / 9 beta) is negligible, Q0 is (2I+1)^4 / 12 sum_J (2J+1)^2 exp(-beta J(J+1)).
    fp::FPVIB = 1.0;
    for (double tr : {400.0, 1000.0, 5000.0}) {
        const double beta = kC2 * fp::B0 / tr;
        double sum = 0.0;
        for (int j = 0; j <= 4000; ++j) sum += (2.0 * j + 1.0) * (2.0 * j + 1.0) * std::exp(-beta * j * (j + 1.0));
        EXPECT_NEAR(fp::fpart(tr, 296.0) / (16.0 / 12.0 * sum), 1.0, 1e-12) << tr;
    }
}

}  // namespace
