// The polarizability elements of one block pair: the order of the elements, the pairs left out, the
// computed zeros kept, and the module growth they cause.
#include <gtest/gtest.h>

#include <cmath>

#include "common/coupling/facto.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Pyxane/prog/mod/mod_main_alelem.hpp"
#include "packages/Pyxane/prog/ssp/calpo.hpp"
#include "packages/Pyxane/prog/ssp/com3k.hpp"
#include "tests/support/scratch.hpp"

namespace vorn::alelem {
namespace {

class Calpo : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        facto_();
        caltroik_(14);
        m_.alloc_all();
        m_.grow_to(Limit::MXSNV, 2);
        m_.grow_to(Limit::MXDIMS, 4);
        while (mod_par_qzr.mxdimi < 4) m_.resize_mxdimi();
    }
    void TearDown() override { mod_par_qzr.reset(); }
    // Block (J = 2, A1) on two sublevels: labels 0+ of each sublevel.
    void blocks() {
        auto& d = m_.dipomat;
        for (int k = 1; k <= 2; ++k) {
            d.NVCODS(k) = 10 * k + 2;
            d.NRCODS(k) = 2;
            d.NRVCDS(k) = 2;
            d.NVCODI(k) = 10 * k + 2;
            d.NRCODI(k) = 2;
            d.NRVCDI(k) = 2;
        }
    }
    test::ScratchDir dir_{true};
    pyxane::mod_main_alelem m_;
};

TEST_F(Calpo, LowerFunctionFirstThenUpperOnlyWhereEmrdIsNonZero) {
    blocks();
    for (int s = 1; s <= 2; ++s)
        for (int t = 1; t <= 2; ++t) m_.matri.EMRD(s, t) = 1.0;
    calpo_(m_, 2, 1, 2, 2, 1, 2, 2, 2, 2, 0, 2, 2);  // scalar operator
    const auto& d = m_.dipomat;
    ASSERT_EQ(d.NBELM, 4);
    const int want[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.LI(k + 1), want[k][0]);
        EXPECT_EQ(d.KO(k + 1), want[k][1]);
        // The same rotational function on both sides: e sqrt(2J + 1) / 3.
        EXPECT_NEAR(d.H(k + 1), std::sqrt(5.0) / 3.0, 1e-14);
    }
    EXPECT_GE(mod_par_qzr.mxelmt, 4);  // grown by the elements
    m_.matri.EMRD(2, 1) = 0.0;         // upper sublevel 2 with lower sublevel 1: no element
    calpo_(m_, 2, 1, 2, 2, 1, 2, 2, 2, 2, 0, 2, 2);
    EXPECT_EQ(d.NBELM, 3);
    EXPECT_EQ(d.LI(2), 2);
    EXPECT_EQ(d.KO(2), 1);
    calpo_(m_, 2, 1, 0, 2, 1, 2, 2, 2, 2, 0, 2, 2);  // no upper function
    EXPECT_EQ(d.NBELM, 0);
}

TEST_F(Calpo, AComputedZeroIsKept) {
    blocks();
    m_.matri.EMRD(1, 1) = 1.0;
    // Rank 2 with the label 1 in the tens digit: the operator's species is E (G = 3), which the label
    // 0+ of a4 does not contain, so the O(2) > C3v factor vanishes and the element is written as 0.
    calpo_(m_, 2, 1, 2, 2, 1, 2, 2, 2, 2, 2, 3, 2);
    ASSERT_EQ(m_.dipomat.NBELM, 1);
    EXPECT_EQ(m_.dipomat.H(1), 0.0);
}

}  // namespace
}  // namespace vorn::alelem
