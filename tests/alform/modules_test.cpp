// alform's data modules and growth module: the allocation label of every array at creation and at
// growth, the limits that grow together, and the contents kept by a growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame/alloc.hpp"
#include "common/frame/stop.hpp"
#include "packages/Merl/prog/mod/mod_main_alform.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

using vorn::Limit;
using vorn::merl::mod_main_alform;

// Builds the exact three-line stop text printed when an allocation under `label` fails; the tests
// compare whole captured output against it, so a change of a single blank here breaks every case.
std::string failure_report(const std::string& label) {
    return " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : " + label + "\n !!! ERR_ALLOC : STOP ON ERROR\n";
}

// Runs f with allocations of `label` failing; returns what was printed (expects a stop).
template <class F>
std::string failing(const std::string& label, F f) {
    vorn::mod_alloc::fail_allocation(label);
    // The stop raised inside f is captured instead of ending the run: its status must be 1, and
    // its printed text is handed back for comparison.
    const vorn::test::Captured c = vorn::test::capture_stop(f);
    vorn::mod_alloc::fail_allocation("");
    EXPECT_EQ(c.status, 1) << label;
    return c.out;
}

// Each label in turn is made to fail inside alloc_all, and the stop must name that label; if an
// array under that label were never allocated, no stop would come and the status check would fail.
TEST(AlformModules, CreationLabels) {
    const std::vector<std::string> labels = {
        "ALLOC_CKMO_VK",       "ALLOC_CKMO_IKINIC",   "ALLOC_CKMO_IKJUG",    "IFFI",
        "IFFS",                "ALLOC_DIPOMOD_ICODRO", "ALLOC_DIPOMOD_ICODSY", "ALLOC_DIPOMOD_ICODVA",
        "ALLOC_DIPOMOD_ICODVC", "ALLOC_DIPOMOD_ICODVI", "ALLOC_DIPOMOD_NVIBI", "ALLOC_DIPOMOD_NVIBS",
        "ALLOC_MODEL_EMOP",    "ALLOC_MODEL_IC",      "ALLOC_MODEL_LI",      "ALLOC_MODEL_IDRO",
        "ALLOC_MODEL_IDSY",    "ALLOC_MODEL_IDVA",    "ALLOC_MODEL_IDVC",    "ALLOC_MODEL_IDVI",
        "ALLOC_MODEL_IRDRE",   "ALLOC_MODEL_IROCO",   "ALLOC_ALFORM_IDANIS", "ALLOC_ALFORM_ICODRA",
        "ALLOC_ALFORM_ICODAN", "ALLOC_SIGVI_IKVA",    "ALLOC_SIGVI_IKVC",    "ALLOC_SIGVI_IPK"};
    for (const std::string& label : labels) {
        // The shared limits are reset before each construction so that every label is tried from
        // the same starting sizes.
        vorn::mod_par_qzr.reset();
        mod_main_alform m;
        EXPECT_EQ(failing(label, [&] { m.alloc_all(); }), failure_report(label));
    }
}

// Under each limit are listed the arrays that limit sizes; ALLOC_CKMO_VK's array appears under
// both MXKCO and MXKLI, so growing either one reallocates it.
TEST(AlformModules, GrowthLabels) {
    struct Case {
        Limit limit;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases = {
        {Limit::MXEMR, {"RESIZE_MXEMR_MODEL_EMOP", "RESIZE_MXEMR_MODEL_IC", "RESIZE_MXEMR_MODEL_LI"}},
        {Limit::MXSNB, {"RESIZE_MXSNB_SIGVI_IKVA", "RESIZE_MXSNB_SIGVI_IKVC", "RESIZE_MXSNB_SIGVI_IPK"}},
        {Limit::MXSNV, {"RESIZE_MXSNV_DIPOMOD_IFFI", "RESIZE_MXSNV_DIPOMOD_IFFS"}},
        {Limit::MXNIV, {"RESIZE_MXNIV_DIPOMOD_NVIBI", "RESIZE_MXNIV_DIPOMOD_NVIBS"}},
        {Limit::MXOPT,
         {"RESIZE_MXOPT_DIPOMOD_ICODRO", "RESIZE_MXOPT_DIPOMOD_ICODSY", "RESIZE_MXOPT_DIPOMOD_ICODVA",
          "RESIZE_MXOPT_DIPOMOD_ICODVC", "RESIZE_MXOPT_DIPOMOD_ICODVI", "RESIZE_MXOPT_ALFORM_ICODAN"}},
        {Limit::MXOCV,
         {"RESIZE_MXOCV_MODEL_IDRO", "RESIZE_MXOCV_MODEL_IDSY", "RESIZE_MXOCV_MODEL_IDVA", "RESIZE_MXOCV_MODEL_IDVC",
          "RESIZE_MXOCV_MODEL_IDVI", "RESIZE_MXOCV_MODEL_IRDRE", "RESIZE_MXOCV_ALFORM_IDANIS"}},
        {Limit::MXOPR, {"RESIZE_MXOPR_MODEL_IROCO", "RESIZE_MXOPR_ALFORM_ICODRA"}},
        {Limit::MXKCO, {"RESIZE_MXKCO_CKMO_VK", "RESIZE_MXKCO_CKMO_IKINIC"}},
        {Limit::MXKLI, {"RESIZE_MXKLI_CKMO_VK", "RESIZE_MXKLI_CKMO_IKJUG"}},
    };
    for (const Case& c : cases)
        for (const std::string& label : c.labels) {
            vorn::mod_par_qzr.reset();
            mod_main_alform m;
            // The first allocation runs with no label failing, so the only stop possible comes
            // from the growth.
            m.alloc_all();
            EXPECT_EQ(failing(label, [&] { m.resize(c.limit); }), failure_report(label));
        }
}

TEST(AlformModules, GrowthKeepsLevelsAndSublevels) {
    vorn::mod_par_qzr.reset();
    mod_main_alform m;
    m.alloc_all();
    // Both entries sit inside the bounds of the first allocation, so after growth they show
    // whether old contents moved to the right place.
    m.dipomod.NVIBS(10, 1, 6) = 7;
    m.dipomod.IFFS(8, 1) = 11111;
    // The limit grows step by step until it reaches 12; by the expectation below the steps are 1,
    // 2, 4, 7, 11, 17, so it stops at 17, the first value not below 12.
    m.grow_to(Limit::MXNIV, 12);
    m.resize(Limit::MXSNV);
    EXPECT_EQ(vorn::mod_par_qzr.mxniv, 17);  // 1, 2, 4, 7, 11, 17
    EXPECT_EQ(vorn::mod_par_qzr.mxsnv, 2);
    EXPECT_EQ(m.dipomod.NVIBS(10, 1, 6), 7);
    // Level 17 exists only after growth, so its slot must come out zeroed.
    EXPECT_EQ(m.dipomod.NVIBS(10, 17, 6), 0);
    EXPECT_EQ(m.dipomod.IFFS(8, 1), 11111);
    // Sublevel 2 is new after the single MXSNV growth, so it reads 0 while sublevel 1 keeps 11111.
    EXPECT_EQ(m.dipomod.IFFI(8, 2), 0);
    // Neither growth touches MXKCO, so it stays at its starting value.
    EXPECT_EQ(vorn::mod_par_qzr.mxkco, 3);  // the K-coefficient rows start at 3
}

}  // namespace
