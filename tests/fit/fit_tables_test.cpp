// The fit's parameter and transition tables: creation sizes, growth of base and derived limits, the
// loaders of the flat operator table, allocation labels.
#include <gtest/gtest.h>

#include "common/frame/alloc.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/fit/fit_tables.hpp"
#include "tests/param/helpers.hpp"
#include "tests/support/stop_capture.hpp"

using namespace vorn;
using namespace vorn::param;

namespace {

class FitTables : public ::testing::Test {
protected:
    void SetUp() override { mod_par_qzr.reset(); }
    void TearDown() override {
        mod_alloc::fail_allocation("");
        mod_par_qzr.reset();
    }

    // An operator line of Merl widths whose name field and value identify part p, operator k.
    static std::string op(int p, int k) {
        std::string name = "P";
        name += std::to_string(p);
        name += " op ";
        name += std::to_string(k);
        name.resize(49, ' ');
        return name + fio::format("(E18.11,E14.7)", p * 1000.0 + k, 0.5);
    }
    // A parameter file with nh H operators and, when nt >= 0, a T part of nt operators of part p.
    static void write_file(const std::string& path, int nh, int nt, int p) {
        std::vector<std::string> lines = {"h1", "h2", "h3", "h4", fio::format("(I4,A)", nh, " H"), "h6", "h7"};
        for (int k = 1; k <= nh; ++k) lines.push_back(op(0, k));
        if (nt >= 0) {
            for (const char* l : {"t1", "t2", "t3", "t4"}) lines.push_back(l);
            lines.push_back(fio::format("(I4,A)", nt, " T"));
            lines.push_back("t6");
            lines.push_back("t7");
            for (int k = 1; k <= nt; ++k) lines.push_back(op(p, k));
        }
        ptest::write_lines(path, lines);
    }
    vorn::test::ScratchDir dir;
};

TEST_F(FitTables, InitialSizes) {
    mod_main_fitjob m(42);
    m.alloc_all();
    EXPECT_EQ(m.x.MXOP, 2);
    EXPECT_EQ(m.x.MXOBZ, 4);
    EXPECT_EQ(m.x.LWA, 14);
    EXPECT_EQ(m.x.MXTRAD, 2);
    const auto& xp = m.xpara;
    EXPECT_EQ(xp.PARA.extent(1), 2);
    EXPECT_EQ(xp.COPAJ.extent(1), 2);
    EXPECT_EQ(xp.COPAJ.width(), 49);
    EXPECT_EQ(xp.COPAJ(2).view(), std::string(49, ' '));
    EXPECT_EQ(xp.INPHT.lower(1), 0);
    EXPECT_EQ(xp.INPHT.upper(1), 1);
    EXPECT_EQ(xp.CTRIBH.size(), 1);
    EXPECT_EQ(xp.CTRIBT.size(), 1);
    EXPECT_EQ(xp.COV.size(), 4);
    EXPECT_EQ(xp.POIDF.extent(1), 2);
    EXPECT_EQ(xp.POIDF.extent(2), 1);
    EXPECT_EQ(m.xtran.FPARA.extent(1), 2);
    EXPECT_EQ(m.xtran.FPARA.width(), 120);
    EXPECT_EQ(m.xtran.PNEG.extent(1), 1);
    EXPECT_EQ(m.xtran.ITRHT.upper(1), 1);
    EXPECT_EQ(m.fitjob.KTRT.extent(1), 1);
    EXPECT_EQ(m.fitjob.NCL1, 42);
}

// 100 H operators: MXOPH grows 1, 2, 4, 7, 11, 17, 26, 40, 61, 92, 139; with the other base limits
// at 1 the derived limits become MXOP 140, MXOBZ 142, LWA 842.
TEST_F(FitTables, GrowthExample) {
    write_file(dir.path("Pa"), 100, -1, 0);
    mod_main_fitjob m(42);
    m.alloc_all();
    fio::TextReader in(dir.path("Pa"));
    ioph_(in, m, Stop("FITJOB"));
    EXPECT_EQ(mod_par_qzr.mxoph, 139);
    EXPECT_EQ(m.x.MXOP, 140);
    EXPECT_EQ(m.x.MXOBZ, 142);
    EXPECT_EQ(m.x.LWA, 842);
    EXPECT_EQ(m.x.MXTRAD, 2);
    EXPECT_EQ(m.xpara.PARAO.extent(1), 140);
    EXPECT_EQ(m.xpara.CTRIBH.extent(2), 139);
    EXPECT_EQ(m.xpara.NBOHT(0), 100);
    for (int k = 1; k <= 100; ++k) {
        EXPECT_EQ(m.xpara.COPAJ(k).view(), op(0, k).substr(0, 49));
        EXPECT_EQ(m.xpara.PARAO(k), k);
    }
    EXPECT_EQ(m.xpara.PARAO(101), 0.0);
}

// A count equal to the limit grows nothing; one more grows it once; more may take several steps.
TEST_F(FitTables, CountAgainstLimit) {
    const struct {
        int count;
        int mxoph;
    } rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 7}, {12, 17}};
    for (const auto& r : rows) {
        mod_par_qzr.reset();
        write_file(dir.path("Pa"), r.count, -1, 0);
        mod_main_fitjob m(42);
        m.alloc_all();
        fio::TextReader in(dir.path("Pa"));
        ioph_(in, m, Stop("FITJOB"));
        EXPECT_EQ(mod_par_qzr.mxoph, r.mxoph) << r.count;
        EXPECT_EQ(m.x.MXOP, r.mxoph + 1) << r.count;
        EXPECT_EQ(m.xpara.NBOHT(0), r.count);
    }
}

// H count 12, T counts 5 and 9: part 1 at 13-17, part 2 at 18-26; earlier parts survive the growth
// of MXOPT that loading the later ones causes.
TEST_F(FitTables, PartsFollowEachOther) {
    write_file(dir.path("Pa1"), 12, 5, 1);
    write_file(dir.path("Pa2"), 3, 9, 2);
    mod_main_fitjob m(42);
    m.alloc_all();
    m.resize_mxatrt();  // two transition types
    {
        fio::TextReader in(dir.path("Pa1"));
        ioph_(in, m, Stop("FITJOB"));
    }
    {
        fio::TextReader in(dir.path("Pa1"));
        iopt_(in, 1, m, Stop("FITJOB"));
    }
    {
        fio::TextReader in(dir.path("Pa2"));
        iopt_(in, 2, m, Stop("FITJOB"));
    }
    const auto& xp = m.xpara;
    EXPECT_EQ(xp.INPHT(1), 12);
    EXPECT_EQ(xp.NBOHT(1), 5);
    EXPECT_EQ(xp.INPHT(2), 17);
    EXPECT_EQ(xp.NBOHT(2), 9);
    EXPECT_EQ(mod_par_qzr.mxopt, 11);
    EXPECT_EQ(m.x.MXOP, 11 * 2 + 17);
    for (int j = 1; j <= 26; ++j) {
        const int p = j <= 12 ? 0 : j <= 17 ? 1 : 2;
        const int k = p == 0 ? j : p == 1 ? j - 12 : j - 17;
        EXPECT_EQ(xp.COPAJ(j).view(), op(p, k).substr(0, 49)) << j;
        EXPECT_EQ(xp.PARAO(j), p * 1000.0 + k) << j;
    }
    // A T count of 0 gives an empty part at the end.
    write_file(dir.path("Pa3"), 0, 0, 3);
    m.resize_mxatrt();
    fio::TextReader in(dir.path("Pa3"));
    iopt_(in, 3, m, Stop("FITJOB"));
    EXPECT_EQ(xp.INPHT(3), 26);
    EXPECT_EQ(xp.NBOHT(3), 0);
}

// Growth keeps contents and fills new elements; MXATR also moves MXTRAD.
TEST_F(FitTables, GrowthKeepsContents) {
    mod_main_fitjob m(54);
    m.alloc_all();
    m.xpara.COPAJ(2) = "kept";
    m.xpara.COV(2, 2) = 7.0;
    m.xpara.POIDF(2, 1) = 3.0;
    m.xtran.FPARA(2) = "Pa_kept";
    m.xtran.ITRHT(1) = 5;
    m.fitjob.KTRT(1) = 11;

    m.resize_mxatr();
    EXPECT_EQ(mod_par_qzr.mxatr, 2);
    EXPECT_EQ(m.x.MXTRAD, 4);
    EXPECT_EQ(m.xtran.FPARA.extent(1), 4);
    EXPECT_EQ(m.fitjob.KTRT.extent(1), 2);
    EXPECT_EQ(m.fitjob.KTRT(1), 11);
    EXPECT_EQ(m.xpara.POIDF.extent(2), 2);
    EXPECT_EQ(m.xpara.POIDF(2, 1), 3.0);
    EXPECT_EQ(m.xpara.POIDF(2, 2), 0.0);
    EXPECT_EQ(m.x.MXOP, 2);  // MXATR is not a term of MXOP

    m.resize_mxatrt();
    EXPECT_EQ(mod_par_qzr.mxatrt, 2);
    EXPECT_EQ(m.x.MXOP, 3);
    EXPECT_EQ(m.x.MXOBZ, 5);
    EXPECT_EQ(m.x.LWA, 20);
    EXPECT_EQ(m.xtran.ITRHT.upper(1), 2);
    EXPECT_EQ(m.xtran.ITRHT(1), 5);
    EXPECT_EQ(m.xpara.CTRIBT.extent(1), 2);
    EXPECT_EQ(fio::trim(m.xpara.COPAJ(2).view()), "kept");
    EXPECT_EQ(m.xpara.COPAJ(3).view(), std::string(61, ' '));
    EXPECT_EQ(m.xpara.COV(2, 2), 7.0);
    EXPECT_EQ(m.xpara.COV(3, 3), 0.0);
    EXPECT_EQ(fio::trim(m.xtran.FPARA(2).view()), "Pa_kept");

    // MXOBS is the fit's: the derived limits follow it when recomputed.
    mod_par_qzr.mxobs = 10;
    m.resize_mxobz();
    EXPECT_EQ(m.x.MXOBZ, 23);
    EXPECT_EQ(m.x.LWA, 38);
}

// The allocation labels that a failure reports.
TEST_F(FitTables, AllocationLabels) {
    const char* labels[] = {"ALLOC_XPARA_COPAJ", "ALLOC_XTRAN_ITRHT", "ALLOC_FITJOB_KTRT", "RESIZE_MXOP_XPARA_COPAJ",
                            "RESIZE_MXATRT_XTRAN_ITRHT", "RESIZE_MXATR_FITJOB_KTRT", "RESIZE_MXOPH_XPARA_CTRIBH",
                            "RESIZE_MXTRAD_XTRAN_FPARA"};
    for (const char* label : labels) {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation(label);
        const auto o = vorn::test::capture_stop([] {
            mod_main_fitjob m(42);
            m.alloc_all();
            m.resize_mxoph();
            m.resize_mxatrt();
            m.resize_mxatr();
        });
        EXPECT_EQ(o.status, 1) << label;
        EXPECT_EQ(o.out, std::string(" !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : ") + label +
                             "\n !!! ERR_ALLOC : STOP ON ERROR\n");
    }
}

// The fit's listing copies: the count is NBXOHT, the operators those with fit code 2 or 4.
TEST_F(FitTables, ListingCopiesOfTheAdjustedFile) {
    write_file(dir.path("Pa_adj"), 4, 3, 1);
    mod_main_fitjob m(42);
    m.alloc_all();
    m.resize_mxoph();
    m.resize_mxoph();
    m.resize_mxopt();
    m.resize_mxopt();
    ASSERT_GE(m.x.MXOP, 7);
    auto& xp = m.xpara;
    const int codes[] = {4, 1, 2, 0, 0, 4, 5};  // H 1-4, T 1-3
    for (int j = 1; j <= 7; ++j) xp.ICNTRL(j) = codes[j - 1];
    xp.INPHT(0) = 0;
    xp.NBOHT(0) = 4;
    xp.INPHT(1) = 4;
    xp.NBOHT(1) = 3;
    xp.NBXOHT(0) = 2;
    xp.NBXOHT(1) = 1;
    const Shape sh = Shape::of(Layout::of(Package::Merl));
    {
        fio::TextReader in(dir.path("Pa_adj"));
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("h")));
        EXPECT_EQ(ioaas_(in, out, xp, sh, Stop("XWF")), 4);
    }
    EXPECT_EQ(ptest::read_lines(dir.path("h")),
              (std::vector<std::string>{"h1", "h2", "h3", "h4", "   2 H", "h6", "h7", op(0, 1), op(0, 3)}));
    {
        fio::TextReader in(dir.path("Pa_adj"));
        fio::TextWriter out;
        ASSERT_TRUE(out.open(dir.path("t")));
        EXPECT_EQ(ioaax_(in, out, 1, xp, sh, Stop("XWS")), 3);
    }
    EXPECT_EQ(ptest::read_lines(dir.path("t")),
              (std::vector<std::string>{"t1", "t2", "t3", "t4", "   1 T", "t6", "t7", op(1, 2)}));
}

}  // namespace
