// SU(2) routines of integer angular momenta: triangle rule, triangle coefficient, 3j and 6j symbols.
#include <gtest/gtest.h>

#include <cmath>

#include "common/cubic/octahedral.hpp"

namespace {

using namespace vorn::cubic;

// Checks the integer angular-momentum routines ntr_, delta_, troij_ and sxj_ three ways: against
// exact reference values, against closed forms, and through orthogonality sums that combine many
// calls. The two case structs name the fields of the reference tables kThreeJ and kSixJ, so they
// must be declared before the include that defines those tables. Every expected value uses the tol
// helper, except the bounded-sum and hard-zero checks, which carry their own tolerances.
struct ThreeJCase {
    int j1, j2, j3, m1, m2, m3;
    double want;
};
struct SixJCase {
    int a, b, c, d, e, f;
    double want;
};
#include "su2_reference.inc"

// The tolerance is relative with an absolute floor, so an exact zero still gets a bound. For want
// = 0.5 it is 5e-13 + 1e-15.
double tol(double want) { return 1e-12 * std::fabs(want) + 1e-15; }

TEST(Su2, TriangleRule) {
    struct Case { int a, b, c; bool want; };
    // A triple passes only with no negative entry and each entry at most the sum of the other two.
    // For example, 2 5 2 fails because 5 > 2 + 2.
    const Case cases[] = {
        {1, 1, 0, true}, {1, 1, 2, true}, {1, 1, 3, false}, {3, 1, 1, false}, {3, 1, 2, true},
        {0, 0, 0, true}, {5, 2, 7, true}, {5, 2, 8, false}, {2, 5, 2, false}, {-1, 1, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ntr_(c.a, c.b, c.c), c.want) << c.a << c.b << c.c;
}

TEST(Su2, TriangleCoefficient) {
    struct Case { int a, b, c; double want; };
    // The coefficient is the square root of (a+b-c)!(a-b+c)!(-a+b+c)!/(a+b+c+1)!. For 2 1 1 this
    // is 2!·2!·0!/5! = 4/120.
    const Case cases[] = {
        {0, 0, 0, 1.0}, {1, 1, 1, std::sqrt(1.0 / 24)}, {2, 1, 1, std::sqrt(4.0 / 120)},
        {1, 1, 3, 0.0}, {3, 1, 1, 0.0}, {-1, 0, 1, 0.0},
        // 136! cubed over 409!: the mantissa-exponent product keeps it finite.
        {136, 136, 136, std::exp(0.5 * (3 * std::lgamma(137.0) - std::lgamma(410.0)))},
        {205, 205, 0, std::sqrt(1.0 / 411)},
        {100, 60, 50, std::exp(0.5 * (std::lgamma(111.0) + std::lgamma(91.0) + std::lgamma(11.0) - std::lgamma(212.0)))},
    };
    for (const auto& c : cases) {
        // delta_ returns its result through d, and the -1 start makes a call that never writes d
        // fail.
        double d = -1;
        delta_(c.a, c.b, c.c, d);
        // The 1e-300 floor keeps the bound positive for the very small 136 136 136 value and for
        // the zero cases.
        EXPECT_NEAR(d, c.want, 1e-11 * c.want + 1e-300) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Su2, ThreeJAgainstExactCondonShortleyValues) {
    for (const auto& c : kThreeJ)
        EXPECT_NEAR(troij_(c.j1, c.j2, c.j3, c.m1, c.m2, c.m3), c.want, tol(c.want))
            << c.j1 << " " << c.j2 << " " << c.j3 << " " << c.m1 << " " << c.m2 << " " << c.m3;
}

TEST(Su2, ThreeJOutsideTheSelectionRulesIsZero) {
    EXPECT_EQ(troij_(1, 1, 1, 1, 0, 0), 0.0);     // m1 + m2 + m3 != 0
    EXPECT_EQ(troij_(1, 1, 3, 1, -1, 0), 0.0);    // triangle broken
    EXPECT_EQ(troij_(1, 1, 2, 2, -2, 0), 0.0);    // |m1| > j1
    EXPECT_EQ(troij_(2, 1, 1, -3, 2, 1), 0.0);
    EXPECT_EQ(troij_(-1, 1, 0, 0, 0, 0), 0.0);
    EXPECT_NEAR(troij_(1, 1, 0, 0, 0, 0), -1 / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(troij_(1, 1, 1, 1, -1, 0), -1 / std::sqrt(6.0), 1e-15);
}

// (j j 0; m -m 0) = (-1)^(j-m) / sqrt(2j+1) in this phase, and the 3j symbols of fixed j1, j2 are
// orthonormal: Sum_{m1,m2} (2j3+1) (j1 j2 j3; m1 m2 m3)(j1 j2 j3'; m1 m2 m3) = delta(j3, j3').
TEST(Su2, ThreeJClosedFormAndOrthogonality) {
    for (int j = 0; j <= 40; ++j)
        for (int m = -j; m <= j; ++m) {
            // j - m is never negative here, so the remainder is 0 or 1 and picks the sign
            // directly.
            const double want = ((j - m) % 2 ? -1.0 : 1.0) / std::sqrt(2.0 * j + 1);
            EXPECT_NEAR(troij_(j, j, 0, m, -m, 0), want, tol(want)) << j << " " << m;
        }
    for (int j1 = 0; j1 <= 6; ++j1)
        for (int j2 = 0; j2 <= 5; ++j2)
            for (int j3 = std::abs(j1 - j2); j3 <= j1 + j2; ++j3)
                for (int k3 = std::abs(j1 - j2); k3 <= j1 + j2; ++k3)
                    for (int m3 = -std::min(j3, k3); m3 <= std::min(j3, k3); ++m3) {
                        double s = 0;
                        for (int m1 = -j1; m1 <= j1; ++m1) {
                            // m2 is fixed by m1 + m2 + m3 = 0, so one loop covers each pair. When
                            // |m2| > j2, the term relies on troij_ returning zero.
                            const int m2 = -m1 - m3;
                            s += (2 * j3 + 1) * troij_(j1, j2, j3, m1, m2, m3) * troij_(j1, j2, k3, m1, m2, m3);
                        }
                        EXPECT_NEAR(s, j3 == k3 ? 1.0 : 0.0, 1e-13) << j1 << j2 << j3 << k3 << m3;
                    }
}

TEST(Su2, SixJAgainstExactValues) {
    for (const auto& c : kSixJ)
        EXPECT_NEAR(sxj_(c.a, c.b, c.c, c.d, c.e, c.f), c.want, tol(c.want))
            << c.a << c.b << c.c << c.d << c.e << c.f;
}

// {a b c; 0 c b} = (-1)^(a+b+c) / sqrt((2b+1)(2c+1)); Sum_x (2x+1)(2f+1){a b x; d e f}{a b x; d e f'} =
// delta(f, f'); a broken triad gives 0.
TEST(Su2, SixJClosedFormOrthogonalityAndZeros) {
    for (int a = 0; a <= 6; ++a)
        for (int b = 0; b <= 6; ++b)
            for (int c = std::abs(a - b); c <= a + b; ++c) {
                // For a = 1, b = 1, c = 1 this gives (-1)^3 / sqrt(3·3) = -1/3.
                const double want = ((a + b + c) % 2 ? -1.0 : 1.0) / std::sqrt((2.0 * b + 1) * (2.0 * c + 1));
                EXPECT_NEAR(sxj_(a, b, c, 0, c, b), want, tol(want)) << a << b << c;
            }
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4; ++b)
            for (int d = 0; d <= 4; ++d)
                for (int e = 0; e <= 4; ++e)
                    for (int f = 0; f <= 8; ++f)
                        for (int f2 = 0; f2 <= 8; ++f2) {
                            // Orthogonality holds only when f and f2 both close the triads (a e f)
                            // and (d b f). Since x goes up to 8 = 4 + 4, the sum includes every
                            // allowed x.
                            if (!ntr_(a, e, f) || !ntr_(d, b, f) || !ntr_(a, e, f2) || !ntr_(d, b, f2)) continue;
                            double s = 0;
                            for (int x = 0; x <= 8; ++x)
                                s += (2 * x + 1) * (2 * f + 1) * sxj_(a, b, x, d, e, f) * sxj_(a, b, x, d, e, f2);
                            EXPECT_NEAR(s, f == f2 ? 1.0 : 0.0, 1e-12) << a << b << d << e << f << f2;
                        }
    // Each of these breaks one triad of the symbol, either through a triangle violation or a
    // negative entry, so the result must be exactly zero.
    EXPECT_EQ(sxj_(1, 1, 3, 1, 1, 1), 0.0);
    EXPECT_EQ(sxj_(1, 1, 1, 1, 1, 3), 0.0);
    EXPECT_EQ(sxj_(2, 0, 1, 1, 1, 1), 0.0);
    EXPECT_EQ(sxj_(-1, 1, 0, 1, 1, 1), 0.0);
}

}  // namespace
