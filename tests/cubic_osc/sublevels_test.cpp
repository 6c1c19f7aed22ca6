// Sublevel lists of octahedral levels and the vibrational reduced element between sublevels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/frame/module.hpp"
#include "common/frame/stop.hpp"
#include "packages/Merl/prog/ssp/oscillator.hpp"
#include "packages/Merl/prog/ssp/sublevels.hpp"
#include "sixc.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

namespace vm = vorn::merl;
using vorn::GArray;
using vorn::Limit;
using vorn::mod_par_qzr;
using Code = std::array<std::int32_t, 8>;
constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4, F2 = 5;
constexpr int kDim[6] = {0, 1, 1, 2, 3, 3};

// The program's lists, as the alform data modules declare them.
struct Dipomod : vorn::DataModule {
    Dipomod() : DataModule("DIPOMOD") {}
    GArray<std::int32_t, 2> IFFI{*this, "IFFI", {8, Limit::MXSNV}, "IFFI"};
    GArray<std::int32_t, 2> IFFS{*this, "IFFS", {8, Limit::MXSNV}, "IFFS"};
};
struct Sigvi : vorn::DataModule {
    Sigvi() : DataModule("SIGVI") {}
    GArray<std::int32_t, 2> IKVA{*this, "IKVA", {8, Limit::MXSNB}};
    GArray<std::int32_t, 2> IKVC{*this, "IKVC", {8, Limit::MXSNB}};
    GArray<std::int32_t, 2> IPK{*this, "IPK", {8, Limit::MXSNB}};
};
struct Growth : vorn::GrowthModule {
    Dipomod dipomod;
    Sigvi sigvi;
    Growth() : GrowthModule(vorn::Package::Merl) {
        add(dipomod);
        add(sigvi);
    }
};

class Sublevels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_sixc(); }
    void SetUp() override {
        mod_par_qzr.reset();
        g_ = std::make_unique<Growth>();
        g_->alloc_all();
        Growth* g = g_.get();
        vm::bind_sigvi_lists({&g->dipomod.IFFS, &g->dipomod.IFFI, &g->sigvi.IKVC, &g->sigvi.IKVA, &g->sigvi.IPK,
                              [g](Limit l) { g->resize(l); }});
    }
    void TearDown() override {
        vm::bind_sigvi_lists({});
        g_.reset();
        mod_par_qzr.reset();
    }

    // Lists a level into a list and returns its sublevels.
    std::vector<Code> list(std::array<int, 6> v, const char* name = "IKVC", int start = 0) {
        int count = -1;
        vm::sigvi_(v.data(), name, start, count);
        return read(name, start, count);
    }
    std::vector<Code> read(const std::string& name, int start, int count) {
        GArray<std::int32_t, 2>& t = table(name);
        std::vector<Code> out;
        for (int i = start + 1; i <= start + count; ++i) {
            Code c{};
            for (int w = 0; w < 8; ++w) c[static_cast<std::size_t>(w)] = t.at(w + 1, i);
            out.push_back(c);
        }
        return out;
    }
    GArray<std::int32_t, 2>& table(const std::string& name) {
        if (name == "IFFS") return g_->dipomod.IFFS;
        if (name == "IFFI") return g_->dipomod.IFFI;
        if (name == "IKVA") return g_->sigvi.IKVA;
        if (name == "IPK") return g_->sigvi.IPK;
        return g_->sigvi.IKVC;
    }

    std::unique_ptr<Growth> g_;
};

int digit(std::int32_t word, int i) {  // i = 1..5 from the left of the five fields
    static constexpr int kDiv[6] = {0, 10000, 1000, 100, 10, 1};
    return i == 1 ? word / 10000 : (word / kDiv[i]) % 10;
}

std::set<int> product(int a, int b) {
    if (a > b) std::swap(a, b);
    if (a == A1) return {b};
    if (a == A2) return {b == A2 ? A1 : b == E ? E : b == F1 ? F2 : F1};
    if (a == E) return b == E ? std::set<int>{A1, A2, E} : std::set<int>{F1, F2};
    if (a == b) return {A1, E, F1, F2};
    return {A2, E, F1, F2};
}

TEST_F(Sublevels, EdgeCasesTable) {
    struct Row {
        std::array<int, 6> v;
        std::vector<Code> expect;
    };
    const std::vector<Row> rows = {
        {{0, 0, 0, 0, 0, 0}, {{11, 11, 11, 11, 11, 11, 11111, 11111}}},
        {{0, 0, 0, 0, 1, 0}, {{11, 11, 11, 11, 11051, 11, 11155, 11111}}},   // nu5: F2, g
        {{0, 0, 1, 0, 0, 0}, {{11, 11, 11042, 11, 11, 11, 14444, 12222}}},   // nu3: F1, u
        {{0, 0, 0, 0, 0, 1}, {{11, 11, 11, 11, 11, 11052, 11115, 11112}}},   // nu6: F2, u
        {{0, 2, 0, 0, 0, 0}, {{11, 20011, 11, 11, 11, 11, 11111, 11111},     // nu2: l = 0 A1, then
                              {11, 22031, 11, 11, 11, 11, 33333, 11111}}},   //      l = 2 E
        {{3, 0, 0, 0, 0, 0}, {{30011, 11, 11, 11, 11, 11, 11111, 11111}}},
        {{0, 0, 1, 1, 0, 0},  // F1 x F1 = A1, E, F1, F2; parity u x u = g (p3 = u, p34 = p346 = g)
         {{11, 11, 11042, 11042, 11, 11, 14111, 12111},
          {11, 11, 11042, 11042, 11, 11, 14333, 12111},
          {11, 11, 11042, 11042, 11, 11, 14444, 12111},
          {11, 11, 11042, 11042, 11, 11, 14555, 12111}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.v));
        EXPECT_EQ(list(r.v), r.expect);
    }
}

// For every level with up to five quanta: the species dimensions of its sublevels add up to the number of
// states, the product over modes of C(v + d - 1, v); every coupling step is allowed by the product table;
// all sublevels are distinct and share the parity of the level.
TEST_F(Sublevels, DimensionSumsUpToFiveQuanta) {
    auto states = [](int v, int d) { return d == 1 ? 1L : (d == 2 ? v + 1L : (v + 1L) * (v + 2L) / 2); };
    int levels = 0;
    std::array<int, 6> v{};
    for (v[0] = 0; v[0] <= 5; ++v[0])
        for (v[1] = 0; v[0] + v[1] <= 5; ++v[1])
            for (v[2] = 0; v[0] + v[1] + v[2] <= 5; ++v[2])
                for (v[3] = 0; v[0] + v[1] + v[2] + v[3] <= 5; ++v[3])
                    for (v[4] = 0; v[0] + v[1] + v[2] + v[3] + v[4] <= 5; ++v[4])
                        for (v[5] = 0; v[0] + v[1] + v[2] + v[3] + v[4] + v[5] <= 5; ++v[5]) {
                            ++levels;
                            SCOPED_TRACE(::testing::PrintToString(v));
                            const std::vector<Code> subs = list(v, "IKVC");
                            ASSERT_FALSE(subs.empty());
                            long dim = 0;
                            std::set<Code> seen;
                            const int parity = (v[2] + v[3] + v[5]) % 2 + 1;
                            for (const Code& s : subs) {
                                const int c2 = digit(s[1], 4), c3 = digit(s[2], 4), c4 = digit(s[3], 4),
                                          c5 = digit(s[4], 4), c6 = digit(s[5], 4);
                                const int c12 = digit(s[6], 1), c123 = digit(s[6], 2), c1234 = digit(s[6], 3),
                                          c12345 = digit(s[6], 4), c123456 = digit(s[6], 5);
                                EXPECT_EQ(c12, c2);
                                EXPECT_TRUE(product(c12, c3).count(c123));
                                EXPECT_TRUE(product(c123, c4).count(c1234));
                                EXPECT_TRUE(product(c1234, c5).count(c12345));
                                EXPECT_TRUE(product(c12345, c6).count(c123456));
                                for (int m = 0; m < 6; ++m) EXPECT_EQ(s[static_cast<std::size_t>(m)] / 10000, v[static_cast<std::size_t>(m)]);
                                EXPECT_EQ(s[7] % 10, parity);
                                EXPECT_EQ(digit(s[7], 3), digit(s[7], 4));
                                dim += kDim[c123456];
                                EXPECT_TRUE(seen.insert(s).second);
                            }
                            long expect = 1;
                            for (int m = 1; m < 6; ++m) expect *= states(v[static_cast<std::size_t>(m)], m == 1 ? 2 : 3);
                            EXPECT_EQ(dim, expect);
                        }
    EXPECT_EQ(levels, 462);
}

// The sublevels vary fastest to the right: nu2 state, nu3 state, C123, ..., nu6 state, C123456.
TEST_F(Sublevels, Ordering) {
    const std::vector<Code> subs = list({0, 1, 1, 0, 0, 1});
    // nu2 l=1 E; nu3 F1; C123 in E x F1 = F1, F2; nu6 F2; C123456 in C x F2.
    std::vector<std::int32_t> chains;
    for (const Code& s : subs) chains.push_back(s[6]);
    EXPECT_EQ(chains, (std::vector<std::int32_t>{34442, 34443, 34444, 34445, 35551, 35553, 35554, 35555}));
}

TEST_F(Sublevels, AppendsAtStartAndGrowsItsOwnLimit) {
    const std::vector<Code> first = list({0, 0, 1, 1, 0, 0}, "IFFS");
    ASSERT_EQ(first.size(), 4u);
    EXPECT_GE(mod_par_qzr.mxsnv, 4);
    EXPECT_EQ(mod_par_qzr.mxsnb, 1);  // the other lists' limit is untouched
    const int before = mod_par_qzr.mxsnv;
    int count = 0;
    std::array<int, 6> v = {0, 0, 2, 2, 0, 0};
    vm::sigvi_(v.data(), "IFFS", 4, count);
    EXPECT_GT(count, 4);
    EXPECT_GE(mod_par_qzr.mxsnv, 4 + count);
    EXPECT_GT(mod_par_qzr.mxsnv, before);
    EXPECT_EQ(read("IFFS", 0, 4), first);  // kept through the growth
    // The same level listed from position 0 of another list gives the same words.
    int again = 0;
    vm::sigvi_(v.data(), "IFFI", 0, again);
    EXPECT_EQ(again, count);
    EXPECT_EQ(read("IFFI", 0, again), read("IFFS", 4, count));
}

TEST_F(Sublevels, NamesAndRange) {
    int count = -1;
    std::array<int, 6> v = {0, 0, 0, 0, 1, 0};
    vm::sigvi_(v.data(), "IPK ", 0, count);  // trailing blanks as in a fixed-width name
    EXPECT_EQ(count, 1);
    for (const char* name : {"IKVA", "IKVC", "IFFI"}) {
        vm::sigvi_(v.data(), name, 0, count);
        EXPECT_EQ(count, 1) << name;
    }
    for (const std::array<int, 6>& bad : {std::array<int, 6>{0, 10, 0, 0, 0, 0}, std::array<int, 6>{-1, 0, 0, 0, 0, 0},
                                          std::array<int, 6>{0, 0, 0, 0, 0, 12}}) {
        count = -1;
        vm::sigvi_(bad.data(), "IKVC", 0, count);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(Sublevels, UnknownNameStops) {
    std::array<int, 6> v{};
    int count = 0;
    const std::string out = vorn::test::stop_output([&] { vm::sigvi_(v.data(), "IKVX", 0, count); });
    EXPECT_EQ(out, " !!! SIGVI  : STOP ON ERROR\n              IKVX UNEXPECTED\n");
}

TEST(SublevelsUnbound, ThrowsWithoutLists) {
    vm::bind_sigvi_lists({});
    std::array<int, 6> v{};
    int count = 0;
    EXPECT_THROW(vm::sigvi_(v.data(), "IPK", 0, count), std::logic_error);
}

// ---- elmr_ --------------------------------------------------------------------------------------------

const Code kGround = {11, 11, 11, 11, 11, 11, 11111, 11111};

// With S1 = S2 and S3 = S4 only the ground level is intermediate: the element is the single term of the
// ground sublevel.
TEST_F(Sublevels, ElmrIdenticalPairsUseTheGroundIntermediate) {
    const std::vector<Code> s = list({0, 1, 0, 0, 0, 0}, "IKVC");
    ASSERT_EQ(s.size(), 1u);
    const double got = vm::elmr_(s[0].data(), s[0].data(), kGround.data(), kGround.data(), E);
    EXPECT_EQ(read("IPK", 0, 1), std::vector<Code>{kGround});
    EXPECT_EQ(mod_par_qzr.mxsnb, 1);  // one intermediate sublevel only
    const double f0 = std::sqrt(2.0);  // PC(E) PC(A1) PC(E) PC(A1) sqrt(DC(E))
    const double expect = f0 * vorn::cubic::sxc_(E, A1, E, A1, E, A1) *
                          vm::e1to6_(1, s[0].data(), s[0].data(), kGround.data()) *
                          vm::e1to6_(-1, kGround.data(), kGround.data(), kGround.data());
    EXPECT_NE(got, 0.0);
    EXPECT_DOUBLE_EQ(got, expect);
}

// A creation part with no quanta: [A1 x S3] of species C3 is the annihilation part itself, so the element
// is its six-mode element (modes 1 and 2 here, where no K coefficient enters).
TEST_F(Sublevels, ElmrWithEmptyCreationPartIsTheAnnihilationElement) {
    int checked = 0;
    for (const std::array<int, 6>& vb : {std::array<int, 6>{0, 1, 0, 0, 0, 0}, std::array<int, 6>{1, 2, 0, 0, 0, 0}}) {
        for (const std::array<int, 6>& vo : {std::array<int, 6>{0, 1, 0, 0, 0, 0}, std::array<int, 6>{1, 2, 0, 0, 0, 0},
                                             std::array<int, 6>{0, 2, 0, 0, 0, 0}}) {
            std::array<int, 6> vk{};
            for (int m = 0; m < 6; ++m) vk[static_cast<std::size_t>(m)] = vb[static_cast<std::size_t>(m)] + vo[static_cast<std::size_t>(m)];
            const std::vector<Code> bras = list(vb, "IFFI"), ops = list(vo, "IKVA"), kets = list(vk, "IFFS");
            for (const Code& b : bras)
                for (const Code& o : ops)
                    for (const Code& k : kets) {
                        const double direct = vm::e1to6_(-1, b.data(), o.data(), k.data());
                        const double viaelmr = vm::elmr_(b.data(), kGround.data(), o.data(), k.data(), o[6] % 10);
                        EXPECT_NEAR(viaelmr, direct, 1e-13);
                        if (direct != 0.0) ++checked;
                    }
        }
    }
    EXPECT_GT(checked, 5);
}

TEST_F(Sublevels, ElmrUnconnectedOrInvalidGivesZero) {
    const Code b = list({0, 1, 0, 0, 0, 0})[0];
    Code bad = b;
    bad[1] = 11021;  // mode 2 with l = 1 and species A2: no such function
    EXPECT_EQ(vm::elmr_(b.data(), b.data(), kGround.data(), kGround.data(), 6), 0.0);    // species out of range
    EXPECT_EQ(vm::elmr_(b.data(), kGround.data(), kGround.data(), b.data(), E), 0.0);   // quanta do not match
    EXPECT_EQ(vm::elmr_(bad.data(), bad.data(), kGround.data(), kGround.data(), E), 0.0);
    EXPECT_EQ(vm::elmr_(kGround.data(), b.data(), kGround.data(), kGround.data(), E), 0.0);  // negative vK
}

// The sublevels passed in may lie in a list that grows while the intermediate level is listed (IKVC,
// IKVA and IPK share their limit): the element is the same as with private copies, and no freed storage
// is read.
TEST_F(Sublevels, ElmrArgumentsInAGrowingList) {
    list({0, 1, 0, 0, 0, 0}, "IKVC");  // creation part: one quantum of nu2
    list({0, 0, 0, 0, 0, 0}, "IKVA");  // annihilation part: nothing
    ASSERT_EQ(mod_par_qzr.mxsnb, 1);
    const std::vector<Code> bras = list({0, 1, 2, 2, 0, 0}, "IFFS");
    const std::vector<Code> kets = list({0, 0, 2, 2, 0, 0}, "IFFI");
    const Code creation = read("IKVC", 0, 1)[0], annihilation = read("IKVA", 0, 1)[0];
    double sum = 0.0;
    for (std::size_t i = 0; i < bras.size(); ++i)
        for (std::size_t j = 0; j < kets.size(); ++j) {
            const int mb = mod_par_qzr.mxsnb;
            const double got = vm::elmr_(&g_->dipomod.IFFS(1, static_cast<int>(i) + 1), &g_->sigvi.IKVC(1, 1),
                                         &g_->sigvi.IKVA(1, 1), &g_->dipomod.IFFI(1, static_cast<int>(j) + 1), E);
            if (i == 0 && j == 0) {
                EXPECT_GT(mod_par_qzr.mxsnb, mb);  // the first call grew the lists
            }
            const double expect = vm::elmr_(bras[i].data(), creation.data(), annihilation.data(), kets[j].data(), E);
            EXPECT_EQ(got, expect);
            sum += std::abs(got);
        }
    EXPECT_GT(sum, 0.0);
}

}  // namespace
