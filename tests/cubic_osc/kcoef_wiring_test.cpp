// How the cubic elements (e = 0) of the triply degenerate modes use the K coefficients: which coefficient
// each routine asks for and how it combines it with the O(3) element. A recording lookup stands in for
// the program's table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "packages/Merl/prog/ssp/oscillator.hpp"
#include "sixc.hpp"

namespace {

namespace vm = vorn::merl;
constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4, F2 = 5;
using Key = std::array<int, 12>;

std::vector<Key> g_asked;
double g_value = 0.5;

double recorder(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3) {
    g_asked.push_back({j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3});
    return g_value;
}

class KcoefWiring : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_sixc(); }
    void SetUp() override {
        g_asked.clear();
        g_value = 0.5;
        previous_ = vm::set_kcoef_lookup(recorder);
    }
    void TearDown() override { vm::set_kcoef_lookup(previous_); }
    vm::KcoefLookup previous_ = nullptr;
};

TEST(KcoefLookup, AbsentLookupGivesZero) {
    const vm::KcoefLookup old = vm::set_kcoef_lookup(nullptr);
    EXPECT_EQ(vm::kcoef_(0, 0, 0, 1, 1, 1, 0, 0, 0, A1, A1, A1), 0.0);
    EXPECT_EQ(vm::a31_(1, 1, 1, 0, F1, 0, 0, 0, A1, 0), 0.0);
    EXPECT_NE(vm::a31_(1, 1, 1, 0, F1, 0, 0, 0, A1, 1), 0.0);
    EXPECT_EQ(vm::set_kcoef_lookup(old), nullptr);
}

TEST_F(KcoefWiring, OneQuantum) {
    const double r3 = std::sqrt(3.0);
    // Creation: r (-1)^l_lower K (-PC(Cu) PC(Cl)), K of (1, l_upper, l_lower; F1, Cu, Cl).
    EXPECT_NEAR(vm::a31_(1, 1, 1, 0, F1, 0, 0, 0, A1, 0), r3 * 0.5 * (-(-1.0) * 1.0), 1e-15);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], (Key{1, 1, 0, 1, 1, 1, 0, 0, 0, F1, F1, A1}));
    // Annihilation: -r (-1)^l_lower K, the upper function being the ket.
    g_asked.clear();
    EXPECT_NEAR(vm::a31_(-1, 2, 2, 0, F2, 3, 3, 0, A2, 0), -std::sqrt(21.0) * 0.5, 1e-14);  // r = sqrt(3 (3 + 3 + 1))
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], (Key{1, 3, 2, 1, 1, 1, 0, 0, 0, F1, A2, F2}));
    // The multiplicity indices of the functions reach the lookup.
    g_asked.clear();
    vm::a31_(1, 7, 7, 0, F1, 6, 6, 1, F2, 0);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], (Key{1, 7, 6, 1, 1, 1, 0, 0, 1, F1, F1, F2}));
}

TEST_F(KcoefWiring, SeveralQuanta) {
    // r (-1)^l1 K(l2, l3, l1; g, g, g; 0, n3, n1; C2, C3, C1), and the operator must exist.
    const double r2 = vm::a32_(1, 2, 2, 0, E, 2, A1, 0, 0, 0, A1, 1);
    g_asked.clear();
    EXPECT_NEAR(vm::a32_(1, 2, 2, 0, E, 2, E, 0, 0, 0, A1, 0), r2 * 0.5, 1e-14);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], (Key{2, 0, 2, 1, 1, 1, 0, 0, 0, E, A1, E}));
    g_asked.clear();
    EXPECT_EQ(vm::a32_(1, 2, 2, 0, E, 2, A1, 0, 0, 0, A1, 0), 0.0);  // no A1 in l = 2
    EXPECT_TRUE(g_asked.empty());

    const double r3 = vm::a33_(1, 3, 1, 0, F1, 1, A1, 0, 0, 0, A1, 1);
    ASSERT_NE(r3, 0.0);
    g_asked.clear();
    EXPECT_NEAR(vm::a33_(1, 3, 1, 0, F1, 1, F1, 0, 0, 0, A1, 0), -r3 * 0.5, 1e-14);
    EXPECT_EQ(g_asked.back(), (Key{1, 0, 1, 1, 1, 1, 0, 0, 0, F1, A1, F1}));
}

// A function of odd l keeps its rotation-group species and parity g in the lookup of the four-quantum
// element, as in the one- to three-quantum elements. The u-parity variant would ask for species that the
// u rows of the table cannot hold: F1 occurs in l = 1 only at parity g (nsym1_(1, 2, F1) = 0), so every
// element with a function (v, 1, F1) of modes 3 and 4 would be 0, although the O(3) element (and so at
// least one cubic element, the species of l = 1 being F1 alone) is not.
TEST_F(KcoefWiring, FourQuantaOddAngularMomentum) {
    EXPECT_EQ(vm::nsym1_(1, 2, F1), 0);
    const double r = vm::a34_(1, 5, 3, 0, F1, 4, A1, 1, 1, 0, F1, 1);
    ASSERT_GT(std::abs(r), 1.0);
    g_asked.clear();
    EXPECT_NEAR(vm::a34_(1, 5, 3, 0, F1, 4, F1, 1, 1, 0, F1, 0), -r * 0.5, 1e-13);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], (Key{4, 1, 3, 1, 1, 1, 0, 0, 0, F1, F1, F1}));
    // emrva_ for mode 3 passes the functions as they are (no A2 factor) ...
    g_asked.clear();
    const double m3 = vm::emrva_(3, 5, 3, 0, F1, 1, 4, 4, F1, 1, 1, 0, F1);
    EXPECT_NEAR(m3, -r * 0.5, 1e-13);
    EXPECT_EQ(g_asked.back(), (Key{4, 1, 3, 1, 1, 1, 0, 0, 0, F1, F1, F1}));
}

// Modes 5 and 6 with an odd number of quanta store species times A2: every element (one to four quanta)
// looks its K coefficient up under the rotation-group species at parity g and carries the 9C factor w
// that converts back to the stored species.
TEST_F(KcoefWiring, ShiftedSpeciesOfModes5And6) {
    // Stored F2 (v = 1, l = 1) = F1 x A2; ket ground; one quantum of operator stored F2.
    for (const int k : {5, 6}) {
        g_asked.clear();
        const double one = vm::emrva_(k, 1, 1, 0, F2, 1, 1, 1, F2, 0, 0, 0, A1);
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0], (Key{1, 1, 0, 1, 1, 1, 0, 0, 0, F1, F1, A1}));
        const double w = std::sqrt(3.0 * 1.0 * 3.0) * vorn::cubic::eufc_(F2, A1, F2, A2, A1, A2, F1, A1, F1);
        EXPECT_NEAR(one, w * vm::a31_(1, 1, 1, 0, F1, 0, 0, 0, A1, 0), 1e-14);
        EXPECT_NEAR(std::abs(w), 1.0, 1e-14);
        // Four quanta from v = 1 (stored F2) to v = 5, l = 3 (stored as rotation species times A2).
        g_asked.clear();
        const double four = vm::emrva_(k, 5, 3, 0, F2, 1, 4, 4, F1, 1, 1, 0, F2);
        ASSERT_FALSE(g_asked.empty());
        EXPECT_EQ(g_asked.back(), (Key{4, 1, 3, 1, 1, 1, 0, 0, 0, F1, F1, F1}));
        const double w4 = std::sqrt(3.0 * 3.0 * 3.0) * vorn::cubic::eufc_(F1, F2, F2, A1, A2, A2, F1, F1, F1);
        EXPECT_NEAR(four, w4 * vm::a34_(1, 5, 3, 0, F1, 4, F1, 1, 1, 0, F1, 0), 1e-13);
        EXPECT_NE(four, 0.0);
    }
}

}  // namespace
