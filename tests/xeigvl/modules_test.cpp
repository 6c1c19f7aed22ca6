// The data modules of the fit-time diagonalization: extents at the start limits, growth that keeps the
// contents in both extents of the observation derivatives, and every creation and growth label.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/frame/alloc.hpp"
#include "common/frame/module.hpp"
#include "packages/Fenrik/prog/mod/mod_com_der.hpp"
#include "packages/Fenrik/prog/mod/mod_com_derv.hpp"
#include "packages/Fenrik/prog/mod/mod_com_en.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xegvc.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xfjac.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::fenrik {
namespace {

// Puts the fit-time data modules under one growth module, so one resize call grows every array
// that depends on that limit; xfjac is a member but is not added, so it is created and grown only
// through its own calls.
struct Modules : GrowthModule {
    mod_com_der der;
    mod_com_derv derv;
    mod_com_en en;
    mod_com_xegvc xegvc;
    mod_com_xfjac xfjac;
    Modules() : GrowthModule(Package::Fenrik) {
        add(der);
        add(derv);
        add(en);
        add(xegvc);
    }
    void alloc() {
        // Creates the added modules at their start limits; the test below relies on DERINF's first
        // extent being 1 here.
        alloc_all();
        xfjac.alloc_xfjac(4);  // MXOBZ at start
    }
};

class FitModules : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the shared limits before each test, so the extents checked below start from the
        // start values and not from an earlier test's growth.
        mod_par_qzr.reset();
        // An empty label arms no allocation failure.
        mod_alloc::fail_allocation("");
    }
    void TearDown() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
};

TEST_F(FitModules, DerivativesOfTheObservationsKeepTheirValuesThroughGrowth) {
    Modules m;
    m.alloc();
    EXPECT_EQ(m.xfjac.WB.extent(1), 4);
    EXPECT_EQ(m.der.DERINF.extent(1), 1);
    m.der.DERINF(1, 1) = 1.5;
    m.der.DERSUP(1, 1) = -2.5;
    // One MXOBS growth takes DERINF's first extent from 1 to 2, keeping the values written at (1,
    // 1) so that row 2 becomes writable.
    m.resize(Limit::MXOBS);
    m.der.DERINF(2, 1) = 3.5;
    // Two MXOPH growths bring DERINF's second extent to 4 (asserted below), and the new slots read
    // as zero, as DERINF(2, 4) checks.
    m.resize(Limit::MXOPH);
    m.resize(Limit::MXOPH);
    ASSERT_EQ(m.der.DERINF.extent(1), 2);
    ASSERT_EQ(m.der.DERINF.extent(2), 4);
    EXPECT_EQ(m.der.DERINF(1, 1), 1.5);
    EXPECT_EQ(m.der.DERINF(2, 1), 3.5);
    EXPECT_EQ(m.der.DERSUP(1, 1), -2.5);
    EXPECT_EQ(m.der.DERINF(2, 4), 0.0);
    EXPECT_EQ(m.derv.DERV.extent(1), 4);
    EXPECT_EQ(m.en.ENSUP.extent(1), 2);
    m.xfjac.WB(4) = 7.0;
    // WB grows from 4 to 9 through its own call: WB(4) keeps 7.0 and the new WB(9) is zero.
    m.xfjac.resize_mxobz_xfjac(9);
    EXPECT_EQ(m.xfjac.WB.extent(1), 9);
    EXPECT_EQ(m.xfjac.WB(4), 7.0);
    EXPECT_EQ(m.xfjac.WB(9), 0.0);
}

TEST_F(FitModules, EveryLabel) {
    struct Case {
        std::string label;
        // A null action means the failure is armed before creation, so alloc itself runs inside
        // the capture.
        std::function<void(Modules&)> act;  // after creation; none: the creation itself
    };
    const std::vector<Case> cases = {
        {"ALLOC_XEGVC_HD", nullptr},
        {"ALLOC_XEGVC_ICENT", nullptr},
        {"ALLOC_EN_ENINF", nullptr},
        {"ALLOC_DER_DERSUP", nullptr},
        {"ALLOC_DERV_DERV", nullptr},
        {"ALLOC_XFJAC_WB", nullptr},
        {"RESIZE_MXDIMS_XEGVC_HD", [](Modules& m) { m.resize(Limit::MXDIMS); }},
        {"RESIZE_MXDIMS_XEGVC_K", [](Modules& m) { m.resize(Limit::MXDIMS); }},
        {"RESIZE_MXDIMS_XEGVC_NRCOD", [](Modules& m) { m.resize(Limit::MXDIMS); }},
        {"RESIZE_MXDIMS_XEGVC_NVCOD", [](Modules& m) { m.resize(Limit::MXDIMS); }},
        {"RESIZE_MXSNV_XEGVC_PCENT", [](Modules& m) { m.resize(Limit::MXSNV); }},
        {"RESIZE_MXSNV_XEGVC_ICENT", [](Modules& m) { m.resize(Limit::MXSNV); }},
        {"RESIZE_MXOBS_EN_ENINF", [](Modules& m) { m.resize(Limit::MXOBS); }},
        {"RESIZE_MXOBS_EN_ENSUP", [](Modules& m) { m.resize(Limit::MXOBS); }},
        {"RESIZE_MXOPH_DER_DERINF", [](Modules& m) { m.resize(Limit::MXOPH); }},
        {"RESIZE_MXOPH_DER_DERSUP", [](Modules& m) { m.resize(Limit::MXOPH); }},
        {"RESIZE_MXOBS_DER_DERINF", [](Modules& m) { m.resize(Limit::MXOBS); }},
        {"RESIZE_MXOBS_DER_DERSUP", [](Modules& m) { m.resize(Limit::MXOBS); }},
        {"RESIZE_MXOPH_DERV_DERV", [](Modules& m) { m.resize(Limit::MXOPH); }},
        {"RESIZE_MXOBZ_XFJAC_WB", [](Modules& m) { m.xfjac.resize_mxobz_xfjac(6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case builds fresh modules, so the limits are reset to let every growth start from
        // the same start values.
        mod_par_qzr.reset();
        auto m = std::make_unique<Modules>();
        // Only growth cases create the modules before the failure is armed, so the failing step is
        // the growth and not creation.
        if (c.act) m->alloc();
        mod_alloc::fail_allocation(c.label);
        const std::string out = test::stop_output([&] {
            if (c.act)
                c.act(*m);
            else
                m->alloc();
        });
        // Disarms the failure before the check, so a failed expectation cannot leave the label
        // armed for the next case.
        mod_alloc::fail_allocation("");
        // Every label gives the same three lines: error 5020, the array label, then the stop.
        EXPECT_EQ(out, " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : " + c.label + "\n !!! ERR_ALLOC : STOP ON ERROR\n");
    }
}

}  // namespace
}  // namespace vorn::fenrik
