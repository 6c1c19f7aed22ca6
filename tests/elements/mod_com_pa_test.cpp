// The shared transition-parameter values: creation, growth of MXOPT, labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/elements/mod_com_pa.hpp"
#include "common/frame/alloc.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

// Only pa is registered, so the growth calls touch just PARAT and the shared limits.
struct Growth : GrowthModule {
    mod_com_pa pa;
    explicit Growth(Package p) : GrowthModule(p) { add(pa); }
};

class Pa : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
    void TearDown() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
};

// From the initial limit 1: 2, 4, 7, 11, 17; values held before each growth stay, new entries are 0.
TEST_F(Pa, GrowthKeepsTheValuesAndZeroFills) {
    Growth g(Package::Fenrik);
    g.alloc_all();
    // A fresh allocation starts MXOPT at 1, with one PARAT entry and NBOPT at 0.
    ASSERT_EQ(mod_par_qzr.mxopt, 1);
    EXPECT_EQ(g.pa.PARAT.extent(1), 1);
    EXPECT_EQ(g.pa.NBOPT, 0);
    // Each resize takes one step of this sequence from the previous limit.
    const std::vector<int> want = {2, 4, 7, 11, 17};
    // held is the number of entries filled before the current growth.
    int held = 1;
    // Entry 1 gets 0.5, following the pattern 0.5 * i used for every later entry.
    g.pa.PARAT(1) = 0.5;
    for (int n : want) {
        g.resize(Limit::MXOPT);
        ASSERT_EQ(mod_par_qzr.mxopt, n);
        ASSERT_EQ(g.pa.PARAT.extent(1), n);
        // Entries up to held keep 0.5 * i, and entries held + 1 to n are 0. For example, after
        // growing to 7, entry 4 is still 2.0 and entry 5 is 0.
        for (int i = 1; i <= n; ++i) EXPECT_EQ(g.pa.PARAT(i), i <= held ? 0.5 * i : 0.0) << n << " " << i;
        // The new entries are filled so the next growth has values to keep.
        for (int i = held + 1; i <= n; ++i) g.pa.PARAT(i) = 0.5 * i;
        held = n;
    }
}

TEST_F(Pa, AllocationLabels) {
    {
        Growth g(Package::Pyxane);
        mod_alloc::fail_allocation("ALLOC_PA_PARAT");
        const std::string out = test::stop_output([&] { g.alloc_all(); });
        EXPECT_NE(out.find("WHILE ALLOCATING ARRAY : ALLOC_PA_PARAT"), std::string::npos) << out;
    }
    mod_alloc::fail_allocation("");
    mod_par_qzr.reset();
    Growth g(Package::Fenrik);
    g.alloc_all();
    // A failed PARAT resize reports error 5020 and the RESIZE_MXOPT_PA_PARAT label, in the same
    // way as the matrix module.
    mod_alloc::fail_allocation("RESIZE_MXOPT_PA_PARAT");
    const std::string out = test::stop_output([&] { g.resize(Limit::MXOPT); });
    EXPECT_NE(out.find(" !!! ERROR : 5020"), std::string::npos) << out;
    EXPECT_NE(out.find("WHILE ALLOCATING ARRAY : RESIZE_MXOPT_PA_PARAT"), std::string::npos) << out;
}

}  // namespace
}  // namespace vorn
