// The 3K table of the polarizability elements: its size, its order, its agreement with the coefficient
// computed on each call, the bisection at the table's ends and between its keys, and the coefficients
// and subduction values built on it (the 6K symbol against the half-integer build's).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "common/coupling/facto.hpp"
#include "common/coupling/o2.hpp"
#include "packages/Pyxane/prog/ssp/com3k.hpp"
#include "packages/Pyxane/prog/ssp/coupling.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::alelem {
namespace {

constexpr double kInvSqrt2 = 0.7071067811865475;

// The entries of a table for labels -1..kmax, counted from the label products: a x a (a > 0) holds
// -1, 0 and 2a; a x b (0 < a < b) holds b - a and a + b; 0+ with 0+ or 0- with 0- holds 0+; 0+ with 0-
// holds 0-; 0+ or 0- with b > 0 holds b.
std::int64_t entries_by_products(int kmax) {
    auto dim = [](int k) { return k > 0 ? 2 : 1; };
    auto holds = [](int a, int b, int c) {
        if (a > b) std::swap(a, b);
        if (a == b) return a > 0 ? (c == -1 || c == 0 || c == 2 * a) : c == 0;
        if (a == -1 && b == 0) return c == -1;
        if (a <= 0) return c == b;
        return c == b - a || c == a + b;
    };
    std::int64_t n = 0;
    for (int a = -1; a <= kmax; ++a)
        for (int b = -1; b <= kmax; ++b)
            for (int c = -1; c <= kmax; ++c)
                if (holds(a, b, c)) n += dim(a) * dim(b) * dim(c);
    return n;
}

class Com3k : public ::testing::Test {
protected:
    void SetUp() override { facto_(); }
    test::ScratchDir dir_{true};  // debug.t is written into the working directory
};

TEST_F(Com3k, CountOfJmaxZeroAndItsDebugLine) {
    EXPECT_EQ(entries_by_products(12), 1876);
    caltroik_(12);
    EXPECT_EQ(com3k().NB3KK, 1876);
    EXPECT_EQ(test::slurp(dir_.path() / "debug.t"), "CALTROIK  => NB3KK= 1876\n");
}

TEST_F(Com3k, CountOfJmax198) {
    EXPECT_EQ(entries_by_products(210), 531724);
    caltroik_(210);
    EXPECT_EQ(com3k().NB3KK, 531724);
    const mod_com_com3k& t = com3k();
    for (std::int32_t m = 1; m < t.NB3KK; ++m) ASSERT_LT(t.I3K[m - 1], t.I3K[m]) << m;
    EXPECT_EQ(test::slurp(dir_.path() / "debug.t"), "CALTROIK  => NB3KK= 531724\n");
}

TEST_F(Com3k, TableEqualsTheCoefficientComputedOnEachCall) {
    caltroik_(20);
    int flagged = 0, zeros = 0;
    for (int k1 = -1; k1 <= 20; ++k1)
        for (int k2 = -1; k2 <= 20; ++k2)
            for (int k3 = -1; k3 <= 20; ++k3)
                for (int u1 = 1; u1 <= idimk_(k1); ++u1)
                    for (int u2 = 1; u2 <= idimk_(k2); ++u2)
                        for (int u3 = 1; u3 <= idimk_(k3); ++u3) {
                            double v, w;
                            int f, g;
                            troik_(k1, k2, k3, u1, u2, u3, v, f);
                            pyxane::troik_(k1, k2, k3, u1, u2, u3, w, g);
                            ASSERT_EQ(v, w) << k1 << " " << k2 << " " << k3 << " " << u1 << u2 << u3;
                            ASSERT_EQ(f, g) << k1 << " " << k2 << " " << k3 << " " << u1 << u2 << u3;
                            flagged += f;
                            zeros += ktr_(k1, k2, k3) && v == 0.0;
                        }
    EXPECT_GT(flagged, 0);
    EXPECT_GT(zeros, 0);  // zeros are stored too
}

TEST_F(Com3k, KeysAtTheEndsAndBetween) {
    caltroik_(12);
    const mod_com_com3k& t = com3k();
    double v;
    int f;
    // First key: (0-, 0-, 0+); the last entry is (12, 12, 0+) with components (2, 2, 1), since
    // 12 x 12 holds 0-, 0+ and 24 only.
    EXPECT_EQ(t.I3K.front(), key3k(-1, -1, 0, 1, 1, 1));
    troik_(-1, -1, 0, 1, 1, 1, v, f);
    EXPECT_EQ(v, t.V3K.front());
    EXPECT_EQ(t.I3K[static_cast<std::size_t>(t.NB3KK - 1)], key3k(12, 12, 0, 2, 2, 1));
    troik_(12, 12, 0, 2, 2, 1, v, f);
    EXPECT_EQ(v, t.V3K[static_cast<std::size_t>(t.NB3KK - 1)]);
    EXPECT_EQ(f, t.II3K[static_cast<std::size_t>(t.NB3KK - 1)]);
    // Between two keys, below the first, above the last: 0 and flag 0.
    for (auto [k1, k2, k3, u1, u2, u3] : {std::array<double, 6>{1, 1, 1, 1, 1, 1}, {-1, -1, -1, 1, 1, 1},
                                          {13, 13, 0, 1, 1, 1}, {12, 12, 0, 2, 2, 2}, {2, 3, 4, 1, 1, 1}}) {
        troik_(k1, k2, k3, int(u1), int(u2), int(u3), v, f);
        EXPECT_EQ(v, 0.0);
        EXPECT_EQ(f, 0);
    }
    // An entry of the middle, found by bisection.
    troik_(2, 3, 5, 2, 1, 2, v, f);
    double w;
    int g;
    troik1_(2, 3, 5, 2, 1, 2, w, g);
    EXPECT_EQ(v, w);
    EXPECT_EQ(f, g);
    EXPECT_NE(v, 0.0);
}

TEST_F(Com3k, ComputedCoefficients) {
    struct Row {
        double k1, k2, k3;
        int u1, u2, u3;
        double v;
        int flag;
    };
    const Row rows[] = {
        {0, 0, 0, 1, 1, 1, 1.0, 0},
        {1, 1, 2, 1, 1, 1, 0.7071067811865475, 0},
        {-1, 1, 1, 1, 1, 2, 1.0, 1},
        {1, 2, 3, 1, 2, 1, 0.0, 0},
    };
    caltroik_(12);
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.k1 << " " << r.k2 << " " << r.k3 << "; " << r.u1 << r.u2 << r.u3);
        double v;
        int f;
        troik1_(r.k1, r.k2, r.k3, r.u1, r.u2, r.u3, v, f);
        EXPECT_NEAR(v, r.v, 1e-15);
        EXPECT_EQ(f, r.flag);
        troik_(r.k1, r.k2, r.k3, r.u1, r.u2, r.u3, v, f);
        EXPECT_NEAR(v, r.v, 1e-15);
        EXPECT_EQ(f, r.flag);
    }
    // Coefficients of |J m> in the O(2) functions of integer J.
    EXPECT_DOUBLE_EQ(pyxane::wjkms_(3, 2, -2, 1), -kInvSqrt2);
    EXPECT_EQ(pyxane::wjkms_(3, 2, 1, 1), 0.0);
    EXPECT_EQ(pyxane::epsjk2_(1, -1, 1, 1, 1, 1), -1.0);  // 0- counts as its J = 1: 1 + 1 + 1 odd
    EXPECT_EQ(pyxane::epsjk2_(2, 2, 1, 1, 1, 1), 1.0);
}

// The 6K symbol of this build against the half-integer one. Its 3K symbols are the half-integer ones
// negated when flagged; every label stands in two of the four triads of a term, so the flagged factors
// of a term are even in number (the symbol is real, flag 0) and their signs cancel. What is left is the
// phase, which counts a label 0- among k1, k2, k4, k5 as 0 where the other build takes -1: the two
// symbols differ by the sign (-1)^(the number of those labels that are 0-).
TEST_F(Com3k, SixKAgainstTheHalfIntegerBuild) {
    caltroik_(12);
    int zero_minus_odd = 0;
    // Every six labels of -1..3: the digits of `code` in base 5.
    for (int code = 0; code < 5 * 5 * 5 * 5 * 5 * 5; ++code) {
        std::array<double, 6> k;
        for (int i = 0, c = code; i < 6; ++i, c /= 5) k[static_cast<std::size_t>(i)] = c % 5 - 1;
        SCOPED_TRACE(::testing::Message() << k[0] << " " << k[1] << " " << k[2] << "; " << k[3] << " " << k[4] << " "
                                          << k[5]);
        double v, w;
        int f, g;
        six6k_(k[0], k[1], k[2], k[3], k[4], k[5], v, f);
        vorn::six6k_(k[0], k[1], k[2], k[3], k[4], k[5], w, g);
        ASSERT_EQ(f, 0);
        ASSERT_EQ(g, 0);
        const int zero_minus = (k[0] == -1) + (k[1] == -1) + (k[3] == -1) + (k[4] == -1);
        ASSERT_NEAR(v, zero_minus % 2 != 0 ? -w : w, 1e-14);
        if (w != 0.0) zero_minus_odd += zero_minus % 2;
    }
    EXPECT_GT(zero_minus_odd, 0);
}

TEST_F(Com3k, LabelProducts) {
    struct Row {
        double a, b;
        int n;
        std::array<double, 3> labels;
    };
    const Row rows[] = {{-1, 0, 1, {-1, 0, 0}}, {-1, -1, 1, {0, 0, 0}}, {2, 2, 3, {-1, 0, 4}}, {1, 3, 2, {2, 4, 0}}};
    for (const Row& r : rows) {
        int n;
        std::array<double, 3> l;
        pyxane::mulciv_(r.a, r.b, n, l);
        ASSERT_EQ(n, r.n) << r.a << " x " << r.b;
        for (int i = 0; i < n; ++i) EXPECT_EQ(l[static_cast<std::size_t>(i)], r.labels[static_cast<std::size_t>(i)]);
    }
}

TEST_F(Com3k, SubductionValues) {
    struct Row {
        double k;
        int n, species, c;
        double v;
        int flag;
    };
    const Row rows[] = {
        {0, 1, 1, 1, 1.0, 0},  {-1, 1, 2, 2, 1.0, 0}, {3, 1, 1, 1, 1.0, 0},   {3, 2, 2, 2, -1.0, 1},
        {6, 2, 1, 1, 0.0, 0},  {1, 1, 3, 1, -1.0, 0}, {1, 2, 3, 2, 1.0, 1},   {2, 2, 3, 2, 1.0, 1},
        {4, 1, 3, 1, 1.0, 0},  {4, 2, 3, 2, -1.0, 1}, {5, 1, 3, 1, -1.0, 0},  {5, 2, 3, 2, -1.0, 1},
        {4, 1, 3, 2, 0.0, 0},  {4, 1, 1, 1, 0.0, 0},  {0, 1, 2, 2, 0.0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "k " << r.k << " n " << r.n << " C " << r.species << " c " << r.c);
        int n = r.n, c = r.c, f;
        double v;
        vkcs_(std::fabs(r.k), r.k, n, r.species, c, v, f);
        EXPECT_EQ(v, r.v);
        EXPECT_EQ(f, r.flag);
    }
    EXPECT_TRUE(kctr_(2, 0, 1));
    EXPECT_FALSE(kctr_(1, 0, 1));
    EXPECT_TRUE(kctr_(1, -1, 2));
    EXPECT_FALSE(kctr_(2, 3, 1));  // k beyond J
    EXPECT_TRUE(kctr_(3, 3, 2));
    EXPECT_TRUE(kctr_(4, 4, 3));
}

}  // namespace
}  // namespace vorn::alelem
