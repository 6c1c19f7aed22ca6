// Coefficient tables: keys, the hash table, and every tabled coefficient read back bit for bit equal to
// the coefficient computed afresh (tables off), for integer, half-integer and keyless arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/coupling/c3v.hpp"
#include "common/coupling/facto.hpp"
#include "common/coupling/o2.hpp"
#include "common/coupling/tables.hpp"
#include "common/coupling/troij.hpp"

namespace {

namespace cp = vorn::coupling;

// Same bits (so +0 and -0 differ, and the sign of every value counts).
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The tables come back on whatever a test did.
class TablesOn : public ::testing::Test {
protected:
    void TearDown() override { cp::set_tables_on(true); }
};

// Calls f(v, flag) three times (what() names the case in a failure): first with the tables on (computes and keeps), again (reads the table),
// then with the tables off (computes); the three results must agree bit for bit.
template <class F, class W>
void expect_same_three_ways(F f, W what) {
    double v1 = 7, v2 = 7, v3 = 7;
    int f1 = 7, f2 = 7, f3 = 7;
    cp::set_tables_on(true);
    f(v1, f1);
    f(v2, f2);
    cp::set_tables_on(false);
    f(v3, f3);
    cp::set_tables_on(true);
    if (!same_bits(v1, v3) || !same_bits(v2, v3) || f1 != f3 || f2 != f3)
        ADD_FAILURE() << what() << ": " << v1 << " " << v2 << " " << v3 << " flags " << f1 << " " << f2 << " " << f3;
}

std::string args(std::initializer_list<double> a) {
    std::string s;
    for (double x : a) s += std::to_string(x) + " ";
    return s;
}

// The nearest integer, halves away from zero, as std::lround, on quarters, on the neighbours of every
// half and at the clamps.
TEST(Nint, AgreesWithLround) {
    std::vector<double> xs;
    for (int k = -4000; k <= 4000; ++k) {
        const double x = k / 4.0;
        xs.push_back(x);
        xs.push_back(std::nextafter(x, 1e9));
        xs.push_back(std::nextafter(x, -1e9));
    }
    for (double x : {0.49999999999999994, -0.49999999999999994, 1e8 + 0.5, -1e8 - 0.5, 268435455.5,
                     -268435455.5, 4503599627370497.0 / 16777216.0})
        xs.push_back(x);
    for (double x : xs) ASSERT_EQ(cp::nint(x), static_cast<int>(std::lround(x))) << x;
    EXPECT_EQ(cp::nint(268435456.0), 268435456);
    EXPECT_EQ(cp::nint(1e300), 268435456);
    EXPECT_EQ(cp::nint(-1e300), -268435456);
    EXPECT_EQ(cp::nint(std::numeric_limits<double>::quiet_NaN()), 268435456);
}

TEST(Key, FieldsAndRefusals) {
    {
        cp::Key k;  // 0- and 1/2 in 7-bit label fields, component 2 in 2 bits
        k.twice(-1.0, 7);
        k.twice(0.5, 7);
        k.index(2, 2);
        ASSERT_TRUE(k.ok());
        EXPECT_EQ(k.value(), (std::uint64_t{0} << 9) | (std::uint64_t{3} << 2) | 2u);
    }
    {
        cp::Key k;  // signed projections: -1/2 and +1/2 are distinct fields
        k.twice_signed(-0.5, 10);
        cp::Key l;
        l.twice_signed(0.5, 10);
        ASSERT_TRUE(k.ok() && l.ok());
        EXPECT_EQ(k.value(), 511u);
        EXPECT_EQ(l.value(), 513u);
    }
    struct Case {
        double x;
        bool ok;
    };
    // A 7-bit label field holds 2K + 2 = 0..127: K from -1 to 62.5.
    for (const Case c : {Case{62.5, true}, Case{63.0, false}, Case{-1.0, true}, Case{-1.5, false},
                         Case{0.25, false}, Case{-0.0, false}, Case{0.0, true},
                         Case{std::numeric_limits<double>::quiet_NaN(), false},
                         Case{std::numeric_limits<double>::infinity(), false}}) {
        cp::Key k;
        k.twice(c.x, 7);
        EXPECT_EQ(k.ok(), c.ok) << c.x;
    }
    cp::Key over;  // more than 64 bits of fields
    for (int i = 0; i < 10; ++i) over.twice(1.0, 7);
    EXPECT_FALSE(over.ok());
    cp::Key bad_index;
    bad_index.index(4, 2);
    EXPECT_FALSE(bad_index.ok());
}

TEST(Table, FindsWhatWasKeptAndGrowsByNeed) {
    cp::Table<double> t("test");
    EXPECT_EQ(t.find(5), nullptr);
    EXPECT_EQ(t.size().bytes, 0u);
    std::mt19937_64 rng(22);
    std::map<std::uint64_t, double> want;
    while (want.size() < 5000) {
        const std::uint64_t k = rng() >> (rng() % 60);  // small and large keys, key 0 included below
        want[k] = static_cast<double>(want.size()) + 0.5;
    }
    want[0] = -1.0;
    for (const auto& [k, v] : want) t.insert(k, v);
    t.insert(0, -2.0);  // a key kept again replaces its value
    want[0] = -2.0;
    ASSERT_EQ(t.entries(), want.size());
    for (const auto& [k, v] : want) {
        const double* p = t.find(k);
        ASSERT_NE(p, nullptr) << k;
        EXPECT_EQ(*p, v);
    }
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t k = rng();
        if (!want.count(k)) {
            EXPECT_EQ(t.find(k), nullptr);
        }
    }
    // The table doubles when half full: at most four slots of at most 32 bytes per entry.
    EXPECT_LE(t.size().bytes, 4 * 32 * want.size());
    EXPECT_EQ(t.size().entries, want.size());
}

const std::vector<double> kLabels = {-1, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5.5, 9};
// Arguments without a key: computed on every call, with the same result as before.
const std::vector<double> kOdd = {0.25, -0.5, -0.0, 70.0};

TEST_F(TablesOn, Troijd) {
    for (int tj1 = 0; tj1 <= 6; ++tj1)
        for (int tj2 = 0; tj2 <= 6; ++tj2)
            for (int tj3 = 0; tj3 <= 8; ++tj3)
                for (int tm1 = -tj1 - 2; tm1 <= tj1 + 2; tm1 += 2)
                    for (int tm2 = -tj2; tm2 <= tj2; tm2 += 2)
                        for (int dm3 : {0, 1, 2}) {
                            const double j1 = tj1 / 2.0, j2 = tj2 / 2.0, j3 = tj3 / 2.0;
                            const double m1 = tm1 / 2.0, m2 = tm2 / 2.0, m3 = -(tm1 + tm2 - dm3) / 2.0;
                            expect_same_three_ways(
                                [&](double& v, int& f) {
                                    v = vorn::troijd_(j1, j2, j3, m1, m2, m3);
                                    f = 0;
                                },
                                [&] { return "troijd_ " + args({j1, j2, j3, m1, m2, m3}); });
                        }
    for (double x : kOdd)
        expect_same_three_ways(
            [&](double& v, int& f) {
                v = vorn::troijd_(1.0, x, 1.0, 0.0, 0.0, 0.0);
                f = 0;
            },
            [&] { return "troijd_ " + std::to_string(x); });
    // A large J still within the factorial table, beyond the keys of small arguments.
    expect_same_three_ways(
        [&](double& v, int& f) {
            v = vorn::troijd_(120.5, 80.0, 60.5, -3.5, 2.0, 1.5);
            f = 0;
        },
        [] { return "troijd_ large"; });
}

TEST_F(TablesOn, TroikAndKsu2cv) {
    std::vector<double> labels = kLabels;
    labels.insert(labels.end(), kOdd.begin(), kOdd.end());
    for (double k1 : labels)
        for (double k2 : labels)
            for (double k3 : labels)
                for (int n1 = 0; n1 <= 3; ++n1)
                    for (int n2 = 1; n2 <= 2; ++n2)
                        for (int n3 = 1; n3 <= 3; ++n3)
                            expect_same_three_ways(
                                [&](double& v, int& f) { vorn::troik_(k1, k2, k3, n1, n2, n3, v, f); },
                                [&] { return "troik_ " + args({k1, k2, k3}) + std::to_string(n1 * 100 + n2 * 10 + n3); });
    for (double k1 : kLabels)
        for (double k2 : kLabels)
            for (double k3 : kLabels)
                for (double dj : {0.0, 1.0, 2.0})
                    expect_same_three_ways(
                        [&](double& v, int& f) {
                            vorn::ksu2cv_(std::fabs(k1) + dj, std::fabs(k2), std::fabs(k3) + dj, k1, k2, k3, v, f);
                        },
                        [&] { return "ksu2cv_ " + args({k1, k2, k3, dj}); });
}

TEST_F(TablesOn, SixAndNineK) {
    const std::vector<double> ls = {-1, 0, 0.5, 1, 1.5, 2, 0.25};
    for (double k1 : ls)
        for (double k2 : ls)
            for (double k3 : ls)
                for (double k4 : ls)
                    for (double k5 : ls)
                        for (double k6 : ls)
                            expect_same_three_ways(
                                [&](double& v, int& f) { vorn::six6k_(k1, k2, k3, k4, k5, k6, v, f); },
                                [&] { return "six6k_ " + args({k1, k2, k3, k4, k5, k6}); });
    // 9K symbols: rows and columns built from label products, so that most pass their triangle rules.
    std::mt19937 rng(9);
    const std::vector<double> base = {-1, 0, 0.5, 1, 1.5, 2, 2.5, 3};
    auto pick = [&](const std::vector<double>& v) { return v[rng() % v.size()]; };
    auto product = [&](double a, double b) {
        int n = 0;
        std::array<double, 3> lab{};
        vorn::mulciv_(a, b, n, lab);
        return n == 0 ? a : lab[static_cast<std::size_t>(rng() % static_cast<unsigned>(n))];
    };
    for (int i = 0; i < 150; ++i) {
        const double k1 = pick(base), k2 = pick(base), k4 = pick(base), k5 = pick(base);
        const double k3 = product(k1, k2), k6 = product(k4, k5), k7 = product(k1, k4), k8 = product(k2, k5);
        const double k9 = product(k7, k8);
        expect_same_three_ways(
            [&](double& v, int& f) { vorn::nf9k_(k1, k2, k3, k4, k5, k6, k7, k8, k9, v, f); },
            [&] { return "nf9k_ " + args({k1, k2, k3, k4, k5, k6, k7, k8, k9}); });
    }
}

TEST_F(TablesOn, C3vSymbols) {
    for (int s1 = 0; s1 <= 7; ++s1)
        for (int s2 = 0; s2 <= 7; ++s2)
            for (int s3 = 0; s3 <= 7; ++s3) {
                for (int c1 = 0; c1 <= 3; ++c1)
                    for (int c2 = 1; c2 <= 2; ++c2)
                        for (int c3 = 1; c3 <= 3; ++c3)
                            expect_same_three_ways(
                                [&](double& v, int& f) { vorn::troic_(s1, s2, s3, c1, c2, c3, v, f); },
                                [&] { return "troic_ " + std::to_string(s1 * 100000 + s2 * 10000 + s3 * 1000 + c1 * 100 +
                                                           c2 * 10 + c3); });
                for (double k1 : {0.0, 1.0, 1.5, 2.0, 3.0})
                    for (double k3 : {-1.0, 0.5, 1.0, 2.0, 2.5, 3.0, 0.25})
                        expect_same_three_ways(
                            [&](double& v, int& f) { vorn::kiv3c_(k1, 1.0, k3, s1, s2, s3, v, f); },
                            [&] { return "kiv3c_ " + args({k1, k3}) + std::to_string(s1 * 100 + s2 * 10 + s3); });
            }
}

// The tables of one thread hold what that thread met, and no more: a fresh thread that asks for one 6K
// symbol has one 6K entry, and 3K entries only for the labels of that symbol.
TEST_F(TablesOn, SizesFollowNeed) {
    std::vector<cp::TableSize> sizes;
    std::thread t([&] {
        double v = 0;
        int f = 0;
        vorn::six6k_(0, 1, 1, 0, 1, 1, v, f);
        EXPECT_NEAR(v, 0.5, 1e-15);
        vorn::six6k_(0, 1, 1, 0, 1, 1, v, f);
        vorn::six6k_(1, 2, 5, 9, 9, 9, v, f);  // fails its triangle rules: nothing kept
        sizes = cp::table_sizes();
    });
    t.join();
    std::map<std::string, std::size_t> n;
    for (const cp::TableSize& s : sizes) n[s.name] = s.entries;
    EXPECT_EQ(n["six6k_"], 1u);
    // Triads (0+ 1 1) and (1 0+ 1), (1 1 0+): at most 4 component triples each, no more labels.
    EXPECT_GE(n["troik_"], 1u);
    EXPECT_LE(n["troik_"], 12u);
    EXPECT_EQ(n.count("nf9k_"), 0u);
    for (const cp::TableSize& s : sizes) EXPECT_LE(s.bytes, 64 * 64u) << s.name;
}

}  // namespace
