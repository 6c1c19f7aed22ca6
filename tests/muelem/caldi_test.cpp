// The dipole elements of one block pair: order of the elements and the pairs left out.
#include <gtest/gtest.h>

#include <cmath>

#include "common/coupling/facto.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Brunzel/prog/mod/mod_main_muelem.hpp"
#include "packages/Brunzel/prog/ssp/caldi.hpp"

namespace vorn::brunzel {
namespace {

class Caldi : public ::testing::Test {
protected:
    // Clears the shared mod_par_qzr state here and again in TearDown, so no test sees what another
    // left behind.
    void SetUp() override {
        mod_par_qzr.reset();
        facto_();
        m_.alloc_all();
        m_.grow_to(Limit::MXSNV, 4);
        m_.grow_to(Limit::MXDIMS, 8);
        m_.grow_to(Limit::MXDIMI, 8);
    }
    void TearDown() override { mod_par_qzr.reset(); }
    mod_main_muelem m_;
};

TEST_F(Caldi, LowerFunctionFirstThenUpperAndOnlyWhereEmrdIsNonZero) {
    // Three upper functions and two lower ones. With every EMRD set to 1.0, each of the 2 × 3
    // pairs gives an element.
    for (int k = 1; k <= 3; ++k) {
        m_.dipomat.NVCODS(k) = 1000000 * k + 5100;
        m_.dipomat.NRCODS(k) = 1;
        m_.dipomat.NRVCDS(k) = 3;
    }
    for (int k = 1; k <= 2; ++k) {
        m_.dipomat.NVCODI(k) = 1000000 * k + 5100;
        m_.dipomat.NRCODI(k) = 1;
        m_.dipomat.NRVCDI(k) = 3;
    }
    for (int s = 1; s <= 3; ++s)
        for (int i = 1; i <= 2; ++i) m_.matri.EMRD(s, i) = 1.0;
    // Starts at -1 so the test can see that caldi_ writes it. The expected value is 3.
    std::int32_t n = -1;
    caldi_(m_, 0.5, 3, 3, 0.5, 3, 2, 1233, 0, 0, n, 2, 2, 3);
    EXPECT_EQ(n, 3);
    ASSERT_EQ(m_.dipomat.NBELM, 6);
    // The lower index LI is the outer loop and the upper index KO the inner one: 1,1 then 1,2 then
    // 1,3, then 2,1 and so on.
    const int want[6][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(m_.dipomat.LI(k + 1), want[k][0]);
        EXPECT_EQ(m_.dipomat.KO(k + 1), want[k][1]);
    }
    m_.matri.EMRD(2, 1) = 0.0;  // upper sublevel 2 with lower sublevel 1: no element
    // One zero EMRD removes exactly one pair, so 6 − 1 = 5.
    caldi_(m_, 0.5, 3, 3, 0.5, 3, 2, 1233, 0, 0, n, 2, 2, 3);
    EXPECT_EQ(m_.dipomat.NBELM, 5);
    // With the fourth argument at 0 instead of 3, NBELM is set to 0 rather than left at 5 from the
    // previous call.
    caldi_(m_, 0.5, 3, 0, 0.5, 3, 2, 1233, 0, 0, n, 2, 2, 3);
    EXPECT_EQ(m_.dipomat.NBELM, 0);
}

}  // namespace
}  // namespace vorn::brunzel
