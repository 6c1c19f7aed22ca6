// The generated tables couple as the octahedral 3C symbols say: the F coefficient of three O(3)
// functions (sum over M of three G coefficients and a 3j symbol, with the lookup's phases and the
// u-parity substitution) is the same multiple K of the 3C symbol for every component triple, so that
// the K coefficients are well defined. The F coefficient is computed here from its defining sum.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/cubic/octahedral.hpp"
#include "gtd_support.hpp"

namespace {

using namespace gtdtest;
namespace cubic = vorn::cubic;

constexpr int kJk = 9;  // largest J of the K coefficients

// Largest |M| <= J of the residue class of component sigma of species c.
int mmaxs(int j, int c, int s) {
    if (c == A1 || (c == E && s == 1) || (c == F1 && s == 3)) return (j / 4) * 4;
    if (c == A2 || (c == E && s == 2) || (c == F2 && s == 3)) {
        if (j < 2) return 2;
        int m = j;
        while (m % 4 != 2) --m;
        return m;
    }
    if (j == 0) return 1;
    return (j % 2 == 1) ? j : j - 1;
}

int ipacs(int c, int s) { return (c <= E || s == 3) ? 4 : 2; }

// The species and component whose G coefficients stand for (c, s) at u parity, and the factor.
void ug(int c, int s, int& cp, int& sp, double& t) {
    if (c == E) {
        cp = E;
        sp = (s == 1) ? 2 : 1;
        t = (s == 1) ? -1.0 : 1.0;
        return;
    }
    static constexpr int kSwap[6] = {0, A2, A1, E, F2, F1};
    cp = kSwap[c];
    sp = s;
    t = 1.0;
}

// gjcms_ answers for J up to kJk, read once: (g, iph) by (J, n, c, s, m).
class Lookup {
public:
    static constexpr int kN = 4;  // multiplicity indices 0..3 (the largest multiplicity up to J = 9 is 3)
    Lookup() {
        for (int j = 0; j <= kJk; ++j) {
            auto& t = table_[static_cast<std::size_t>(j)];
            t.resize(static_cast<std::size_t>(kN * 6 * 4 * (2 * j + 1)));
            for (int n = 0; n < kN; ++n)
                for (int c = 1; c <= 5; ++c)
                    for (int s = 1; s <= 3; ++s)
                        for (int m = -j; m <= j; ++m) {
                            auto& e = t[index(j, n, c, s, m)];
                            cubic::gjcms_(j, m, n, c, s, e.first, e.second);
                        }
        }
    }
    // Projections beyond J (mmaxs gives 2 or 1 at J below the class) have no coefficient.
    std::pair<double, int> operator()(int j, int m, int n, int c, int s) const {
        if (m < -j || m > j) return {0.0, -1};
        return table_[static_cast<std::size_t>(j)][index(j, n, c, s, m)];
    }

private:
    static std::size_t index(int j, int n, int c, int s, int m) {
        return static_cast<std::size_t>(((n * 6 + c) * 4 + s) * (2 * j + 1) + (m + j));
    }
    std::array<std::vector<std::pair<double, int>>, kJk + 1> table_;
};

// The 3j coefficients troij_(J1 J2 J3; m1 m2 -m1-m2) of one J triple.
class ThreeJ {
public:
    ThreeJ(int j1, int j2, int j3) : j1_(j1), j2_(j2), w_(static_cast<std::size_t>((2 * j1 + 1) * (2 * j2 + 1))) {
        for (int m1 = -j1; m1 <= j1; ++m1)
            for (int m2 = -j2; m2 <= j2; ++m2)
                w_[static_cast<std::size_t>((m1 + j1) * (2 * j2 + 1) + m2 + j2)] = cubic::troij_(j1, j2, j3, m1, m2, -m1 - m2);
    }
    double operator()(int m1, int m2) const { return w_[static_cast<std::size_t>((m1 + j1_) * (2 * j2_ + 1) + m2 + j2_)]; }

private:
    int j1_, j2_;
    std::vector<double> w_;
};

struct FValue {
    double f;
    int iph;
};

// The F coefficient F i^iph of (J1 J2 J3; g1 g2 g3; n1 n2 n3; C1 C2 C3; s1 s2 s3) from its defining
// sum, with the phase bookkeeping of the library routine.
FValue fcubu(const Lookup& lk, const ThreeJ& w3j, const std::array<int, 3>& jj, const std::array<int, 3>& gg, const std::array<int, 3>& nn,
             const std::array<int, 3>& cc, const std::array<int, 3>& ss) {
    if ((gg[0] + gg[1] + gg[2]) % 2 == 0) return {0.0, 0};
    if (!cubic::ntr_(jj[0], jj[1], jj[2])) return {0.0, 0};
    std::array<int, 3> cp{}, sp{}, mx{};
    std::array<double, 3> t{};
    for (int i = 0; i < 3; ++i) {
        if (gg[i] == 2) {
            ug(cc[i], ss[i], cp[i], sp[i], t[i]);
        } else {
            cp[i] = cc[i];
            sp[i] = ss[i];
            t[i] = 1.0;
        }
        mx[i] = mmaxs(jj[i], cp[i], sp[i]);
    }
    const int st1 = ipacs(cp[0], sp[0]), st2 = ipacs(cp[1], sp[1]);
    int ph1 = 0, ph2 = 0, ph3 = 0;
    double f = 0.0;
    // (A projection beyond J, which mmaxs gives at J = 0 or 1, has no coefficient and no 3j symbol.)
    for (int m1 = -mx[0]; m1 <= mx[0]; m1 += st1) {
        if (std::abs(m1) > jj[0]) continue;
        const auto [g1, p1] = lk(jj[0], m1, nn[0], cp[0], sp[0]);
        if (g1 != 0.0) ph1 = p1;
        for (int m2 = -mx[1]; m2 <= mx[1]; m2 += st2) {
            if (std::abs(m2) > jj[1]) continue;
            const auto [g2, p2] = lk(jj[1], m2, nn[1], cp[1], sp[1]);
            if (g2 != 0.0) ph2 = p2;
            const int m3 = -m1 - m2;
            if (std::abs(m3) > mx[2] || std::abs(m3) > jj[2]) continue;
            const auto [g3, p3] = lk(jj[2], m3, nn[2], cp[2], sp[2]);
            if (g3 != 0.0) ph3 = p3;
            f = g2 * g1 * g3 * w3j(m1, m2) + f;
        }
    }
    f = t[0] * f * t[1] * t[2];
    int iph = 0;
    if (ph1 + ph2 == 2) {
        f = -f;
    } else {
        ph3 += ph1 + ph2;
    }
    if (ph3 == 1) iph = 1;
    if (ph3 == 2) f = -f;
    return {f, iph};
}

// Multiplicity of species c at parity g in J: the count of the species whose G coefficients serve it.
int count(int j, int g, int c) {
    int cp = c, sp = 1;
    double t = 1.0;
    if (g == 2) ug(c, 1, cp, sp, t);
    return multiplicities(j)[static_cast<std::size_t>(cp)];
}

class GeneratedCoupling : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vorn::facto_();
        load_tables();
    }
};

// For every ordered J triple up to 9, every parity triple whose product is g, every allowed species
// triple and every multiplicity triple: F / 3C is one number over all component triples with a non-zero
// 3C, F vanishes wherever 3C does, and the phase of the non-zero F is common.
TEST_F(GeneratedCoupling, FOverThreeCIsTheSameForEveryComponentTriple) {
    const Lookup lk;
    long triples = 0, nonzero = 0;
    for (int j1 = 0; j1 <= kJk; ++j1)
        for (int j2 = j1; j2 <= kJk; ++j2)
            for (int j3 = j2; j3 <= kJk; ++j3) {
                if (!cubic::ntr_(j1, j2, j3)) continue;
                const ThreeJ w3j(j1, j2, j3);
                for (int g1 = 1; g1 <= 2; ++g1)
                    for (int g2 = 1; g2 <= 2; ++g2)
                        for (int g3 = 1; g3 <= 2; ++g3) {
                            if (!cubic::iugtr_(g1, g2, g3)) continue;
                            for (int c1 = 1; c1 <= 5; ++c1)
                                for (int c2 = 1; c2 <= 5; ++c2)
                                    for (int c3 = 1; c3 <= 5; ++c3) {
                                        if (!cubic::ctr_(c1, c2, c3)) continue;
                                        const int k1 = count(j1, g1, c1), k2 = count(j2, g2, c2), k3 = count(j3, g3, c3);
                                        for (int n1 = 0; n1 < k1; ++n1)
                                            for (int n2 = 0; n2 < k2; ++n2)
                                                for (int n3 = 0; n3 < k3; ++n3) {
                                                    ++triples;
                                                    bool have = false;
                                                    double ratio = 0.0;
                                                    int phase = -1;
                                                    for (int s1 = 1; s1 <= kDim[c1]; ++s1)
                                                        for (int s2 = 1; s2 <= kDim[c2]; ++s2)
                                                            for (int s3 = 1; s3 <= kDim[c3]; ++s3) {
                                                                const FValue f = fcubu(lk, w3j, {j1, j2, j3}, {g1, g2, g3}, {n1, n2, n3},
                                                                                       {c1, c2, c3}, {s1, s2, s3});
                                                                const double t = cubic::troic_(c1, c2, c3, s1, s2, s3);
                                                                const auto where = ::testing::Message()
                                                                                   << "J " << j1 << j2 << j3 << " g " << g1 << g2 << g3
                                                                                   << " C " << c1 << c2 << c3 << " n " << n1 << n2 << n3
                                                                                   << " sigma " << s1 << s2 << s3;
                                                                if (std::fabs(f.f) > 1e-12) {
                                                                    if (phase < 0) phase = f.iph;
                                                                    ASSERT_EQ(f.iph, phase) << where;
                                                                }
                                                                if (std::fabs(t) < 1e-12) {
                                                                    ASSERT_NEAR(f.f, 0.0, 1e-12) << where;
                                                                    continue;
                                                                }
                                                                if (!have) {
                                                                    ratio = f.f / t;
                                                                    have = true;
                                                                } else {
                                                                    ASSERT_NEAR(f.f / t, ratio, 1e-11) << where;
                                                                }
                                                            }
                                                    ASSERT_TRUE(have);
                                                    if (std::fabs(ratio) > 1e-10) ++nonzero;
                                                }
                                    }
                        }
            }
    // The check is not vacuous: most of these K coefficients are non-zero.
    EXPECT_GT(triples, 5000);
    EXPECT_GT(nonzero, triples / 2);
}

// K(0 0 0; g g g; A1 A1 A1; 0 0 0) = 1: F at components (1, 1, 1) over the 3C symbol there.
TEST_F(GeneratedCoupling, KOfThreeZeroMomentaIsOne) {
    const Lookup lk;
    const FValue f = fcubu(lk, ThreeJ(0, 0, 0), {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {A1, A1, A1}, {1, 1, 1});
    const double t = cubic::troic_(A1, A1, A1, 1, 1, 1);
    ASSERT_NE(t, 0.0);
    EXPECT_NEAR(f.f / t, 1.0, 1e-15);
    EXPECT_EQ(f.iph, 0);
}

// Coupling a function with J3 = 0: F(J J 0; C C A1; n n' 0) is (-1)^(J - M) / sqrt(2J+1) summed against
// the function itself, so by orthonormality and the phase rules |K| = sqrt(DC / (2J+1)) for n = n' and 0
// otherwise.
TEST_F(GeneratedCoupling, KWithZeroMomentumIsTheNormalisation) {
    const Lookup lk;
    for (int j = 1; j <= kJk; ++j) {
        const auto mult = multiplicities(j);
        for (int c = 1; c <= 5; ++c)
            for (int n = 0; n < mult[static_cast<std::size_t>(c)]; ++n)
                for (int n2 = 0; n2 < mult[static_cast<std::size_t>(c)]; ++n2) {
                    const FValue f = fcubu(lk, ThreeJ(j, j, 0), {j, j, 0}, {1, 1, 1}, {n, n2, 0}, {c, c, A1}, {1, 1, 1});
                    const double k = f.f / cubic::troic_(c, c, A1, 1, 1, 1);
                    const double expect = (n == n2) ? std::sqrt(kDim[c] / (2.0 * j + 1.0)) : 0.0;
                    EXPECT_NEAR(std::fabs(k), expect, 1e-12) << "J " << j << " C " << c << " n " << n << " " << n2;
                }
    }
}

}  // namespace
