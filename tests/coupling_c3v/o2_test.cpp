// O(2) layer: labels, products, coefficients of adapted functions, 3K, 6K, 9K and isoscalar factors.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <cmath>
#include <vector>

#include "common/coupling/o2.hpp"

namespace {

// The magnitude 1/sqrt(2), about 0.7071, expected for many of the coefficients checked below.
const double s2 = 1.0 / std::sqrt(2.0);

// Labels used for the structure checks: 0-, 0+, integers and half-integers up to 4.
const std::vector<double> kLabels = {-1, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4};

// idimk_ gives dimension 1 for 0- (written -1) and 0+ (written 0), and 2 for every other label in
// these cases. limk_ then walks the components from 1 to that dimension in steps of 1.
TEST(O2Labels, DimensionAndRange) {
    struct Case {
        double k;
        int dim;
    };
    for (const Case c : {Case{-1, 1}, Case{0, 1}, Case{0.5, 2}, Case{1, 2}, Case{7.5, 2}}) {
        EXPECT_EQ(vorn::idimk_(c.k), c.dim);
        // Starting at -9 means any output that limk_ leaves unwritten fails the checks below.
        int first = -9, last = -9, step = -9;
        vorn::limk_(c.k, first, last, step);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, c.dim);
        EXPECT_EQ(step, 1);
    }
}

// mulciv_ writes the count of product labels into n and the labels into the front of list. For
// example, 1 x 1 gives 0-, 0+ and 2, and 0.5 x 0.5 gives 0-, 0+ and 1. The non-label -0.5 gives no
// labels at all.
TEST(Mulciv, EdgeValues) {
    struct Case {
        double a, b;
        std::vector<double> want;
    };
    const Case cases[] = {
        {1, 1, {-1, 0, 2}},   {0.5, 1.5, {1, 2}}, {1.5, 0.5, {1, 2}}, {-1, -1, {0}},
        {0, -1, {-1}},        {-1, 0, {-1}},      {0, 0, {0}},        {0.5, 0.5, {-1, 0, 1}},
        {-1, 2.5, {2.5}},     {3, 0, {3}},        {1, 3, {2, 4}},     {-0.5, 1, {}},
    };
    for (const auto& c : cases) {
        // n = -1 and the 9s in list show up as failures if mulciv_ writes nothing.
        int n = -1;
        std::array<double, 3> list{9, 9, 9};
        vorn::mulciv_(c.a, c.b, n, list);
        // ASSERT rather than EXPECT, so the loop below never indexes past the expected labels when
        // the counts differ.
        ASSERT_EQ(n, static_cast<int>(c.want.size())) << c.a << " x " << c.b;
        for (int i = 0; i < n; ++i) EXPECT_EQ(list[i], c.want[i]) << c.a << " x " << c.b;
    }
}

// The expected Pyxane products are those of the labels with their fractional parts dropped. For
// example, 2.9 x 1.2 behaves as 2 x 1 = {1, 3}, and 1.5 x 1.7 behaves as 1 x 1 = {0-, 0+, 2}.
TEST(Mulciv, PyxaneTruncatesLabels) {
    struct Case {
        double a, b;
        std::vector<double> want;
    };
    const Case cases[] = {{0.5, 1.5, {1}}, {1.5, 1.7, {-1, 0, 2}}, {2.9, 1.2, {1, 3}}, {-1, -1, {0}},
                          {-1, 0.5, {-1}}};
    for (const auto& c : cases) {
        int n = -1;
        std::array<double, 3> list{};
        vorn::mulciv_(vorn::Package::Pyxane, c.a, c.b, n, list);
        ASSERT_EQ(n, static_cast<int>(c.want.size())) << c.a << " x " << c.b;
        for (int i = 0; i < n; ++i) EXPECT_EQ(list[i], c.want[i]) << c.a << " x " << c.b;
        // Every other package keeps the half-integer build.
        int m = -1;
        std::array<double, 3> l2{}, l3{};
        vorn::mulciv_(vorn::Package::Brunzel, c.a, c.b, m, l2);
        int m3 = -1;
        vorn::mulciv_(c.a, c.b, m3, l3);
        EXPECT_EQ(m, m3);
        EXPECT_EQ(l2, l3);
    }
}

// The integer-label form: the labels of the closed-form product rule, in its order, as a range.
TEST(Mulciv, IntegerLabels) {
    // mulciv_labels returns an O2Labels that can be read both as a range (begin/end) and by index
    // up to count. Both forms are checked against the same list.
    struct Case {
        int a, b;
        std::vector<int> want;
    };
    const Case cases[] = {{1, 1, {-1, 0, 2}}, {1, 3, {2, 4}}, {3, 1, {2, 4}}, {-1, -1, {0}}, {0, -1, {-1}},
                          {-1, 0, {-1}},      {0, 0, {0}},    {4, 0, {4}},    {-1, 2, {2}}, {-2, 1, {}}};
    for (const auto& c : cases) {
        const vorn::O2Labels l = vorn::mulciv_labels(c.a, c.b);
        EXPECT_EQ(std::vector<int>(l.begin(), l.end()), c.want) << c.a << " x " << c.b;
        ASSERT_EQ(l.count, static_cast<int>(c.want.size()));
        for (int i = 0; i < l.count; ++i) EXPECT_EQ(l[i], c.want[static_cast<std::size_t>(i)]);
    }
}

// dim(a) dim(b) = sum of the dimensions of the product, and ktr_ agrees with the product list.
TEST(Mulciv, DimensionsAndTriangleRule) {
    // For every pair of labels the product must be dimension-complete. For example, 1 x 1 gives 1
    // + 1 + 2 = 4 = 2 x 2. ktr_ must also accept exactly the listed labels.
    for (double a : kLabels)
        for (double b : kLabels) {
            int n;
            std::array<double, 3> list;
            vorn::mulciv_(a, b, n, list);
            int dims = 0;
            for (int i = 0; i < n; ++i) dims += vorn::idimk_(list[i]);
            EXPECT_EQ(dims, vorn::idimk_(a) * vorn::idimk_(b)) << a << " x " << b;
            // c runs from -1 to 9 in steps of 0.5, which is past 4 + 4 = 8. So ktr_ must also
            // reject labels no product reaches, and the non-label -0.5. Half steps are exact in
            // binary, so the == comparison below is reliable.
            for (double c = -1; c <= 9; c += 0.5) {
                bool listed = false;
                for (int i = 0; i < n; ++i) listed = listed || list[i] == c;
                EXPECT_EQ(vorn::ktr_(a, b, c), listed) << a << " " << b << " " << c;
            }
        }
}

// 0.5 x 0.5 allows both 0- and 0+. (1, 2, 2) fails because 1 x 2 = {1, 3}. 0+ x 0- allows only 0-.
// The non-label -0.5 is rejected.
TEST(Ktr, EdgeValues) {
    EXPECT_TRUE(vorn::ktr_(0.5, 0.5, -1));
    EXPECT_TRUE(vorn::ktr_(0.5, 0.5, 0));
    EXPECT_FALSE(vorn::ktr_(1, 2, 2));
    EXPECT_TRUE(vorn::ktr_(0, -1, -1));
    EXPECT_FALSE(vorn::ktr_(0, -1, 0));
    EXPECT_FALSE(vorn::ktr_(-0.5, 1, 1));
}

// wjkms_ returns a value and a flag. A zero appears when m does not fit the label k, as in (3, 2,
// 1), when n is past the component count, as in n = 3, or when k exceeds j.
TEST(Wjkms, EdgeValues) {
    struct Case {
        double j, k, m;
        int n;
        double w;
        int flag;
    };
    const Case cases[] = {
        {0.5, 0.5, -0.5, 1, s2, 1},  {2, 1, -1, 2, s2, 0},     {1, 0, 0, 1, 0, 0},
        {2, 0, 5, 1, 1, 0},          {1, -1, 0, 1, 1, 0},      {2, -1, 0, 1, 0, 0},
        {3, 2, 2, 1, s2, 0},         {3, 2, 2, 2, -s2, 0},     {3, 2, -2, 1, -s2, 0},
        {3, 2, 1, 1, 0, 0},          {3, 2, 2, 3, 0, 0},       {1.5, 0.5, -0.5, 2, -s2, 1},
        {2.5, 1.5, 1.5, 2, -s2, 0},  {1, 2, 2, 1, 0, 0},       {1.5, 1, 1, 1, 0, 0},
        {0.5, 0, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // Both outputs start at 9 so that unwritten outputs fail.
        double w = 9;
        int f = 9;
        vorn::wjkms_(c.j, c.k, c.m, c.n, w, f);
        EXPECT_DOUBLE_EQ(w, c.w) << c.j << " " << c.k << " " << c.m << " " << c.n;
        EXPECT_EQ(f, c.flag) << c.j << " " << c.k << " " << c.m << " " << c.n;
    }
}

// pyxane::wjkms_ returns the value directly, with no flag. For the 0+ and 0- labels at m = 0 it
// differs from the build above: for example, (1, 0, 0, 1) is 0 there and 1 here.
TEST(Wjkms, PyxaneBuild) {
    struct Case {
        double j, k, m;
        int n;
        double w;
    };
    const Case cases[] = {{1, 0, 0, 1, 1}, {2, -1, 0, 1, 1}, {1, 2, 2, 1, 0},
                          {3, 2, -2, 2, -s2}, {2, 1, 1, 2, -s2}, {2, 1, -1, 1, s2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vorn::pyxane::wjkms_(c.j, c.k, c.m, c.n), c.w) << c.j << " " << c.k;
}

// One computed coefficient: its real value and its flag. A flagged value stands for i times the
// value.
struct Coef {
    double v;
    int flag;
};

// Calls troik_ with outputs preset to 9, so a call that writes nothing shows up in the
// comparisons.
Coef troik(double k1, double k2, double k3, int n1, int n2, int n3) {
    Coef c{9, 9};
    vorn::troik_(k1, k2, k3, n1, n2, n3, c.v, c.flag);
    return c;
}

// A failed triad such as (1 2 2) gives 0. All 0+ gives 1, and (0- 0- 0+) gives -1. The non-label
// -0.5 gives 0 with flag 0.
TEST(Troik, EdgeValues) {
    struct Case {
        double k1, k2, k3;
        int n1, n2, n3;
        double v;
        int flag;
    };
    const Case cases[] = {
        {0.5, 0.5, 0, 1, 2, 1, s2, 1},  {0.5, 0.5, 0, 2, 1, 1, -s2, 1}, {0.5, 0.5, -1, 1, 1, 1, -s2, 0},
        {1, 1, 2, 1, 1, 1, s2, 0},      {1, 1, -1, 1, 2, 1, s2, 1},     {1, 2, 2, 1, 1, 1, 0, 0},
        {0, 0, 0, 1, 1, 1, 1, 0},       {-1, -1, 0, 1, 1, 1, -1, 0},     {-0.5, -0.5, 0, 1, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const Coef t = troik(c.k1, c.k2, c.k3, c.n1, c.n2, c.n3);
        EXPECT_NEAR(t.v, c.v, 1e-14) << c.k1 << c.k2 << c.k3 << c.n1 << c.n2 << c.n3;
        EXPECT_EQ(t.flag, c.flag) << c.k1 << c.k2 << c.k3 << c.n1 << c.n2 << c.n3;
    }
}

// For each allowed triad: the flag is the same for every component and is set exactly when
// K1 + K2 + K3 is odd (0- counting as 1); for each component n3 of K3 the squares over n1, n2 sum
// to 1.
TEST(Troik, FlagAndNormalisation) {
    // Counts the triads actually visited, so that the final check catches loops that skip
    // everything.
    int triads = 0;
    for (double k1 : kLabels)
        for (double k2 : kLabels) {
            int n;
            std::array<double, 3> list;
            vorn::mulciv_(k1, k2, n, list);
            for (int i = 0; i < n; ++i) {
                const double k3 = list[i];
                // 0- counts as 1 in the parity sum. For example, (1, 1, 0-) gives 3, so the flag
                // is 1, matching the edge case above. (1, 1, 2) gives 4, so the flag is 0.
                const double x = (k1 == -1 ? 1 : k1) + (k2 == -1 ? 1 : k2) + (k3 == -1 ? 1 : k3);
                // lround turns the half-integer sum into an exact integer before taking the
                // parity. In an allowed triad with half-integer labels, two of them are
                // half-integers, so the sum is a whole number.
                const int want_flag = static_cast<int>(std::lround(x)) % 2;
                for (int n3 = 1; n3 <= vorn::idimk_(k3); ++n3) {
                    double sum = 0.0;
                    for (int n1 = 1; n1 <= vorn::idimk_(k1); ++n1)
                        for (int n2 = 1; n2 <= vorn::idimk_(k2); ++n2) {
                            const Coef t = troik(k1, k2, k3, n1, n2, n3);
                            EXPECT_EQ(t.flag, want_flag) << k1 << " " << k2 << " " << k3;
                            sum += t.v * t.v;
                        }
                    EXPECT_NEAR(sum, 1.0, 1e-13) << k1 << " " << k2 << " " << k3 << " n3=" << n3;
                }
                ++triads;
            }
        }
    // The lower bound confirms that enough triads were exercised for the checks to mean something.
    EXPECT_GT(triads, 150);
}

}  // namespace

namespace {

using Cx = std::complex<double>;

// A flagged value V stands for i*V.
Cx as_complex(double v, int flag) { return flag ? Cx(0.0, v) : Cx(v, 0.0); }

// Wraps six6k_ so that its flagged result becomes a complex number. Preset 9s catch unwritten
// outputs.
Cx six(double k1, double k2, double k3, double k4, double k5, double k6) {
    double v = 9;
    int f = 9;
    vorn::six6k_(k1, k2, k3, k4, k5, k6, v, f);
    return as_complex(v, f);
}

// The same wrapping for nf9k_, taking the nine labels row by row.
Cx nine(const std::array<double, 9>& k) {
    double v = 9;
    int f = 9;
    vorn::nf9k_(k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8], v, f);
    return as_complex(v, f);
}

// Labels up to 5 cover every product of labels up to 2.5, which is the range Six6k.Orthogonality
// sums over.
const std::vector<double> kWide = {-1, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5};

// The 3K symbols of one pair K1, K2 form a unitary matrix (rows n1 n2, columns K3 n3).
TEST(Troik, Unitarity) {
    // For each pair K1, K2, every column (K3 from the product list, n3) must have norm 1, and
    // distinct columns must be orthogonal.
    for (double a : kLabels)
        for (double b : kLabels) {
            int n;
            std::array<double, 3> l;
            vorn::mulciv_(a, b, n, l);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int n3 = 1; n3 <= vorn::idimk_(l[i]); ++n3)
                        for (int m3 = 1; m3 <= vorn::idimk_(l[j]); ++m3) {
                            Cx s = 0.0;
                            for (int n1 = 1; n1 <= vorn::idimk_(a); ++n1)
                                for (int n2 = 1; n2 <= vorn::idimk_(b); ++n2) {
                                    const Coef x = troik(a, b, l[i], n1, n2, n3);
                                    const Coef y = troik(a, b, l[j], n1, n2, m3);
                                    // The conjugate is needed because flagged coefficients are
                                    // imaginary. Two flagged values i*x and i*y contribute x*y,
                                    // not -x*y.
                                    s += std::conj(as_complex(x.v, x.flag)) * as_complex(y.v, y.flag);
                                }
                            const double want = (i == j && n3 == m3) ? 1.0 : 0.0;
                            EXPECT_NEAR(std::abs(s - want), 0.0, 1e-13)
                                << a << " " << b << " " << l[i] << "/" << l[j] << " " << n3 << "/" << m3;
                        }
        }
}

// The expected values include 1/2 for (0+ 1 1; 0+ 1 1) and -1/2 for a case ending in 0-.
TEST(Six6k, EdgeValues) {
    struct Case {
        double k[6];
        double v;
        int flag;
    };
    const Case cases[] = {
        {{0, 1, 1, 0, 1, 1}, 0.5, 0},
        {{0.5, 0.5, 0, 0.5, 0.5, -1}, -0.5, 0},
        {{1, 2, 2, 0, 2, 1}, 0.0, 0},  // (1 2 2) fails the triangle rule
    };
    for (const auto& c : cases) {
        double v = 9;
        int f = 9;
        vorn::six6k_(c.k[0], c.k[1], c.k[2], c.k[3], c.k[4], c.k[5], v, f);
        EXPECT_NEAR(v, c.v, 1e-14) << c.k[0] << c.k[1] << c.k[2] << c.k[3] << c.k[4] << c.k[5];
        EXPECT_EQ(f, c.flag);
    }
}

// sum over K3 of d3 d6 conj{K1 K2 K3; K4 K5 K6} {K1 K2 K3; K4 K5 K6'} = delta(K6, K6').
TEST(Six6k, Orthogonality) {
    // Labels up to 2.5 keep K1 + K2, and so every K3 that can couple, within kWide.
    const std::vector<double> small = {-1, 0, 0.5, 1, 1.5, 2, 2.5};  // K1 + K2 stays within kWide
    int checked = 0;
    for (double k1 : small)
        for (double k2 : small)
            for (double k4 : small)
                for (double k5 : small) {
                    std::vector<double> k6s;
                    std::vector<std::vector<Cx>> vals;  // sqrt(d3 d6) 6K over K3, per allowed K6
                    // Only the K6 allowed by both triads (K1 K5 K6) and (K2 K4 K6) enter. Each of
                    // them becomes one weighted row over K3.
                    for (double k6 : kWide) {
                        if (!vorn::ktr_(k1, k5, k6) || !vorn::ktr_(k2, k4, k6)) continue;
                        k6s.push_back(k6);
                        vals.emplace_back();
                        // K3 runs over all of kWide. Values for failed triads count as zeros in
                        // the sums, as the third edge case shows.
                        for (double k3 : kWide)
                            vals.back().push_back(std::sqrt(double(vorn::idimk_(k3) * vorn::idimk_(k6))) *
                                                  six(k1, k2, k3, k4, k5, k6));
                    }
                    for (std::size_t a = 0; a < k6s.size(); ++a)
                        for (std::size_t b = 0; b < k6s.size(); ++b) {
                            Cx s = 0.0;
                            // The Hermitian inner product of the rows for K6 and K6' must be 1 on
                            // the diagonal and 0 elsewhere.
                            for (std::size_t i = 0; i < kWide.size(); ++i) s += std::conj(vals[a][i]) * vals[b][i];
                            ASSERT_NEAR(std::abs(s - (a == b ? 1.0 : 0.0)), 0.0, 1e-12)
                                << k1 << " " << k2 << " " << k4 << " " << k5 << " " << k6s[a] << "/" << k6s[b];
                            ++checked;
                        }
                }
    // Guards against the filters leaving too few pairs for the check to mean anything.
    EXPECT_GT(checked, 500);
}

TEST(Nf9k, EdgeValues) {
    // A 9K symbol with a failing row or column is 0 with flag 0.
    double v = 9;
    int f = 9;
    vorn::nf9k_(1, 2, 2, 0, 1, 1, 1, 1, 1, v, f);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(f, 0);
    // All labels 0+: every factor is 1.
    EXPECT_NEAR(std::abs(nine({0, 0, 0, 0, 0, 0, 0, 0, 0}) - 1.0), 0.0, 1e-14);
}

// sum over K3, K6 of d3 d6 d7 d8 conj{K1 K2 K3; K4 K5 K6; K7 K8 K9}{... K7' K8' K9} = delta delta.
TEST(Nf9k, Orthogonality) {
    // K1 + K2 and K4 + K5 stay at most 2, so mid covers every K3 and K6 that can couple.
    const std::vector<double> small = {-1, 0, 0.5, 1};
    const std::vector<double> mid = {-1, 0, 0.5, 1, 1.5, 2};
    int checked = 0;
    for (double k1 : small)
        for (double k2 : small)
            for (double k4 : {0.5, 1.0})
                for (double k5 : {-1.0, 1.0})
                    for (double k9 : {0.0, 1.5}) {
                        // Columns (K7, K8) allowed here, each with its weighted 9K values over (K3, K6).
                        std::vector<std::pair<double, double>> cols;
                        std::vector<std::vector<Cx>> vals;
                        for (double k7 : mid)
                            for (double k8 : mid) {
                                // A column (K7, K8) is kept only if (K1 K4 K7), (K2 K5 K8) and (K7
                                // K8 K9) all pass their triangle rules.
                                if (!vorn::ktr_(k1, k4, k7) || !vorn::ktr_(k2, k5, k8) || !vorn::ktr_(k7, k8, k9))
                                    continue;
                                cols.emplace_back(k7, k8);
                                vals.emplace_back();
                                for (double k3 : mid)
                                    for (double k6 : mid)
                                        vals.back().push_back(
                                            std::sqrt(double(vorn::idimk_(k3) * vorn::idimk_(k6) *
                                                             vorn::idimk_(k7) * vorn::idimk_(k8))) *
                                            nine({k1, k2, k3, k4, k5, k6, k7, k8, k9}));
                            }
                        for (std::size_t a = 0; a < cols.size(); ++a)
                            for (std::size_t b = 0; b < cols.size(); ++b) {
                                Cx s = 0.0;
                                // Each row holds 6 x 6 = 36 weighted values, one for each pair
                                // (K3, K6) taken from mid.
                                for (std::size_t i = 0; i < vals[a].size(); ++i) s += std::conj(vals[a][i]) * vals[b][i];
                                ASSERT_NEAR(std::abs(s - (a == b ? 1.0 : 0.0)), 0.0, 1e-12)
                                    << k1 << " " << k2 << " " << k4 << " " << k5 << " " << k9 << " ("
                                    << cols[a].first << " " << cols[a].second << ")/(" << cols[b].first << " "
                                    << cols[b].second << ")";
                                ++checked;
                            }
                    }
    // Guards against the triad filters removing almost every column.
    EXPECT_GT(checked, 50);
}

// ksu2cv_ returns a value and a flag. The cases include flagged results of -1 and a failed K
// triad, which gives 0.
TEST(Ksu2cv, EdgeValues) {
    struct Case {
        double j1, j2, j3, k1, k2, k3;
        double v;
        int flag;
    };
    const Case cases[] = {
        {1, 1, 2, 1, 1, 2, 1, 0},           {1, 1, 0, 1, 1, 0, std::sqrt(2.0 / 3.0), 0},
        {1, 1, 1, 1, 1, -1, -1, 1},         {0.5, 0.5, 0, 0.5, 0.5, 0, -1, 1},
        {0.5, 0.5, 1, 0.5, 0.5, -1, 1, 0},  {1.5, 0.5, 1, 0.5, 0.5, 1, 0.5, 0},
        {1, 2, 2, 1, 2, 2, 0, 0},           // K triad fails
        {1, 1, 3, 1, 1, 2, 0, 0},           // J triangle fails: no component reaches 1e-6
    };
    for (const auto& c : cases) {
        double v = 9;
        int f = 9;
        vorn::ksu2cv_(c.j1, c.j2, c.j3, c.k1, c.k2, c.k3, v, f);
        EXPECT_NEAR(v, c.v, 1e-14) << c.j1 << c.j2 << c.j3 << c.k1 << c.k2 << c.k3;
        EXPECT_EQ(f, c.flag) << c.j1 << c.j2 << c.j3 << c.k1 << c.k2 << c.k3;
    }
}

}  // namespace

namespace {

// The Pyxane build of the 3K symbol (integer labels, its own phase of the F coefficient): equal to
// the half-integer build where unflagged and its negative where flagged; nothing for half-integer
// labels or components outside the label (absent keys of its table).
TEST(Troik, PyxaneBuild) {
    // Only integer labels are used here, since the Pyxane build gives nothing for half-integer
    // ones.
    const std::vector<double> ints = {-1, 0, 1, 2, 3, 4, 5};
    int flagged = 0;
    for (double a : ints)
        for (double b : ints)
            for (double c : ints)
                for (int n1 = 1; n1 <= vorn::idimk_(a); ++n1)
                    for (int n2 = 1; n2 <= vorn::idimk_(b); ++n2)
                        for (int n3 = 1; n3 <= vorn::idimk_(c); ++n3) {
                            const Coef h = troik(a, b, c, n1, n2, n3);
                            Coef p{9, 9};
                            vorn::troik_(vorn::Package::Pyxane, a, b, c, n1, n2, n3, p.v, p.flag);
                            EXPECT_EQ(p.flag, h.flag) << a << " " << b << " " << c;
                            // On flagged coefficients the sign is reversed. For example, (1, 1,
                            // 0-; 1, 2, 1) is +1/sqrt(2) i in the half-integer build and
                            // -1/sqrt(2) i here.
                            EXPECT_NEAR(p.v, h.flag ? -h.v : h.v, 1e-14) << a << " " << b << " " << c;
                            // Counts flagged nonzero coefficients, so that the sign rule is
                            // actually exercised at least 11 times.
                            flagged += h.flag && h.v != 0.0;
                            // Other packages: the half-integer build.
                            Coef t{9, 9};
                            // Tolvan must match the half-integer build bit for bit, so EXPECT_EQ
                            // is used rather than a tolerance.
                            vorn::troik_(vorn::Package::Tolvan, a, b, c, n1, n2, n3, t.v, t.flag);
                            EXPECT_EQ(t.v, h.v);
                            EXPECT_EQ(t.flag, h.flag);
                        }
    EXPECT_GT(flagged, 10);
    double v = 9;
    int f = 9;
    // Half-integer labels give 0 with flag 0.
    vorn::pyxane::troik_(0.5, 0.5, 0, 1, 2, 1, v, f);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(f, 0);
    // n3 = 3 exceeds the two components of label 2, so the result is 0.
    vorn::pyxane::troik_(1, 1, 2, 1, 1, 3, v, f);
    EXPECT_EQ(v, 0.0);
    // n1 = 2 is outside the single component of 0+, so the result is 0.
    vorn::pyxane::troik_(0, 1, 1, 2, 1, 1, v, f);
    EXPECT_EQ(v, 0.0);
    // This coefficient is unflagged, so it equals the half-integer build's value of 1/sqrt(2).
    vorn::pyxane::troik_(1, 1, 2, 1, 1, 1, v, f);
    EXPECT_NEAR(v, s2, 1e-14);
    // troik_(1, 1, -1; 1, 2, 1) is +1/sqrt(2) i in the half-integer build.
    vorn::pyxane::troik_(1, 1, -1, 1, 2, 1, v, f);
    EXPECT_NEAR(v, -s2, 1e-14);
    EXPECT_EQ(f, 1);
}

}  // namespace
