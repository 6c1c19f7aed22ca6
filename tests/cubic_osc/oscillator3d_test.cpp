// The O(3) reduced elements of the triply degenerate oscillator (a31_ .. a34_ with e != 0) against the
// numerical three-dimensional isotropic oscillator (osc3d.hpp): the reduced element follows from the
// Wigner-Eckart theorem.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fock.hpp"
#include "osc3d.hpp"
#include "packages/Merl/prog/ssp/oscillator.hpp"
#include "sixc.hpp"

namespace {

using namespace osc3d;
using fock::cplx;
namespace vm = vorn::merl;

struct Reduced {
    double norm = 0.0;  // sqrt of the sum of |<v1 l1 m1|T_m2|v3 l3 m3>|^2 = |reduced element|
    double value = 0.0; // the reduced element with the phase of the 3j symbol (-1)^(l1-m1) (l1 l2 l3; -m1 m2 m3)
};

Reduced numerical(int v1, int l1, const Family& t, int l2, int v3, int l3) {
    const auto& bra = cached(v1, l1);
    const auto& ket = cached(v3, l3);
    Reduced r;
    double best = 0.0;
    double sum = 0.0;
    for (int m2 = -l2; m2 <= l2; ++m2)
        for (int m3 = -l3; m3 <= l3; ++m3) {
            const V tk = fock::apply<3>(t[static_cast<std::size_t>(m2 + l2)], ket[static_cast<std::size_t>(m3 + l3)]);
            for (int m1 = -l1; m1 <= l1; ++m1) {
                const cplx me = fock::dot<3>(bra[static_cast<std::size_t>(m1 + l1)], tk);
                sum += std::norm(me);
                const double w = fock::wigner3j(l1, l2, l3, -m1, m2, m3);
                if (std::abs(w) > best + 1e-9) {
                    best = std::abs(w);
                    const double ph = ((l1 - m1) % 2 == 0) ? 1.0 : -1.0;
                    r.value = std::real(me) / (ph * w);
                }
            }
        }
    r.norm = std::sqrt(sum);
    return r;
}

int species_of(int l) {
    for (int c = 1; c <= 5; ++c)
        if (vm::nsym1_(l, 1, c) > 0) return c;
    return 0;
}

// The element of the routine for D quanta with angular momentum l2, as an O(3) element.
double routine(int d, int s, int v1, int l1, int l2, int v3, int l3) {
    const int c1 = species_of(l1), c3 = species_of(l3);
    switch (d) {
        case 1: return vm::a31_(s, v1, l1, 0, c1, v3, l3, 0, c3, 1);
        case 2: return vm::a32_(s, v1, l1, 0, c1, l2, 1, v3, l3, 0, c3, 1);
        case 3: return vm::a33_(s, v1, l1, 0, c1, l2, 1, v3, l3, 0, c3, 1);
        default: return vm::a34_(s, v1, l1, 0, c1, l2, 1, v3, l3, 0, c3, 1);
    }
}

struct Case {
    const char* name;
    int d;   // quanta
    int l2;  // angular momentum of the operator
    Family (*family)();
};

// A case is known by its name (the routine and its coupled label).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Oscillator3D : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { ensure_sixc(); }
};

// For every pair of functions (v1 l1), (v3 l3) with v1 = v3 + D up to seven quanta: the ratio of the
// routine's creation element to the numerical one is one constant, sign included, and of magnitude 1 (the
// normalisation of the coupled operators); the annihilation element (the adjoint) has the same
// magnitude; where the numerical element vanishes the routine's elements do too.
TEST_P(Oscillator3D, RatiosMatchTheNumericalOscillator) {
    const Case c = GetParam();
    const Family t = c.family();
    const int vmax = 7;
    double ratio = 0.0;
    int compared = 0;
    for (int v3 = 0; v3 + c.d <= vmax; ++v3) {
        const int v1 = v3 + c.d;
        for (int l1 = v1 % 2; l1 <= v1; l1 += 2)
            for (int l3 = v3 % 2; l3 <= v3; l3 += 2) {
                const Reduced num = numerical(v1, l1, t, c.l2, v3, l3);
                const double up = routine(c.d, 1, v1, l1, c.l2, v3, l3);
                const double down = routine(c.d, -1, v3, l3, c.l2, v1, l1);
                SCOPED_TRACE(std::string(c.name) + " v1=" + std::to_string(v1) + " l1=" + std::to_string(l1) +
                             " v3=" + std::to_string(v3) + " l3=" + std::to_string(l3));
                if (num.norm < 1e-9) {
                    EXPECT_NEAR(up, 0.0, 1e-11);
                    EXPECT_NEAR(down, 0.0, 1e-11);
                    continue;
                }
                EXPECT_NEAR(std::abs(up), std::abs(down), 1e-12 * std::abs(up));
                EXPECT_NEAR(std::abs(num.value), num.norm, 1e-12 * num.norm);
                const double q = up / num.value;
                if (compared++ == 0) ratio = q;
                EXPECT_NEAR(q, ratio, 1e-12 * std::abs(ratio));
            }
    }
    EXPECT_GE(compared, 3) << c.name;
    // The constant itself: the coupled operators differ from the routines' phase convention by a sign
    // at most, and from their normalisation not at all.
    EXPECT_NEAR(std::abs(ratio), 1.0, 1e-12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Families, Oscillator3D,
                         ::testing::Values(Case{"a31", 1, 1, f31}, Case{"a32_l0", 2, 0, f32_0},
                                           Case{"a32_l2", 2, 2, f32_2}, Case{"a33_l1", 3, 1, f33_1},
                                           Case{"a33_l3", 3, 3, f33_3}, Case{"a34_l0", 4, 0, f34_0},
                                           Case{"a34_l2", 4, 2, f34_2}, Case{"a34_l4", 4, 4, f34_4}),
                         [](const auto& info) { return std::string(info.param.name); });

// An antisymmetric coupling of two quanta (l2 = 1) vanishes identically; so does the routine.
TEST(Oscillator3DSymmetry, AntisymmetricPairVanishes) {
    ensure_sixc();
    const Family t = f32_1();
    for (int v3 = 0; v3 <= 3; ++v3)
        for (int l1 = v3 % 2; l1 <= v3 + 2; l1 += 2)
            for (int l3 = v3 % 2; l3 <= v3; l3 += 2) {
                EXPECT_LT(numerical(v3 + 2, l1, t, 1, v3, l3).norm, 1e-12);
                EXPECT_NEAR(routine(2, 1, v3 + 2, l1, 1, v3, l3), 0.0, 1e-12);
            }
}

}  // namespace
