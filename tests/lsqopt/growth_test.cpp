// The growth module of lsqopt: start limits, derived limits recomputed when a term grows, contents kept
// by index, and the allocation labels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/frame/alloc.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::test {
namespace {

using fenrik::mod_main_lsqopt;

// Each test gets a new fixture, so m is a fresh module sized from limits that SetUp has just
// reset; nothing grown in one test carries into the next.
class Growth : public ::testing::Test {
protected:
    // The shared limits are reset before alloc_all, because the array sizes checked in StartLimits
    // come from them and an earlier test may have grown them.
    void SetUp() override {
        mod_par_qzr.reset();
        m.alloc_all();
    }
    void TearDown() override {
        // Restores the label the other tests allocate under, in case a case in AllocationLabels
        // stops before the loop's own reset runs.
        mod_alloc::fail_allocation("");
        mod_par_qzr.reset();
    }
    mod_main_lsqopt m;
};

// The expected numbers agree with MXOBZ = MXOP + 2·mxobs and LWA = MXOBZ + 5·MXOP. At the start
// these are 2 + 2·1 = 4 and 4 + 5·2 = 14. FJAC is MXOBZ by MXOP and WA has LWA entries.
TEST_F(Growth, StartLimits) {
    EXPECT_EQ(m.x.MXOP, 2);
    EXPECT_EQ(m.x.MXOBZ, 4);
    EXPECT_EQ(m.x.LWA, 14);
    EXPECT_EQ(m.x.MXTRAD, 2);
    EXPECT_EQ(m.lsqopt.FJAC.extent(1), 4);
    EXPECT_EQ(m.lsqopt.FJAC.extent(2), 2);
    EXPECT_EQ(m.lsqopt.AIY.extent(2), 5);
    EXPECT_EQ(m.lsqopt.WA.extent(1), 14);
    EXPECT_EQ(m.xfonc.SASOZ.extent(1), 4);
    EXPECT_EQ(m.xtran.FPARA.extent(1), 2);
    EXPECT_EQ(m.xpara.COPAJ.width(), 61);
    EXPECT_EQ(m.xassi.JTR.extent(1), 1);
    EXPECT_EQ(m.cas.NUOT.width(), 5);
}

// Values are set at indices inside the old extents before growing; afterwards they must sit at the
// same indices, and the new cells must read zero.
TEST_F(Growth, MxoptGrowsTheDerivedLimitsAndKeepsContents) {
    m.xpara.PARA(1) = 1.5;
    m.xpara.PARA(2) = 2.5;
    m.xpara.COV(2, 1) = 7.0;
    m.lsqopt.FJAC(4, 2) = 9.0;
    m.lsqopt.FJAC(3, 1) = 3.0;
    m.resize_mxopt();
    EXPECT_EQ(mod_par_qzr.mxopt, 2);
    EXPECT_EQ(m.x.MXOP, 3);
    // With mxobs still at 1, this is 3 + 2 = 5, which matches FJAC's new first extent.
    EXPECT_EQ(m.x.MXOBZ, 3 + 2 * mod_par_qzr.mxobs);
    // 5 + 15 = 20, that is MXOBZ plus five times the new MXOP of 3.
    EXPECT_EQ(m.x.LWA, m.x.MXOBZ + 15);
    EXPECT_EQ(m.lsqopt.WA.extent(1), m.x.LWA);
    EXPECT_EQ(m.lsqopt.FJAC.extent(1), 5);
    EXPECT_EQ(m.lsqopt.FJAC.extent(2), 3);
    EXPECT_EQ(m.xpara.PARA(1), 1.5);
    EXPECT_EQ(m.xpara.PARA(2), 2.5);
    EXPECT_EQ(m.xpara.PARA(3), 0.0);
    EXPECT_EQ(m.xpara.COV(2, 1), 7.0);
    EXPECT_EQ(m.lsqopt.FJAC(4, 2), 9.0);
    EXPECT_EQ(m.lsqopt.FJAC(3, 1), 3.0);
    EXPECT_EQ(m.lsqopt.FJAC(5, 3), 0.0);
    // CTRIBT does not follow mxopt: its second extent stays at the start value.
    EXPECT_EQ(m.xpara.CTRIBT.extent(2), 2);
}

// mxobs goes to 2, so MXOBZ = 2 + 2·2 = 6 and LWA = 6 + 5·2 = 16. FJAC grows only in its first
// dimension, and the cell set before growing must survive.
TEST_F(Growth, MxobsGrowsTheResidualsAndObservations) {
    m.lsqopt.FJAC(4, 2) = 9.0;
    m.xassi.FOBS(1) = 1234.5;
    m.resize_mxobs();
    EXPECT_EQ(mod_par_qzr.mxobs, 2);
    EXPECT_EQ(m.x.MXOBZ, 6);
    EXPECT_EQ(m.x.LWA, 16);
    EXPECT_EQ(m.xassi.FOBS(1), 1234.5);
    EXPECT_EQ(m.xassi.CPOLS.extent(1), 2);
    EXPECT_EQ(m.cas.FASOT.extent(1), 2);
    EXPECT_EQ(m.lsqopt.FJAC(4, 2), 9.0);
    EXPECT_EQ(m.xfonc.ZWGT.extent(1), 6);
}

// MXTRAD is twice mxatr here (4 for 2). FPARA entries are fixed 120-character fields: old names
// come back blank-padded, and the new entries are all blanks.
TEST_F(Growth, MxatrGrowsTheCombinedEntries) {
    m.xtran.FPARA(1) = "first.par";
    m.xtran.FPARA(2) = "second.par";
    m.resize_mxatr();
    EXPECT_EQ(mod_par_qzr.mxatr, 2);
    EXPECT_EQ(m.x.MXTRAD, 4);
    EXPECT_EQ(m.xtran.FPARA(1).view(), fio::pad("first.par", 120));
    EXPECT_EQ(m.xtran.FPARA(2).view(), fio::pad("second.par", 120));
    EXPECT_EQ(m.xtran.FPARA(3).view(), std::string(120, ' '));
    EXPECT_EQ(m.xtran.FPARA(4).view(), std::string(120, ' '));
    EXPECT_EQ(m.lsqopt.KTRT.extent(1), 2);
    EXPECT_EQ(m.xpara.POIDF.extent(2), 2);
}

// The second call recomputes MXOP from its own terms after resize_mxoph has set it to 3, so the
// value expected last is 4. NBOHT and ITRHT are indexed from 0.
TEST_F(Growth, MxophAndMxatrtEndWithTheDerivedLimits) {
    m.resize_mxoph();
    EXPECT_EQ(m.x.MXOP, 3);
    EXPECT_EQ(m.pgdh.NUMI.extent(1), 3);
    EXPECT_EQ(m.pgde.DERI.extent(1), 2);
    m.resize_mxatrt();
    EXPECT_EQ(m.x.MXOP, 1 * 2 + 2);
    EXPECT_EQ(m.xpara.NBOHT.lower(1), 0);
    EXPECT_EQ(m.xpara.NBOHT.upper(1), 2);
    EXPECT_EQ(m.xtran.ITRHT.upper(1), 2);
}

// Each label is the one reported when its allocation fails.
TEST_F(Growth, AllocationLabels) {
    // Each case pairs an allocation label with a call that allocates the array of that label.
    struct Case {
        std::string label;
        std::function<void()> grow;
    };
    // The ALLOC_ labels are reached only through alloc_all, so those cases build a fresh module
    // rather than growing m.
    const Case cases[] = {
        {"RESIZE_MXOP_LSQOPT_AIY", [&] { m.resize_mxopt(); }},
        {"RESIZE_MXOP_XPARA_COPAJ", [&] { m.resize_mxoph(); }},
        {"RESIZE_MXOBZ_XFONC_SASOZ", [&] { m.resize_mxobs(); }},
        {"RESIZE_MXOBZ_LSQOPT_FJAC", [&] { m.resize_mxobs(); }},
        {"RESIZE_LWA_LSQOPT_WA", [&] { m.resize_mxatrt(); }},
        {"RESIZE_MXATR_LSQOPT_KTRT", [&] { m.resize_mxatr(); }},
        {"RESIZE_MXTRAD_XTRAN_FPARA", [&] { m.resize_mxatr(); }},
        {"RESIZE_MXOBS_CAS_NUOT", [&] { m.resize_mxobs(); }},
        {"RESIZE_MXOBS_XASSI_CPOLS", [&] { m.resize_mxobs(); }},
        {"ALLOC_XFONC_FOMC", [] { mod_main_lsqopt fresh; fresh.alloc_all(); }},
        {"ALLOC_LSQOPT_ISEL", [] { mod_main_lsqopt fresh; fresh.alloc_all(); }},
        {"ALLOC_CAS_FASOT", [] { mod_main_lsqopt fresh; fresh.alloc_all(); }},
    };
    // m is shared by all cases, so its limits keep growing from one case to the next. The failure
    // label is cleared right after each case, so the next call allocates normally.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        mod_alloc::fail_allocation(c.label);
        const std::string out = stop_output(c.grow);
        mod_alloc::fail_allocation("");
        EXPECT_EQ(out, " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : " + c.label + "\n !!! ERR_ALLOC : STOP ON ERROR\n");
    }
}

}  // namespace
}  // namespace vorn::test
