// The generated functions, read back through gjcms_, are orthonormal and transform under the rotations
// C4z and C3 of O as their species and component, for every J up to 199.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gtd_support.hpp"

namespace {

using namespace gtdtest;

constexpr double kTol = 1e-11;

// Representation matrices Gamma(R) of the species in the component bases of the tables:
// R psi_b = sum_a psi_a Gamma(R)_ab, with C4z = D(pi/2, 0, 0) and C3 = D(0, pi/2, pi/2) (x -> y -> z).
using Mat3 = std::array<std::array<double, 3>, 3>;
struct Irrep {
    int dim;
    Mat3 c4z, c3;
};
const double kS3 = std::sqrt(3.0) / 2.0;
const Irrep kIrrep[6] = {
    {0, {}, {}},
    {1, {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
    {1, {{{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
    {2, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 0}}}, {{{-0.5, -kS3, 0}, {kS3, -0.5, 0}, {0, 0, 0}}}},
    {3, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {{{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}}},
    {3, {{{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}}, {{{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}}},
};

Mat3 mul(const Mat3& a, const Mat3& b, int n) {
    Mat3 c{};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            for (int l = 0; l < n; ++l) c[i][k] += a[i][l] * b[l][k];
    return c;
}

bool is_identity(const Mat3& a, int n) {
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            if (std::fabs(a[i][k] - (i == k ? 1.0 : 0.0)) > 1e-12) return false;
    return true;
}

// The matrices above form a representation of O (a^4 = b^3 = (ab)^2 = 1 is a presentation of O) with
// the characters of the species (C4: 1, -1, 0, 1, -1; C3: 1, 1, -1, 0, 0), so each is that species.
TEST(CubicIrreps, MatricesAreTheSpeciesOfO) {
    const double chi_c4[6] = {0, 1, -1, 0, 1, -1};
    const double chi_c3[6] = {0, 1, 1, -1, 0, 0};
    for (int c = 1; c <= 5; ++c) {
        const Irrep& r = kIrrep[c];
        const Mat3 a2 = mul(r.c4z, r.c4z, r.dim), b2 = mul(r.c3, r.c3, r.dim);
        EXPECT_TRUE(is_identity(mul(a2, a2, r.dim), r.dim)) << c;
        EXPECT_TRUE(is_identity(mul(b2, r.c3, r.dim), r.dim)) << c;
        const Mat3 ab = mul(r.c4z, r.c3, r.dim);
        EXPECT_TRUE(is_identity(mul(ab, ab, r.dim), r.dim)) << c;
        double t4 = 0.0, t3 = 0.0;
        for (int i = 0; i < r.dim; ++i) {
            t4 += r.c4z[i][i];
            t3 += r.c3[i][i];
        }
        EXPECT_NEAR(t4, chi_c4[c], 1e-12) << c;
        EXPECT_NEAR(t3, chi_c3[c], 1e-12) << c;
    }
}

// The test's own d(pi/2): closed forms at small j, the edge row at j = 199, and orthogonality.
TEST(HalfStepWignerD, MatchesClosedFormsAndIsOrthogonal) {
    HalfStepD d;
    d.step();
    d.step();  // j = 1
    const double r2 = std::sqrt(0.5);
    EXPECT_NEAR(d(1, 1), 0.5, 1e-15);
    EXPECT_NEAR(d(1, 0), -r2, 1e-15);
    EXPECT_NEAR(d(0, 1), r2, 1e-15);
    EXPECT_NEAR(d(0, 0), 0.0, 1e-15);
    EXPECT_NEAR(d(-1, 1), 0.5, 1e-15);
    EXPECT_NEAR(d(1, -1), 0.5, 1e-15);
    while (d.tj() < 2 * kJmax) d.step();
    const int j = kJmax;
    // d(j, m) = (-1)^(j-m) sqrt((2j)! / ((j+m)! (j-m)!)) / 2^j.
    for (int m = -j; m <= j; m += 37) {
        const double lg = 0.5 * (std::lgamma(2.0 * j + 1) - std::lgamma(j + m + 1.0) - std::lgamma(j - m + 1.0)) - j * std::log(2.0);
        const double expect = (((j - m) % 2 == 0) ? 1.0 : -1.0) * std::exp(lg);
        EXPECT_NEAR(d(j, m), expect, 1e-11 * std::fabs(expect) + 1e-300) << m;
    }
    for (int a : {-j, -3, 0, 100, j})
        for (int b : {-j, 0, 1, 100, j}) {
            double s = 0.0;
            for (int m = -j; m <= j; ++m) s += d(a, m) * d(b, m);
            EXPECT_NEAR(s, a == b ? 1.0 : 0.0, 1e-12) << a << " " << b;
        }
}

// Checks one J: every function has one phase and lives on its residue classes, the functions are
// orthonormal, and C4z, C3 act on them as the matrices above.
void check_level(int j, const HalfStepD& d) {
    const std::vector<Function> fs = functions_of(j);
    ASSERT_EQ(static_cast<int>(fs.size()), 2 * j + 1);

    // Phase and support. The phase a function must have: the lookup's class rule, and for sigma 2 of
    // an F species the opposite one (factor i^(-M) with M odd).
    for (const Function& f : fs) {
        int want = imaginary(j, f.c) ? 1 : 0;
        if (f.c >= F1 && f.sigma == 2) want = 1 - want;
        ASSERT_EQ(f.iph, want) << "J " << j << " C " << f.c << " N " << f.n << " sigma " << f.sigma;
        for (int m = -j; m <= j; ++m) {
            if (!lives_on(f.c, f.sigma, std::abs(m))) {
                ASSERT_EQ(f.re[static_cast<std::size_t>(m + j)], 0.0);
            }
        }
    }

    // Orthonormality. Functions on disjoint residue classes are orthogonal by their support (checked
    // above); within a class the dot products run over that class's projections only.
    auto support = [](const Function& f) {
        if (f.c == A1 || (f.c == E && f.sigma == 1) || (f.c == F1 && f.sigma == 3)) return 0;
        if (f.c == A2 || f.c == E || f.sigma == 3) return 2;
        return 1;
    };
    for (int cls = 0; cls <= 2; ++cls) {
        std::vector<std::size_t> idx, ms;
        for (std::size_t a = 0; a < fs.size(); ++a)
            if (support(fs[a]) == cls) idx.push_back(a);
        for (int m = -j; m <= j; ++m)
            if (cls == 1 ? (m % 2 != 0) : (((m % 4) + 4) % 4 == cls)) ms.push_back(static_cast<std::size_t>(m + j));
        // The coefficients of the class, packed: one row per function.
        std::vector<double> packed(idx.size() * ms.size());
        for (std::size_t a = 0; a < idx.size(); ++a)
            for (std::size_t k = 0; k < ms.size(); ++k) packed[a * ms.size() + k] = fs[idx[a]].re[ms[k]];
        for (std::size_t a = 0; a < idx.size(); ++a) {
            const double* pa = packed.data() + a * ms.size();
            for (std::size_t b = a; b < idx.size(); ++b) {
                const double* pb = packed.data() + b * ms.size();
                double s = 0.0;
                for (std::size_t k = 0; k < ms.size(); ++k) s += pa[k] * pb[k];
                // <psi_a|psi_b> = i^(iph_b - iph_a) s.
                const Function &fa = fs[idx[a]], &fb = fs[idx[b]];
                ASSERT_NEAR(s, a == b ? 1.0 : 0.0, kTol) << "J " << j << ": (" << fa.c << "," << fa.n << "," << fa.sigma
                                                         << ") with (" << fb.c << "," << fb.n << "," << fb.sigma << ")";
            }
        }
    }

    // The complex coefficient of a function: i^iph re.
    auto value = [](const Function& f, std::size_t k) {
        return (f.iph == 1) ? std::complex<double>(0.0, f.re[k]) : std::complex<double>(f.re[k], 0.0);
    };
    // exp(-i M pi/2) = w u(M) with u(M) = (-1)^floor(M/2), w = 1 for even M and -i for odd M.
    auto u = [](int m) { return ((m >= 0 ? m / 2 : (m - 1) / 2) % 2 == 0) ? 1.0 : -1.0; };
    auto rot = [&u](int m) { return (m % 2 == 0) ? std::complex<double>(u(m), 0.0) : std::complex<double>(0.0, -u(m)); };

    std::size_t first = 0;
    std::vector<int> src_m;
    std::vector<double> src_v;
    for (std::size_t b = 0; b < fs.size(); ++b) {
        const Function& f = fs[b];
        if (f.sigma == 1) first = b;  // the components of one (C, N) are consecutive
        const Irrep& ir = kIrrep[f.c];
        // C4z psi(M) = exp(-i M pi/2) psi(M); C3 psi(M') = sum_M d(M', M) exp(-i M pi/2) psi(M). A function
        // lives on projections of one parity, so C3 psi(M') = w i^iph sum_M d(M', M) u(M) re(M).
        src_m.clear();
        src_v.clear();
        int parity = 0;
        for (int m = -j; m <= j; ++m) {
            const std::size_t k = static_cast<std::size_t>(m + j);
            if (f.re[k] == 0.0) continue;
            src_m.push_back(m + j);
            src_v.push_back(u(m) * f.re[k]);
            parity = (m % 2 != 0) ? 1 : 0;
        }
        const std::complex<double> w = (parity ? std::complex<double>(0.0, -1.0) : 1.0) *
                                       (f.iph == 1 ? std::complex<double>(0.0, 1.0) : 1.0);
        double err4 = 0.0, err3 = 0.0;
        for (int mp = -j; mp <= j; ++mp) {
            const std::size_t k = static_cast<std::size_t>(mp + j);
            const double* row = d.row(mp);
            double s = 0.0;
            for (std::size_t q = 0; q < src_m.size(); ++q) s += row[src_m[q]] * src_v[q];
            const std::complex<double> c3 = w * s, c4 = rot(mp) * value(f, k);
            // Expected: sum_a psi_a Gamma_a,sigma over the components of the same (C, N).
            std::complex<double> e4 = 0.0, e3 = 0.0;
            for (int a = 0; a < ir.dim; ++a) {
                const std::complex<double> pa = value(fs[first + static_cast<std::size_t>(a)], k);
                e4 += pa * ir.c4z[a][f.sigma - 1];
                e3 += pa * ir.c3[a][f.sigma - 1];
            }
            err4 = std::max(err4, std::abs(c4 - e4));
            err3 = std::max(err3, std::abs(c3 - e3));
        }
        ASSERT_LT(err4, kTol) << "C4z, J " << j << " C " << f.c << " N " << f.n << " sigma " << f.sigma;
        ASSERT_LT(err3, kTol) << "C3, J " << j << " C " << f.c << " N " << f.n << " sigma " << f.sigma;
    }
}

TEST(GeneratedFunctions, OrthonormalAndTransformAsTheirSpeciesForEveryJ) {
    load_tables();
    HalfStepD d;
    for (int j = 0; j <= kJmax; ++j) {
        check_level(j, d);
        if (HasFatalFailure()) return;
        d.step();
        d.step();
    }
}

}  // namespace
