// Sublevel lists of one vibrational level and the reduced element of a vibrational operator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/coupling/o2.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/stop.hpp"
#include "common/reduced/elmr.hpp"
#include "common/reduced/sigvi.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

struct mod_com_enform : DataModule {
    mod_com_enform() : DataModule("ENFORM") {}
    GArray<std::int32_t, 2> IFF{*this, "IFF", {7, Limit::MXSNV}};
};

struct Program : GrowthModule {
    mod_com_enform enform;
    mod_com_sigvi sigvi;
    Program() : GrowthModule(Package::Brunzel) {
        add(enform);
        add(sigvi);
    }
};

using Level = std::array<int, 6>;

class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        prog = std::make_unique<Program>();
        prog->alloc_all();
        lists = std::make_unique<SigviLists>(SigviLists{*prog, prog->sigvi, &prog->enform.IFF});
    }
    void TearDown() override { mod_par_qzr.reset(); }

    std::vector<SublevelCode> run(const Level& v, const std::string& name, int start = 0) {
        int nb = -1;
        sigvi_(v, name, start, nb, *lists);
        GArray<std::int32_t, 2>& a = name == "IFF" ? prog->enform.IFF
                                     : name == "IKVA" ? prog->sigvi.IKVA
                                     : name == "IKVC" ? prog->sigvi.IKVC
                                                      : prog->sigvi.IPK;
        std::vector<SublevelCode> out;
        for (int i = start + 1; i <= start + nb; ++i) {
            SublevelCode c{};
            for (int p = 0; p < 7; ++p) c[static_cast<std::size_t>(p)] = a(p + 1, i);
            out.push_back(c);
        }
        return out;
    }

    // The console lines of a call that stops the run.
    std::string stops(const Level& v, const std::string& name, int start = 0) {
        int nb = 0;
        return test::stop_output([&] { sigvi_(v, name, start, nb, *lists); });
    }

    std::unique_ptr<Program> prog;
    std::unique_ptr<SigviLists> lists;
};

TEST_F(Lists, Examples) {
    using V = std::vector<SublevelCode>;
    EXPECT_EQ(run({0, 0, 0, 0, 0, 0}, "IPK"), (V{{0, 0, 0, 0, 0, 0, 22}}));
    EXPECT_EQ(run({2, 1, 3, 0, 0, 0}, "IKVA"), (V{{20, 10, 30, 0, 0, 0, 22}}));
    EXPECT_EQ(run({0, 0, 0, 1, 1, 0}, "IKVC"),
              (V{{0, 0, 0, 11, 11, 0, 11}, {0, 0, 0, 11, 11, 0, 22}, {0, 0, 0, 11, 11, 0, 44}}));
    EXPECT_EQ(run({0, 0, 0, 2, 0, 0}, "IPK   "), (V{{0, 0, 0, 22, 0, 0, 44}, {0, 0, 0, 20, 0, 0, 22}}));
    // Nesting order l4, l5, K45, l6, K: l4 = 2: K45 in 2 x 1 = (1, 3), K in 1 x 1 = (0-, 0+, 2) and
    // 3 x 1 = (2, 4); then l4 = 0.
    EXPECT_EQ(run({0, 0, 0, 2, 1, 1}, "IKVA"),
              (V{{0, 0, 0, 22, 11, 11, 31}, {0, 0, 0, 22, 11, 11, 32}, {0, 0, 0, 22, 11, 11, 34},
                 {0, 0, 0, 22, 11, 11, 54}, {0, 0, 0, 22, 11, 11, 56}, {0, 0, 0, 20, 11, 11, 31},
                 {0, 0, 0, 20, 11, 11, 32}, {0, 0, 0, 20, 11, 11, 34}}));
}

TEST_F(Lists, AppendsAfterStartAndGrows) {
    EXPECT_EQ(mod_par_qzr.mxsnv, 1);
    run({0, 0, 0, 3, 0, 0}, "IFF");  // entries 1, 2 (grows 1 -> 2)
    for (int i = 1; i <= 2; ++i) prog->enform.IFF(7, i) += 1000;  // marks on the entries kept
    const int start = 5;
    int nb = 0;
    sigvi_({0, 0, 0, 1, 1, 0}, "IFF", start, nb, *lists);
    EXPECT_EQ(nb, 3);
    EXPECT_EQ(mod_par_qzr.mxsnv, 11);  // 2 -> 4 -> 7 -> 11 to hold entries 6..8
    EXPECT_EQ(prog->enform.IFF(4, 1), 33);
    EXPECT_EQ(prog->enform.IFF(7, 1), 1055);
    EXPECT_EQ(prog->enform.IFF(4, 2), 31);
    EXPECT_EQ(prog->enform.IFF(7, 2), 1033);
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(prog->enform.IFF(7, i), 0);
    EXPECT_EQ(prog->enform.IFF(7, 6), 11);
    EXPECT_EQ(prog->enform.IFF(7, 8), 44);
    EXPECT_EQ(prog->enform.IFF(7, 9), 0);
    EXPECT_EQ(mod_par_qzr.mxsnb, 1);  // the other lists keep their limit
}

TEST_F(Lists, GrowthOfOneLevelList) {
    const auto codes = run({0, 0, 0, 1, 1, 0}, "IKVC");
    EXPECT_EQ(mod_par_qzr.mxsnb, 4);  // 1 -> 2 -> 4, one step before each entry beyond the limit
    EXPECT_EQ(codes[0][6], 11);       // written before both growths, kept
}

TEST_F(Lists, DimensionSums) {
    // Every level with up to five quanta: the sublevel labels span the product space of the degenerate
    // modes, and with the electronic labels 1/2 and 3/2 of the vibronic lists four times that.
    int levels = 0;
    for (int s = 0; s <= 5; ++s) {
        std::vector<Level> all;
        for (int a = 0; a <= s; ++a)
            for (int b = 0; a + b <= s; ++b)
                for (int c = 0; a + b + c <= s; ++c)
                    for (int d = 0; a + b + c + d <= s; ++d)
                        for (int e = 0; a + b + c + d + e <= s; ++e) all.push_back({a, b, c, d, e, s - a - b - c - d - e});
        for (const Level& v : all) {
            ++levels;
            int sum = 0, vibronic = 0;
            for (const auto& code : run(v, "IPK")) {
                const int k = code[6] % 10 - 2;
                sum += idimk_(k);
                for (double ke : {0.5, 1.5}) {
                    int n = 0;
                    std::array<double, 3> lab{};
                    mulciv_(k, ke, n, lab);
                    for (int i = 0; i < n; ++i) vibronic += idimk_(lab[static_cast<std::size_t>(i)]);
                }
            }
            const int product = (v[3] + 1) * (v[4] + 1) * (v[5] + 1);
            EXPECT_EQ(sum, product) << v[0] << v[1] << v[2] << v[3] << v[4] << v[5];
            EXPECT_EQ(vibronic, 4 * product);
        }
    }
    EXPECT_EQ(levels, 462);
}

TEST_F(Lists, UnknownNameStops) {
    EXPECT_EQ(stops({0, 0, 0, 1, 0, 0}, "ikvc"), " !!! SIGVI  : STOP ON ERROR\n              ikvc UNEXPECTED\n");
    EXPECT_EQ(stops({0, 0, 0, 1, 0, 0}, "IKV "), " !!! SIGVI  : STOP ON ERROR\n              IKV  UNEXPECTED\n");
    lists->iff = nullptr;  // a program without a polyad list
    EXPECT_EQ(stops({0, 0, 0, 0, 0, 0}, "IFF"), " !!! SIGVI  : STOP ON ERROR\n              IFF UNEXPECTED\n");
}

TEST_F(Lists, CodesThatNeedTwoDigitsStop) {
    EXPECT_EQ(stops({0, 0, 0, 0, 10, 0}, "IKVA"),
              " !!! SIGVI  : L5 =  10 DOES NOT FIT IN ONE DIGIT OF A SUBLEVEL CODE\n"
              " !!! SIGVI  : STOP ON ERROR\n");
    // l4 = l5 = 4: K45 = 0-, 0+, 8; K = 8 would be written as 10 * 10 + 10.
    EXPECT_EQ(stops({0, 0, 0, 4, 4, 0}, "IKVA"),
              " !!! SIGVI  : K + 2 =  10 DOES NOT FIT IN ONE DIGIT OF A SUBLEVEL CODE\n"
              " !!! SIGVI  : STOP ON ERROR\n");
    // K45 up to 8 is a two-digit quotient and decodes correctly: (9, 0, 0) has l4 = 9, K = 9 -> stop,
    // while (7, 0, 0) is fine.
    EXPECT_EQ(run({0, 0, 0, 7, 0, 0}, "IKVA").front()[6], 99);
    EXPECT_NE(stops({0, 0, 0, 0, 0, 8}, "IKVA").find("K + 2 =  10"), std::string::npos);
    EXPECT_NE(stops({0, 0, 0, 1, 0, 0}, "IKVA", -1).find("START"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------

const SublevelCode kGround{0, 0, 0, 0, 0, 0, 22};

TEST_F(Lists, ElementOfTheUnitOperator) {
    // C = A = ground: the identity part; its element on a sublevel is sqrt(d(K)).
    for (const Level& v : {Level{1, 0, 2, 0, 0, 0}, Level{0, 0, 0, 2, 1, 0}, Level{0, 1, 0, 1, 1, 1},
                           Level{0, 0, 0, 0, 3, 2}}) {
        const auto subs = run(v, "IKVA");
        for (const auto& s : subs) {
            EXPECT_NEAR(elmr_(s, kGround, kGround, s, 0, *lists), std::sqrt(idimk_(s[6] % 10 - 2)), 1e-12)
                << s[3] << " " << s[4] << " " << s[5] << " " << s[6];
            // Between two different sublevels of one level the unit operator vanishes.
            for (const auto& t : subs) {
                if (t == s) continue;
                EXPECT_NEAR(elmr_(s, kGround, kGround, t, 0, *lists), 0.0, 1e-12);
            }
        }
    }
}

TEST_F(Lists, NumberOperatorOfADegenerateMode) {
    // [a+ x a]^0+ of mode 4 is proportional to v4 in every sublevel: <v l||N||v l> = v sqrt(d(l) / 2).
    const SublevelCode one{0, 0, 0, 11, 0, 0, 33};
    for (int v = 1; v <= 6; ++v) {
        for (int l = v % 2; l <= v; l += 2) {
            const SublevelCode s{0, 0, 0, 10 * v + l, 0, 0, 11 * (l + 2)};
            EXPECT_NEAR(elmr_(s, one, one, s, 0, *lists), v * std::sqrt(idimk_(l) / 2.0), 1e-12) << v << l;
        }
    }
}

TEST_F(Lists, NumberOperatorsOfCoupledSublevels) {
    // Each mode's number operator is a scalar: on every sublevel of a level its element is the mode's
    // quanta times sqrt(d(K)) (non-degenerate modes) or sqrt(d(K) / 2) (degenerate modes, rank 0+ of
    // 1 x 1), whatever the couplings K45 and K.
    const SublevelCode n1{10, 0, 0, 0, 0, 0, 22}, n3{0, 0, 10, 0, 0, 0, 22};
    const SublevelCode n4{0, 0, 0, 11, 0, 0, 33}, n5{0, 0, 0, 0, 11, 0, 33}, n6{0, 0, 0, 0, 0, 11, 23};
    for (const Level& v : {Level{1, 0, 2, 2, 1, 1}, Level{0, 0, 0, 1, 2, 0}, Level{2, 0, 0, 0, 1, 3}}) {
        for (const auto& s : run(v, "IKVC")) {
            const double dk = idimk_(s[6] % 10 - 2);
            const std::string where = std::to_string(s[3]) + " " + std::to_string(s[4]) + " " +
                                      std::to_string(s[5]) + " " + std::to_string(s[6]);
            EXPECT_NEAR(elmr_(s, n1, n1, s, 0, *lists), v[0] * std::sqrt(dk), 1e-12) << where;
            EXPECT_NEAR(elmr_(s, n3, n3, s, 0, *lists), v[2] * std::sqrt(dk), 1e-12) << where;
            EXPECT_NEAR(elmr_(s, n4, n4, s, 0, *lists), v[3] * std::sqrt(dk / 2), 1e-12) << where;
            EXPECT_NEAR(elmr_(s, n5, n5, s, 0, *lists), v[4] * std::sqrt(dk / 2), 1e-12) << where;
            EXPECT_NEAR(elmr_(s, n6, n6, s, 0, *lists), v[5] * std::sqrt(dk / 2), 1e-12) << where;
        }
    }
}

TEST_F(Lists, ElementZeroCases) {
    const SublevelCode one4{0, 0, 0, 11, 0, 0, 33};
    const SublevelCode s11{0, 0, 0, 11, 0, 0, 33};
    const SublevelCode s22{0, 0, 0, 22, 0, 0, 44};
    // Creation with more quanta than the bra: no intermediate level (IPK is not touched).
    prog->sigvi.IPK(7, 1) = 777;
    EXPECT_EQ(elmr_(kGround, one4, one4, kGround, 0, *lists), 0.0);
    EXPECT_EQ(prog->sigvi.IPK(7, 1), 777);
    // bra - C differs from ket - A.
    EXPECT_EQ(elmr_(s22, one4, one4, s11, 0, *lists), 0.0);
    // Wrong parity or l > v in any of the four codes.
    EXPECT_EQ(elmr_({0, 0, 0, 21, 0, 0, 33}, one4, one4, s22, 0, *lists), 0.0);
    EXPECT_EQ(elmr_(s11, {0, 0, 0, 13, 0, 0, 55}, one4, s11, 0, *lists), 0.0);
    EXPECT_EQ(elmr_({10, 0, 0, 0, 0, 0, 22}, kGround, kGround, {11, 0, 0, 0, 0, 0, 22}, 0, *lists), 0.0);
    EXPECT_EQ(elmr_({0, 0, 0, -11, 0, 0, 22}, kGround, kGround, kGround, 0, *lists), 0.0);
    EXPECT_EQ(prog->sigvi.IPK(7, 1), 777);
}

TEST_F(Lists, RankAboveZeroCarriesSqrt2) {
    // <2 2||[a+ x a]^2||2 0>: one term in the sum; Omega = 2 multiplies the sum by sqrt(2) against the
    // same product written out by hand.
    const SublevelCode one{0, 0, 0, 11, 0, 0, 33};
    const SublevelCode bra{0, 0, 0, 22, 0, 0, 44}, ket{0, 0, 0, 20, 0, 0, 22};
    double expect = 0.0;
    for (const SublevelCode k : {SublevelCode{0, 0, 0, 11, 0, 0, 33}}) {
        double w = 0.0;
        int f = 0;
        six6k_(1, 1, 2, 0, 2, 1, w, f);
        expect += std::sqrt(2.0) * w * e1to6_(1, bra, one, k) * e1to6_(-1, k, one, ket);
    }
    EXPECT_NE(expect, 0.0);
    EXPECT_NEAR(elmr_(bra, one, one, ket, 2, *lists), expect, 1e-13);
}

}  // namespace
}  // namespace vorn
