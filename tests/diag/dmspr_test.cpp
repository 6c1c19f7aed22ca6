// The Jacobi solver dmspr_ and the block driver diago_: closed-form spectra, the sign rule of the rotation,
// properties of random matrices, bit-for-bit agreement with the plain solver and the committed cases, and
// the refusal of non-finite matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/diag/diago.hpp"
#include "common/diag/dmspr.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/frame/module.hpp"
#include "tests/diag/dmspr_plain.hpp"
#include "tests/diag/fixed_cases.hpp"
#include "tests/diag/matrices.hpp"

namespace vorn {
namespace {

using test::pack;
using test::packed_diagonal;
using test::random_symmetric;

constexpr double kEps = 1.0e-16;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kRoot2 = std::sqrt(2.0);

std::uint64_t bits(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

struct Result {
    std::vector<double> values;   // diagonal of the packed triangle after the rotations
    std::vector<double> vectors;  // n x n, column by column
    std::vector<double> packed;   // the whole packed triangle after the rotations
};

Result solve(const std::vector<double>& full, int n, std::int32_t mv = 0) {
    Result r;
    r.packed = pack(full, n);
    r.vectors.assign(static_cast<std::size_t>(n) * n, 0.0);
    EXPECT_TRUE(dmspr_(r.packed.data(), r.vectors.data(), n, mv, kEps));
    for (int i = 0; i < n; ++i) r.values.push_back(packed_diagonal(r.packed, i));
    return r;
}

std::vector<double> full_from(int n, std::initializer_list<double> columns) {
    std::vector<double> h(columns);
    EXPECT_EQ(h.size(), static_cast<std::size_t>(n) * n);
    return h;
}

// Closed-form spectra, eigenvalues in the position the rotations leave them.
TEST(Dmspr, ClosedFormCases) {
    struct Case {
        std::string name;
        int n;
        std::vector<double> full;
        std::vector<double> values;
        std::vector<double> vectors;  // column by column; empty: not checked here
    };
    const double h = std::sqrt(0.5);
    const std::vector<Case> cases{
        {"1x1", 1, {-4.25}, {-4.25}, {1.0}},
        {"2x2 b > 0", 2, full_from(2, {3, 1, 1, 3}), {2, 4}, {h, -h, h, h}},
        {"2x2 b < 0", 2, full_from(2, {3, -1, -1, 3}), {2, 4}, {h, h, -h, h}},
        {"equal diagonals, 45 degrees", 2, full_from(2, {-1, 0.5, 0.5, -1}), {-1.5, -0.5}, {h, -h, h, h}},
        {"tridiag(-1,2,-1), unsorted", 3, full_from(3, {2, -1, 0, -1, 2, -1, 0, -1, 2}),
         {2 - kRoot2, 2 + kRoot2, 2},
         {0.5, h, 0.5, -0.5, h, -0.5, -h, 0, h}},
        {"already diagonal", 3, full_from(3, {5, 0, 0, 0, -2, 0, 0, 0, 1}), {5, -2, 1},
         {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = solve(c.full, c.n);
        for (int i = 0; i < c.n; ++i) EXPECT_NEAR(r.values[i], c.values[i], 4e-15) << i;
        for (std::size_t k = 0; k < c.vectors.size(); ++k) EXPECT_NEAR(r.vectors[k], c.vectors[k], 4e-16) << k;
    }
}

TEST(Dmspr, DiagonalMatrixAndOneByOneAreNotRotated) {
    // Exactly the input, exactly the identity: no rotation took place.
    const Result one = solve({7.5}, 1);
    EXPECT_EQ(one.values, std::vector<double>{7.5});
    EXPECT_EQ(one.vectors, std::vector<double>{1.0});
    const std::vector<double> diag = full_from(3, {0.1, 0, 0, 0, 0.2, 0, 0, 0, 0.3});
    const Result d = solve(diag, 3);
    EXPECT_EQ(d.packed, pack(diag, 3));
    EXPECT_EQ(d.vectors, full_from(3, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(Dmspr, NothingDoneForNoRows) {
    double a = 3.0, r = 9.0;
    EXPECT_TRUE(dmspr_(&a, &r, 0, 0, kEps));
    EXPECT_TRUE(dmspr_(&a, &r, -2, 0, kEps));
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(r, 9.0);
}

// The off-diagonal sum of squares is compared with eps itself: at or below it nothing turns.
TEST(Dmspr, SumOfSquaresAtThresholdLeavesMatrix) {
    double b = 1.0e-8;
    while (b * b > kEps) b = std::nextafter(b, 0.0);
    const double above = std::nextafter(b, 1.0);
    ASSERT_GT(above * above, kEps);
    const Result still = solve(full_from(2, {1, b, b, 1}), 2);
    EXPECT_EQ(still.vectors, full_from(2, {1, 0, 0, 1}));
    EXPECT_EQ(still.packed[1], b);
    const Result turned = solve(full_from(2, {1, above, above, 1}), 2);
    EXPECT_NE(turned.vectors, full_from(2, {1, 0, 0, 1}));
    EXPECT_LT(std::fabs(turned.packed[1]), 1e-30);
}

// The sign of the rotation changes when the half difference of the diagonal reaches eps, not 0: for
// 0 <= X < eps the coupling's sign is kept (the lower eigenvalue goes first), from X = eps on it is turned
// (the upper one goes first).
TEST(Dmspr, RotationSignComparesHalfDifferenceWithEps) {
    struct Case {
        double diagonal;  // A(1,1); A(2,2) = 0, so X = diagonal / 2
        double first;     // eigenvalue left in position 1 (the coupling is 1)
    };
    for (const Case& c : {Case{0.0, -1.0}, Case{1.0e-16, -1.0}, Case{std::nextafter(2.0e-16, 0.0), -1.0},
                          Case{2.0e-16, 1.0}, Case{1.0e-6, 1.0}}) {
        SCOPED_TRACE(c.diagonal);
        const Result r = solve(full_from(2, {c.diagonal, 1, 1, 0}), 2);
        EXPECT_NEAR(r.values[0], c.first, 1e-6);
        EXPECT_NEAR(r.values[1], -c.first, 1e-6);
    }
}

TEST(Dmspr, NoVectorsModeLeavesVectorArrayAndGivesSameValues) {
    const int n = 9;
    const std::vector<double> h = random_symmetric(n, 99);
    const Result with = solve(h, n, 0);
    std::vector<double> a = pack(h, n), r(n * n, -7.0);
    ASSERT_TRUE(dmspr_(a.data(), r.data(), n, 1, kEps));
    EXPECT_EQ(r, std::vector<double>(n * n, -7.0));
    EXPECT_EQ(a, with.packed);
}

// Random symmetric matrices: H V = V E and V'V = I to 1e-12 relative, trace and Frobenius norm kept.
TEST(Dmspr, RandomSymmetricMatricesAreDiagonalized) {
    for (int n : {2, 3, 4, 7, 16, 33, 64, 120, 200}) {
        for (double spread : {0.0, 1.5}) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", spread " + std::to_string(spread));
            const std::vector<double> h = random_symmetric(n, 1000 + n, spread);
            const Result r = solve(h, n);
            double norm2 = 0.0, trace = 0.0, values2 = 0.0, sum_values = 0.0;
            for (int i = 0; i < n; ++i) {
                trace += h[i + i * n];
                sum_values += r.values[i];
                values2 += r.values[i] * r.values[i];
                for (int j = 0; j < n; ++j) norm2 += h[i + j * n] * h[i + j * n];
            }
            const double norm = std::sqrt(norm2);
            const double tol = 1e-12 * norm;
            double worst_residual = 0.0, worst_orth = 0.0;
            for (int k = 0; k < n; ++k)
                for (int i = 0; i < n; ++i) {
                    double hv = 0.0, vv = 0.0;
                    for (int j = 0; j < n; ++j) {
                        hv += h[i + j * n] * r.vectors[j + k * n];
                        vv += r.vectors[j + i * n] * r.vectors[j + k * n];
                    }
                    worst_residual = std::fmax(worst_residual, std::fabs(hv - r.values[k] * r.vectors[i + k * n]));
                    worst_orth = std::fmax(worst_orth, std::fabs(vv - (i == k ? 1.0 : 0.0)));
                }
            EXPECT_LT(worst_residual, tol);
            EXPECT_LT(worst_orth, 1e-12);
            EXPECT_NEAR(sum_values, trace, tol);
            EXPECT_NEAR(std::sqrt(values2), norm, tol);
        }
    }
}

// The shared solver agrees bit for bit with the plain one, with and without vectors.
TEST(Dmspr, BitForBitWithThePlainSolver) {
    for (int n : {1, 2, 3, 5, 8, 17, 31, 64, 101, 150}) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", variant " + std::to_string(variant));
            const double spread = variant == 0 ? 0.0 : variant == 1 ? 0.75 : 40.0;
            const std::vector<double> h = random_symmetric(n, 7 * n + variant, spread);
            for (std::int32_t mv : {0, 1}) {
                std::vector<double> a = pack(h, n), b = a, ra(n * n, 0.5), rb = ra;
                ASSERT_TRUE(dmspr_(a.data(), ra.data(), n, mv, kEps));
                test::dmspr_plain(b.data(), rb.data(), n, mv, kEps);
                ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(double))) << "mv " << mv;
                ASSERT_EQ(0, std::memcmp(ra.data(), rb.data(), ra.size() * sizeof(double))) << "mv " << mv;
            }
        }
    }
}

struct Golden {
    const char* name;
    std::vector<std::uint64_t> values;
    std::vector<std::uint64_t> vectors;
};

const std::vector<Golden> kGolden{
#include "tests/diag/dmspr_golden.inc"
};

// The committed bit patterns: the same in every build (optimised, sanitized, any compiler flags that keep
// IEEE arithmetic).
TEST(Dmspr, CommittedCasesBitForBit) {
    const auto fixed = test::fixed_matrices();
    ASSERT_EQ(fixed.size(), kGolden.size());
    for (std::size_t c = 0; c < fixed.size(); ++c) {
        const auto& f = fixed[c];
        ASSERT_EQ(f.name, kGolden[c].name);
        SCOPED_TRACE(f.name);
        const Result r = solve(f.full, f.n);
        ASSERT_EQ(r.values.size(), kGolden[c].values.size());
        ASSERT_EQ(r.vectors.size(), kGolden[c].vectors.size());
        for (int i = 0; i < f.n; ++i) EXPECT_EQ(bits(r.values[i]), kGolden[c].values[i]) << "value " << i;
        for (std::size_t k = 0; k < r.vectors.size(); ++k)
            EXPECT_EQ(bits(r.vectors[k]), kGolden[c].vectors[k]) << "vector element " << k;
    }
}

// The largest element whose square is finite, and the largest off-diagonal element whose square, twice,
// is finite (found by stepping, not from the bound the solver uses).
double largest_with_finite(double factor) {
    double v = std::sqrt(std::numeric_limits<double>::max() / factor);
    while (std::isfinite(factor * (v * v))) v = std::nextafter(v, kInf);
    while (!std::isfinite(factor * (v * v))) v = std::nextafter(v, 0.0);
    return v;
}

// Matrices the rotations can not finish are refused before any rotation, A and R untouched, naming the
// element: a NaN or an infinity anywhere (the first in packed order), or, when rotations are needed, a
// whole-matrix sum of squares that overflows (the element of largest magnitude).
TEST(Dmspr, MatrixOutOfRangeIsRefusedUntouched) {
    using Kind = JacobiOutcome::Kind;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double top = largest_with_finite(1.0), top_off = largest_with_finite(2.0);
    struct Case {
        const char* what;
        std::vector<int> positions;  // in the packed 3 x 3 triangle: 0, 2, 5 diagonal
        double value;
        Kind kind;
        int row, column;
    };
    const Case cases[] = {
        {"NaN off the diagonal", {1}, nan, Kind::NonFinite, 1, 2},
        {"+Inf off the diagonal", {4}, kInf, Kind::NonFinite, 2, 3},
        {"-Inf on the diagonal", {0}, -kInf, Kind::NonFinite, 1, 1},
        {"NaN last", {5}, nan, Kind::NonFinite, 3, 3},
        {"first of two NaN", {3, 4}, nan, Kind::NonFinite, 1, 3},
        {"-Inf at (1, 3)", {3}, -kInf, Kind::NonFinite, 1, 3},
        {"-1e300 on the diagonal", {2}, -1.0e300, Kind::TooLarge, 2, 2},
        {"1e300 off the diagonal", {1}, 1.0e300, Kind::TooLarge, 1, 2},
        {"1e160: its square overflows", {5}, 1.0e160, Kind::TooLarge, 3, 3},
        {"just above the largest diagonal", {0}, std::nextafter(top, kInf), Kind::TooLarge, 1, 1},
        {"just above the largest coupling", {4}, -std::nextafter(top_off, kInf), Kind::TooLarge, 2, 3},
        {"two couplings whose squares add up beyond", {1, 4}, top_off / 1.2, Kind::TooLarge, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> a{2, -1, 2, 0, -1, 2};
        for (int p : c.positions) a[p] = c.value;
        const std::vector<double> before = a;
        std::vector<double> r(9, 0.25);
        const JacobiOutcome o = dmspr_(a.data(), r.data(), 3, 0, kEps);
        EXPECT_FALSE(o);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(bits(o.value), bits(c.value));
        EXPECT_EQ(o.row, c.row);
        EXPECT_EQ(o.column, c.column);
        EXPECT_EQ(std::memcmp(a.data(), before.data(), a.size() * sizeof(double)), 0);
        EXPECT_EQ(r, std::vector<double>(9, 0.25));
    }
}

// The largest elements that pass are diagonalized: a diagonal element at the largest value whose square is
// finite, a coupling at the largest whose doubled square is; and a matrix that needs no rotation passes
// with any finite element.
TEST(Dmspr, LargestElementsThatPassAreDiagonalized) {
    const double top = largest_with_finite(1.0), top_off = largest_with_finite(2.0);
    ASSERT_GT(top, 1.34e154);
    ASSERT_GT(top_off, 0.94e154);
    {
        // [[top, c], [c, 0]]: eigenvalues top + c^2 / top (= top) and -c^2 / top.
        const double c = 1.0e140;  // 2 c^2 is below half a unit of the last place of top^2
        const Result r = solve(full_from(2, {top, c, c, 0.0}), 2);
        EXPECT_EQ(r.values[0], top);
        EXPECT_NEAR(r.values[1] / (-c * (c / top)), 1.0, 1e-14);
    }
    for (double sign : {1.0, -1.0}) {
        // [[0, w], [w, 0]]: eigenvalues -w and w, eigenvectors at 45 degrees.
        const Result r = solve(full_from(2, {0.0, sign * top_off, sign * top_off, 0.0}), 2);
        EXPECT_NEAR(std::fmin(r.values[0], r.values[1]) / top_off, -1.0, 1e-15);
        EXPECT_NEAR(std::fmax(r.values[0], r.values[1]) / top_off, 1.0, 1e-15);
        for (double v : r.vectors) EXPECT_NEAR(std::fabs(v), std::sqrt(0.5), 4e-16);
    }
    {
        const Result r = solve(full_from(3, {-1.0e300, 0, 0, 0, 1.7e308, 0, 0, 0, 1.0}), 3);
        EXPECT_EQ(r.values, (std::vector<double>{-1.0e300, 1.7e308, 1.0}));
    }
}

// The sweeps at one threshold are limited by N^4 + 1 (fewer than N^3 (N - 1) / 2 rotations are possible;
// see dmspr.cpp); beyond the int64 range the count is not limited.
TEST(Dmspr, SweepLimitValues) {
    EXPECT_EQ(jacobi_sweep_limit(1), 2);
    EXPECT_EQ(jacobi_sweep_limit(2), 17);
    EXPECT_EQ(jacobi_sweep_limit(3), 82);
    EXPECT_EQ(jacobi_sweep_limit(700), 240100000001LL);
    EXPECT_EQ(jacobi_sweep_limit(55108), 55108LL * 55108 * 55108 * 55108 + 1);
    EXPECT_EQ(jacobi_sweep_limit(55109), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(jacobi_sweep_limit(std::numeric_limits<std::int32_t>::max()), std::numeric_limits<std::int64_t>::max());
}

// A threshold that never ends the rounds (eps <= 0: the running threshold falls to 0, where every pair
// counts as not below it) reaches the limit at one threshold and ends the method.
TEST(Dmspr, SweepLimitEndsARoundThatNeverEnds) {
    for (double eps : {0.0, -1.0}) {
        for (int n : {2, 3}) {
            SCOPED_TRACE("eps " + std::to_string(eps) + ", n = " + std::to_string(n));
            std::vector<double> a = pack(random_symmetric(n, 3), n), r(n * n);
            const JacobiOutcome o = dmspr_(a.data(), r.data(), n, 0, eps);
            EXPECT_EQ(o.kind, JacobiOutcome::Kind::SweepLimit);
            EXPECT_EQ(o.sweeps, jacobi_sweep_limit(n));
        }
    }
}

// On the matrices of the tests the sweeps at one threshold stay far below the limit (a handful each).
TEST(Dmspr, SweepsAtOneThresholdStayFarBelowTheLimit) {
    std::int64_t most = 0;
    auto run = [&most](const std::vector<double>& h, int n) {
        std::vector<double> a = pack(h, n), r(static_cast<std::size_t>(n) * n);
        const JacobiOutcome o = dmspr_(a.data(), r.data(), n, 0, kEps);
        ASSERT_TRUE(o);
        EXPECT_LE(o.sweeps, jacobi_sweep_limit(n));
        most = std::max(most, o.sweeps);
    };
    for (const auto& f : test::fixed_matrices()) run(f.full, f.n);
    for (int n : {2, 3, 5, 17, 64, 150})
        for (double spread : {0.0, 0.75, 40.0}) run(random_symmetric(n, 7 * n + 1, spread), n);
    EXPECT_LE(most, 16);
}

class Diago : public ::testing::Test {
protected:
    void SetUp() override { mod_par_qzr.reset(); }
    void TearDown() override { mod_par_qzr.reset(); }
};

struct mod_main_block : GrowthModule {
    mod_com_pgdh pgdh;
    mod_main_block() : GrowthModule(Package::Pyxane) { add(pgdh); }
};

// diago_ on a block smaller than the arrays: eigenvalues on the diagonal, zeros off it, eigenvectors in
// T, exactly as dmspr_ gives them; everything outside the leading block untouched.
TEST_F(Diago, BlockInsideLargerArrays) {
    mod_main_block m;
    m.alloc_all();
    m.grow_to(Limit::MXDIMS, 10);  // 11
    const int n = 8, mx = mod_par_qzr.mxdims;
    const std::vector<double> h = random_symmetric(n, 5, 0.5);
    for (int i = 1; i <= mx; ++i)
        for (int j = 1; j <= mx; ++j) {
            m.pgdh.H(i, j) = (i <= n && j <= n) ? h[(i - 1) + (j - 1) * n] : 100.0 * i + j;
            m.pgdh.T(i, j) = -(100.0 * i + j);
        }
    ASSERT_TRUE(diago_(m.pgdh, n));
    const Result r = solve(h, n);
    for (int i = 1; i <= mx; ++i)
        for (int j = 1; j <= mx; ++j) {
            SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
            if (i <= n && j <= n) {
                EXPECT_EQ(bits(m.pgdh.H(i, j)), bits(i == j ? r.values[i - 1] : 0.0));
                EXPECT_EQ(bits(m.pgdh.T(i, j)), bits(r.vectors[(i - 1) + (j - 1) * n]));
            } else {
                EXPECT_EQ(m.pgdh.H(i, j), 100.0 * i + j);
                EXPECT_EQ(m.pgdh.T(i, j), -(100.0 * i + j));
            }
        }
}

TEST_F(Diago, EmptyBlockAndNonFiniteBlockChangeNothing) {
    mod_main_block m;
    m.alloc_all();
    m.grow_to(Limit::MXDIMS, 3);  // 4
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            m.pgdh.H(i, j) = i == j ? 2.0 : (i - j == 1 || j - i == 1) ? -1.0 : 0.0;
            m.pgdh.T(i, j) = 0.5;
        }
    EXPECT_TRUE(diago_(m.pgdh, 0));
    EXPECT_EQ(m.pgdh.H(1, 2), -1.0);
    EXPECT_EQ(m.pgdh.T(1, 1), 0.5);
    m.pgdh.H(4, 3) = std::numeric_limits<double>::quiet_NaN();  // the lower triangle is not packed
    EXPECT_TRUE(diago_(m.pgdh, 4));
    m.pgdh.H(3, 4) = std::numeric_limits<double>::infinity();
    m.pgdh.T(2, 2) = 0.5;
    m.pgdh.H(1, 1) = 2.0;
    m.pgdh.H(1, 2) = -1.0;
    EXPECT_FALSE(diago_(m.pgdh, 4));
    EXPECT_EQ(m.pgdh.H(1, 1), 2.0);
    EXPECT_EQ(m.pgdh.H(1, 2), -1.0);
    EXPECT_EQ(m.pgdh.T(2, 2), 0.5);
}

TEST(RefusedBlock, MessageNamesTheBlockTheFileAndTheValue) {
    using Kind = JacobiOutcome::Kind;
    auto outcome = [](Kind k, double v, int i, int j, std::int64_t sweeps = 0) {
        JacobiOutcome o;
        o.kind = k;
        o.value = v;
        o.row = i;
        o.column = j;
        o.sweeps = sweeps;
        return o;
    };
    EXPECT_EQ(refused_block(outcome(Kind::NonFinite, std::numeric_limits<double>::quiet_NaN(), 2, 5), "J = 3 C = 2", "HA_P1_D0_"),
              " !!! NON-FINITE MATRIX ELEMENT IN BLOCK J = 3 C = 2 OF HA_P1_D0_ : H(2,5) =            NaN");
    EXPECT_EQ(refused_block(outcome(Kind::NonFinite, -kInf, 1, 1), "J =  2.5 C = 3", "HA_P1_D01_"),
              " !!! NON-FINITE MATRIX ELEMENT IN BLOCK J =  2.5 C = 3 OF HA_P1_D01_ : H(1,1) =      -Infinity");
    EXPECT_EQ(refused_block(outcome(Kind::TooLarge, -1.0e300, 12, 13), "S1 = 1 S2 = 2 M = 0", "ME_P2_ AND PP2_st"),
              " !!! MATRIX ELEMENTS TOO LARGE TO DIAGONALIZE IN BLOCK S1 = 1 S2 = 2 M = 0 OF ME_P2_ AND PP2_st : "
              "H(12,13) = -1.000000E+300");
    EXPECT_EQ(refused_block(outcome(Kind::SweepLimit, 0.0, 0, 0, 17), "J = 0 C = 1 P = 1", "HA_P1_D0_"),
              " !!! NO CONVERGENCE AFTER 17 SWEEPS AT ONE THRESHOLD IN BLOCK J = 0 C = 1 P = 1 OF HA_P1_D0_");
}

}  // namespace
}  // namespace vorn
