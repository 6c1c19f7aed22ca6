// Oscillator and rotational reduced elements: tabulated values, the rigid-rotor identities, and the
// two-dimensional oscillator elements against a numerical oscillator built from Cartesian number states.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <vector>

#include "common/coupling/o2.hpp"
#include "common/reduced/oscillator.hpp"

namespace vorn {
namespace {

const double r2 = std::sqrt(2.0);

TEST(Codes, ModeListsAndDigits) {
    int n = 0;
    std::vector<int> c;
    tcube_(4, 3, n, c);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(c, (std::vector<int>{33, 31}));
    tcube_(2, 3, n, c);
    EXPECT_EQ(c, (std::vector<int>{30}));
    tcube_(6, 4, n, c);
    EXPECT_EQ(c, (std::vector<int>{44, 42, 40}));
    tcube_(5, -1, n, c);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(c.empty());

    int v = 0, l = 0;
    vlnc_(53, v, l);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(l, 3);
    std::array<int, 6> d{};
    v1to6_(102345, d);
    EXPECT_EQ(d, (std::array<int, 6>{1, 0, 2, 3, 4, 5}));
}

TEST(Codes, AllowedStates) {
    EXPECT_TRUE(ipsi_(2, 3, 3, 0, 2));
    EXPECT_TRUE(ipsi_(2, 3, 1, 0, 3));
    EXPECT_FALSE(ipsi_(2, 3, 2, 0, 3));  // v - l odd
    EXPECT_FALSE(ipsi_(2, 3, 1, 0, 1));  // l = 1 is E
    EXPECT_FALSE(ipsi_(2, 2, 0, 1, 1));  // l = 0 needs n = 0
    EXPECT_TRUE(ipsi_(1, 4, 0, 0, 1));
    EXPECT_FALSE(ipsi_(1, 4, 0, 0, 2));
    EXPECT_FALSE(ipsi_(4, 1, 1, 0, 3));
    // Cubic species of J = 4 (A1 E F1 F2), J = 3 odd (A2 F1 F2 exchanged by the parity: A1 F2 F1).
    EXPECT_EQ(nbjc_(4, 1), (std::array<int, 5>{1, 0, 1, 1, 1}));
    EXPECT_EQ(nbjc_(15, 1), (std::array<int, 5>{1, 2, 2, 4, 4}));
    EXPECT_EQ(nbjc_(3, 2), (std::array<int, 5>{1, 0, 0, 1, 1}));
    EXPECT_TRUE(ipsi_(3, 4, 4, 0, 4));
    EXPECT_FALSE(ipsi_(3, 4, 4, 1, 4));
    // The dimension count 2J + 1 of every level J is met by the species (1, 1, 2, 3, 3 dimensions).
    for (int j = 0; j <= 40; ++j) {
        const auto n = nbjc_(j, 1 + j % 2);
        EXPECT_EQ(n[0] + n[1] + 2 * n[2] + 3 * n[3] + 3 * n[4], 2 * j + 1) << j;
    }
    EXPECT_TRUE(ipsik_(2, 4, 2));
    EXPECT_FALSE(ipsik_(2, 4, 3));
    EXPECT_FALSE(ipsik_(1, 4, 2));
    EXPECT_FALSE(ipsik_(2, -2, 0));
}

TEST(Elements, NonDegenerateOscillator) {
    EXPECT_NEAR(a1n_(1, 3, 1, 2), std::sqrt(6.0), 1e-15);
    EXPECT_EQ(a1n_(1, 3, 1, 1), 0.0);
    EXPECT_NEAR(a1n_(-1, 2, 6, 4), std::sqrt(6.0 * 5 * 4 * 3), 1e-12);
    // Large quantum numbers stay exact (the product is not held in a 4-byte integer).
    EXPECT_NEAR(a1n_(1, 40, 36, 4), std::sqrt(40.0 * 39 * 38 * 37), 1e-9);
}

TEST(Elements, OneQuantumTables) {
    EXPECT_NEAR(a21_(-1, 0, 0, 1, 1, 1, 3), r2, 1e-14);
    EXPECT_EQ(a21_(0, 0, 0, 1, 1, 1, 3), 0.0);
    EXPECT_EQ(a21_(-1, 0, 0, 1, 2, 1, 3), 0.0);  // two quanta apart
    struct Case {
        int e, v1, l1, v2, l2;
        double want;
    };
    const Case cases[] = {
        {-1, 0, 0, 1, 1, r2},  {1, 1, 1, 0, 0, r2},  {-1, 1, 1, 2, 2, 2.0},           {-1, 1, 1, 2, 0, -r2},
        {-1, 2, 0, 3, 1, 2.0}, {1, 3, 3, 2, 2, -std::sqrt(6.0)},
        // Creation between the E states l = 1 and l = 2: +2, the adjoint of <1 1||a||2 2> = 2.
        {1, 2, 2, 1, 1, 2.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(a21k_(c.e, c.v1, c.l1, c.v2, c.l2), c.want, 1e-13)
            << c.e << " " << c.v1 << c.l1 << " " << c.v2 << c.l2;
    // Creation and annihilation elements of one pair are adjoint, in every species combination.
    for (int v = 0; v <= 9; ++v)
        for (int l = v % 2; l <= v; l += 2)
            for (int lp : {l - 1, l + 1}) {
                if (lp < 0) continue;
                EXPECT_NEAR(a21k_(1, v + 1, lp, v, l), a21k_(-1, v, l, v + 1, lp), 1e-12) << v << l << lp;
                EXPECT_NE(a21k_(1, v + 1, lp, v, l), 0.0);
            }
}

TEST(Elements, OneMode) {
    EXPECT_NEAR(emrva_(1, 2, 0, 1, 0, 0, 2, 0), 1.0, 1e-15);
    EXPECT_NEAR(emrva_(2, 2, 2, 1, 0, 0, 2, 2), r2, 1e-15);
    EXPECT_EQ(emrva_(2, 2, 2, 1, 0, 0, 2, 0), 0.0);
    EXPECT_NEAR(emrva_(1, 3, 0, 1, 2, 0, 1, 0), std::sqrt(6.0), 1e-14);
    EXPECT_NEAR(emrva_(2, 3, 3, 1, 1, 1, 2, 2), a21k_(1, 3, 3, 2, 2), 1e-15);
    EXPECT_NEAR(emrva_(2, 4, 2, 1, 2, 2, 2, 2), a22_(1, 4, 2, 2, 2, 2), 1e-15);
    EXPECT_EQ(emrva_(2, 4, 2, 1, 2, 1, 2, 2), 0.0);  // rank 1 is no two-quantum rank
    EXPECT_EQ(emrva_(2, 6, 0, 1, 5, 1, 1, 1), 0.0);  // five quanta
    EXPECT_EQ(emrva_(2, 5, 1, -1, 2, 0, 3, 1), 0.0); // quanta do not match the operator
    EXPECT_EQ(emrva_(3, 1, 1, 1, 1, 1, 0, 0), 0.0);
}

TEST(Rotational, TabulatedValues) {
    EXPECT_NEAR(emrro_(1, 1, 0.5), -std::sqrt(6.0), 1e-14);
    EXPECT_NEAR(emrro_(2, 0, 1.0), -8.0, 1e-13);
    EXPECT_EQ(emrro_(1, 2, 0.5), 0.0);  // rank beyond 2J
    EXPECT_EQ(emrro_(1, -1, 2.0), 0.0);
}

TEST(Rotational, RigidRotorIdentities) {
    // R^0(0) is the unit operator: sqrt(2J + 1); R^2(0) is -4/sqrt(3) J^2, with J^2 = J(J + 1).
    for (int twoj = 0; twoj <= 200; ++twoj) {
        const double j = 0.5 * twoj;
        const double unit = emrro_(0, 0, j);
        EXPECT_NEAR(unit, std::sqrt(2.0 * j + 1.0), 1e-12 * unit) << j;
        EXPECT_NEAR(emrro_(2, 0, j) / unit, -4.0 / std::sqrt(3.0) * j * (j + 1.0), 1e-11 * (1 + j * j)) << j;
        EXPECT_NEAR(emrro_(4, 0, j) / unit, 16.0 / 3.0 * j * j * (j + 1.0) * (j + 1.0),
                    1e-11 * (1 + j * j * j * j))
            << j;
        // Rank 1 is the angular momentum itself: -sqrt(2J (2J + 1) (2J + 2)).
        if (twoj >= 1) {
            EXPECT_NEAR(emrro_(1, 1, j), -std::sqrt(2.0 * j * (2.0 * j + 1.0) * (2.0 * j + 2.0)),
                        1e-12 * (1 + j * j))
                << j;
        }
    }
    // Rank 2 from the factorial formula: sqrt(2! (2J + 3)! / (3!! (2J - 2)!)).
    EXPECT_NEAR(emrro_(2, 2, 3.0), std::sqrt(2.0 * 9 * 8 * 7 * 6 * 5 / 3.0), 1e-10);
}

// ---------------------------------------------------------------------------------------------------
// Numerical two-dimensional isotropic oscillator. Cartesian number states |nx ny>, nx, ny <= kMax;
// circular creation operators a+(+-) = (ax+ +- i ay+)/sqrt(2); circular states
// |v M> = a+(+)^p a+(-)^q |0> / sqrt(p! q!) with p = (v + M)/2, q = (v - M)/2; O(2)-adapted states and
// operator components through the coefficients of |J K n> (J = K); reduced elements by the
// Wigner-Eckart theorem with the 3K symbol:
//   <v1 l1 n1| T(k)_n |v2 l2 n2> = (3K symbol (l2 k l1; n2 n n1) / sqrt(d(l1))) <v1 l1||T(k)||v2 l2>.
using cplx = std::complex<double>;
constexpr int kMax = 12;
constexpr int kDim = (kMax + 1) * (kMax + 1);
using Vec = std::vector<cplx>;

int idx(int nx, int ny) { return nx * (kMax + 1) + ny; }

// Cartesian ladder operators; axis 0 = x, 1 = y; raise = creation.
Vec ladder(const Vec& in, int axis, bool raise) {
    Vec out(kDim, 0.0);
    for (int nx = 0; nx <= kMax; ++nx) {
        for (int ny = 0; ny <= kMax; ++ny) {
            const cplx c = in[static_cast<std::size_t>(idx(nx, ny))];
            if (c == 0.0) continue;
            int mx = nx, my = ny, n = axis == 0 ? nx : ny;
            int& m = axis == 0 ? mx : my;
            if (raise) {
                if (n == kMax) continue;  // never reached by the states used
                m = n + 1;
                out[static_cast<std::size_t>(idx(mx, my))] += std::sqrt(n + 1.0) * c;
            } else {
                if (n == 0) continue;
                m = n - 1;
                out[static_cast<std::size_t>(idx(mx, my))] += std::sqrt(static_cast<double>(n)) * c;
            }
        }
    }
    return out;
}

// Circular operators: sign +1 / -1 selects a(+) / a(-); creation: (ax+ + s i ay+)/sqrt2; annihilation
// is the adjoint, (ax - s i ay)/sqrt2.
Vec circular(const Vec& in, int s, bool raise) {
    const Vec x = ladder(in, 0, raise), y = ladder(in, 1, raise);
    const cplx f = raise ? cplx(0, s) : cplx(0, -s);
    Vec out(kDim);
    for (int i = 0; i < kDim; ++i) out[static_cast<std::size_t>(i)] = (x[i] + f * y[i]) / std::sqrt(2.0);
    return out;
}

Vec apply_power(Vec v, int s, bool raise, int times) {
    for (int i = 0; i < times; ++i) v = circular(v, s, raise);
    return v;
}

cplx dot(const Vec& a, const Vec& b) {
    cplx r = 0.0;
    for (int i = 0; i < kDim; ++i) r += std::conj(a[i]) * b[i];
    return r;
}

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

Vec circular_state(int v, int m) {
    Vec vac(kDim, 0.0);
    vac[0] = 1.0;
    const int p = (v + m) / 2, q = (v - m) / 2;
    Vec s = apply_power(apply_power(vac, -1, true, q), +1, true, p);
    for (auto& c : s) c /= std::sqrt(factorial(p) * factorial(q));
    return s;
}

cplx wcoef(int j, int m, int n) {
    double w = 0.0;
    int f = 0;
    wjkms_(j, j, m, n, w, f);
    return f ? cplx(0, w) : cplx(w, 0);
}

std::vector<int> projections(int k) { return k > 0 ? std::vector<int>{-k, k} : std::vector<int>{0}; }

Vec adapted_state(int v, int l, int n) {
    Vec out(kDim, 0.0);
    for (int m : projections(l)) {
        const cplx w = wcoef(l, m, n);
        const Vec s = circular_state(v, m);
        for (int i = 0; i < kDim; ++i) out[i] += w * s[i];
    }
    return out;
}

// Component q (= +-k or 0) of the rank-k part of the N-th power of the creation (eps = +1) or
// annihilation (eps = -1) operator, applied to a state: creation a+(+)^((N+q)/2) a+(-)^((N-q)/2);
// annihilation a(-)^((N+q)/2) a(+)^((N-q)/2), which raises M by q.
Vec apply_component(const Vec& v, int eps, int nq, int q) {
    if (eps == 1) return apply_power(apply_power(v, -1, true, (nq - q) / 2), +1, true, (nq + q) / 2);
    return apply_power(apply_power(v, +1, false, (nq - q) / 2), -1, false, (nq + q) / 2);
}

struct Oscillator {
    std::map<std::array<int, 3>, Vec> states;  // (v, l, n)
    const Vec& state(int v, int l, int n) {
        auto it = states.find({v, l, n});
        if (it == states.end()) it = states.emplace(std::array<int, 3>{v, l, n}, adapted_state(v, l, n)).first;
        return it->second;
    }

    // Reduced element of the rank-k part of the N-th power, or NaN when the matrix elements do not
    // follow the Wigner-Eckart form.
    double reduced(int eps, int nq, int k, int v1, int l1, int v2, int l2) {
        std::vector<double> found;
        for (int n1 = 1; n1 <= idimk_(l1); ++n1) {
            for (int n = 1; n <= idimk_(k); ++n) {
                for (int n2 = 1; n2 <= idimk_(l2); ++n2) {
                    Vec t(kDim, 0.0);
                    for (int q : projections(k)) {
                        const Vec part = apply_component(state(v2, l2, n2), eps, nq, q);
                        const cplx w = wcoef(k, q, n);
                        for (int i = 0; i < kDim; ++i) t[i] += w * part[i];
                    }
                    const cplx m = dot(state(v1, l1, n1), t);
                    double g = 0.0;
                    int f = 0;
                    troik_(l2, k, l1, n2, n, n1, g, f);
                    const cplx gc = (f ? cplx(0, g) : cplx(g, 0)) / std::sqrt(static_cast<double>(idimk_(l1)));
                    if (std::abs(gc) < 1e-9) {
                        if (std::abs(m) > 1e-9) return std::nan("");
                        continue;
                    }
                    const cplx r = m / gc;
                    if (std::abs(r.imag()) > 1e-9) return std::nan("");
                    found.push_back(r.real());
                }
            }
        }
        if (found.empty()) return 0.0;
        for (double r : found)
            if (std::abs(r - found[0]) > 1e-9 * (1 + std::abs(r))) return std::nan("");
        return found[0];
    }
};

struct Pair {
    int v1, l1, v2, l2;
};

// Every (bra, ket) pair of the oscillator with N quanta between them, kets up to vmax quanta.
std::vector<Pair> pairs(int eps, int nq, int vmax) {
    std::vector<Pair> out;
    for (int v2 = 0; v2 <= vmax; ++v2) {
        const int v1 = v2 + eps * nq;
        if (v1 < 0) continue;
        for (int l1 = v1 % 2; l1 <= v1; l1 += 2)
            for (int l2 = v2 % 2; l2 <= v2; l2 += 2) out.push_back({v1, l1, v2, l2});
    }
    return out;
}

class NumericalOscillator : public ::testing::Test {
protected:
    static Oscillator& osc() {
        static Oscillator o;
        return o;
    }
    // Phases of the library's states relative to the numerical ones, from the creation elements of one
    // quantum (the state |0 0> keeps its phase).
    static const std::map<std::pair<int, int>, double>& gauge() {
        static const std::map<std::pair<int, int>, double> g = [] {
            std::map<std::pair<int, int>, double> s{{{0, 0}, 1.0}};
            for (int v = 0; v < 10; ++v) {
                for (const Pair& p : pairs(1, 1, v)) {
                    if (p.v2 != v || s.count({p.v1, p.l1}) || !s.count({p.v2, p.l2})) continue;
                    const double lib = a21k_(1, p.v1, p.l1, p.v2, p.l2);
                    if (lib == 0.0) continue;
                    const double num = osc().reduced(1, 1, 1, p.v1, p.l1, p.v2, p.l2);
                    s[{p.v1, p.l1}] = lib / num / s.at({p.v2, p.l2});
                }
            }
            return s;
        }();
        return g;
    }

    // Checks lib / (numerical element x state phases) == want over every pair; zeros must coincide.
    template <class F>
    void expect_proportional(int nq, int k, int vmax, double want, F lib) {
        for (int eps : {1, -1}) {
            int nonzero = 0;
            for (const Pair& p : pairs(eps, nq, vmax)) {
                const double num = osc().reduced(eps, nq, k, p.v1, p.l1, p.v2, p.l2);
                ASSERT_FALSE(std::isnan(num));
                const double got = lib(eps, p);
                const std::string where = "eps " + std::to_string(eps) + " <" + std::to_string(p.v1) + " " +
                                          std::to_string(p.l1) + "|k " + std::to_string(k) + "|" +
                                          std::to_string(p.v2) + " " + std::to_string(p.l2) + ">";
                if (std::abs(num) < 1e-9) {
                    EXPECT_NEAR(got, 0.0, 1e-12) << where;
                    continue;
                }
                const double phase = gauge().at({p.v1, p.l1}) * gauge().at({p.v2, p.l2});
                EXPECT_NEAR(got / (num * phase), want, 1e-12) << where;
                ++nonzero;
            }
            EXPECT_GT(nonzero, 3);
        }
    }
};

TEST_F(NumericalOscillator, StatePhasesAreSigns) {
    for (const auto& [key, s] : gauge()) EXPECT_NEAR(std::abs(s), 1.0, 1e-12);
    EXPECT_EQ(gauge().size(), 36u);  // every state up to v = 10 reached from |0 0>
}

TEST_F(NumericalOscillator, OneQuantum) {
    expect_proportional(1, 1, 8, 1.0, [](int e, const Pair& p) { return a21k_(e, p.v1, p.l1, p.v2, p.l2); });
}

TEST_F(NumericalOscillator, TwoQuanta) {
    // [a+ x a+]^0 = sqrt(2) a+(+) a+(-); [a+ x a+]^2 has the components a+(+-)^2.
    expect_proportional(2, 0, 7, r2, [](int e, const Pair& p) { return a22_(e, p.v1, p.l1, 0, p.v2, p.l2); });
    expect_proportional(2, 2, 7, 1.0, [](int e, const Pair& p) { return a22_(e, p.v1, p.l1, 2, p.v2, p.l2); });
}

TEST_F(NumericalOscillator, ThreeQuanta) {
    expect_proportional(3, 1, 6, -r2, [](int e, const Pair& p) { return a23_(e, p.v1, p.l1, 1, p.v2, p.l2); });
    expect_proportional(3, 3, 6, -1.0, [](int e, const Pair& p) { return a23_(e, p.v1, p.l1, 3, p.v2, p.l2); });
}

TEST_F(NumericalOscillator, FourQuanta) {
    // [T(2,0) x T(2,0)]^0 = 2 (a+(+) a+(-))^2; [T(2,2) x T(2,0)]^2 = sqrt(2) a+(+-)^3 a+(-+);
    // [T(3,3) x a+]^4 = -a+(+-)^4 (the sign of T(3,3)).
    expect_proportional(4, 0, 6, 2.0, [](int e, const Pair& p) { return a24_(e, p.v1, p.l1, 0, p.v2, p.l2); });
    expect_proportional(4, 2, 6, r2, [](int e, const Pair& p) { return a24_(e, p.v1, p.l1, 2, p.v2, p.l2); });
    expect_proportional(4, 4, 6, -1.0, [](int e, const Pair& p) { return a24_(e, p.v1, p.l1, 4, p.v2, p.l2); });
}

TEST(Elements, FourQuantaSelectionRules) {
    EXPECT_EQ(a24_(1, 4, 0, 1, 0, 0), 0.0);   // odd rank
    EXPECT_EQ(a24_(1, 4, 4, 6, 0, 0), 0.0);   // rank beyond 4
    EXPECT_EQ(a24_(1, 5, 1, 4, 0, 0), 0.0);   // five quanta apart
    EXPECT_EQ(a24_(-1, 4, 4, 4, 0, 0), 0.0);  // annihilation needs the ket above the bra
    EXPECT_EQ(a24_(0, 4, 4, 4, 0, 0), 0.0);
    EXPECT_NE(a24_(1, 4, 4, 4, 0, 0), 0.0);
    EXPECT_NE(a24_(-1, 0, 0, 4, 4, 4), 0.0);
}

TEST(Vibronic, FlagFollowsTheIsoscalarFactors) {
    struct Case {
        int oms, ks, oml, kl, keop;
        double ke2;
    };
    const Case cases[] = {{0, 0, 0, 0, 0, 0.5}, {1, -1, 0, 0, -1, 0.5}, {0, 0, 1, -1, -1, 0.5},
                          {1, -1, 1, -1, 0, 0.5}, {0, 0, 2, 2, 2, 1.5},  {1, -1, 2, 2, 2, 1.5}};
    for (const auto& c : cases) {
        double is = 0, il = 0, value = 0;
        int fs = 0, fl = 0, flag = -1;
        ksu2cv_(c.oms, 0.5, 0.5, c.ks, 0.5, 0.5, is, fs);
        ksu2cv_(c.oml, 1, 1, c.kl, 1, 1, il, fl);
        emrvib_(0.5, 0, 0.5, c.oms, c.ks, c.oml, c.kl, c.keop, 0, c.keop, c.ke2, 0, c.ke2, value, flag);
        EXPECT_NE(value, 0.0) << c.oms << c.ks << c.oml << c.kl;
        EXPECT_EQ(flag, (fs + fl) % 2) << c.oms << c.ks << c.oml << c.kl;
    }
    // Labels outside the coupling rules give 0 with flag 0.
    double value = 1;
    int flag = 1;
    emrvib_(0.5, 0, 0.5, 0, 0, 0, 0, 2, 0, 2, 0.5, 0, 0.5, value, flag);
    EXPECT_EQ(value, 0.0);
}

}  // namespace
}  // namespace vorn
