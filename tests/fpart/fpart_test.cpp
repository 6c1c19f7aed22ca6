// Partition functions of the three builds against values computed outside the code
// (tests/fpart/reference.py: the closed forms in Python's floating point).
#include <gtest/gtest.h>

#include <cmath>

#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Merl/prog/mod/mod_com_fp.hpp"
#include "packages/Tolvan/prog/mod/mod_com_fp.hpp"

namespace {

namespace oct = vorn::merl::mod_com_fp;
namespace c4v = vorn::tolvan::mod_com_fp;
namespace d2h = vorn::fenrik::mod_com_fp;

// Relative tolerance: each bound below is the expected value times this, so 441107.67 may be off
// by about 4.4e-8.
constexpr double kRel = 1e-13;

// Resets the whole structure, then sets every vibrational wavenumber to 1000. An fpvib of 0 lets
// fpart compute the vibrational product and store it back; any other value is used as given. It
// takes the structure by reference, so the octahedral and C4v builds share it.
void cubic(vorn::ruvazium::FpCubic& fp, double b0, double d0, double spin, double fpvib) {
    fp = {};
    fp.vibnu.fill(1000.0);
    fp.b0 = b0;
    fp.d0 = d0;
    fp.spiny = spin;
    fp.fpvib = fpvib;
}

// Does the same for the D2h build's global structure, with the three rotational constants in place
// of B0 and D0.
void asym(double a, double b, double c, double spin, double fpvib) {
    d2h::fp = {};
    d2h::fp.vibnu.fill(1000.0);
    d2h::fp.aa = a;
    d2h::fp.bb = b;
    d2h::fp.cc = c;
    d2h::fp.spiny = spin;
    d2h::fp.fpvib = fpvib;
}

TEST(Fpart, RotationalFactorsAgainstReference) {
    struct Case {
        const char* name;
        double b0, d0, spin, t, want;
    };
    const Case oct_cases[] = {
        {"B0 0.1, D0 0, I 1/2, 296 K", 0.1, 0.0, 0.5, 296.0, 441107.673602392},
        {"B0 0.1, D0 1e-6, I 0, 50 K", 0.1, 1e-6, 0.0, 50.0, 485.025820849102},
    };
    for (const auto& c : oct_cases) {
        cubic(oct::fp, c.b0, c.d0, c.spin, 1.0);
        // The same temperature is passed for both arguments, and fpvib is 1, so the result is the
        // rotational factor alone.
        EXPECT_NEAR(oct::fpart(c.t, c.t), c.want, c.want * kRel) << c.name;
    }
    struct Asym {
        const char* name;
        double a, b, c, spin, t, want;
    };
    const Asym d2h_cases[] = {
        {"A=B=C=1, I 0, 296 K", 1, 1, 1, 0.0, 296.0, 1309.15437485684},
        {"A=B=C=1, I 1/2, 296 K", 1, 1, 1, 0.5, 296.0, 20946.4699977094},
        {"A 3, B 2, C 1, I 1, 150 K", 3, 2, 1, 1.0, 150.0, 15660.4548690234},
    };
    for (const auto& c : d2h_cases) {
        asym(c.a, c.b, c.c, c.spin, 1.0);
        EXPECT_NEAR(d2h::fpart(c.t, c.t), c.want, c.want * kRel) << c.name;
    }
}

// Expects exact equality: per the test name, (2·1/2+1) to the fourth power gives 16.
TEST(Fpart, SpinOneHalfIsSixteenTimesSpinZeroForFourNuclei) {
    asym(1, 1, 1, 0.0, 1.0);
    const double q0 = d2h::fpart(296.0, 296.0);
    asym(1, 1, 1, 0.5, 1.0);
    EXPECT_EQ(d2h::fpart(296.0, 296.0), 16.0 * q0);
}

TEST(Fpart, VibrationalProductsAgainstReference) {
    cubic(oct::fp, 0.1, 0.0, 0.5, 0.0);
    // With fpvib 0, this call fills fp.fpvib; its return value is not needed here.
    oct::fpart(296.0, 296.0);
    EXPECT_NEAR(oct::fp.fpvib, 1.12369795205186, kRel);
    asym(1, 1, 1, 0.0, 0.0);
    d2h::fpart(296.0, 296.0);
    EXPECT_NEAR(d2h::fp.fpvib, 1.09779101389269, kRel);
    // Q = Qrot x Qvib: with the product computed, the result is the rotational factor times it.
    cubic(oct::fp, 0.1, 0.0, 0.5, 1.0);
    // With fpvib 1, this result is the rotational factor. The next call computes the product and
    // should give this times 1.1237.
    const double qrot = oct::fpart(296.0, 296.0);
    cubic(oct::fp, 0.1, 0.0, 0.5, 0.0);
    EXPECT_NEAR(oct::fpart(296.0, 296.0), qrot * 1.12369795205186, qrot * 1.12369795205186 * kRel);
}

TEST(Fpart, C4vBuildIsTwiceTheOctahedralOne) {
    for (double fpvib : {0.0, 1.0, 2.5}) {
        cubic(oct::fp, 0.0911, 2e-9, 0.5, fpvib);
        cubic(c4v::fp, 0.0911, 2e-9, 0.5, fpvib);
        // Expects exact equality for every fpvib, including 0, where both builds compute the
        // product themselves.
        EXPECT_EQ(c4v::fpart(200.0, 300.0), 2.0 * oct::fpart(200.0, 300.0)) << fpvib;
    }
}

TEST(Fpart, VibrationalFactorIsKeptAcrossTemperatures) {
    cubic(oct::fp, 0.1, 0.0, 0.5, 0.0);
    const double at296 = oct::fpart(296.0, 296.0);
    // The first call stored a nonzero fpvib, so the second argument is not used again.
    EXPECT_EQ(oct::fpart(296.0, 600.0), at296);  // the product of the first call stays
    EXPECT_NEAR(oct::fp.fpvib, 1.12369795205186, kRel);
    // Zeroing fpvib forces a new product at 600 K. The bound uses 4.2 times kRel because the value
    // is about 4.18.
    oct::fp.fpvib = 0.0;  // asked for again at 600 K
    oct::fpart(296.0, 600.0);
    EXPECT_NEAR(oct::fp.fpvib, 4.17685140017116, 4.2 * kRel);
    // A user value is never replaced, whatever TVIB.
    cubic(oct::fp, 0.1, 0.0, 0.5, 1.0);
    const double qrot = oct::fpart(296.0, 10.0);
    cubic(oct::fp, 0.1, 0.0, 0.5, 3.0);
    EXPECT_EQ(oct::fpart(296.0, 999.0), 3.0 * qrot);
    EXPECT_EQ(oct::fp.fpvib, 3.0);
    // The same rule in the D2h build.
    asym(1, 1, 1, 0.0, 0.0);
    const double d296 = d2h::fpart(296.0, 296.0);
    EXPECT_EQ(d2h::fpart(296.0, 50.0), d296);
}

TEST(Fpart, NothingIsCheckedNonPhysicalInputsGiveNonFiniteValues) {
    cubic(oct::fp, 0.0, 0.0, 0.5, 1.0);
    // A B0 of 0 gives a non-finite rotational factor; next, one vibrational wavenumber of 0 gives
    // a non-finite vibrational product.
    EXPECT_FALSE(std::isfinite(oct::fpart(296.0, 296.0)));
    cubic(oct::fp, 0.1, 0.0, 0.5, 0.0);
    oct::fp.vibnu[0] = 0.0;
    EXPECT_FALSE(std::isfinite(oct::fpart(296.0, 296.0)));
}

}  // namespace
