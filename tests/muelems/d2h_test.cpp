// D2 coupling of the D2h package: product table, adapted rotational functions, coupling coefficients,
// 6C table and the dipole elements of one operator between two blocks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_main_muelems.hpp"
#include "packages/Fenrik/prog/ssp/stark/d2h.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::fenrik {
namespace {

constexpr double kR = 0.7071067811865475;

// D2 is the Klein four-group: A = 00, B1 = 11, B2 = 01, B3 = 10 (a product of two species is their
// bitwise exclusive or) gives the table independently of the routine's rules.
int klein(int a, int b) {
    const int bits[5] = {0, 0, 3, 1, 2};
    const int species[4] = {1, 3, 4, 2};
    return species[bits[a] ^ bits[b]];
}

TEST(D2Product, TableIsTheKleinGroup) {
    for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 4; ++b) {
            int mult = 0, p = 0;
            muld2h_(a, b, mult, p);
            EXPECT_EQ(mult, 1);
            EXPECT_EQ(p, klein(a, b)) << a << " x " << b;
            for (int c = 1; c <= 4; ++c) EXPECT_EQ(ctr_(a, b, c), c == p);
        }
    EXPECT_FALSE(ctr_(5, 1, 5));
    EXPECT_FALSE(ctr_(1, 1, 0));
}

// The adapted functions of J are 2J + 1 orthonormal combinations of |J, m>.
TEST(D2Functions, CountsAndOrthonormality) {
    for (int j = 0; j <= 12; ++j) {
        SCOPED_TRACE(j);
        std::array<int, 4> n{};
        nbjc_(j, n);
        EXPECT_EQ(n[0] + n[1] + n[2] + n[3], 2 * j + 1);
        std::vector<std::vector<double>> f;  // coefficients over m = -J..J
        for (int c = 1; c <= 4; ++c) {
            EXPECT_EQ(nsym1_(j, c), n[static_cast<std::size_t>(c - 1)]);
            for (int k = 0; k < nsym1_(j, c); ++k) {
                const int kk = nabsm_(j, k, c);
                EXPECT_LE(kk, j);
                std::vector<double> v;
                for (int m = -j; m <= j; ++m) {
                    double g = 0.0;
                    gjcms_(j, m, kk, c, g);
                    v.push_back(g);
                }
                f.push_back(v);
            }
        }
        for (std::size_t a = 0; a < f.size(); ++a)
            for (std::size_t b = 0; b < f.size(); ++b) {
                double s = 0.0;
                for (std::size_t m = 0; m < f[a].size(); ++m) s += f[a][m] * f[b][m];
                EXPECT_NEAR(s, a == b ? 1.0 : 0.0, 1e-15) << a << " " << b;
            }
    }
}

TEST(D2Functions, LowLevels) {
    EXPECT_EQ(nsym1_(0, 1), 1);
    EXPECT_EQ(nabsm_(0, 0, 1), 0);
    for (int c = 2; c <= 4; ++c) EXPECT_EQ(nsym1_(0, c), 0);
    EXPECT_EQ(nsym1_(1, 1), 0);
    EXPECT_EQ(nsym1_(1, 2), 1);
    EXPECT_EQ(nabsm_(1, 0, 2), 0);
    EXPECT_EQ(nabsm_(1, 0, 3), 1);
    EXPECT_EQ(nabsm_(1, 0, 4), 1);
    EXPECT_EQ(nabsm_(3, 0, 5), 0);
    struct Case {
        int j, m, k, c;
        double g;
    };
    const Case cases[] = {{1, -1, 1, 3, kR}, {1, -1, 1, 4, -kR}, {1, 1, 1, 3, kR}, {1, 1, 1, 4, kR},
                          {1, 0, 0, 2, 1.0}, {1, 0, 0, 1, 0.0},  {2, 0, 0, 1, 1.0}, {2, 2, 2, 3, 0.0},
                          {2, 1, 2, 2, 0.0}, {2, -2, 2, 2, -kR}, {2, -2, 2, 1, kR}};
    for (const Case& c : cases) {
        double g = -9.0;
        gjcms_(c.j, c.m, c.k, c.c, g);
        EXPECT_EQ(g, c.g) << c.j << " " << c.m << " " << c.k << " " << c.c;
    }
}

TEST(D2Coupling, RankOneHasNoSpeciesOneFunction) {
    double v = -1.0;
    fcubu_(1, 1, 0, 0, 0, 0, 1, 1, 1, v);
    EXPECT_EQ(v, 0.0);
    // Two J = 1 functions of species B1 (|1,0>) coupled to J = 0: the 3j (1 1 0; 0 0 0) in the library
    // phase, -(-1/sqrt 3).
    fcubu_(1, 1, 0, 0, 0, 0, 2, 2, 1, v);
    EXPECT_NEAR(std::abs(v), 1.0 / std::sqrt(3.0), 1e-15);
    double w = 0.0;
    kcubu_(1, 1, 0, 0, 0, 0, 2, 2, 1, w);
    EXPECT_EQ(v, w);
}

TEST(D2SixC, SixtyFourSymbolsReported) {
    test::ScratchDir dir(true);
    cal6c_();
    EXPECT_EQ(mod_com_com6c::NB6C, 64);
    for (double v : mod_com_com6c::V6C) EXPECT_EQ(v, 1.0);
    EXPECT_EQ(mod_com_com6c::I6C[0], 111111);
    std::ifstream f(dir.path("debug.t"));
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), "CAL6C  => NB6C= 64\n");
}

// The elements of one operator between an upper list of functions and a lower list.
class Caldi : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        m_.alloc_all();
        m_.grow_to(Limit::MXSNV, 2);
    }
    void TearDown() override { mod_par_qzr.reset(); }

    void upper(const std::vector<std::array<int, 2>>& codes) {
        m_.grow_to(Limit::MXDIMS, static_cast<int>(codes.size()));
        for (std::size_t k = 0; k < codes.size(); ++k) {
            m_.dipomat.NVCODS(static_cast<std::int64_t>(k + 1)) = codes[k][0];
            m_.dipomat.NRCODS(static_cast<std::int64_t>(k + 1)) = codes[k][1];
        }
    }
    void lower(const std::vector<std::array<int, 2>>& codes) {
        m_.grow_to(Limit::MXDIMI, static_cast<int>(codes.size()));
        for (std::size_t k = 0; k < codes.size(); ++k) {
            m_.dipomat.NVCODI(static_cast<std::int64_t>(k + 1)) = codes[k][0];
            m_.dipomat.NRCODI(static_cast<std::int64_t>(k + 1)) = codes[k][1];
        }
    }
    // Every function of J with vibrational code nv.
    static std::vector<std::array<int, 2>> all_of(int j, int nv) {
        std::vector<std::array<int, 2>> out;
        for (int c = 1; c <= 4; ++c)
            for (int n = 0; n < nsym1_(j, c); ++n) out.push_back({nv, 10 * n + c});
        return out;
    }
    mod_main_muelems m_;
};

// J = 0 -> J' = 1 through the direction cosine of species B1 (ICODR 10, vibrational species B1 between
// the sublevels A g and B1 u, reduced element 1): one element, of magnitude 1.
TEST_F(Caldi, ZeroToOneDirectionCosine) {
    m_.matri.EMRD(1, 1) = 1.0;
    upper({{111, 1}});
    lower(all_of(1, 122));
    caldi_(m_, 0, 1, 1, 1, 1, 3, 10, 2);
    ASSERT_EQ(m_.dipomat.NBELM, 3);
    double sum = 0.0;
    for (int e = 1; e <= 3; ++e) {
        EXPECT_EQ(m_.dipomat.KO(e), 1);
        EXPECT_EQ(m_.dipomat.LI(e), e);
        sum += m_.dipomat.H(e) * m_.dipomat.H(e);
    }
    // Only the B1 function |1,0> is reached.
    EXPECT_NEAR(std::abs(m_.dipomat.H(1)), 1.0, 1e-14);
    EXPECT_EQ(m_.dipomat.H(2), 0.0);
    EXPECT_EQ(m_.dipomat.H(3), 0.0);
    EXPECT_NEAR(sum, 1.0, 1e-14);
}

// Sum rule: for each upper function of J, the squares of its elements towards every function of
// J - 1, J and J + 1 add up to 2J + 1, whatever the species B1, B2, B3 of the direction cosine; rank 1
// has no function of species A, so a totally symmetric operator gives zeros.
TEST_F(Caldi, SumOverLowerFunctionsIsTwoJPlusOne) {
    m_.matri.EMRD(1, 1) = 1.0;
    for (int gop = 1; gop <= 4; ++gop)
        for (int j = 0; j <= 6; ++j) {
            SCOPED_TRACE(std::to_string(gop) + " " + std::to_string(j));
            const int lower_gv = klein(1, gop);
            const std::vector<std::array<int, 2>> up = all_of(j, 111);
            upper(up);
            std::map<int, double> sums;
            for (int jp = std::max(j - 1, 0); jp <= j + 1; ++jp) {
                const std::vector<std::array<int, 2>> lo = all_of(jp, 100 + 10 * lower_gv + 2);
                lower(lo);
                caldi_(m_, j, 1, static_cast<int>(up.size()), jp, 1, static_cast<int>(lo.size()), 10, gop);
                ASSERT_EQ(m_.dipomat.NBELM, static_cast<int>(up.size() * lo.size()));
                for (int e = 1; e <= m_.dipomat.NBELM; ++e)
                    sums[m_.dipomat.KO(e)] += m_.dipomat.H(e) * m_.dipomat.H(e);
            }
            for (std::size_t u = 1; u <= up.size(); ++u)
                EXPECT_NEAR(sums[static_cast<int>(u)], gop == 1 ? 0.0 : 2.0 * j + 1.0, 1e-12) << u;
        }
}

// Pairs of the same parity and pairs with a zero sublevel element are left out; a pair whose coupling
// vanishes is kept with value 0. Other species of block give no value.
TEST_F(Caldi, SelectionOfPairs) {
    m_.matri.EMRD(1, 1) = 1.0;
    m_.matri.EMRD(2, 1) = 0.0;
    upper({{111, 1}, {211, 1}, {112, 1}});
    lower({{122, 2}, {121, 3}});
    caldi_(m_, 0, 1, 3, 1, 1, 2, 10, 2);
    // Upper 2 has EMRD 0; same parity: (lower 1 u, upper 3 u) and (lower 2 g, upper 1 g). The pair
    // (lower 2, B2 |1,+-1>, upper 3) is kept although the direction cosine B1 gives it 0.
    ASSERT_EQ(m_.dipomat.NBELM, 2);
    EXPECT_EQ(m_.dipomat.LI(1), 1);
    EXPECT_EQ(m_.dipomat.KO(1), 1);
    EXPECT_NEAR(std::abs(m_.dipomat.H(1)), 1.0, 1e-14);
    EXPECT_EQ(m_.dipomat.LI(2), 2);
    EXPECT_EQ(m_.dipomat.KO(2), 3);
    EXPECT_EQ(m_.dipomat.H(2), 0.0);
    // Different block species: elements kept, all 0.
    upper({{111, 1}});
    caldi_(m_, 0, 1, 1, 1, 2, 2, 10, 2);
    ASSERT_EQ(m_.dipomat.NBELM, 1);
    EXPECT_EQ(m_.dipomat.H(1), 0.0);
}

// The element list grows past its limit and keeps what it held.
TEST_F(Caldi, ElementListGrows) {
    m_.matri.EMRD(1, 1) = 1.0;
    upper(all_of(8, 111));
    lower(all_of(9, 122));
    caldi_(m_, 8, 1, 17, 9, 1, 19, 10, 2);
    EXPECT_EQ(m_.dipomat.NBELM, 17 * 19);
    EXPECT_GE(mod_par_qzr.mxelmt, 17 * 19);
    EXPECT_EQ(m_.dipomat.LI(1), 1);
    EXPECT_EQ(m_.dipomat.KO(1), 1);
    EXPECT_EQ(m_.dipomat.LI(17 * 19), 19);
    EXPECT_EQ(m_.dipomat.KO(17 * 19), 17);
}

}  // namespace
}  // namespace vorn::fenrik
