// NOCOD of rdux: created at MXOPH, grown by the growth rule with its contents kept, and reported under
// its own labels when storage cannot be had.
#include <gtest/gtest.h>

#include <string>

#include "common/frame/alloc.hpp"
#include "common/frame/stop.hpp"
#include "packages/Kalt/prog/mod/rdux_modules.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

using vorn::Limit;
using vorn::mod_par_qzr;

// Both before and after each test, resets the shared limit state and disarms any forced allocation
// failure, so a grown limit or an armed failure never carries over to the next test.
class RduxModules : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        vorn::mod_alloc::fail_allocation("");
    }
    void TearDown() override {
        vorn::mod_alloc::fail_allocation("");
        mod_par_qzr.reset();
    }
};

TEST_F(RduxModules, NocodGrowsWithMxophKeepingItsFlags) {
    vorn::kalt::mod_main_rdux m;
    m.alloc_all();
    ASSERT_EQ(m.rdux.NOCOD.extent(1), 1);
    EXPECT_EQ(m.rdux.NOCOD(1), 0);
    m.rdux.NOCOD(1) = 1;
    // One growth step takes MXOPH from 1 to 2, and the flag already set at index 1 must survive
    // it.
    m.resize_mxoph();
    EXPECT_EQ(mod_par_qzr.mxoph, 2);
    m.rdux.NOCOD(2) = 1;
    // Growth stops at 17, the first step not below 12, rather than at 12 itself.
    m.grow_to(Limit::MXOPH, 12);  // 2 -> 4 -> 7 -> 11 -> 17
    EXPECT_EQ(mod_par_qzr.mxoph, 17);
    ASSERT_EQ(m.rdux.NOCOD.extent(1), 17);
    EXPECT_EQ(m.rdux.NOCOD(1), 1);
    EXPECT_EQ(m.rdux.NOCOD(2), 1);
    // Slots added by growth start at zero.
    for (int i = 3; i <= 17; ++i) EXPECT_EQ(m.rdux.NOCOD(i), 0) << i;
}

TEST_F(RduxModules, AllocationLabels) {
    for (const std::string label : {"ALLOC_RDUX_NOCOD", "RESIZE_MXOPH_RDUX_NOCOD"}) {
        // Each label starts from a fresh limit state.
        mod_par_qzr.reset();
        vorn::kalt::mod_main_rdux m;
        if (label.rfind("RESIZE", 0) == 0) m.alloc_all();
        vorn::mod_alloc::fail_allocation(label);
        const vorn::test::Captured c = vorn::test::capture_stop([&] {
            if (label.rfind("RESIZE", 0) == 0)
                m.resize_mxoph();
            else
                m.alloc_all();
        });
        // Disarmed here, because otherwise the next label's setup call to alloc_all would itself
        // stop.
        vorn::mod_alloc::fail_allocation("");
        EXPECT_EQ(c.status, 1) << label;
        EXPECT_EQ(c.out, " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : " + label + "\n !!! ERR_ALLOC : STOP ON ERROR\n");
    }
}

}  // namespace
