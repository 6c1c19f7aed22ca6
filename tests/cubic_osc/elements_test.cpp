// One-mode functions, existence test and closed-form values of the octahedral oscillator elements.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "packages/Merl/prog/ssp/oscillator.hpp"
#include "sixc.hpp"

namespace {

namespace vm = vorn::merl;
constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4, F2 = 5;
constexpr int kDim[6] = {0, 1, 1, 2, 3, 3};

class Elements : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_sixc(); }
};

// ---- Species content and one-mode function lists ----------------------------------------------------

// Every O(3) level splits completely: sum over species of count x dimension = 2J + 1, in both parity
// variants; the second variant exchanges A1/A2 and F1/F2.
TEST(Nsym1, LevelsSplitCompletely) {
    for (int j = 0; j <= 40; ++j)
        for (int p = 1; p <= 2; ++p) {
            int total = 0;
            for (int c = 1; c <= 5; ++c) total += kDim[c] * vm::nsym1_(j, p, c);
            EXPECT_EQ(total, 2 * j + 1) << "J=" << j << " p=" << p;
        }
    EXPECT_EQ(vm::nsym1_(1, 1, F1), 1);
    EXPECT_EQ(vm::nsym1_(1, 2, F1), 0);
    EXPECT_EQ(vm::nsym1_(1, 2, F2), 1);
    EXPECT_EQ(vm::nsym1_(3, 1, A2), 1);
    EXPECT_EQ(vm::nsym1_(3, 2, A2), 0);
    EXPECT_EQ(vm::nsym1_(13, 1, F1), 4);  // J = 12 + 1: 1 + 3
    EXPECT_EQ(vm::nsym1_(-1, 1, A1), 0);
    EXPECT_EQ(vm::nsym1_(2, 1, 6), 0);
}

TEST(Tcube, ListsTable) {
    struct Row {
        int k, v;
        std::vector<int> codes;
        int parity;
    };
    const std::vector<Row> rows = {
        {1, 0, {1}, 1},
        {1, 4, {4001}, 1},
        {2, 0, {1}, 1},
        {2, 2, {2001, 2203}, 1},              // l = 0 (A1) then l = 2 (E)
        {2, 3, {3103, 3301, 3302}, 1},        // l = 1 E, l = 3 A1 and A2
        {2, 6, {6001, 6203, 6403, 6601, 6602}, 1},
        {3, 1, {1104}, 2},                    // F1, u
        {4, 2, {2001, 2203, 2205}, 1},        // l = 0 A1; l = 2 E, F2
        {3, 3, {3104, 3302, 3304, 3305}, 2},  // l = 1 F1; l = 3 A2, F1, F2
        {5, 1, {1105}, 1},                    // F1 x A2 = F2, g
        {6, 1, {1105}, 2},                    // F2, u
        {5, 3, {3105, 3301, 3305, 3304}, 1},  // species times A2 at odd v
        {6, 2, {2001, 2203, 2205}, 1},        // even v: unchanged, g
        {3, 6, {6001, 6203, 6205, 6401, 6403, 6404, 6405, 6601, 6602, 6603, 6604, 6605, 6615}, 1},
        {2, -1, {}, 1},
        {3, 10, {}, 1},  // beyond the one-digit l of the code
        {0, 1, {}, 1},
        {7, 1, {}, 1},
    };
    for (const Row& r : rows) {
        int count = -1, parity = -1;
        std::vector<int> codes = {99};
        vm::tcube_(r.k, r.v, count, codes, parity);
        EXPECT_EQ(codes, r.codes) << "k=" << r.k << " v=" << r.v;
        EXPECT_EQ(count, static_cast<int>(r.codes.size())) << "k=" << r.k << " v=" << r.v;
        EXPECT_EQ(parity, r.parity) << "k=" << r.k << " v=" << r.v;
    }
}

// The functions of v quanta of a d-fold degenerate mode span C(v + d - 1, v) states, and every listed
// function passes the existence test (in its rotation-group species).
TEST(Tcube, DimensionsAndExistence) {
    for (int k = 1; k <= 6; ++k) {
        const int d = k == 1 ? 1 : (k == 2 ? 2 : 3);
        for (int v = 0; v <= 9; ++v) {
            int count = 0, parity = 0;
            std::vector<int> codes;
            vm::tcube_(k, v, count, codes, parity);
            long dim = 0;
            for (const int code : codes) {
                const int l = (code / 100) % 10, n = (code / 10) % 10, c = code % 10;
                dim += kDim[c];
                const int rot = ((k == 5 || k == 6) && v % 2 == 1) ? (c == A1 ? A2 : c == A2 ? A1 : c == F1 ? F2 : c == F2 ? F1 : c) : c;
                EXPECT_TRUE(vm::ipsi_(d, v, l, n, rot)) << "k=" << k << " code=" << code;
                EXPECT_EQ(code / 1000, v);
            }
            const long expect = d == 1 ? 1 : (d == 2 ? v + 1 : (v + 1) * (v + 2) / 2);
            EXPECT_EQ(dim, expect) << "k=" << k << " v=" << v;
        }
    }
}

TEST(Ipsi, Table) {
    struct Row {
        int d, v, l, n, c;
        bool ok;
    };
    const Row rows[] = {
        {3, 2, 2, 1, F2, false},  // F2 occurs once in l = 2
        {3, 2, 2, 0, F2, true},   {2, 3, 3, 0, A2, true},   {2, 2, 1, 0, E, false},  // v - l odd
        {2, 3, 3, 0, E, false},   {2, 0, 0, 0, A1, true},   {2, 2, 0, 0, A2, false}, {2, 4, 2, 1, E, false},
        {2, 5, 5, 0, E, true},    {2, 6, 6, 0, A2, true},   {1, 3, 0, 0, A1, true},  {1, 3, 1, 0, A1, false},
        {1, 0, 0, 0, A2, false},  {3, 1, 1, 0, F1, true},   {3, 1, 1, 0, F2, false}, {3, 6, 6, 1, F2, true},
        {3, 6, 6, 2, F2, false},  {3, 1, 3, 0, F1, false},  // l above v
        {0, 0, 0, 0, A1, false},  {4, 0, 0, 0, A1, false},  {3, -1, 1, 0, F1, false}, {3, 1, -1, 0, F1, false},
        {3, 1, 1, -1, F1, false}, {3, 1, 1, 0, 6, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vm::ipsi_(r.d, r.v, r.l, r.n, r.c), r.ok)
            << r.d << " " << r.v << " " << r.l << " " << r.n << " " << r.c;
}

TEST(Vlnc, SplitsDigits) {
    int a, b, c, d, e;
    vm::vlnc_(12345, a, b, c, d, e);
    EXPECT_EQ((std::array<int, 5>{a, b, c, d, e}), (std::array<int, 5>{1, 2, 3, 4, 5}));
    vm::vlnc_(11, a, b, c, d, e);
    EXPECT_EQ((std::array<int, 5>{a, b, c, d, e}), (std::array<int, 5>{0, 0, 0, 1, 1}));
    vm::vlnc_(93052, a, b, c, d, e);
    EXPECT_EQ((std::array<int, 5>{a, b, c, d, e}), (std::array<int, 5>{9, 3, 0, 5, 2}));
}

// ---- Closed-form elements --------------------------------------------------------------------------------

TEST_F(Elements, ClosedFormValues) {
    const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
    struct Row {
        const char* what;
        double got, expect;
    };
    const Row rows[] = {
        {"a1n 3<-1 two quanta", vm::a1n_(1, 3, 1, 2), std::sqrt(6.0)},
        {"a1n wrong count", vm::a1n_(1, 3, 1, 1), 0.0},
        {"a1n annihilation", vm::a1n_(-1, 1, 3, 2), std::sqrt(6.0)},
        {"a21 lower l = 0", vm::a21_(-1, 0, 0, A1, 1, 1, E), r2},
        {"a21 creation to ground", vm::a21_(1, 1, 1, E, 0, 0, A1), r2},
        {"a21 upper l = 0", vm::a21_(-1, 1, 1, E, 2, 0, A1), -r2},
        {"a21 upper l = 0 creation", vm::a21_(1, 2, 0, A1, 1, 1, E), -r2},
        {"a21 l 2<-1 (x sqrt2, lu mod 6 = 2)", vm::a21_(1, 2, 2, E, 1, 1, E), -std::sqrt(2.0) * std::sqrt(2.0)},
        {"a21 l 3A2<-2 (lu mod 6 = 3)", vm::a21_(1, 3, 3, A2, 2, 2, E), -std::sqrt(3.0)},  // -x PC(A2), times PC(A2) PC(E)
        {"a21 wrong quanta", vm::a21_(1, 3, 1, E, 1, 0, A1), 0.0},
        {"a21 bad direction", vm::a21_(0, 1, 1, E, 0, 0, A1), 0.0},
        {"a31 O(3) creation", vm::a31_(1, 1, 1, 0, F1, 0, 0, 0, A1, 1), r3},
        {"a31 O(3) annihilation", vm::a31_(-1, 0, 0, 0, A1, 1, 1, 0, F1, 1), -r3},
        {"a31 l down", vm::a31_(1, 2, 0, 0, A1, 1, 1, 0, F1, 1), r2},
        {"a31 species absent", vm::a31_(1, 1, 1, 0, F2, 0, 0, 0, A1, 1), 0.0},
        // Stretched states <n n||[(a+)^n](n)||0 0> = sqrt(n! (2n + 1)).
        {"stretched n=1", vm::a31_(1, 1, 1, 0, F1, 0, 0, 0, A1, 1), std::sqrt(3.0)},
        {"stretched n=2", vm::a32_(1, 2, 2, 0, E, 2, A1, 0, 0, 0, A1, 1), std::sqrt(10.0)},
        {"stretched n=3", vm::a33_(1, 3, 3, 0, A2, 3, A1, 0, 0, 0, A1, 1), std::sqrt(42.0)},
        {"stretched n=4", vm::a34_(1, 4, 4, 0, A1, 4, A1, 0, 0, 0, A1, 1), 6.0 * std::sqrt(6.0)},
        // Scalar pairs: <2 0||[a+a+](0)||0 0> = sqrt2 and <4 0||[pair](0)[pair](0)||0 0> = sqrt(40/3), the
        // product of <4 0||pair||2 0> = sqrt(20/3) and <2 0||pair||0 0>.
        {"pair 2<-0", vm::a32_(1, 2, 0, 0, A1, 0, A1, 0, 0, 0, A1, 1), r2},
        {"pair 4<-2", vm::a32_(1, 4, 0, 0, A1, 0, A1, 2, 0, 0, A1, 1), std::sqrt(20.0 / 3.0)},
        {"pair pair 4<-0", vm::a34_(1, 4, 0, 0, A1, 0, A1, 0, 0, 0, A1, 1), std::sqrt(40.0 / 3.0)},
        {"pair pair 0<-4", vm::a34_(-1, 0, 0, 0, A1, 0, A1, 4, 0, 0, A1, 1), std::sqrt(40.0 / 3.0)},
        {"a32 wrong quanta", vm::a32_(1, 3, 1, 0, F1, 2, A1, 0, 0, 0, A1, 1), 0.0},
        {"a34 wrong quanta", vm::a34_(1, 3, 3, 0, A2, 4, A1, 0, 0, 0, A1, 1), 0.0},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.got, r.expect, 1e-13) << r.what;
}

// The stretched four-quantum element does not test the placeholder species of its three-quantum factor
// (A1 does not occur in l = 3).
TEST_F(Elements, PlaceholderSpeciesNotTested) {
    EXPECT_FALSE(vm::ipsi_(3, 3, 3, 0, A1));
    EXPECT_NEAR(vm::a34_(1, 4, 4, 0, A1, 4, A2, 0, 0, 0, A1, 1), 6.0 * std::sqrt(6.0), 1e-13);
}

TEST_F(Elements, NoQuantaOperator) {
    struct Row {
        int k, v1, l1, n1, c1, v3, l3, n3, c3;
        double expect;
    };
    const Row rows[] = {
        {3, 2, 2, 0, F2, 2, 2, 0, F2, std::sqrt(3.0)},
        {3, 6, 6, 0, F2, 6, 6, 1, F2, 0.0},  // differ in n
        {3, 2, 2, 0, E, 2, 0, 0, A1, 0.0},   // differ in l
        {3, 2, 2, 0, E, 2, 2, 0, F2, 0.0},   // differ in species
        {2, 2, 2, 0, E, 2, 2, 0, E, std::sqrt(2.0)},
        {1, 3, 0, 0, A1, 3, 0, 0, A1, 1.0},
        {5, 1, 1, 0, F2, 1, 1, 0, F2, std::sqrt(3.0)},  // stored F2 = F1 x A2 at odd v
        {5, 1, 1, 0, F1, 1, 1, 0, F1, 0.0},             // F1 x A2 = F2 does not occur in l = 1
        {6, 2, 2, 0, F2, 2, 2, 0, F2, std::sqrt(3.0)},  // even v: stored as is
    };
    for (const Row& r : rows)
        for (const int s : {1, -1})
            EXPECT_NEAR(vm::emrva_(r.k, r.v1, r.l1, r.n1, r.c1, s, 0, 0, A1, r.v3, r.l3, r.n3, r.c3), r.expect, 1e-14)
                << "k=" << r.k << " v=" << r.v1 << " l=" << r.l1 << " s=" << s;
    // Operator with quanta in the wrong direction or count.
    EXPECT_EQ(vm::emrva_(1, 1, 0, 0, A1, -1, 1, 0, A1, 0, 0, 0, A1), 0.0);
    EXPECT_EQ(vm::emrva_(1, 2, 0, 0, A1, 1, 1, 0, A1, 0, 0, 0, A1), 0.0);
    EXPECT_EQ(vm::emrva_(0, 0, 0, 0, A1, 1, 0, 0, A1, 0, 0, 0, A1), 0.0);
    EXPECT_EQ(vm::emrva_(7, 0, 0, 0, A1, 1, 0, 0, A1, 0, 0, 0, A1), 0.0);
}

TEST_F(Elements, OneModeDispatch) {
    // Modes 1 and 2 need no K coefficient: emrva_ is the plain element.
    EXPECT_NEAR(vm::emrva_(1, 3, 0, 0, A1, 1, 2, 0, A1, 1, 0, 0, A1), std::sqrt(6.0), 1e-14);
    EXPECT_NEAR(vm::emrva_(2, 1, 1, 0, E, 1, 1, 1, E, 0, 0, 0, A1), std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(vm::emrva_(2, 3, 3, 0, A2, 1, 2, 2, E, 1, 1, 0, E), vm::a22_(1, 3, 3, A2, E, 1, 1, E), 0.0);
    EXPECT_NE(vm::a22_(1, 3, 3, A2, E, 1, 1, E), 0.0);
    EXPECT_NEAR(vm::emrva_(2, 4, 4, 0, E, 1, 4, 4, E, 0, 0, 0, A1), vm::a24_(1, 4, 4, E, 4, E, 0, 0, A1), 0.0);
    EXPECT_NE(vm::a24_(1, 4, 4, E, 4, E, 0, 0, A1), 0.0);
    EXPECT_EQ(vm::emrva_(2, 5, 5, 0, E, 1, 5, 5, E, 0, 0, 0, A1), 0.0);  // five quanta: beyond the family
    // The operator must exist: two quanta of mode 2 coupled to A2 do not.
    EXPECT_EQ(vm::a22_(1, 2, 2, E, A2, 0, 0, A1), 0.0);
    EXPECT_EQ(vm::emrva_(2, 2, 2, 0, E, 1, 2, 0, A2, 0, 0, 0, A1), 0.0);
}

// ---- Coupled over the modes -----------------------------------------------------------------------------

using Code = std::array<std::int32_t, 8>;

// A sublevel with the given words 1..6 (others ground) and coupling species.
Code sublevel(std::array<std::int32_t, 6> w, std::int32_t chain) { return {w[0], w[1], w[2], w[3], w[4], w[5], chain, 11111}; }

TEST_F(Elements, ChainWithSpectatorModes) {
    const Code ground = sublevel({11, 11, 11, 11, 11, 11}, 11111);
    // Three quanta of mode 1 from one: sqrt(3 * 2).
    const Code b1 = sublevel({30011, 11, 11, 11, 11, 11}, 11111);
    const Code o1 = sublevel({20011, 11, 11, 11, 11, 11}, 11111);
    const Code k1 = sublevel({10011, 11, 11, 11, 11, 11}, 11111);
    EXPECT_NEAR(vm::e1to6_(1, b1.data(), o1.data(), k1.data()), std::sqrt(6.0), 1e-14);
    EXPECT_NEAR(vm::e1to6_(-1, k1.data(), o1.data(), b1.data()), std::sqrt(6.0), 1e-14);
    // One quantum of mode 2 (l = 1, E) with every other mode a spectator in its ground function: the
    // element of the whole molecule is that of mode 2 at each level of the chain.
    const Code b2 = sublevel({11, 11031, 11, 11, 11, 11}, 33333);
    EXPECT_NEAR(vm::e12_(1, b2.data(), b2.data(), ground.data()), std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(vm::e123_(1, b2.data(), b2.data(), ground.data()), std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(vm::e1234_(1, b2.data(), b2.data(), ground.data()), std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(vm::e12345_(1, b2.data(), b2.data(), ground.data()), std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(vm::e1to6_(1, b2.data(), b2.data(), ground.data()), std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(vm::e1to6_(-1, ground.data(), b2.data(), b2.data()), std::sqrt(2.0), 1e-14);
}

// A non-zero multiplicity digit in any mode of the operator makes the chain 0 from that mode on.
TEST_F(Elements, OperatorWithMultiplicityIndexGivesZero) {
    const Code ground = sublevel({11, 11, 11, 11, 11, 11}, 11111);
    const Code b2 = sublevel({11, 11031, 11, 11, 11, 11}, 33333);
    for (int mode = 3; mode <= 6; ++mode) {
        Code op = b2;
        op[static_cast<std::size_t>(mode - 1)] += 100;  // ground function with n = 1
        EXPECT_EQ(vm::e1to6_(1, b2.data(), op.data(), ground.data()), 0.0) << "mode " << mode;
    }
    Code op12 = b2;
    op12[1] += 100;  // mode 2 of the operator with n = 1
    EXPECT_EQ(vm::e12_(1, b2.data(), op12.data(), ground.data()), 0.0);
    EXPECT_EQ(vm::e1to6_(1, b2.data(), op12.data(), ground.data()), 0.0);
}

// Words outside the code ranges (species digits 0 or above 5) give 0 rather than reading outside a table.
TEST_F(Elements, MalformedCodesGiveZero) {
    const Code ground = sublevel({11, 11, 11, 11, 11, 11}, 11111);
    Code bad = sublevel({11, 11031, 11, 11, 11, 11}, 33333);
    bad[6] = 39999;
    EXPECT_EQ(vm::e1to6_(1, bad.data(), bad.data(), ground.data()), 0.0);
    bad = sublevel({11, 11091, 11, 11, 11, 11}, 33333);
    EXPECT_EQ(vm::e1to6_(1, bad.data(), bad.data(), ground.data()), 0.0);
    bad = sublevel({11, 11031, 11, 11, 11, 11}, 30333);
    EXPECT_EQ(vm::e1to6_(1, bad.data(), bad.data(), ground.data()), 0.0);
}

}  // namespace
