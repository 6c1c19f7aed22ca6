// K coefficients of O(3) > O: the single-coefficient routines against closed forms and against the F
// coefficient at every component triple, the table of calkm_ (order, contents, growth, debug.t lines) and
// the lookup xmkub_ against direct computation, and the stop messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/cubic/gcoef.hpp"
#include "common/cubic/kcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/frame/alloc.hpp"
#include "common/frame/module.hpp"
#include "common/frame/stop.hpp"
#include "common/reduced/oscillator.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

using vorn::test::ScratchDir;

namespace {

namespace cubic = vorn::cubic;
// Tests the cubic-group K coefficients and the F coefficients built from them. The projection
// helpers mmaxs_, ipacs_ and ug_ are checked first. Then kcubu_ and fcubu_ are checked against the
// normalisation at zero momentum, the relation F = K × 3C and the orthogonality sum. Last come the
// table calkm_ fills inside a growth module and the lookup xmkub_ that reads it. The suite calls
// lectg, facto_ and cal6c_ once before any fixture test. KTable gives each test newly allocated
// tables with reset global limits. Species are numbered 1 to 5 as A1, A2, E, F1, F2, and stop and
// allocation messages are compared as captured text.
constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4, F2 = 5;
// Largest J the table accepts: calkm_(9) builds the full table while calkm_(10) stops with JMAXK
// TOO LARGE.
constexpr int kJ = 9;

// Growth module holding one ckmo table; add registers it so alloc_all allocates its arrays, and
// calkm_ receives the module to grow them when its limits are exceeded.
struct Growth : vorn::GrowthModule {
    cubic::mod_com_ckmo ckmo;
    Growth() : GrowthModule(vorn::Package::Merl) { add(ckmo); }
};

// Number of components of species c, the upper bound of every component index s looped over below.
int dim(int c) { return static_cast<int>(cubic::mod_com_sy::DC[static_cast<std::size_t>(c)]); }
// Species sign PC(c), used in the exchange factor that xmkub_ applies to reordered columns.
double pc(int c) { return cubic::mod_com_sy::PC[static_cast<std::size_t>(c)]; }

class KCoefficients : public ::testing::Test {
protected:
    // Runs once for the whole suite, inside a scratch directory so the debug.t line written by
    // cal6c_ goes there.
    static void SetUpTestSuite() {
        ScratchDir dir(true);  // cal6c_ appends its line to debug.t
        cubic::mod_com_lg::lectg(10, vorn::Package::Merl, vorn::Stop());
        vorn::facto_();
        cubic::cal6c_();
    }
};

TEST(KcoefProjections, MmaxsAndIpacs) {
    struct Case {
        int j, c, s, mmax;
    };
    // Each case is J, species, component and the expected mmaxs_ result; the cases cover every
    // species, with J from 0 to 9.
    const Case cases[] = {
        {5, F1, 1, 5}, {5, F1, 3, 4}, {5, F2, 3, 2}, {0, A2, 1, 2}, {0, E, 2, 2}, {1, F2, 2, 1},
        {0, F1, 1, 1}, {6, F2, 1, 5}, {7, A1, 1, 4}, {3, A1, 2, 0}, {9, A2, 1, 6}, {6, E, 2, 6},
        {8, E, 1, 8},  {9, E, 1, 8},  {1, A2, 3, 2}, {2, F2, 3, 2}, {4, F1, 3, 4}, {3, F1, 3, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(cubic::mmaxs_(k.j, k.c, k.s), k.mmax) << k.j << " " << k.c << " " << k.s;
    // ipacs_ takes a species and a component; these pairs pin its results for F2, F1, A1 and E.
    EXPECT_EQ(cubic::ipacs_(F2, 1), 2);
    EXPECT_EQ(cubic::ipacs_(F2, 3), 4);
    EXPECT_EQ(cubic::ipacs_(F1, 2), 2);
    EXPECT_EQ(cubic::ipacs_(A1, 1), 4);
    EXPECT_EQ(cubic::ipacs_(E, 2), 4);
}

TEST(KcoefProjections, MmaxsRefusesAComponentTheSpeciesLacks) {
    struct Case {
        int j, c, s;
        const char* out;
    };
    // A component the species lacks (E has no component 3), a species number outside 1 to 5, and J
    // = 12 each stop. The three fields are printed right-aligned in width 3, followed by the MMAXS
    // stop line.
    const Case cases[] = {
        {5, E, 3, " !!! INVALID VALUE FOR J,IC,IS :  5  3  3\n !!! MMAXS : STOP ON ERROR\n\n"},
        {2, 6, 1, " !!! INVALID VALUE FOR J,IC,IS :  2  6  1\n !!! MMAXS : STOP ON ERROR\n\n"},
        {12, F1, 4, " !!! INVALID VALUE FOR J,IC,IS : 12  4  4\n !!! MMAXS : STOP ON ERROR\n\n"},
        {1, 0, 1, " !!! INVALID VALUE FOR J,IC,IS :  1  0  1\n !!! MMAXS : STOP ON ERROR\n\n"},
    };
    for (const Case& k : cases) EXPECT_EQ(vorn::test::stop_output([&] { cubic::mmaxs_(k.j, k.c, k.s); }), k.out);
}

TEST(KcoefProjections, UParitySubstitution) {
    struct Case {
        int c, s, cp, sp;
        double t;
    };
    // ug_ maps a (species, component) pair to its partner with a sign t: E swaps components 1 and
    // 2 with t = -1 one way and +1 back, A1 and A2 swap, and F1 and F2 swap with the component
    // kept.
    const Case cases[] = {{E, 1, E, 2, -1.0}, {E, 2, E, 1, 1.0}, {A1, 1, A2, 1, 1.0}, {A2, 1, A1, 1, 1.0},
                          {F1, 3, F2, 3, 1.0}, {F2, 2, F1, 2, 1.0}};
    for (const Case& k : cases) {
        int cp = 0, sp = 0;
        double t = 0.0;
        cubic::ug_(k.c, k.s, cp, sp, t);
        EXPECT_EQ(cp, k.cp);
        EXPECT_EQ(sp, k.sp);
        EXPECT_EQ(t, k.t);
    }
}

TEST(KcoefReference, ComponentsOfTheExamplesAndNonZero3C) {
    using S = std::array<int, 3>;
    EXPECT_EQ(cubic::kcubu_reference_components(F1, F1, F1), (S{3, 2, 1}));
    EXPECT_EQ(cubic::kcubu_reference_components(E, E, A2), (S{2, 1, 1}));
    EXPECT_EQ(cubic::kcubu_reference_components(A2, E, E), (S{1, 1, 2}));
    EXPECT_EQ(cubic::kcubu_reference_components(A1, F1, F1), (S{1, 3, 3}));
    EXPECT_EQ(cubic::kcubu_reference_components(E, F1, F2), (S{2, 3, 3}));
    EXPECT_EQ(cubic::kcubu_reference_components(F2, F1, E), (S{3, 3, 2}));
    EXPECT_EQ(cubic::kcubu_reference_components(F1, F2, F1), (S{2, 3, 1}));
    // For every species triple allowed by ctr_, the 3C symbol at the reference components must be
    // clearly non-zero (above 0.1 in absolute value).
    int allowed = 0;
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            for (int c = 1; c <= 5; ++c) {
                if (!cubic::ctr_(a, b, c)) continue;
                ++allowed;
                const S s = cubic::kcubu_reference_components(a, b, c);
                EXPECT_GT(std::abs(cubic::troic_(a, b, c, s[0], s[1], s[2])), 0.1) << a << b << c;
            }
    EXPECT_GT(allowed, 0);
}

TEST_F(KCoefficients, GroundTripleIsOne) {
    double k = 0.0;
    int iph = -7;
    // All momenta and function indices 0, parities 1 1 1, species A1 A1 A1: K must be exactly 1
    // with phase flag 0. iph starts at -7 so the test shows the call writes it.
    cubic::kcubu_(0, 0, 0, 1, 1, 1, 0, 0, 0, A1, A1, A1, k, iph);
    EXPECT_NEAR(k, 1.0, 1e-14);
    EXPECT_EQ(iph, 0);
    // u u g is allowed; u u u and u g g are not (F = 0 whatever else).
    // (The imaginary flag of an F coefficient follows the phase of the last non-zero G factor of each
    // column, so it is not compared between component triples.)
    cubic::kcubu_(1, 1, 0, 2, 2, 1, 0, 0, 0, F2, F2, A1, k, iph);  // J = 1 at u holds F2
    // Parities (2, 2, 1) are the u u g case, allowed, so K for J = 1 1 0 with F2 F2 A1 is
    // non-zero.
    EXPECT_GT(std::abs(k), 0.1);
    // Parities (2, 2, 2) and (2, 1, 1) are the u u u and u g g cases; f is preset to 1 so the
    // exact 0 shows fcubu_ wrote it.
    for (const std::array<int, 3> g : {std::array<int, 3>{2, 2, 2}, std::array<int, 3>{2, 1, 1}}) {
        double f = 1.0;
        cubic::fcubu_(1, 1, 0, g[0], g[1], g[2], 0, 0, 0, F1, F1, A1, 3, 3, 1, f, iph);
        EXPECT_EQ(f, 0.0);
        EXPECT_EQ(iph, 0);
    }
    // A violated triangle gives 0.
    double f = 1.0;
    // J = 1, 1, 3 breaks the triangle rule, since 3 > 1 + 1.
    cubic::fcubu_(1, 1, 3, 1, 1, 1, 0, 0, 0, F1, F1, A1, 3, 3, 1, f, iph);
    EXPECT_EQ(f, 0.0);
}

// With one momentum 0 the F coefficient is the normalisation of the 3j symbol: |K| = sqrt(DC(C) / (2J+1)).
TEST_F(KCoefficients, ZeroMomentumGivesTheNormalisation) {
    // J2 = J3 = j and equal parities, species and function index, with J1 = 0 and A1. Every
    // function n below nsym1_ is checked. For j = 0 the bound is sqrt(DC(c)).
    for (int j = 0; j <= kJ; ++j)
        for (int g = 1; g <= 2; ++g)
            for (int c = 1; c <= 5; ++c)
                for (int n = 0; n < vorn::nsym1_(j, g, c); ++n) {
                    double k = 0.0;
                    int iph = 0;
                    cubic::kcubu_(0, j, j, 1, g, g, 0, n, n, A1, c, c, k, iph);
                    EXPECT_NEAR(std::abs(k), std::sqrt(dim(c) / (2.0 * j + 1.0)), 1e-12) << j << g << c << n;
                }
}

// F = K x 3C at every component triple, not only at the reference components.
TEST_F(KCoefficients, FIsKTimesThe3CSymbolAtEveryComponentTriple) {
    // Counts compared values so the test cannot pass with empty loops; j3 is capped at 5 and g3
    // comes from mulgu_, so only allowed parity products are tried.
    int checked = 0;
    for (int j1 = 0; j1 <= 4; ++j1)
        for (int j2 = 0; j2 <= 4; ++j2)
            for (int j3 = std::abs(j1 - j2); j3 <= std::min(j1 + j2, 5); ++j3)
                for (int g1 = 1; g1 <= 2; ++g1)
                    for (int g2 = 1; g2 <= 2; ++g2) {
                        const int g3 = cubic::mulgu_(g1, g2);
                        for (int c1 = 1; c1 <= 5; ++c1)
                            for (int c2 = 1; c2 <= 5; ++c2)
                                for (int c3 = 1; c3 <= 5; ++c3) {
                                    if (!cubic::ctr_(c1, c2, c3)) continue;
                                    const int m1 = vorn::nsym1_(j1, g1, c1), m2 = vorn::nsym1_(j2, g2, c2),
                                              m3 = vorn::nsym1_(j3, g3, c3);
                                    for (int n1 = 0; n1 < m1; ++n1)
                                        for (int n2 = 0; n2 < m2; ++n2)
                                            for (int n3 = 0; n3 < m3; ++n3) {
                                                double k = 0.0;
                                                int kph = 0;
                                                cubic::kcubu_(j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3, k, kph);
                                                // For each K, every component triple is compared
                                                // with K × troic_. ASSERT stops at the first
                                                // mismatch and reports all twelve indices plus the
                                                // components.
                                                for (int s1 = 1; s1 <= dim(c1); ++s1)
                                                    for (int s2 = 1; s2 <= dim(c2); ++s2)
                                                        for (int s3 = 1; s3 <= dim(c3); ++s3) {
                                                            double f = 0.0;
                                                            int fph = 0;
                                                            cubic::fcubu_(j1, j2, j3, g1, g2, g3, n1, n2, n3, c1,
                                                                          c2, c3, s1, s2, s3, f, fph);
                                                            const double t = cubic::troic_(c1, c2, c3, s1, s2, s3);
                                                            ASSERT_NEAR(f, k * t, 1e-12)
                                                                << j1 << j2 << j3 << " " << g1 << g2 << g3 << " "
                                                                << n1 << n2 << n3 << " " << c1 << c2 << c3 << " "
                                                                << s1 << s2 << s3;
                                                            ++checked;
                                                        }
                                            }
                                }
                    }
    EXPECT_GT(checked, 10000);
}

// Orthogonality of the isoscalar factors: for fixed (J1, J2, J3; g1, g2) and a fixed function (C3, n3) of
// J3, the squares summed over every (C1, n1, C2, n2) give DC(C3) / (2 J3 + 1).
TEST_F(KCoefficients, SquaresSumToTheDimensionRatio) {
    // j3 runs over the triangle range capped at kJ. For each target function (c3, n3) the squares
    // of K over all coupled (c1, n1, c2, n2) are summed.
    for (int j1 = 0; j1 <= 5; ++j1)
        for (int j2 = 0; j2 <= 5; ++j2)
            for (int j3 = std::abs(j1 - j2); j3 <= j1 + j2 && j3 <= kJ; ++j3)
                for (int g1 = 1; g1 <= 2; ++g1)
                    for (int g2 = 1; g2 <= 2; ++g2) {
                        const int g3 = cubic::mulgu_(g1, g2);
                        for (int c3 = 1; c3 <= 5; ++c3)
                            for (int n3 = 0; n3 < vorn::nsym1_(j3, g3, c3); ++n3) {
                                double sum = 0.0;
                                for (int c1 = 1; c1 <= 5; ++c1)
                                    for (int c2 = 1; c2 <= 5; ++c2) {
                                        if (!cubic::ctr_(c1, c2, c3)) continue;
                                        for (int n1 = 0; n1 < vorn::nsym1_(j1, g1, c1); ++n1)
                                            for (int n2 = 0; n2 < vorn::nsym1_(j2, g2, c2); ++n2) {
                                                double k = 0.0;
                                                int iph = 0;
                                                cubic::kcubu_(j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3, k, iph);
                                                sum += k * k;
                                            }
                                    }
                                EXPECT_NEAR(sum, dim(c3) / (2.0 * j3 + 1.0), 1e-11)
                                    << j1 << j2 << j3 << " " << g1 << g2 << " " << c3 << n3;
                            }
                    }
}

class KTable : public KCoefficients {
protected:
    // Resetting the global limits before building Growth makes each test start from the initial
    // mxkli and mxkco, so the growth checks below are reproducible.
    void SetUp() override {
        vorn::mod_par_qzr.reset();
        growth_ = std::make_unique<Growth>();
        growth_->alloc_all();
    }
    std::unique_ptr<Growth> growth_;
};

// Reads a text file into its lines; a file that cannot be opened yields an empty vector.
std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

TEST_F(KTable, DebugLinesAndEmptyTable) {
    ScratchDir dir(true);
    // With JMAXK = -1 no J triple exists: no K rows, one species column holding the key 0, and
    // xmkub_ returns 0 for the ground triple.
    cubic::calkm_(-1, growth_->ckmo, *growth_);
    EXPECT_EQ(growth_->ckmo.NBKLI, 0);
    EXPECT_EQ(growth_->ckmo.NBKCO, 1);
    EXPECT_EQ(growth_->ckmo.IKINIC(1), 0);
    EXPECT_EQ(cubic::xmkub_(0, 0, 0, 1, 1, 1, 0, 0, 0, A1, A1, A1), 0.0);
    // Same module reused: calkm_(0) rebuilds the table, and its debug lines are appended after
    // those of the first call.
    cubic::calkm_(0, growth_->ckmo, *growth_);
    // (0 0 0) with parities g g g, g u u, u g u, u u g; species A1 A1 A1, then A1 A2 A2, A2 A1 A2, A2 A2 A1.
    const auto& t = growth_->ckmo;
    EXPECT_EQ(t.NBKLI, 4);
    EXPECT_EQ(t.NBKCO, 5);
    // J keys pack j1 j2 j3 g1 g2 g3 as decimal digits, so J = 0 gives 111, 122, 212, 221. Species
    // keys pack c1 c2 c3 n1 n2 n3, so A1 A1 A1 with n = 0 0 0 is 111000.
    const int jkeys[] = {111, 122, 212, 221};
    const int ckeys[] = {0, 111000, 122000, 212000, 221000};
    for (int l = 1; l <= 4; ++l) EXPECT_EQ(t.IKJUG(l), jkeys[l - 1]);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(t.IKINIC(k), ckeys[k - 1]);
    // Each parity triple has its one species triple, of K = +-1.
    for (int l = 1; l <= 4; ++l)
        for (int k = 2; k <= 5; ++k) EXPECT_NEAR(std::abs(t.VK(l, k)), l == k - 1 ? 1.0 : 0.0, 1e-14) << l << k;
    EXPECT_NEAR(t.VK(1, 2), 1.0, 1e-14);
    // Each call writes three lines, JMAXK then the row and column counts, here -1, 0, 1 and then
    // 0, 4, 5.
    EXPECT_EQ(lines_of("debug.t"),
              (std::vector<std::string>{"CALKM  => JMAXK= -1", "CALKM  => MXKLI= 0", "CALKM  => MXKCO= 1",
                                        "CALKM  => JMAXK= 0", "CALKM  => MXKLI= 4", "CALKM  => MXKCO= 5"}));
}

TEST_F(KTable, JmaxkAboveNineStops) {
    ScratchDir dir(true);
    // The stop happens before any debug line is written, so debug.t is never created.
    EXPECT_EQ(vorn::test::stop_output([&] { cubic::calkm_(10, growth_->ckmo, *growth_); }),
              " !!! CALKM  : JMAXK TOO LARGE    10 >     9\n !!! CALKM  : STOP ON ERROR\n\n");
    EXPECT_FALSE(std::filesystem::exists("debug.t"));
}

// The whole table for J up to 9: keys ascending, the J-parity triples exactly the allowed ones, every
// entry the directly computed K, every non-zero K present, one spare species row, the limits grown by the
// rule.
TEST_F(KTable, FullTableHoldsEveryNonZeroCoefficient) {
    ScratchDir dir(true);
    auto& t = growth_->ckmo;
    cubic::calkm_(kJ, t, *growth_);
    ASSERT_GT(t.NBKLI, 100);
    ASSERT_GT(t.NBKCO, 100);
    EXPECT_GE(vorn::mod_par_qzr.mxkli, t.NBKLI);
    EXPECT_GE(vorn::mod_par_qzr.mxkco, t.NBKCO + 1);
    // The limits follow the growth sequences 1, 2, 4, 7, ... and 3, 5, 8, 13, ...: the first value above
    // what was needed (MXKCO keeps a spare row).
    auto reached = [](std::int32_t start, std::int32_t need) {
        std::int32_t v = start;
        while (v < need) v = vorn::mod_alloc::mxres(v);
        return v;
    };
    EXPECT_EQ(vorn::mod_par_qzr.mxkli, reached(1, t.NBKLI));
    EXPECT_EQ(vorn::mod_par_qzr.mxkco, reached(3, t.NBKCO + 2));
    EXPECT_EQ(t.IKINIC(1), 0);
    for (int k = 2; k <= t.NBKCO; ++k) EXPECT_LT(t.IKINIC(k - 1), t.IKINIC(k));

    // jrow maps each J key to its row and crow each species key to its column; crow starts at
    // column 2 because column 1 holds key 0.
    std::map<int, int> jrow, crow;
    for (int l = 1; l <= t.NBKLI; ++l) {
        if (l > 1) {
            EXPECT_LT(t.IKJUG(l - 1), t.IKJUG(l));
        }
        jrow[t.IKJUG(l)] = l;
    }
    for (int k = 2; k <= t.NBKCO; ++k) crow[t.IKINIC(k)] = k;

    int jtriples = 0, nonzero = 0;
    // Only ordered triples j1 ≤ j2 ≤ j3 are stored, so the triangle rule reduces to j3 ≤ j1 + j2,
    // and g3 must equal mulgu_(g1, g2).
    for (int j1 = 0; j1 <= kJ; ++j1)
        for (int j2 = j1; j2 <= kJ; ++j2)
            for (int j3 = j2; j3 <= kJ; ++j3)
                for (int g1 = 1; g1 <= 2; ++g1)
                    for (int g2 = 1; g2 <= 2; ++g2)
                        for (int g3 = 1; g3 <= 2; ++g3) {
                            const int key = j1 * 100000 + j2 * 10000 + j3 * 1000 + g1 * 100 + g2 * 10 + g3;
                            const bool allowed = j3 <= j1 + j2 && cubic::mulgu_(g1, g2) == g3;
                            ASSERT_EQ(jrow.count(key), allowed ? 1u : 0u) << key;
                            if (!allowed) continue;
                            ++jtriples;
                            const int l = jrow[key];
                            std::map<int, double> expect;
                            for (int c1 = 1; c1 <= 5; ++c1)
                                for (int c2 = 1; c2 <= 5; ++c2)
                                    for (int c3 = 1; c3 <= 5; ++c3) {
                                        if (!cubic::ctr_(c1, c2, c3)) continue;
                                        for (int n1 = 0; n1 < vorn::nsym1_(j1, g1, c1); ++n1)
                                            for (int n2 = 0; n2 < vorn::nsym1_(j2, g2, c2); ++n2)
                                                for (int n3 = 0; n3 < vorn::nsym1_(j3, g3, c3); ++n3) {
                                                    double k = 0.0;
                                                    int iph = 0;
                                                    cubic::kcubu_(j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3,
                                                                  k, iph);
                                                    // Values below 1e-10 count as zero and must have no
                                                    // column of their own.
                                                    if (std::abs(k) < 1e-10) continue;
                                                    expect[c1 * 100000 + c2 * 10000 + c3 * 1000 + n1 * 100 +
                                                           n2 * 10 + n3] = k;
                                                }
                                    }
                            // Exact comparison over every stored column: a species key with no
                            // expected value must hold exactly 0 in this row.
                            for (const auto& [ck, row] : crow) {
                                const auto it = expect.find(ck);
                                const double want = it == expect.end() ? 0.0 : it->second;
                                ASSERT_EQ(t.VK(l, row), want) << key << " " << ck;
                            }
                            // Every non-zero K must have a column; together with the previous
                            // loop, table and direct computation agree in both directions.
                            for (const auto& [ck, v] : expect) {
                                ASSERT_EQ(crow.count(ck), 1u) << ck;
                                ++nonzero;
                            }
                        }
    // No J row exists beyond the allowed triples counted above.
    EXPECT_EQ(jtriples, t.NBKLI);
    EXPECT_GT(nonzero, 1000);
    // Nothing was stored beyond the used rows and columns.
    for (int l = 1; l <= vorn::mod_par_qzr.mxkli; ++l)
        for (int k = t.NBKCO + 1; k <= vorn::mod_par_qzr.mxkco; ++k) ASSERT_EQ(t.VK(l, k), 0.0);

    const auto lines = lines_of("debug.t");
    // This test's own scratch directory holds only the three lines of this single calkm_ call.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "CALKM  => JMAXK= 9");
    EXPECT_EQ(lines[1], "CALKM  => MXKLI= " + std::to_string(t.NBKLI));
    EXPECT_EQ(lines[2], "CALKM  => MXKCO= " + std::to_string(t.NBKCO));
}

// The lookup of unordered columns applies the exchange symmetry of the K coefficients; computing the
// coefficient directly in that column order must give the same value.
TEST_F(KTable, LookupInAnyColumnOrderMatchesDirectComputation) {
    ScratchDir dir(true);
    cubic::calkm_(6, growth_->ckmo, *growth_);
    // All six orderings of the three columns, applied alike to J, parity, function index and
    // species.
    const std::array<std::array<int, 3>, 6> perms = {
        {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    int compared = 0, nonzero = 0;
    for (int j1 = 0; j1 <= 4; ++j1)
        for (int j2 = j1; j2 <= 5; ++j2)
            for (int j3 = j2; j3 <= std::min(6, j1 + j2); ++j3)
                for (int g1 = 1; g1 <= 2; ++g1)
                    for (int g2 = 1; g2 <= 2; ++g2) {
                        const int g3 = cubic::mulgu_(g1, g2);
                        for (int c1 = 1; c1 <= 5; ++c1)
                            for (int c2 = 1; c2 <= 5; ++c2)
                                for (int c3 = 1; c3 <= 5; ++c3) {
                                    if (!cubic::ctr_(c1, c2, c3)) continue;
                                    // Triples where any column has no function are skipped. N
                                    // takes the last function index, nsym1_ - 1.
                                    if (!vorn::nsym1_(j1, g1, c1) || !vorn::nsym1_(j2, g2, c2) ||
                                        !vorn::nsym1_(j3, g3, c3))
                                        continue;
                                    const std::array<int, 3> J = {j1, j2, j3}, G = {g1, g2, g3}, C = {c1, c2, c3};
                                    const std::array<int, 3> N = {vorn::nsym1_(j1, g1, c1) - 1,
                                                                  vorn::nsym1_(j2, g2, c2) - 1,
                                                                  vorn::nsym1_(j3, g3, c3) - 1};
                                    for (const auto& p : perms) {
                                        double k = 0.0;
                                        int iph = 0;
                                        cubic::kcubu_(J[p[0]], J[p[1]], J[p[2]], G[p[0]], G[p[1]], G[p[2]], N[p[0]],
                                                      N[p[1]], N[p[2]], C[p[0]], C[p[1]], C[p[2]], k, iph);
                                        // Small values are set to 0 to match the table, which
                                        // omits coefficients below 1e-10.
                                        if (std::abs(k) < 1e-10) k = 0.0;
                                        const double x =
                                            cubic::xmkub_(J[p[0]], J[p[1]], J[p[2]], G[p[0]], G[p[1]], G[p[2]],
                                                          N[p[0]], N[p[1]], N[p[2]], C[p[0]], C[p[1]], C[p[2]]);
                                        ASSERT_NEAR(x, k, 1e-12) << J[p[0]] << J[p[1]] << J[p[2]] << " " << G[p[0]]
                                                                 << G[p[1]] << G[p[2]] << " " << C[p[0]] << C[p[1]]
                                                                 << C[p[2]];
                                        ++compared;
                                        if (x != 0.0) ++nonzero;
                                    }
                                }
                    }
    // At least a quarter of the compared values must be non-zero, so the test does not pass on
    // zeros alone.
    EXPECT_GT(nonzero, compared / 4);
}

TEST_F(KTable, LookupExchangeFactorOfTheExamples) {
    ScratchDir dir(true);
    auto& t = growth_->ckmo;
    // Table limited to J ≤ 2; the overload of xmkub_ taking the table reads this one directly.
    cubic::calkm_(2, t, *growth_);
    // Stored in the order (1, 1, 2): F1 g, F2 u, F1 u (parities g u u).
    const double stored = cubic::xmkub_(t, 1, 1, 2, 1, 2, 2, 0, 0, 0, F1, F2, F1);
    ASSERT_GT(std::abs(stored), 0.1);
    // (1, 2, 1): one exchange, factor (-1)^4 PC(F1) PC(F1) PC(F2).
    EXPECT_EQ(cubic::xmkub_(t, 1, 2, 1, 1, 2, 2, 0, 0, 0, F1, F1, F2), stored * pc(F1) * pc(F1) * pc(F2));
    // (2, 1, 1): two exchanges, the stored value unchanged.
    EXPECT_EQ(cubic::xmkub_(t, 2, 1, 1, 2, 1, 2, 0, 0, 0, F1, F1, F2), stored);
    // Out-of-range fields are not in the table.
    EXPECT_EQ(cubic::xmkub_(t, 1, 1, 12, 1, 2, 2, 0, 0, 0, F1, F2, F1), 0.0);
    EXPECT_EQ(cubic::xmkub_(t, 1, 1, 2, 1, 2, 3, 0, 0, 0, F1, F2, F1), 0.0);
    EXPECT_EQ(cubic::xmkub_(t, 1, 1, 2, 1, 2, 2, 0, 0, 10, F1, F2, F1), 0.0);
    EXPECT_EQ(cubic::xmkub_(t, 1, 1, 2, 1, 2, 2, 0, 0, 0, F1, F2, 6), 0.0);
    // A J triple beyond the table's limit; a violated triangle.
    EXPECT_EQ(cubic::xmkub_(t, 1, 2, 3, 1, 1, 1, 0, 0, 0, F1, E, F1), 0.0);
    EXPECT_EQ(cubic::xmkub_(t, 0, 0, 2, 1, 1, 1, 0, 0, 0, A1, A1, E), 0.0);
}

TEST_F(KTable, AllocationFailuresNameTheArray) {
    // Each creation-time array label is made to fail in turn during alloc_all. The failure is
    // cleared right after the capture so later allocations in the loop and later tests are
    // unaffected.
    const char* creation[] = {"ALLOC_CKMO_VK", "ALLOC_CKMO_IKINIC", "ALLOC_CKMO_IKJUG"};
    for (const char* label : creation) {
        vorn::mod_par_qzr.reset();
        Growth g;
        vorn::mod_alloc::fail_allocation(label);
        const std::string out = vorn::test::stop_output([&] { g.alloc_all(); });
        vorn::mod_alloc::fail_allocation("");
        EXPECT_EQ(out, std::string(" !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ") + label +
                           "\n !!! ERR_ALLOC : STOP ON ERROR\n");
    }
    // Resize labels fail only when calkm_(2) needs more rows or columns than the initial limits
    // give. Each pass first allocates normally, then arms one label.
    const char* growth[] = {"RESIZE_MXKLI_CKMO_VK", "RESIZE_MXKLI_CKMO_IKJUG", "RESIZE_MXKCO_CKMO_VK",
                            "RESIZE_MXKCO_CKMO_IKINIC"};
    for (const char* label : growth) {
        ScratchDir dir(true);
        vorn::mod_par_qzr.reset();
        Growth g;
        g.alloc_all();
        vorn::mod_alloc::fail_allocation(label);
        const std::string out = vorn::test::stop_output([&] { cubic::calkm_(2, g.ckmo, g); });
        vorn::mod_alloc::fail_allocation("");
        EXPECT_EQ(out, std::string(" !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ") + label +
                           "\n !!! ERR_ALLOC : STOP ON ERROR\n");
    }
}

}  // namespace
