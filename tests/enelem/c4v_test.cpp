// C4v coupling primitives: product rules, subduction table, coupling coefficients and their
// orthogonality, the recoupling symbol.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "packages/Tolvan/prog/ssp/c4v.hpp"

namespace vorn::tolvan {
namespace {

constexpr std::array<int, 6> kDim = {0, 1, 1, 1, 1, 2};

TEST(C4v, ProductTable) {
    // a x b for every pair: (a, b) -> species of the product.
    struct Row {
        int a, b;
        std::array<int, 4> l;
        int n;
    };
    const Row rows[] = {
        {1, 1, {1}, 1}, {1, 2, {2}, 1}, {1, 3, {3}, 1}, {1, 4, {4}, 1}, {1, 5, {5}, 1},
        {2, 2, {1}, 1}, {2, 3, {4}, 1}, {2, 4, {3}, 1}, {2, 5, {5}, 1}, {3, 3, {1}, 1},
        {3, 4, {2}, 1}, {3, 5, {5}, 1}, {4, 4, {1}, 1}, {4, 5, {5}, 1}, {5, 5, {1, 2, 3, 4}, 4},
    };
    for (const Row& r : rows) {
        for (int swap = 0; swap < 2; ++swap) {
            int n = 0;
            std::array<int, 4> l{};
            mulc4v_(swap ? r.b : r.a, swap ? r.a : r.b, n, l);
            EXPECT_EQ(n, r.n) << r.a << " x " << r.b;
            for (int k = 0; k < r.n; ++k) EXPECT_EQ(l[static_cast<std::size_t>(k)], r.l[static_cast<std::size_t>(k)]);
        }
    }
    EXPECT_FALSE(ctrc4v_(5, 5, 5));
    EXPECT_TRUE(ctrc4v_(5, 5, 2));
    EXPECT_TRUE(ctrc4v_(5, 3, 5));
    EXPECT_FALSE(ctrc4v_(3, 4, 1));
}

TEST(C4v, SubductionTable) {
    int ones = 0, minus = 0;
    for (int key = 0; key <= 30000; ++key) {
        const double v = cgc4v_(key / 1000 % 10, key / 10000, key / 100 % 10, key / 10 % 10, key % 10);
        if (key == 14251 || key == 25252) {
            EXPECT_EQ(v, -1.0) << key;
        }
        if (v == 1.0) ++ones;
        if (v == -1.0) ++minus;
        if (v != 0.0 && v != 1.0 && v != -1.0) ADD_FAILURE() << key;
    }
    EXPECT_EQ(ones, 18);
    EXPECT_EQ(minus, 2);
}

TEST(C4v, SubductionTest) {
    // O_h species -> C4v species it contains.
    struct Row {
        int g, p;
        std::array<int, 2> c;
    };
    const Row rows[] = {{1, 1, {1, 0}}, {2, 1, {3, 0}}, {3, 1, {1, 3}}, {4, 1, {2, 5}}, {5, 1, {4, 5}},
                        {1, 2, {2, 0}}, {2, 2, {4, 0}}, {3, 2, {2, 4}}, {4, 2, {1, 5}}, {5, 2, {3, 5}}};
    for (const Row& r : rows)
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(isctc_(r.g, r.p, c), c == r.c[0] || c == r.c[1]) << r.g << r.p << " " << c;
    EXPECT_FALSE(isctc_(6, 1, 1));
    EXPECT_FALSE(isctc_(1, 3, 1));
}

TEST(C4v, CanonicalOrderAndItsSign) {
    // (species, component) pairs -> order written and whether the sign is set.
    struct Row {
        std::array<int, 6> in;
        std::array<int, 6> out;
        bool set;
    };
    const Row rows[] = {
        {{2, 1, 1, 1, 3, 1}, {1, 1, 2, 1, 3, 1}, true},   // y < x <= z
        {{3, 1, 1, 1, 2, 1}, {1, 1, 2, 1, 3, 1}, false},  // y <= z < x
        {{3, 1, 2, 1, 1, 1}, {1, 1, 2, 1, 3, 1}, true},   // z < y < x
        {{1, 1, 2, 1, 3, 1}, {1, 1, 2, 1, 3, 1}, false},  // x <= y <= z
        {{1, 1, 3, 1, 2, 1}, {1, 1, 2, 1, 3, 1}, true},   // x <= z < y
        {{3, 1, 3, 1, 2, 1}, {2, 1, 3, 1, 3, 1}, true},   // z < x = y
        {{2, 1, 3, 1, 1, 1}, {1, 1, 2, 1, 3, 1}, false},  // z < x < y
    };
    for (const Row& r : rows) {
        std::array<int, 6> a = r.in;
        double sign = 7.0;
        ordc4v_(a[0], a[1], a[2], a[3], a[4], a[5], sign);
        EXPECT_EQ(a, r.out);
        // Species 2 (A2) carries the sign -1: the products here hold one A2.
        EXPECT_EQ(sign, r.set ? -1.0 : 7.0);
    }
}

// Sum over the components of a and b of two coupling coefficients: delta(c c') delta(g g') / dim c.
TEST(C4v, CouplingCoefficientsAreOrthogonal) {
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int c = 1; c <= 5; ++c)
                for (int c2 = 1; c2 <= 5; ++c2)
                    for (int g = 1; g <= kDim[c]; ++g)
                        for (int g2 = 1; g2 <= kDim[c2]; ++g2) {
                            if (!ctrc4v_(a, b, c) || !ctrc4v_(a, b, c2)) continue;
                            double s = 0.0;
                            for (int x = 1; x <= kDim[a]; ++x)
                                for (int y = 1; y <= kDim[b]; ++y) s += trcc4v_(a, b, c, x, y, g) * trcc4v_(a, b, c2, x, y, g2);
                            const double want = (c == c2 && g == g2) ? 1.0 / kDim[c] : 0.0;
                            EXPECT_NEAR(s, want, 1e-12) << a << b << c << c2 << " " << g << g2;
                        }
}

TEST(C4v, CouplingCoefficientVanishesOutsideTheProduct) {
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int c = 1; c <= 5; ++c) {
                if (ctrc4v_(a, b, c)) continue;
                for (int x = 1; x <= kDim[a]; ++x)
                    for (int y = 1; y <= kDim[b]; ++y)
                        for (int z = 1; z <= kDim[c]; ++z) EXPECT_EQ(trcc4v_(a, b, c, x, y, z), 0.0);
            }
    EXPECT_EQ(trcc4v_(0, 1, 1, 1, 1, 1), 0.0);
    EXPECT_EQ(trcc4v_(6, 6, 1, 1, 1, 1), 0.0);
}

TEST(C4v, RecouplingSymbolOfTheUnitSpecies) {
    // {a b c; 1 c b}: one term, 1/sqrt(dim b dim c) up to the sign rules, zero outside the triads.
    EXPECT_NEAR(std::abs(sxc1c4_(1, 1, 1, 1, 1, 1)), 1.0, 1e-12);
    EXPECT_EQ(sxc1c4_(1, 2, 1, 1, 1, 1), 0.0);
    EXPECT_EQ(sxc1c4_(5, 5, 5, 1, 1, 1), 0.0);
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int c = 1; c <= 5; ++c) {
                if (!ctrc4v_(a, b, c)) continue;
                EXPECT_NEAR(std::abs(sxc1c4_(a, b, c, 1, c, b)), 1.0 / std::sqrt(kDim[b] * kDim[c]), 1e-12)
                    << a << b << c;
            }
}

TEST(C4v, IsoscalarFactorOfTheUnitSpecies) {
    // <G rho, A1 | rho> for every O_h species rho of g parity and every C4v species r it contains: the
    // coupling to A1 is diagonal, so the factor is sqrt(dim r / dim rho) up to the sign rules.
    constexpr std::array<double, 6> dim_o = {0, 1, 1, 2, 3, 3};
    for (int rho = 1; rho <= 5; ++rho)
        for (int r = 1; r <= 5; ++r) {
            if (!isctc_(rho, 1, r)) continue;
            EXPECT_NEAR(std::abs(akprim_(1, rho, rho, 1, 1, 1, 1, r, r)), std::sqrt(kDim[r] / dim_o[rho]), 1e-12)
                << rho << " " << r;
        }
}

}  // namespace
}  // namespace vorn::tolvan
