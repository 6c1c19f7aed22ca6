// The shared construction pieces: electronic operator lists and rotational operators of one combination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/Brunzel/prog/ssp/model_build.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::brunzel {
namespace {

class ModelBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        g.add(model);
        g.alloc_all();
    }
    void TearDown() override { mod_par_qzr.reset(); }
    std::vector<int> rot(int nr) {
        std::vector<int> v;
        for (int r = 1; r <= nr; ++r) v.push_back(model.IROCO(r));
        return v;
    }
    mod_com_model model;
    GrowthModule g{Package::Brunzel};
    ModelBuild mb{g, model, Stop("TEST")};
};

TEST_F(ModelBuildTest, ElectronicListsGrowTheLimitOneEntryAtATime) {
    HighWater s, o;
    mb.electronic_lists(s, o);
    EXPECT_EQ(s.value, 3);
    EXPECT_EQ(o.value, 6);
    EXPECT_EQ(mod_par_qzr.mxopr, 7);  // 1 -> 2 -> 4 -> 7
    EXPECT_EQ((std::vector<int>{model.IELCOS(1), model.IELCOS(2), model.IELCOS(3)}), (std::vector<int>{2, 111, 113}));
    std::vector<int> l;
    for (int k = 1; k <= 6; ++k) l.push_back(model.IELCOL(k));
    EXPECT_EQ(l, (std::vector<int>{2, 111, 113, 222, 223, 224}));
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(electronic_degree(model.IELCOL(k)), k == 1 ? 0 : (k <= 3 ? 1 : 2));
    }
    EXPECT_EQ(electronic_label(111), -1);
}

// Ground level, order 0: the budget is 2 - dS - dL.
TEST_F(ModelBuildTest, GroundLevelOrderZero) {
    HighWater mark;
    ComponentCounter c{};
    // s = +, no electronic operator: Omega = 0 is the trivial operator and is skipped; Omega = 2 gives
    // K = 2 with the components 0+, 1, 2 and K = 0.
    int nr = mb.rotational_operators(2, 0, 0, true, 0, c, mark);
    EXPECT_EQ(rot(nr), (std::vector<int>{2222, 2232, 2242, 2022}));
    EXPECT_EQ(c[1], 2);
    EXPECT_EQ(c[2], 1);
    EXPECT_EQ(c[3], 1);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(mark.value, 4);
    // dS + dL = 1 (Kel = 0-): Omega = 1, K = 1, components 0-, 1.
    nr = mb.rotational_operators(1, 1, 0, false, -1, c, mark);
    EXPECT_EQ(rot(nr), (std::vector<int>{1111, 1131}));
    EXPECT_EQ(c[0], 1);
    // dS + dL = 2: Omega = 0 only.
    nr = mb.rotational_operators(0, 0, 0, false, 1, c, mark);
    EXPECT_EQ(rot(nr), (std::vector<int>{23}));
    // dS + dL = 3: nothing.
    EXPECT_EQ(mb.rotational_operators(-1, 1, 0, false, 1, c, mark), 0);
    // s = -: a budget of 0 builds nothing even though the parity (1 - 1 = 0) would allow Omega = 0.
    EXPECT_EQ(mb.rotational_operators(0, 0, 1, false, 0, c, mark), 0);
    EXPECT_EQ(mark.value, 4);
}

TEST_F(ModelBuildTest, RanksAndComponentsAboveOneDigitStopWhenKept) {
    HighWater mark;
    ComponentCounter c{};
    const int nr = mb.rotational_operators(11, 1, 0, false, 0, c, mark);
    ASSERT_GT(nr, 0);
    EXPECT_GE(mod_par_qzr.mxopr, nr);
    // Operator 1: Omega = 1, K = 1, 0-: fits.
    EXPECT_NO_THROW(mb.check_rotational(1));
    // Some operator has K = 11 (the first of Omega = 11): its rank does not fit one digit.
    int r11 = 0;
    for (int r = 1; r <= nr && r11 == 0; ++r)
        if (mb.parts[static_cast<std::size_t>(r - 1)].first == 11) r11 = r;
    ASSERT_GT(r11, 0);
    EXPECT_EQ(test::stop_output([&] { mb.check_rotational(r11); }),
              " !!! ROTATIONAL RANK 11 DOES NOT FIT ONE DIGIT OF THE OPERATOR CODE\n !!! TEST   : STOP ON ERROR\n\n");
    // K = 9 with component 8: code 10.
    int r98 = 0;
    for (int r = 1; r <= nr && r98 == 0; ++r)
        if (mb.parts[static_cast<std::size_t>(r - 1)] == std::pair<int, int>{9, 8}) r98 = r;
    ASSERT_GT(r98, 0);
    EXPECT_EQ(test::stop_output([&] { mb.check_rotational(r98); }),
              " !!! CODE OF THE ROTATIONAL COMPONENT 10 DOES NOT FIT ONE DIGIT OF THE OPERATOR CODE\n"
              " !!! TEST   : STOP ON ERROR\n\n");
}

}  // namespace
}  // namespace vorn::brunzel

#include "packages/Brunzel/prog/mod/mod_main_enform.hpp"

namespace vorn::brunzel {
namespace {

// Twelve levels against the initial MXNIV of 1: five growth steps, each keeping every stored level.
TEST(ModMainEnform, TwelveLevelsGrowTheLevelLimitInFiveSteps) {
    mod_par_qzr.reset();
    {
        mod_main_enform m;
        m.alloc_all();
        for (int mo = 1; mo <= 6; ++mo) m.enform.NVIB(3, 1, mo) = mo;
        std::vector<int> steps;
        while (mod_par_qzr.mxniv < 12) {
            m.resize_mxniv();
            steps.push_back(mod_par_qzr.mxniv);
        }
        EXPECT_EQ(steps, (std::vector<int>{2, 4, 7, 11, 17}));
        EXPECT_EQ(m.enform.NVIB.extent(2), 17);
        for (int mo = 1; mo <= 6; ++mo) EXPECT_EQ(m.enform.NVIB(3, 1, mo), mo);
        EXPECT_EQ(m.enform.NVIB(10, 17, 6), 0);
        EXPECT_EQ(m.enform.NVIB.resize_label(Limit::MXNIV, m.enform.topic()), "RESIZE_MXNIV_ENFORM_NVIB");
        EXPECT_EQ(m.model.IRDRE.resize_label(Limit::MXOCV, m.model.topic()), "RESIZE_MXOCV_MODEL_IRDRE");
        EXPECT_EQ(m.sigvi.IPK.alloc_label(m.sigvi.topic()), "ALLOC_SIGVI_IPK");
        EXPECT_EQ(m.enform.IFF.alloc_label(m.enform.topic()), "ALLOC_ENFORM_IFF");
    }
    mod_par_qzr.reset();
}

}  // namespace
}  // namespace vorn::brunzel
