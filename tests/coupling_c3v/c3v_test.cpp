// C3v double group: species tables, subduction, F coefficient, 3C symbol, isoscalar factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>
#include <map>
#include <tuple>

#include "common/coupling/c3v.hpp"

namespace {

const double s2 = 1.0 / std::sqrt(2.0);

// Each case pins one species code: dimic_ gives its dimension, limc_ its component range (always
// with step 1), akic_ its label. Codes 1 and 4 are one-dimensional at component 1, codes 2 and 5
// at component 2, and codes 3 and 6 span both. Codes 0 and 7 lie outside 1..6 and are expected to
// give dimension 1, range 1..2 and label 0.
TEST(C3vTables, Species) {
    struct Case {
        int c;
        double dim;
        int first, last;
        double label;
    };
    const Case cases[] = {{1, 1.0, 1, 1, 0.0}, {2, 1.0, 2, 2, -1.0}, {3, 2.0, 1, 2, 1.0}, {4, 1.0, 1, 1, 1.5},
                          {5, 1.0, 2, 2, 1.5}, {6, 2.0, 1, 2, 0.5},  {7, 1.0, 1, 2, 0.0}, {0, 1.0, 1, 2, 0.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::dimic_(c.c), c.dim) << c.c;
        // The -9 presets make an output that limc_ fails to write show up as a mismatch.
        int first = -9, last = -9, step = -9;
        vorn::limc_(c.c, first, last, step);
        EXPECT_EQ(first, c.first) << c.c;
        EXPECT_EQ(last, c.last) << c.c;
        EXPECT_EQ(step, 1);
        EXPECT_EQ(vorn::akic_(c.c), c.label) << c.c;
    }
    EXPECT_EQ(vorn::mod_com_sy::SYM[2], "E ");
    EXPECT_EQ(vorn::mod_com_sy::PC[1], -1);
}

// kictr_(k, s) tells whether label k contains species s. The cases follow a pattern: 0 holds 1, -1
// holds 2, and positive integers hold {1, 2} when divisible by 3 (3, 6) and 3 otherwise (1, 2, 4).
// Half-integers hold {4, 5} at 1.5 and 4.5 and 6 otherwise. The labels -0.5, -2 and 1.25 hold
// nothing.
TEST(C3vTables, Correlation) {
    // Species contained in each label, as a bit set over codes 1..6.
    struct Case {
        double k;
        std::vector<int> species;
    };
    const Case cases[] = {
        {0, {1}},    {-1, {2}},   {1, {3}},      {2, {3}},      {3, {1, 2}},   {6, {1, 2}},  {4, {3}},
        {0.5, {6}},  {2.5, {6}},  {3.5, {6}},    {5.5, {6}},    {1.5, {4, 5}}, {4.5, {4, 5}}, {-0.5, {}},
        {-2, {}},    {1.25, {}},
    };
    for (const auto& c : cases)
        for (int s = 0; s <= 7; ++s) {
            // Codes 0 and 7 are probed too and are never listed, so every label must reject them;
            // an empty list means no code may be accepted.
            const bool want = std::find(c.species.begin(), c.species.end(), s) != c.species.end();
            EXPECT_EQ(vorn::kictr_(c.k, s), want) << c.k << " " << s;
        }
}

// In these cases the triples with three codes from 4..6 are rejected. Triples with one or two such
// codes pass, including (1, 1, 4).
TEST(C3vTables, ScreeningTest) {
    EXPECT_TRUE(vorn::ctr_(1, 1, 4));
    EXPECT_FALSE(vorn::ctr_(6, 6, 6));
    EXPECT_FALSE(vorn::ctr_(4, 5, 6));
    EXPECT_TRUE(vorn::ctr_(6, 6, 1));
    EXPECT_TRUE(vorn::ctr_(3, 4, 5));
}

// vkcs_ takes |k| and the signed k, a row n and a component c, both read and rewritten, the
// species, and outputs v and flag. The Kiv3c test reads flag 1 as "v is imaginary". The *_after
// fields pin the rewrite: species 4 moves component 2 to 1, species 5 moves 1 to 2, and label 0
// turns n = 5, c = 9 into n = 1, c = 1.
TEST(Vkcs, EdgeValues) {
    struct Case {
        double k;
        int n, species, c;
        double v;
        int flag;
        int n_after, c_after;
    };
    // Worked case {3, 2, 2, 7, ...}: label 3, row 2, species 2, component 7. It yields -1 with
    // flag 1, and c is moved to 2, the only component of species 2. Case {1, 1, 3, 2, 0, ...}: row
    // 1 of label 1 puts no weight on component 2 of species 3.
    const Case cases[] = {
        {1, 2, 3, 2, 1, 1, 2, 2},        {3, 2, 2, 7, -1, 1, 2, 2},      {0.5, 1, 6, 1, s2, 1, 1, 1},
        {0, 5, 1, 9, 1, 0, 1, 1},        {-1, 2, 2, 1, 1, 0, 1, 2},      {3, 1, 1, 4, 1, 0, 1, 1},
        {1, 1, 3, 1, -1, 0, 1, 1},       {2, 2, 3, 2, 1, 1, 2, 2},       {4, 2, 3, 2, -1, 1, 2, 2},
        {5, 1, 3, 1, -1, 0, 1, 1},       {1, 1, 3, 2, 0, 0, 1, 2},       {3.5, 2, 6, 2, -s2, 1, 2, 2},
        {2.5, 2, 6, 1, s2, 1, 2, 1},     {5.5, 1, 6, 2, -s2, 1, 1, 2},   {1.5, 2, 4, 2, s2, 1, 2, 1},
        {1.5, 1, 5, 1, s2, 1, 1, 2},     {4.5, 2, 4, 1, -s2, 1, 2, 1},   {6.5, 2, 6, 1, -s2, 0, 2, 1},
        {1.5, 1, 6, 1, 0, 0, 1, 1},      {2, 1, 1, 1, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        int n = c.n, comp = c.c, flag = 9;
        double v = 9;
        // Passing std::fabs(k) and k separately lets the -1 case exercise the sign.
        vorn::vkcs_(std::fabs(c.k), c.k, n, c.species, comp, v, flag);
        EXPECT_NEAR(v, c.v, 1e-15) << c.k << " " << c.n << " " << c.species << " " << c.c;
        EXPECT_EQ(flag, c.flag) << c.k << " " << c.n << " " << c.species << " " << c.c;
        EXPECT_EQ(n, c.n_after) << c.k;
        EXPECT_EQ(comp, c.c_after) << c.k;
    }
}

// Each O(2) component spreads over the components of the species that its label contains with
// total weight 1.
TEST(Vkcs, UnitWeightPerComponent) {
    // These labels go past the EdgeValues set (9.5, 11.5). n runs over rows 1..2 for positive
    // labels but only row 1 for k <= 0.
    for (double k : {-1.0, 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 9.5, 11.5})
        for (int n = 1; n <= (k > 0 ? 2 : 1); ++n) {
            double sum = 0.0;
            for (int s = 1; s <= 6; ++s)
                for (int c = 1; c <= 2; ++c) {
                    int nn = n, cc = c, flag;
                    double v;
                    // vkcs_ moves a component a one-dimensional species lacks onto the one it has,
                    // so both values of c return the same weight. Summing only where cc is
                    // unchanged keeps that weight from counting twice.
                    vorn::vkcs_(std::fabs(k), k, nn, s, cc, v, flag);
                    if (cc == c) sum += v * v;  // a one-dimensional species is counted once
                }
            EXPECT_NEAR(sum, 1.0, 1e-15) << k << " " << n;
        }
}

// fkcl_ takes three labels, three species and three components and returns f with a flag. Labels
// (2.5, 0, 2.5) with species (6, 1, 6) give 1 with flag 1 (imaginary). Labels (1, 1, -1) with
// species (3, 3, 2) give the real value 1/sqrt(2).
TEST(Fkcl, EdgeValues) {
    double f = 9;
    int flag = 9;
    vorn::fkcl_(2.5, 0, 2.5, 6, 1, 6, 1, 1, 1, f, flag);
    EXPECT_NEAR(f, 1.0, 1e-14);
    EXPECT_EQ(flag, 1);
    vorn::fkcl_(1, 1, -1, 3, 3, 2, 1, 2, 2, f, flag);
    EXPECT_NEAR(f, s2, 1e-14);
    EXPECT_EQ(flag, 0);
    vorn::fkcl_(1, 1, 2, 3, 3, 1, 1, 1, 1, f, flag);  // A1 does not occur in label 2
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(flag, 0);
    vorn::fkcl_(0.5, 0.5, 1.5, 6, 6, 4, 1, 1, 1, f, flag);  // three spinor species: screened out
    EXPECT_EQ(f, 0.0);
}

// Every component combination of the listed species triples: the listed values, 0 elsewhere.
TEST(Troic, EdgeValues) {
    using Key = std::tuple<int, int, int, int, int, int>;
    // flag is -1 for an unlisted combination; in that case only the value is checked and the flag
    // is not.
    struct Val {
        double v;
        int flag;
    };
    // Nonzero 3C symbols keyed by (species1..3, component1..3). Every combination missing here
    // must come out 0.
    const std::map<Key, Val> listed = {
        {{1, 1, 1, 1, 1, 1}, {1, 0}},    {{3, 3, 1, 1, 1, 1}, {-s2, 0}}, {{3, 3, 1, 2, 2, 1}, {-s2, 0}},
        {{3, 3, 2, 1, 2, 2}, {s2, 0}},   {{3, 3, 2, 2, 1, 2}, {-s2, 0}}, {{3, 3, 3, 1, 1, 1}, {s2, 0}},
        {{3, 3, 3, 1, 2, 2}, {-s2, 0}},  {{3, 3, 3, 2, 1, 2}, {-s2, 0}}, {{3, 3, 3, 2, 2, 1}, {-s2, 0}},
        {{6, 6, 1, 1, 2, 1}, {s2, 1}},   {{6, 6, 1, 2, 1, 1}, {-s2, 1}}, {{4, 5, 1, 1, 2, 1}, {-1, 1}},
    };
    const int triples[][3] = {{1, 1, 1}, {3, 3, 1}, {3, 3, 2}, {3, 3, 3}, {6, 6, 1}, {4, 5, 1}};
    for (const auto& t : triples) {
        int a[3], b[3], st;
        // Looping over limc_ ranges visits only real components. For the triple {4, 5, 1} this is
        // c1 = 1, c2 = 2, c3 = 1, which is the listed key {4, 5, 1, 1, 2, 1}.
        for (int i = 0; i < 3; ++i) vorn::limc_(t[i], a[i], b[i], st);
        for (int c1 = a[0]; c1 <= b[0]; ++c1)
            for (int c2 = a[1]; c2 <= b[1]; ++c2)
                for (int c3 = a[2]; c3 <= b[2]; ++c3) {
                    double v = 9;
                    int flag = 9;
                    vorn::troic_(t[0], t[1], t[2], c1, c2, c3, v, flag);
                    const auto it = listed.find(Key{t[0], t[1], t[2], c1, c2, c3});
                    const Val want = it == listed.end() ? Val{0.0, -1} : it->second;
                    EXPECT_NEAR(v, want.v, 1e-14) << t[0] << t[1] << t[2] << " " << c1 << c2 << c3;
                    if (want.flag >= 0) {
                        EXPECT_EQ(flag, want.flag) << t[0] << t[1] << t[2] << " " << c1 << c2 << c3;
                    }
                }
    }
    // Species outside 1..6: the norm vanishes and the symbol is 0.
    double v = 9;
    int flag = 9;
    vorn::troic_(7, 1, 1, 1, 1, 1, v, flag);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(flag, 0);
}

}  // namespace

namespace {

// For integer labels the F coefficient of O(2) > C3v factorises into the isoscalar factor times the
// 3C symbol (as complex numbers) for every component: F(c1 c2 c3) = K * T(c1 c2 c3).
TEST(Kiv3c, FactorisesForIntegerLabels) {
    // Turns a (value, flag) pair into a complex number, imaginary when the flag is set, so
    // products of F, K and T keep their phases.
    auto cx = [](double v, int f) { return f ? std::complex<double>(0, v) : std::complex<double>(v, 0); };
    int nonzero = 0;
    // Only integer labels (-1..6, and k3 up to 7) and species 1..3 are checked. The loop variable
    // s2 hides the file-level constant s2 inside this block.
    for (double k1 = -1; k1 <= 6; ++k1)
        for (double k2 = -1; k2 <= 6; ++k2)
            for (double k3 = -1; k3 <= 7; ++k3)
                for (int s1 = 1; s1 <= 3; ++s1)
                    for (int s2 = 1; s2 <= 3; ++s2)
                        for (int s3 = 1; s3 <= 3; ++s3) {
                            // Only triples in which each label contains its species are compared.
                            if (!vorn::kictr_(k1, s1) || !vorn::kictr_(k2, s2) || !vorn::kictr_(k3, s3)) continue;
                            double kv;
                            int kf;
                            // K depends on labels and species only; it is then checked against
                            // every component triple.
                            vorn::kiv3c_(k1, k2, k3, s1, s2, s3, kv, kf);
                            nonzero += kv != 0.0;
                            int a[3], b[3], st;
                            vorn::limc_(s1, a[0], b[0], st);
                            vorn::limc_(s2, a[1], b[1], st);
                            vorn::limc_(s3, a[2], b[2], st);
                            for (int c1 = a[0]; c1 <= b[0]; ++c1)
                                for (int c2 = a[1]; c2 <= b[1]; ++c2)
                                    for (int c3 = a[2]; c3 <= b[2]; ++c3) {
                                        double f, t;
                                        int ff, ft;
                                        vorn::fkcl_(k1, k2, k3, s1, s2, s3, c1, c2, c3, f, ff);
                                        vorn::troic_(s1, s2, s3, c1, c2, c3, t, ft);
                                        // ASSERT stops at the first mismatch, so one bad K does
                                        // not flood the output over the remaining components.
                                        ASSERT_NEAR(std::abs(cx(f, ff) - cx(kv, kf) * cx(t, ft)), 0.0, 1e-12)
                                            << k1 << " " << k2 << " " << k3 << " / " << s1 << s2 << s3 << " / "
                                            << c1 << c2 << c3;
                                    }
                        }
    // At least 101 nonzero K are required, so the factorisation cannot pass just because
    // everything was 0.
    EXPECT_GT(nonzero, 100);
}

TEST(Kiv3c, EdgeValues) {
    double v = 9;
    int f = 9;
    vorn::kiv3c_(1, 1, 2, 1, 3, 3, v, f);  // A1 not in label 1
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(f, 0);
    // Label 0 with species 1 three times gives the real value 1.
    vorn::kiv3c_(0, 0, 0, 1, 1, 1, v, f);
    EXPECT_NEAR(v, 1.0, 1e-14);
    EXPECT_EQ(f, 0);
    // No component reaches 1e-6: 0 with flag 0 (A2 x A2 -> A2 is not coupled).
    vorn::kiv3c_(-1, -1, -1, 2, 2, 2, v, f);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(f, 0);
}

}  // namespace
