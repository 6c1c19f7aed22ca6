// order_ (ascending order with its tie rule) and derip_ (eigenvalue derivatives) against independent
// oracles: hand-computed and closed-form permutations, a linear scan of the tie rule, and central finite
// differences of the eigenvalues. The binary insertion that order_ replaces (tests/support) checks its
// sort; up to 16 values and with a NaN order_ runs that same insertion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/diag/derip.hpp"
#include "common/diag/diago.hpp"
#include "common/diag/mod_com_egvc.hpp"
#include "common/diag/mod_com_pgde.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/diag/order.hpp"
#include "common/frame/module.hpp"
#include "tests/support/insertion_reference.hpp"
#include "tests/support/tie_patterns.hpp"

namespace vorn {
namespace {

std::vector<std::int32_t> ordered(const std::vector<double>& e) {
    std::vector<std::int32_t> k(e.empty() ? 1 : e.size(), -9);
    order_(static_cast<std::int32_t>(e.size()), e.data(), k.data());
    return k;
}

// The tie rule by a linear scan: a value not above the current first goes in front; any other goes after
// the last placed value not above it.
std::vector<std::int32_t> ordered_by_scan(const std::vector<double>& e) {
    std::vector<std::int32_t> k{1};
    for (std::int32_t i = 2; i <= static_cast<std::int32_t>(e.size()); ++i) {
        const double v = e[i - 1];
        std::size_t pos = 0;
        if (!(v <= e[k[0] - 1])) {
            pos = k.size();
            while (!(e[k[pos - 1] - 1] <= v)) --pos;
        }
        k.insert(k.begin() + static_cast<std::ptrdiff_t>(pos), i);
    }
    return k;
}

TEST(Order, TableOfCases) {
    using V = std::vector<std::int32_t>;
    struct Case {
        std::vector<double> e;
        V k;
    };
    const std::vector<Case> cases{
        {{}, {1}},                         // no value: K(1) = 1 all the same
        {{4.0}, {1}},
        {{2, 1, 1}, {3, 2, 1}},            // each 1 arrives at or below the minimum: in front
        {{1, 2, 2}, {1, 2, 3}},            // equals above the minimum keep their order
        {{3, 1, 2}, {2, 3, 1}},
        {{5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}},
        {{1, 3, 2, 3, 1, 2}, {5, 1, 3, 6, 2, 4}},
        {{-0.0, 0.0}, {2, 1}},             // -0 and +0 are equal
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ordered(c.e), c.k) << ::testing::PrintToString(c.e);
        EXPECT_EQ(ordered_by_scan(c.e.empty() ? std::vector<double>{0.0} : c.e), c.e.empty() ? V{1} : c.k);
    }
}

TEST(Order, NoValuesSetsFirstEntryOnly) {
    std::vector<std::int32_t> k{-9, -9};
    order_(0, nullptr, k.data());
    EXPECT_EQ(k, (std::vector<std::int32_t>{1, -9}));
    order_(-3, nullptr, k.data());
    EXPECT_EQ(k[0], 1);
}

TEST(Order, RandomValuesWithManyTiesAgreeWithLinearScan) {
    std::mt19937_64 gen(42);
    for (int n : {2, 3, 10, 57, 400}) {
        for (int levels : {3, 1000}) {
            std::vector<double> e(n);
            for (double& v : e) v = static_cast<double>(gen() % static_cast<std::uint64_t>(levels));
            const auto k = ordered(e);
            ASSERT_EQ(k, ordered_by_scan(e)) << n << " " << levels;
            for (int i = 1; i < n; ++i) ASSERT_LE(e[k[i - 1] - 1], e[k[i] - 1]);
        }
    }
}

// Values already in order, and values all equal, at lengths on both sides of the short-list threshold:
// ascending values keep their order, strictly descending ones are reversed, and equal values each go in
// front of the ones before them (reversed too).
TEST(Order, SortedAndEqualValuesAtEveryLength) {
    for (int n : {1, 2, 16, 17, 100, 5000}) {
        std::vector<double> up, down, equal;
        std::vector<std::int32_t> identity, reversed;
        for (int i = 1; i <= n; ++i) {
            up.push_back(0.5 * i);
            down.push_back(-0.5 * i);
            equal.push_back(3.0);
            identity.push_back(i);
            reversed.push_back(n + 1 - i);
        }
        EXPECT_EQ(ordered(up), identity) << n;
        EXPECT_EQ(ordered(down), reversed) << n;
        EXPECT_EQ(ordered(equal), reversed) << n;
    }
}

// Up to 16 values order_ runs the insertion itself, so at those lengths the rows hold the code to its own
// copy; there the linear scan of the tie rule is the independent oracle (every value of these patterns
// compares). Above 16 values the insertion checks the sort that replaces it.
TEST(Order, PatternsAgreeWithTheInsertion) {
    for (const std::string& name : test::tie_pattern_names()) {
        for (int n : test::tie_pattern_lengths()) {
            const std::vector<double> e = test::tie_pattern<double>(name, n);
            const std::vector<std::int32_t> k = ordered(e);
            ASSERT_EQ(k, test::order_by_insertion(e)) << name << ", n = " << n;
            ASSERT_EQ(k, ordered_by_scan(e)) << name << ", n = " << n;
        }
    }
}

// Up to 119 values. As above: the linear scan is the independent oracle at every length; the insertion
// checks the sort above 16 values and is the code's own copy at 16 or fewer.
TEST(Order, SeededRandomValuesWithHeavyTiesAgreeWithTheInsertion) {
    std::mt19937_64 gen(20261215);
    for (int c = 0; c < 5000; ++c) {
        const std::vector<double> e = test::heavy_tie_keys<double>(gen, c);
        const std::vector<std::int32_t> k = ordered(e);
        ASSERT_EQ(k, test::order_by_insertion(e)) << "case " << c << ": " << ::testing::PrintToString(e);
        ASSERT_EQ(k, ordered_by_scan(e)) << "case " << c << ": " << ::testing::PrintToString(e);
    }
}

// With a NaN among the values the comparisons of the insertion's binary search decide the permutation, no
// other rule gives it, and order_ runs that same insertion: these rows hold the code to its own copy, and
// fail when a list with a NaN goes to the sort instead.
TEST(Order, ValuesWithANaNKeepTheInsertionOrder) {
    const double nan = std::nan("");
    std::mt19937_64 gen(64);
    for (int c = 0; c < 2000; ++c) {
        const int n = 1 + static_cast<int>(gen() % 80);
        std::vector<double> e(static_cast<std::size_t>(n));
        for (double& v : e) v = static_cast<double>(gen() % 5);
        const int nans = 1 + static_cast<int>(gen() % 3);
        for (int q = 0; q < nans; ++q) e[gen() % static_cast<std::uint64_t>(n)] = nan;
        ASSERT_EQ(ordered(e), test::order_by_insertion(e)) << "case " << c << ": " << ::testing::PrintToString(e);
    }
    // A NaN first: every later value fails both comparisons with it and the list is no longer ascending.
    std::vector<double> e{nan, 3, 1, 2, 1, 0, 5, 4, 2, 2, 1, 0, 3, 6, 7, 1, 2, 0, 9, 8};
    EXPECT_EQ(ordered(e), test::order_by_insertion(e));
}

// A block with three operators: the operator matrices O_p as element lists (KO <= LI), H = sum p_p O_p.
struct Operators {
    int n = 0;
    std::vector<std::vector<std::tuple<int, int, double>>> elements;  // per operator: (li, ko, value)
};

Operators three_operators(int n) {
    Operators o;
    o.n = n;
    o.elements.resize(4);
    for (int i = 1; i <= n; ++i) o.elements[0].emplace_back(i, i, 1.0 * i * i);       // diagonal, spread
    for (int i = 2; i <= n; ++i) o.elements[1].emplace_back(i, i - 1, 0.3 + 0.1 * i);  // first off-diagonal
    for (int i = 1; i <= n; ++i)                                                       // mixed, with diagonal
        for (int j = 1; j <= i; j += 3) o.elements[2].emplace_back(i, j, 0.05 * ((i * 7 + j * 3) % 11 - 5));
    // operator 4 has no element in the block
    return o;
}

struct mod_main_levels : GrowthModule {
    mod_com_egvc egvc;
    mod_com_pgde pgde;
    mod_com_pgdh pgdh;
    mod_main_levels() : GrowthModule(Package::Pyxane) {
        add(egvc);
        add(pgde);
        add(pgdh);
    }
};

// Ascending energies of H = sum p_p O_p.
std::vector<double> energies(mod_main_levels& m, const Operators& o, const std::vector<double>& p) {
    const int n = o.n;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) m.pgdh.H(i, j) = 0.0;
    for (std::size_t q = 0; q < o.elements.size(); ++q)
        for (auto [li, ko, v] : o.elements[q]) {
            m.pgdh.H(li, ko) += p[q] * v;
            if (li != ko) m.pgdh.H(ko, li) += p[q] * v;
        }
    EXPECT_TRUE(diago_(m.pgdh, n));
    for (int i = 1; i <= n; ++i) m.egvc.HD(i) = m.pgdh.H(i, i);
    order_(n, m.egvc.HD.data(), m.egvc.K.data());
    std::vector<double> e;
    for (int i = 1; i <= n; ++i) e.push_back(m.egvc.HD(m.egvc.K(i)));
    return e;
}

class Derip : public ::testing::Test {
protected:
    void SetUp() override { mod_par_qzr.reset(); }
    void TearDown() override { mod_par_qzr.reset(); }
};

TEST_F(Derip, MatchesCentralDifferencesOfTheEnergies) {
    const int n = 9;
    const Operators o = three_operators(n);
    const std::vector<double> p{1.0, 0.8, -1.3, 2.0};
    mod_main_levels m;
    m.alloc_all();
    m.grow_to(Limit::MXDIMS, n);
    m.grow_to(Limit::MXOPH, 4);
    std::int32_t count = 0;
    for (const auto& op : o.elements) count += static_cast<std::int32_t>(op.size());
    m.grow_to(Limit::MXELMD, count);

    std::int32_t e = 1;
    for (std::size_t q = 0; q < o.elements.size(); ++q) {
        m.pgdh.NUMI(static_cast<std::int32_t>(q) + 1) = e;
        for (auto [li, ko, v] : o.elements[q]) {
            m.pgdh.LI(e) = li;
            m.pgdh.KO(e) = ko;
            m.pgdh.EL(e) = v;
            ++e;
        }
    }
    m.pgdh.NUMI(5) = e;

    const std::vector<double> base = energies(m, o, p);
    std::vector<std::vector<double>> deri(n + 1);
    for (int rank = 1; rank <= n; ++rank) {
        for (int q = 1; q <= 4; ++q) m.pgde.DERI(q) = 99.0;
        derip_(m.pgdh, m.pgde, m.egvc.K(rank), 4);
        for (int q = 1; q <= 4; ++q) deri[rank].push_back(m.pgde.DERI(q));
    }
    const double step = 1e-5;
    for (int q = 0; q < 4; ++q) {
        std::vector<double> up = p, down = p;
        up[q] += step;
        down[q] -= step;
        const std::vector<double> eu = energies(m, o, up), ed = energies(m, o, down);
        for (int rank = 1; rank <= n; ++rank) {
            const double fd = (eu[rank - 1] - ed[rank - 1]) / (2 * step);
            EXPECT_NEAR(deri[rank][q], fd, 1e-6) << "operator " << q + 1 << ", level " << rank;
        }
    }
    for (int rank = 1; rank <= n; ++rank) EXPECT_EQ(deri[rank][3], 0.0);  // no element: exactly 0
    // The derivatives sum back to the energy (H is linear in the parameters).
    for (int rank = 1; rank <= n; ++rank) {
        double sum = 0.0;
        for (int q = 0; q < 4; ++q) sum += p[q] * deri[rank][q];
        EXPECT_NEAR(sum, base[rank - 1], 1e-10);
    }
}

// An off-diagonal element counts twice, a diagonal one once; only DERI(1..nboph) is written.
TEST_F(Derip, OffDiagonalElementsCountTwice) {
    mod_main_levels m;
    m.alloc_all();
    m.grow_to(Limit::MXDIMS, 2);
    m.grow_to(Limit::MXOPH, 3);  // 4
    m.grow_to(Limit::MXELMD, 3);
    const double h = std::sqrt(0.5);
    m.pgdh.T(1, 2) = h;
    m.pgdh.T(2, 2) = h;
    // operator 1: (1,1) = 3; operator 2: (2,1) = 5; operator 3: (2,2) = 7, (2,1) = 1
    const std::int32_t li[] = {1, 2, 2, 2}, ko[] = {1, 1, 2, 1};
    const double el[] = {3, 5, 7, 1};
    m.grow_to(Limit::MXELMD, 4);
    for (int e = 1; e <= 4; ++e) {
        m.pgdh.LI(e) = li[e - 1];
        m.pgdh.KO(e) = ko[e - 1];
        m.pgdh.EL(e) = el[e - 1];
    }
    m.pgdh.NUMI(1) = 1;
    m.pgdh.NUMI(2) = 2;
    m.pgdh.NUMI(3) = 3;
    m.pgdh.NUMI(4) = 5;
    m.pgde.DERI(4) = -1.0;
    derip_(m.pgdh, m.pgde, 2, 3);
    EXPECT_NEAR(m.pgde.DERI(1), 1.5, 1e-15);
    EXPECT_NEAR(m.pgde.DERI(2), 5.0, 1e-15);
    EXPECT_NEAR(m.pgde.DERI(3), 3.5 + 1.0, 1e-15);
    EXPECT_EQ(m.pgde.DERI(4), -1.0);
}

}  // namespace
}  // namespace vorn
