// The cubic reduced elements of the doubly degenerate oscillator (a21_ .. a24_) against a two-dimensional
// isotropic oscillator built here from Cartesian number states of the two E coordinates (qa, qb).
//
// The group O acts on the E coordinates through its quotient S3: the threefold axes rotate (qa, qb) by
// 120 degrees and the fourfold axes reflect qb (qa fixed). With a+_(+-) = (a+_a +- i a+_b)/sqrt2 the
// functions |v, l> (l = -v..v) are (a+_+ a+_-)^k (a+_(+-))^|l| |0>; the species subspaces are
// l = 0: A1; |l| a multiple of 3: A1 = |l> + |-l>, A2 = |l> - |-l>; otherwise E = {|l>, |-l>}. The operator
// subspaces are built the same way from products of a+_+ and a+_-.
//
// The quantity compared is free of phase conventions: for bra, operator and ket subspaces of fixed species,
// the sum of |<bra|T|ket>|^2 over orthonormal components is |reduced element|^2 times a factor that depends
// on the three species only. So |element| / sqrt(sum) must be one constant for all (v, l) pairs of one
// species triple; it is also checked to be one constant across species triples, and where the numerical
// elements vanish the routine's element vanishes too.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fock.hpp"
#include "packages/Merl/prog/ssp/oscillator.hpp"
#include "sixc.hpp"

namespace {

using fock::cplx;
using V = fock::Vec<2>;
using Op = fock::Op<2>;
using Family = std::vector<Op>;  // orthonormal components of one species
namespace vm = vorn::merl;

constexpr int A1 = 1, A2 = 2, E = 3;
const double kR2 = std::sqrt(0.5);
const cplx kI(0.0, 1.0);

Op plus_op() { return {{1.0, {{kR2, kR2 * kI}}}}; }
Op minus_op() { return {{1.0, {{kR2, -kR2 * kI}}}}; }
Op power(const Op& a, int n) {
    Op out = {{1.0, {}}};
    for (int i = 0; i < n; ++i) out = fock::times<2>(out, a);
    return out;
}

// Creation operator of the function |v, l> (unnormalised).
Op function_op(int v, int l) {
    const int k = (v - std::abs(l)) / 2;
    return fock::times<2>(power(fock::times<2>(plus_op(), minus_op()), k), power(l >= 0 ? plus_op() : minus_op(), std::abs(l)));
}

// Orthonormal components of the species subspace (v, l, C).
std::vector<V> functions(int v, int l, int c) {
    auto make = [&](int ll) {
        V s = fock::apply<2>(function_op(v, ll), fock::vacuum<2>());
        fock::normalize<2>(s);
        return s;
    };
    if (l == 0) return {make(0)};
    if (l % 3 == 0) {
        V s = fock::axpy<2>(c == A1 ? 1.0 : -1.0, make(-l), make(l));
        fock::normalize<2>(s);
        return {s};
    }
    return {make(l), make(-l)};
}

const std::vector<V>& cached(int v, int l, int c) {
    static std::map<std::array<int, 3>, std::vector<V>> cache;
    const std::array<int, 3> key = {v, l, c};
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, functions(v, l, c)).first;
    return it->second;
}

double numerical(int v1, int l1, int c1, const Family& t, int v3, int l3, int c3) {
    double sum = 0.0;
    for (const V& k : cached(v3, l3, c3))
        for (const Op& op : t) {
            const V tk = fock::apply<2>(op, k);
            for (const V& b : cached(v1, l1, c1)) sum += std::norm(fock::dot<2>(b, tk));
        }
    return std::sqrt(sum);
}

// Operator subspaces.
Family one() { return {plus_op(), minus_op()}; }
Op scalar_pair() { return fock::times<2>(plus_op(), minus_op()); }
Family pair_a1() { return {scalar_pair()}; }
Family pair_e() { return {power(plus_op(), 2), power(minus_op(), 2)}; }
Op cube(int c) { return fock::plus<2>(power(plus_op(), 3), power(minus_op(), 3), c == A1 ? 1.0 : -1.0); }
Family three_e() { return {fock::times<2>(scalar_pair(), plus_op()), fock::times<2>(scalar_pair(), minus_op())}; }
Family three_a1() { return {cube(A1)}; }
Family three_a2() { return {cube(A2)}; }
Family four_a1() { return {power(scalar_pair(), 2)}; }
Family four_e2() { return {fock::times<2>(scalar_pair(), power(plus_op(), 2)), fock::times<2>(scalar_pair(), power(minus_op(), 2))}; }
Family four_e4() { return {fock::times<2>(cube(A1), plus_op()), fock::times<2>(cube(A1), minus_op())}; }

struct Case {
    const char* name;
    int d, l2, c2;
    Family (*family)();
};

// A case is known by its name (the routine and its coupled label).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

double routine(const Case& c, int s, int v1, int l1, int c1, int v3, int l3, int c3) {
    switch (c.d) {
        case 1: return vm::a21_(s, v1, l1, c1, v3, l3, c3);
        case 2: return vm::a22_(s, v1, l1, c1, c.c2, v3, l3, c3);
        case 3: return vm::a23_(s, v1, l1, c1, c.l2, c.c2, v3, l3, c3);
        default: return vm::a24_(s, v1, l1, c1, c.l2, c.c2, v3, l3, c3);
    }
}

std::vector<int> species(int l) {
    if (l == 0) return {A1};
    if (l % 3 == 0) return {A1, A2};
    return {E};
}

class Oscillator2D : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { ensure_sixc(); }
};

TEST_P(Oscillator2D, RatiosMatchTheNumericalOscillator) {
    const Case c = GetParam();
    const Family t = c.family();
    const int vmax = 8;
    double ratio = 0.0;
    int compared = 0;
    for (int v3 = 0; v3 + c.d <= vmax; ++v3) {
        const int v1 = v3 + c.d;
        for (int l1 = v1 % 2; l1 <= v1; l1 += 2)
            for (int l3 = v3 % 2; l3 <= v3; l3 += 2)
                for (const int c1 : species(l1))
                    for (const int c3 : species(l3)) {
                        SCOPED_TRACE(std::string(c.name) + " v1=" + std::to_string(v1) + " l1=" + std::to_string(l1) +
                                     " C1=" + std::to_string(c1) + " v3=" + std::to_string(v3) +
                                     " l3=" + std::to_string(l3) + " C3=" + std::to_string(c3));
                        const double num = numerical(v1, l1, c1, t, v3, l3, c3);
                        const double up = routine(c, 1, v1, l1, c1, v3, l3, c3);
                        const double down = routine(c, -1, v3, l3, c3, v1, l1, c1);
                        EXPECT_NEAR(std::abs(up), std::abs(down), 1e-12 * (1.0 + std::abs(up)));
                        if (num < 1e-9) {
                            EXPECT_NEAR(up, 0.0, 1e-11);
                            continue;
                        }
                        const double q = std::abs(up) / num;
                        if (compared++ == 0) ratio = q;
                        EXPECT_NEAR(q, ratio, 1e-12 * ratio);
                    }
    }
    EXPECT_GE(compared, 3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Families, Oscillator2D,
    ::testing::Values(Case{"a21", 1, 1, E, one}, Case{"a22_A1", 2, 0, A1, pair_a1}, Case{"a22_E", 2, 2, E, pair_e},
                      Case{"a23_l1", 3, 1, E, three_e}, Case{"a23_l3A1", 3, 3, A1, three_a1},
                      Case{"a23_l3A2", 3, 3, A2, three_a2}, Case{"a24_l0", 4, 0, A1, four_a1},
                      Case{"a24_l2", 4, 2, E, four_e2}, Case{"a24_l4", 4, 4, E, four_e4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
