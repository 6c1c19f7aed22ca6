// The shared matrix of vibrational reduced elements: creation, growth of MXSNV, clearing, labels.
#include <gtest/gtest.h>

#include <string>

#include "common/elements/mod_com_matri.hpp"
#include "common/frame/alloc.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

// Registers only matri with GrowthModule, so alloc_all, grow_to and resize act on its arrays and
// on the shared limits in mod_par_qzr.
struct Growth : GrowthModule {
    mod_com_matri matri;
    explicit Growth(Package p) : GrowthModule(p) { add(matri); }
};

class Matri : public ::testing::Test {
protected:
    // mod_par_qzr is shared by all tests. Resetting it and clearing the failing label before and
    // after each test keeps one test's limits or forced failure out of the next.
    void SetUp() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
    void TearDown() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
};

TEST_F(Matri, GrowingFromFourToSevenKeepsTheBlockAndZeroesTheRest) {
    Growth g(Package::Tolvan);
    g.alloc_all();
    // grow_to sets MXSNV to 4 directly. The resize below then takes one step, from 4 to 7.
    g.grow_to(Limit::MXSNV, 4);
    ASSERT_EQ(mod_par_qzr.mxsnv, 4);
    // Each element gets a distinct value 10r + c, e.g. (2, 3) holds 23, so a copy that shifts rows
    // or columns would show.
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) g.matri.EMRD(r, c) = 10.0 * r + c;
    g.resize(Limit::MXSNV);
    ASSERT_EQ(mod_par_qzr.mxsnv, 7);
    ASSERT_EQ(g.matri.EMRD.extent(1), 7);
    ASSERT_EQ(g.matri.EMRD.extent(2), 7);
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c)
            EXPECT_EQ(g.matri.EMRD(r, c), r <= 4 && c <= 4 ? 10.0 * r + c : 0.0) << r << "," << c;
}

// Each of the two calls in a row must grow the limit, and the second is not taken as a repeat.
// After them MXSNV is 4 and EMRD holds 4 x 4 = 16 elements.
TEST_F(Matri, TwoGrowthsInARowGrowTwice) {
    Growth g(Package::Brunzel);
    g.alloc_all();
    g.resize(Limit::MXSNV);
    g.resize(Limit::MXSNV);
    EXPECT_EQ(mod_par_qzr.mxsnv, 4);
    EXPECT_EQ(g.matri.EMRD.size(), 16);
}

TEST_F(Matri, ClearSetsEveryElementToZero) {
    Growth g(Package::Pyxane);
    g.alloc_all();
    g.grow_to(Limit::MXSNV, 3);
    g.matri.EMRD(3, 1) = 2.5;
    g.matri.EMRD(1, 3) = -1.0;
    // Elements in both triangles were set above, so clear has to reach both.
    g.matri.clear();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.matri.EMRD(r, c), 0.0);
}

TEST_F(Matri, AllocationLabels) {
    {
        Growth g(Package::Tolvan);
        // The label is set before alloc_all, and stop_output returns what is printed when that
        // allocation stops.
        mod_alloc::fail_allocation("ALLOC_MATRI_EMRD");
        const std::string out = test::stop_output([&] { g.alloc_all(); });
        EXPECT_NE(out.find("WHILE ALLOCATING ARRAY : ALLOC_MATRI_EMRD"), std::string::npos) << out;
    }
    // Clearing the label and the limits lets the second module allocate normally before its resize
    // is made to fail.
    mod_alloc::fail_allocation("");
    mod_par_qzr.reset();
    Growth g(Package::Tolvan);
    g.alloc_all();
    mod_alloc::fail_allocation("RESIZE_MXSNV_MATRI_EMRD");
    const std::string out = test::stop_output([&] { g.resize(Limit::MXSNV); });
    // A failed resize prints error 5020 together with the label of the array being resized.
    EXPECT_NE(out.find(" !!! ERROR : 5020"), std::string::npos) << out;
    EXPECT_NE(out.find("WHILE ALLOCATING ARRAY : RESIZE_MXSNV_MATRI_EMRD"), std::string::npos) << out;
}

}  // namespace
}  // namespace vorn
