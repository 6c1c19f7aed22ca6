// Species tables, product rules, 3C, 6C and 9C symbols of the octahedral group.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/cubic/octahedral.hpp"
#include "tests/support/scratch.hpp"

using vorn::test::ScratchDir;

namespace {

using namespace vorn::cubic;
using mod_com_sy::DC;
using mod_com_sy::PC;

constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4, F2 = 5;

int dim(int c) { return static_cast<int>(DC[c]); }

// The product table of O: species contained in a x b, ascending (rows a, columns b).
std::vector<int> product(int a, int b) {
    if (a > b) std::swap(a, b);
    if (a == A1) return {b};
    if (a == A2) return {b == A2 ? A1 : b == E ? E : b == F1 ? F2 : F1};
    if (a == E) return b == E ? std::vector<int>{A1, A2, E} : std::vector<int>{F1, F2};
    if (a == b) return {A1, E, F1, F2};
    return {A2, E, F1, F2};
}

class SixCTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // cal6c_ appends its mark to debug.t in the working directory: run it in a scratch directory.
        ScratchDir dir(true);
        cal6c_();
    }
};

TEST(SpeciesTables, LabelsDimensionsAndParityCharacters) {
    EXPECT_EQ(mod_com_sy::SYM, "A1A2E F1F2");
    EXPECT_EQ(mod_com_sy::PAR, "gu");
    const double dc[] = {1, 1, 2, 3, 3}, pc[] = {1, -1, 1, -1, 1};
    double order = 0;
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(DC[c], dc[c - 1]);
        EXPECT_EQ(PC[c], pc[c - 1]);
        order += DC[c] * DC[c];
    }
    EXPECT_EQ(order, 24.0);  // the order of O
}

TEST(ProductRules, CtrAndMultdFollowTheProductTable) {
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b) {
            const auto want = product(a, b);
            int n = -1;
            std::array<int, 4> l{};
            multd_(a, b, n, l);
            ASSERT_EQ(n, static_cast<int>(want.size())) << a << " x " << b;
            EXPECT_TRUE(std::equal(want.begin(), want.end(), l.begin())) << a << " x " << b;
            int dims = 0;
            for (int c : want) dims += dim(c);
            EXPECT_EQ(dims, dim(a) * dim(b));
            for (int c = 1; c <= 5; ++c) {
                const bool in = std::find(want.begin(), want.end(), c) != want.end();
                // Every order of the three arguments gives the same answer.
                EXPECT_EQ(ctr_(a, b, c), in) << a << b << c;
                EXPECT_EQ(ctr_(a, c, b), in) << a << b << c;
                EXPECT_EQ(ctr_(c, b, a), in) << a << b << c;
            }
        }
}

TEST(ProductRules, ListedCasesAndSpeciesOutsideTheGroup) {
    struct Case { int a, b, c; bool want; };
    const Case cases[] = {
        {2, 2, 1, true}, {3, 4, 5, true}, {2, 3, 4, false}, {3, 3, 4, false},
        {0, 1, 1, false}, {6, 6, 6, false}, {1, 6, 6, false}, {4, 4, -1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ctr_(c.a, c.b, c.c), c.want) << c.a << c.b << c.c;
    int n = -1;
    std::array<int, 4> l{};
    multd_(6, 1, n, l);
    EXPECT_EQ(n, 0);
}

TEST(Parity, MulguAndIugtr) {
    EXPECT_EQ(mulgu_(1, 1), 1);
    EXPECT_EQ(mulgu_(1, 2), 2);
    EXPECT_EQ(mulgu_(2, 1), 2);
    EXPECT_EQ(mulgu_(2, 2), 1);
    struct Case { int a, b, c; bool want; };
    const Case cases[] = {
        {2, 1, 2, true}, {2, 2, 2, false}, {2, 2, 1, true}, {1, 1, 1, true}, {1, 2, 1, false},
        {0, 1, 0, false}, {3, 1, 3, false}, {1, 3, 2, false},
    };
    for (const auto& c : cases) EXPECT_EQ(iugtr_(c.a, c.b, c.c), c.want) << c.a << c.b << c.c;
}

TEST(Renge, SortsColumnsStablyAndReturnsThePermutationSign) {
    struct Case {
        std::vector<int> a;  // column by column
        int n, r;
        std::vector<int> want;
        int sign;
    };
    const Case cases[] = {
        {{1, 2, 3}, 3, 1, {1, 2, 3}, 1},
        {{2, 1, 3}, 3, 1, {1, 2, 3}, -1},
        {{3, 1, 2}, 3, 1, {1, 2, 3}, 1},   // a 3-cycle: even
        {{3, 2, 1}, 3, 1, {1, 2, 3}, -1},
        {{4, 3, 2, 1}, 4, 1, {1, 2, 3, 4}, 1},
        {{5, 5, 5}, 3, 1, {5, 5, 5}, 1},
        // Two rows: the second row travels with its key; equal keys keep their order.
        {{5, 1, 4, 2, 4, 3}, 3, 2, {4, 2, 4, 3, 5, 1}, 1},
        {{4, 1, 3, 2, 4, 3}, 3, 2, {3, 2, 4, 1, 4, 3}, -1},
        {{2, 7, 2, 8, 1, 9}, 3, 2, {1, 9, 2, 8, 2, 7}, -1},
        {{9, 1, 1}, 1, 3, {9, 1, 1}, 1},  // one column: nothing to sort
    };
    for (const auto& c : cases) {
        auto a = c.a;
        int s = 0;
        renge_(a, c.n, c.r, s);
        EXPECT_EQ(a, c.want);
        EXPECT_EQ(s, c.sign);
    }
}

TEST(ThreeC, ListedValues) {
    struct Case { int c1, c2, c3, s1, s2, s3; double want; };
    const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0), r12 = std::sqrt(12.0);
    const Case cases[] = {
        {E, E, E, 1, 1, 1, -0.5}, {E, E, E, 1, 2, 2, 0.5}, {E, E, E, 1, 1, 2, 0.0}, {E, E, E, 2, 2, 2, 0.0},
        {A1, F1, F1, 1, 2, 2, 1 / r3}, {A1, E, E, 1, 1, 2, 0.0}, {A1, A1, A1, 1, 1, 1, 1.0},
        {A2, A2, A1, 1, 1, 1, 1.0}, {A2, F1, F2, 1, 3, 3, 1 / r3}, {A2, F1, F2, 1, 1, 2, 0.0},
        {A2, E, E, 1, 1, 2, 1 / r2}, {A2, E, E, 1, 2, 1, -1 / r2}, {A2, E, E, 1, 2, 2, 0.0},
        {E, F1, F1, 1, 1, 1, 1 / r12}, {E, F2, F2, 1, 3, 3, -1 / r3}, {E, F1, F1, 2, 1, 1, -0.5},
        {E, F2, F2, 2, 3, 3, 0.0}, {E, F1, F2, 1, 2, 2, 0.5}, {E, F1, F2, 2, 1, 1, -1 / r12},
        {E, F1, F2, 2, 3, 3, 1 / r3}, {E, F1, F1, 1, 1, 2, 0.0},
        {F1, F1, F1, 1, 2, 3, -1 / r6}, {F1, F1, F1, 1, 3, 2, 1 / r6}, {F2, F2, F2, 1, 3, 2, -1 / r6},
        {F1, F2, F2, 2, 1, 3, 1 / r6}, {F1, F1, F1, 1, 1, 2, 0.0},
        // Triads outside the product table, and components outside a species.
        {A2, E, F1, 1, 1, 1, 0.0}, {E, E, F1, 1, 1, 1, 0.0}, {A1, E, E, 1, 3, 3, 0.0}, {E, F1, F1, 3, 1, 1, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(troic_(c.c1, c.c2, c.c3, c.s1, c.s2, c.s3), c.want, 1e-15)
            << c.c1 << c.c2 << c.c3 << " " << c.s1 << c.s2 << c.s3;
}

// Unitarity of the coupling: for each pair (a, b), the 3C symbols times sqrt(DC(c)) are the rows of an
// orthogonal matrix; in particular the squares over all components of an allowed triad sum to 1.
TEST(ThreeC, SumOfSquaresIsOneAndCouplingsAreOrthogonal) {
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int c = 1; c <= 5; ++c) {
                double sq = 0;
                for (int x = 1; x <= dim(a); ++x)
                    for (int y = 1; y <= dim(b); ++y)
                        for (int z = 1; z <= dim(c); ++z) sq += std::pow(troic_(a, b, c, x, y, z), 2);
                EXPECT_NEAR(sq, ctr_(a, b, c) ? 1.0 : 0.0, 1e-14) << a << b << c;
                for (int c2 = 1; c2 <= 5; ++c2)
                    for (int z = 1; z <= dim(c); ++z)
                        for (int z2 = 1; z2 <= dim(c2); ++z2) {
                            double s = 0;
                            for (int x = 1; x <= dim(a); ++x)
                                for (int y = 1; y <= dim(b); ++y)
                                    s += troic_(a, b, c, x, y, z) * troic_(a, b, c2, x, y, z2);
                            const bool same = c == c2 && z == z2 && ctr_(a, b, c);
                            EXPECT_NEAR(s, same ? 1.0 / DC[c] : 0.0, 1e-14) << a << b << c << c2 << z << z2;
                        }
            }
}

// An odd permutation of the three columns multiplies the symbol by PC PC PC of the species, an even one
// leaves it unchanged.
TEST(ThreeC, ColumnPermutationsMultiplyByOneOrTheParityCharacter) {
    const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
    int nonzero = 0;
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int c = 1; c <= 5; ++c) {
                if (!ctr_(a, b, c)) continue;
                const double p = PC[a] * PC[b] * PC[c];
                const int sp[3] = {a, b, c};
                for (int x = 1; x <= dim(a); ++x)
                    for (int y = 1; y <= dim(b); ++y)
                        for (int z = 1; z <= dim(c); ++z) {
                            const int cp[3] = {x, y, z};
                            const double v = troic_(a, b, c, x, y, z);
                            if (v != 0.0) ++nonzero;
                            for (int k = 0; k < 6; ++k) {
                                const auto& q = perms[k];
                                const double w = troic_(sp[q[0]], sp[q[1]], sp[q[2]], cp[q[0]], cp[q[1]], cp[q[2]]);
                                EXPECT_NEAR(w, (k < 3 ? 1.0 : p) * v, 1e-15) << a << b << c << x << y << z << k;
                            }
                        }
            }
    EXPECT_GT(nonzero, 100);
    // The listed example: A2 E E changes sign.
    EXPECT_NEAR(troic_(E, A2, E, 1, 1, 2), -troic_(A2, E, E, 1, 1, 2), 1e-15);
    EXPECT_NE(troic_(A2, E, E, 1, 1, 2), 0.0);
}

TEST_F(SixCTable, HoldsExactlyTheAllowedSetsInAscendingOrder) {
    using namespace mod_com_com6c;
    ASSERT_EQ(I6C.size(), 681u);
    ASSERT_EQ(V6C.size(), 681u);
    EXPECT_TRUE(std::is_sorted(I6C.begin(), I6C.end()));
    EXPECT_EQ(std::adjacent_find(I6C.begin(), I6C.end()), I6C.end());
    std::vector<int> want;
    for (int key = 111111; key <= 555555; ++key) {
        int d[6];
        int k = key;
        bool ok = true;
        for (int p = 5; p >= 0; --p, k /= 10) {
            d[p] = k % 10;
            ok = ok && d[p] >= 1 && d[p] <= 5;
        }
        if (ok && ctr_(d[0], d[1], d[2]) && ctr_(d[3], d[4], d[2]) && ctr_(d[3], d[1], d[5]) &&
            ctr_(d[0], d[4], d[5]))
            want.push_back(key);
    }
    EXPECT_EQ(I6C, want);
    EXPECT_EQ(I6C.front(), 111111);
    EXPECT_EQ(I6C.back(), 555555);
}

TEST_F(SixCTable, ListedValuesAndLookups) {
    using namespace mod_com_com6c;
    struct Case { int i, j, k, l, m, n; double want; };
    const Case cases[] = {
        {A1, A1, A1, A1, A1, A1, 1.0},       // the first key of the table
        {E, E, A1, E, E, A1, 0.5},
        {F1, F1, F1, F1, F1, F1, 1.0 / 6},
        {A1, E, E, A1, E, E, 0.5},           // {A1 b b; A1 b b} = 1/DC(b)
        {A1, F2, F2, A1, F2, F2, 1.0 / 3},
        {A2, A2, A1, A2, A2, A1, 1.0},
        {A1, A1, A1, A1, E, A1, 0.0},        // not in the table: (A1, E, A1) is not allowed
        {E, E, F1, A1, A1, A1, 0.0},
        {0, 1, 1, 1, 1, 1, 0.0},             // species outside the group
        {6, 6, 6, 6, 6, 6, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(sxc_(c.i, c.j, c.k, c.l, c.m, c.n), c.want, 1e-14)
            << c.i << c.j << c.k << c.l << c.m << c.n;
    // Every stored key is found, the first, the middle and the last included, with its own value.
    for (std::size_t p = 0; p < I6C.size(); ++p) {
        int k = I6C[p];
        int d[6];
        for (int q = 5; q >= 0; --q, k /= 10) d[q] = k % 10;
        ASSERT_EQ(sxc_(d[0], d[1], d[2], d[3], d[4], d[5]), V6C[p]) << I6C[p];
        EXPECT_NEAR(V6C[p], sxc1_(d[0], d[1], d[2], d[3], d[4], d[5]), 1e-15);
    }
}

// Sum_x DC(x) DC(c) {a b c; d e x}{a b c'; d e x} = delta(c, c') for every allowed set.
TEST_F(SixCTable, Orthogonality) {
    int sets = 0;
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int d = 1; d <= 5; ++d)
                for (int e = 1; e <= 5; ++e)
                    for (int c = 1; c <= 5; ++c) {
                        if (!ctr_(a, b, c) || !ctr_(d, e, c)) continue;
                        for (int c2 = 1; c2 <= 5; ++c2) {
                            if (!ctr_(a, b, c2) || !ctr_(d, e, c2)) continue;
                            double s = 0;
                            for (int x = 1; x <= 5; ++x) s += DC[x] * DC[c] * sxc_(a, b, c, d, e, x) * sxc_(a, b, c2, d, e, x);
                            EXPECT_NEAR(s, c == c2 ? 1.0 : 0.0, 1e-13) << a << b << c << c2 << d << e;
                            ++sets;
                        }
                    }
    EXPECT_GT(sets, 500);
}

TEST_F(SixCTable, NineC) {
    EXPECT_NEAR(eufc_(A1, A1, A1, A1, A1, A1, A1, A1, A1), 1.0, 1e-15);
    // A triad outside the product table in a row makes every term vanish.
    EXPECT_EQ(eufc_(A1, E, A1, A1, A1, A1, A1, A1, A1), 0.0);
    // Orthogonality of the recoupling coefficients: with (ab)c, (de)f, (ad)g, (be)h all fixed,
    // Sum_{c,f} DC(c) DC(f) DC(g) DC(h) 9C{a b c; d e f; g h i}^2 = 1 for each allowed i.
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int d = 1; d <= 5; ++d)
                for (int e = 1; e <= 5; ++e)
                    for (int g = 1; g <= 5; ++g)
                        for (int h = 1; h <= 5; ++h)
                            for (int i = 1; i <= 5; ++i) {
                                if (!ctr_(a, d, g) || !ctr_(b, e, h) || !ctr_(g, h, i)) continue;
                                double s = 0;
                                for (int c = 1; c <= 5; ++c)
                                    for (int f = 1; f <= 5; ++f)
                                        s += DC[c] * DC[f] * DC[g] * DC[h] *
                                             std::pow(eufc_(a, b, c, d, e, f, g, h, i), 2);
                                EXPECT_NEAR(s, 1.0, 1e-12) << a << b << d << e << g << h << i;
                            }
}

TEST(SixCMark, Cal6cAppendsItsCountToDebugT) {
    ScratchDir dir(true);
    {
        std::ofstream pre("debug.t");
        pre << "EARLIER => MXNIV= 3\n";
    }
    cal6c_();
    std::ifstream in(dir.path() / "debug.t");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "EARLIER => MXNIV= 3\nCAL6C  => NB6C= 681\n");
}

}  // namespace
