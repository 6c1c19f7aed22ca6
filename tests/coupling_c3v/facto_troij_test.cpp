// Factorial table, factorial products and the 3j symbol against exact values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/coupling/troij.hpp"

namespace {

using vorn::mod_com_fa::FACT;
using vorn::mod_com_fa::KFAC;

TEST(Facto, TableEdgeValues) {
    vorn::facto_();
    EXPECT_EQ(FACT(1), 1.0);
    EXPECT_EQ(KFAC(1), 0);
    EXPECT_EQ(FACT(7), 5040.0);
    EXPECT_EQ(KFAC(7), 0);
    EXPECT_DOUBLE_EQ(FACT(8), 4.032);
    EXPECT_EQ(KFAC(8), 4);
    EXPECT_NEAR(FACT(411), 31.627, 5e-4);
    EXPECT_EQ(KFAC(411), 896);
    // Outside the table: defined values, no read outside it.
    EXPECT_EQ(FACT(0), 1.0);
    EXPECT_EQ(FACT(-1), 0.0);
    EXPECT_EQ(FACT(1 << 30), 0.0);
    EXPECT_EQ(KFAC(-5), 0);
}

TEST(Facto, TableAgainstLgamma) {
    int last = 0;
    for (int n = 1; n <= vorn::mod_com_fa::MXFACT; ++n) {
        ASSERT_GE(FACT(n), 1.0) << n;
        ASSERT_LT(FACT(n), 10000.0) << n;
        ASSERT_EQ(KFAC(n) % 4, 0) << n;
        ASSERT_GE(KFAC(n), last) << n;
        last = KFAC(n);
        // log10(n!) from lgamma; compare the mantissa relatively.
        const long double lg = std::lgamma(static_cast<long double>(n) + 1.0L) / std::log(10.0L);
        const long double mant = std::pow(10.0L, lg - KFAC(n));
        EXPECT_NEAR(FACT(n) / static_cast<double>(mant), 1.0, 1e-13) << n;
    }
}

TEST(Profb, ProductsAndVanishing) {
    struct Case {
        int n[8];
        double value;  // R * 10^E expected (0 for a vanishing product)
    };
    const Case cases[] = {
        {{3, 4, 0, 0, 0, 0, 0, 1}, 144.0},
        {{0, 0, 0, 0, 0, 0, 0, 5}, 1.0 / 120.0},
        {{10, 0, 0, 0, 0, 0, 2, 7}, 3628800.0 * 2.0 / 5040.0},
        {{5, -1, 3, 0, 0, 0, 0, 1}, 0.0},
        {{5, 3, 0, 0, 0, 0, -2, 1}, 0.0},
        {{5, 3, 0, 0, 0, 0, 0, -1}, 0.0},
    };
    for (const auto& c : cases) {
        int n8 = c.n[7];
        double r = -7.0;
        int e = -7;
        vorn::profb_(c.n[0], c.n[1], c.n[2], c.n[3], c.n[4], c.n[5], c.n[6], n8, r, e);
        EXPECT_NEAR(r * std::pow(10.0, e), c.value, 1e-12 * std::fabs(c.value)) << c.n[0];
        if (c.value == 0.0) {
            EXPECT_EQ(r, 0.0);
        }
    }
    // The exponent gathered before a negative argument stays.
    int n8 = 1;
    double r;
    int e;
    vorn::profb_(20, -1, 0, 0, 0, 0, 0, n8, r, e);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(e, KFAC(20));
    // A divisor 0 means 0! = 1 and is left as 1 in the caller's variable.
    n8 = 0;
    vorn::profb_(6, 0, 0, 0, 0, 0, 0, n8, r, e);
    EXPECT_EQ(n8, 1);
    EXPECT_EQ(r * std::pow(10.0, e), 720.0);
    // Large arguments: 400!/399! = 400.
    const auto p = vorn::profb(400, 0, 0, 0, 0, 0, 0, 399);
    EXPECT_NEAR(p.r * std::pow(10.0, p.e), 400.0, 1e-10);
}

TEST(Ntrd, TriangleTest) {
    struct Case {
        double a, b, c;
        bool ok;
    };
    const Case cases[] = {{1, 1, 3, false}, {0.5, 0.5, 0, true}, {1, 1, 2, true},
                          {2, 0.5, 1.5, true}, {2, 0.5, 1, false}, {3, 1, 4, true}};
    for (const auto& c : cases) EXPECT_EQ(vorn::ntrd_(c.a, c.b, c.c), c.ok) << c.a << c.b << c.c;
}

TEST(Troijd, EdgeValues) {
    const double s2 = 1.0 / std::sqrt(2.0), s6 = 1.0 / std::sqrt(6.0);
    struct Case {
        double j1, j2, j3, m1, m2, m3, v;
    };
    const Case cases[] = {
        {0.5, 0.5, 0, 0.5, -0.5, 0, s2},
        {0, 0.5, 0.5, 0, 0.5, -0.5, -s2},
        {1, 1, 1, 1, -1, 0, -s6},
        {1, 1, 1, 0, 1, 0, 0.0},       // m1 + m2 + m3 = 1
        {1, 1, 3, 1, -1, 0, 0.0},      // j3 > j1 + j2
        {1, 1, 1, 2, -2, 0, 0.0},      // |m1| > j1
        {0, 0, 0, 0, 0, 0, 1.0},
    };
    for (const auto& c : cases) {
        const double v = vorn::troijd_(c.j1, c.j2, c.j3, c.m1, c.m2, c.m3);
        if (c.v == 0.0)
            EXPECT_EQ(v, 0.0) << c.j1 << c.j2 << c.j3;
        else
            EXPECT_NEAR(v, c.v, 1e-15) << c.j1 << c.j2 << c.j3;
    }
}

// Every row of the exact table: troijd_ = sign * sqrt(p/q).
TEST(Troijd, ExactTable) {
    std::ifstream in(std::string(VORN_TEST_DIR) + "/threej_table.txt");
    ASSERT_TRUE(in) << "threej_table.txt";
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        int t[6], sign;
        std::string ps, qs;
        is >> t[0] >> t[1] >> t[2] >> t[3] >> t[4] >> t[5] >> sign >> ps >> qs;
        ASSERT_TRUE(is) << line;
        const double p = std::stod(ps), q = std::stod(qs);
        const double want = sign * std::sqrt(p / q);
        const double got = vorn::troijd_(t[0] / 2.0, t[1] / 2.0, t[2] / 2.0, t[3] / 2.0, t[4] / 2.0,
                                         t[5] / 2.0);
        const bool structural_zero = t[2] > t[0] + t[1] || t[2] < std::abs(t[0] - t[1]) ||
                                     (t[0] + t[1] + t[2]) % 2 != 0;
        if (structural_zero) {
            EXPECT_EQ(got, 0.0) << line;  // the triangle fails: exactly 0
        } else if (sign == 0) {
            EXPECT_NEAR(got, 0.0, 1e-15) << line;  // vanishes by cancellation of the sum
        } else {
            // Large j: cancellation in the alternating sum costs digits.
            const double tol = t[0] + t[1] + t[2] > 40 ? 1e-7 * std::fabs(want) + 1e-12 : 1e-14;
            EXPECT_NEAR(got, want, tol) << line;
        }
        ++rows;
    }
    EXPECT_GT(rows, 3000);
}

// Orthogonality: sum over m1, m2 of (2j3+1) 3j(j1 j2 j3; m1 m2 m3) 3j(j1 j2 j3'; m1 m2 m3') = delta.
TEST(Troijd, Orthogonality) {
    for (int tj1 = 0; tj1 <= 9; ++tj1)
        for (int tj2 = 0; tj2 <= 9; ++tj2)
            for (int tj3 = std::abs(tj1 - tj2); tj3 <= tj1 + tj2; tj3 += 2)
                for (int tj3b = std::abs(tj1 - tj2); tj3b <= tj1 + tj2; tj3b += 2)
                    for (int tm3 = -std::min(tj3, tj3b); tm3 <= std::min(tj3, tj3b); tm3 += 2) {
                        double sum = 0.0;
                        for (int tm1 = -tj1; tm1 <= tj1; tm1 += 2) {
                            const int tm2 = -tm1 - tm3;
                            if (std::abs(tm2) > tj2) continue;
                            sum += vorn::troijd_(tj1 / 2.0, tj2 / 2.0, tj3 / 2.0, tm1 / 2.0, tm2 / 2.0,
                                                 tm3 / 2.0) *
                                   vorn::troijd_(tj1 / 2.0, tj2 / 2.0, tj3b / 2.0, tm1 / 2.0, tm2 / 2.0,
                                                 tm3 / 2.0);
                        }
                        const double want = tj3 == tj3b ? 1.0 / (tj3 + 1) : 0.0;
                        ASSERT_NEAR(sum, want, 1e-13) << tj1 << " " << tj2 << " " << tj3 << " " << tj3b;
                    }
    // The other orthogonality: sum over j3, m3 of (2j3+1) 3j^2 = 1 for fixed m1, m2.
    for (int tj1 = 0; tj1 <= 9; ++tj1)
        for (int tj2 = 0; tj2 <= 9; ++tj2)
            for (int tm1 = -tj1; tm1 <= tj1; tm1 += 2)
                for (int tm2 = -tj2; tm2 <= tj2; tm2 += 2) {
                    double sum = 0.0;
                    for (int tj3 = std::abs(tj1 - tj2); tj3 <= tj1 + tj2; tj3 += 2) {
                        const double v = vorn::troijd_(tj1 / 2.0, tj2 / 2.0, tj3 / 2.0, tm1 / 2.0,
                                                       tm2 / 2.0, -(tm1 + tm2) / 2.0);
                        sum += (tj3 + 1) * v * v;
                    }
                    ASSERT_NEAR(sum, 1.0, 1e-13) << tj1 << " " << tj2 << " " << tm1 << " " << tm2;
                }
}

// Arguments far outside the table give a defined value, never a read outside it.
TEST(Troijd, OutsideTableIsDefined) {
    EXPECT_EQ(vorn::troijd_(6000, 6000, 6000, 0, 0, 0), 0.0);
    EXPECT_EQ(vorn::troijd_(1e12, 1e12, 1, 0, 0, 0), 0.0);
    EXPECT_EQ(vorn::troijd_(NAN, 1, 1, 0, 0, 0), 0.0);
}

}  // namespace
