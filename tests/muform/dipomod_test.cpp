// The data and growth modules of muform and its sublevel-list routine: creation and growth labels,
// the polyad lists IFFS and IFFI, and the stop on an unknown list name.
#include <gtest/gtest.h>

#include <string>

#include "common/frame/alloc.hpp"
#include "common/frame/stop.hpp"
#include "packages/Brunzel/prog/mod/mod_main_muform.hpp"
#include "packages/Brunzel/prog/ssp/sigvi_muform.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::brunzel {
namespace {

// SetUp and TearDown both reset mod_par_qzr, whose mxsnv the growth test checks after growth, so a
// limit grown by one test never reaches the next one.
class Dipomod : public ::testing::Test {
protected:
    void SetUp() override { mod_par_qzr.reset(); }
    // Each test can arm an allocation failure, so TearDown re-sets the label before resetting
    // mod_par_qzr.
    void TearDown() override {
        mod_alloc::fail_allocation("");
        mod_par_qzr.reset();
    }
};

TEST_F(Dipomod, AllocationLabels) {
    struct Case {
        const char* label;
        Limit grow;  // MXNIV stands for creation (alloc_all) in this table when create is true
        bool create;
    };
    const Case cases[] = {
        {"IFFI", Limit::MXSNV, true},
        {"IFFS", Limit::MXSNV, true},
        {"ALLOC_DIPOMOD_ICODEI", Limit::MXSNV, true},
        {"ALLOC_DIPOMOD_NVIBS", Limit::MXSNV, true},
        {"ALLOC_MODEL_IROCO", Limit::MXSNV, true},
        {"ALLOC_SIGVI_IPK", Limit::MXSNV, true},
        {"RESIZE_MXSNV_DIPOMOD_IFFI", Limit::MXSNV, false},
        {"RESIZE_MXSNEV_DIPOMOD_INDS", Limit::MXSNEV, false},
        {"RESIZE_MXOPT_DIPOMOD_ICODLL", Limit::MXOPT, false},
        {"RESIZE_MXNIV_DIPOMOD_NVIBI", Limit::MXNIV, false},
        {"RESIZE_MXOCV_MODEL_IRDRE", Limit::MXOCV, false},
        {"RESIZE_MXSNB_SIGVI_IKVC", Limit::MXSNB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case resets the limits on its own, so a resize in an earlier case does not change
        // what alloc_all or resize does here.
        mod_par_qzr.reset();
        mod_main_muform m;
        // For a growth case the arrays must exist before the label is armed, so alloc_all runs
        // first and outside the captured call; only the resize can then meet the failing label.
        if (!c.create) m.alloc_all();
        // The armed label makes the allocation of that array stop, and the captured stop output
        // must name exactly that label.
        mod_alloc::fail_allocation(c.label);
        const std::string out = test::stop_output([&] {
            if (c.create)
                m.alloc_all();
            else
                m.resize(c.grow);
        });
        // Creation and growth failures give the same three-line stop: code 5020, the label, then
        // the ERR_ALLOC stop line.
        EXPECT_EQ(out, std::string(" !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ") + c.label +
                           "\n !!! ERR_ALLOC : STOP ON ERROR\n");
        mod_alloc::fail_allocation("");
    }
}

TEST_F(Dipomod, PolyadListsAndGrowth) {
    mod_main_muform m;
    m.alloc_all();
    int nb = 0;
    // v4 = v5 = 1: three sublevels (K45 = 0-, 0+, 2) appended to IFFS after entry 1; IFFI untouched.
    sigvi_muform(m, {0, 0, 0, 0, 0, 0}, "IFFS", 0, nb);
    // With every quantum 0, the list gets the single sublevel of the ground level.
    EXPECT_EQ(nb, 1);
    sigvi_muform(m, {0, 0, 0, 1, 1, 0}, "IFFS", 1, nb);
    EXPECT_EQ(nb, 3);
    // The list grew while sublevels were appended, so the sublevel limit held by mod_par_qzr is
    // now at least 4.
    EXPECT_GE(mod_par_qzr.mxsnv, 4);
    EXPECT_EQ(m.dipomod.IFFS(7, 1), 22);
    EXPECT_EQ(m.dipomod.IFFS(7, 2), 11);
    EXPECT_EQ(m.dipomod.IFFS(7, 3), 22);
    EXPECT_EQ(m.dipomod.IFFS(7, 4), 44);
    EXPECT_EQ(m.dipomod.IFFI(7, 1), 0);
    // The trailing blanks in "IFFI  " are accepted, and this time the IFFI list is filled instead
    // of IFFS.
    sigvi_muform(m, {0, 0, 0, 2, 0, 0}, "IFFI  ", 0, nb);
    EXPECT_EQ(nb, 2);
    EXPECT_EQ(m.dipomod.IFFI(4, 1), 22);
    EXPECT_EQ(m.dipomod.IFFI(4, 2), 20);
    // Filling IFFI leaves the entry already written in IFFS unchanged.
    EXPECT_EQ(m.dipomod.IFFS(7, 4), 44);
    sigvi_muform(m, {0, 0, 0, 2, 0, 0}, "IKVA", 0, nb);
    EXPECT_EQ(m.sigvi.IKVA(7, 1), 44);
}

TEST_F(Dipomod, UnknownListNameStops) {
    mod_main_muform m;
    m.alloc_all();
    // The name must match exactly: a shorter name, another last letter and the lower-case form all
    // stop, and each name appears in the message.
    for (const char* name : {"IFF", "IFFX", "iffs"}) {
        int nb = 0;
        const std::string out = test::stop_output([&] { sigvi_muform(m, {0, 0, 0, 0, 0, 0}, name, 0, nb); });
        EXPECT_EQ(out, std::string(" !!! SIGVI  : STOP ON ERROR\n              ") + name + " UNEXPECTED\n");
    }
}

}  // namespace
}  // namespace vorn::brunzel
