// The fit's reports on a small fitted state set directly: the data summary on the console, the estimates
// listing para_estimates.t and the adjusted parameter files, read back with the parameter-file library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/param/param_file.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_report.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_rms.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::fenrik {
namespace {

using test::pad;
namespace fs = std::filesystem;

constexpr int kH = 16;  // H parameters 1..16; type 1: 17; type 2: 18, 19
// The 16 H operators, plus one operator of type 1 and two of type 2.
constexpr int kNbop = 19;

// Descriptions are padded to 54 columns, and the same text goes into COPAJ and into the expected
// lines, so listings can be matched exactly.
std::string desc(int p) { return pad((p <= kH ? "H operator " : "T operator ") + std::to_string(p), 54); }

// Two trans entries: 1 = P0mP0 (pure rotation, data in MHz), 2 = P2mP0 (dipole); types 1 and 2.
// States: 1, 2, 6, 8..16, 18 free (4); 3 and 17 fixed (1); 4 zero (0); 5 bound (2); 7 = 1.0 * P3 and
// 19 = 0.5 * P18 dependent (5). Every pair of free parameters correlated at 90 %.
class Reports : public ::testing::Test {
protected:
    // mod_par_qzr is reset before and after every test, so each test starts from the same module
    // state; state() then fills a fresh mod_main_lsqopt.
    void SetUp() override {
        mod_par_qzr.reset();
        m_ = std::make_unique<mod_main_lsqopt>();
        m_->alloc_all();
        state();
    }
    void TearDown() override { mod_par_qzr.reset(); }

    // Limits are raised before any array is indexed, and every value set here is one that the
    // expected listings below are derived from.
    void state() {
        mod_main_lsqopt& m = *m_;
        m.grow_to(Limit::MXATR, 2);
        m.grow_to(Limit::MXATRT, 2);
        m.grow_to(Limit::MXOPH, kH);
        m.grow_to(Limit::MXOPT, 2);
        m.grow_to(Limit::MXOBS, 5);
        auto& p = m.xpoly;
        p.nbpol = 2;
        p.cpol[1] = '0';
        p.cpol[2] = '2';
        auto& xt = m.xtran;
        xt.NTR = 2;
        xt.NTRT = 2;
        xt.INPS(1) = 1;
        xt.INPI(1) = 1;
        xt.INPS(2) = 2;
        xt.INPI(2) = 1;
        xt.INTRT(1) = 1;
        xt.INTRT(2) = 2;
        xt.ITRHT(0) = 1;
        xt.ITRHT(1) = 1;
        xt.ITRHT(2) = 2;
        xt.FPARA(1) = "Pa_P0mP0";
        xt.FPARA(2) = "Pa_P2mP0";
        auto& xp = m.xpara;
        // INPHT is each type's offset before its first operator: type 1 starts at 16 + 1 = 17 and
        // type 2 at 17 + 1 = 18, with NBOHT operators each.
        xp.NBOP = kNbop;
        xp.NBOHT(0) = kH;
        xp.NBOHT(1) = 1;
        xp.NBOHT(2) = 2;
        xp.INPHT(0) = 0;
        xp.INPHT(1) = kH;
        xp.INPHT(2) = kH + 1;
        // ICNTRL code per parameter, with index 0 unused: 4 free, 1 fixed, 0 zero, 2 bound, 5
        // dependent. Thirteen free parameters plus the bound one give the 14 counted in j.
        const int states[kNbop + 1] = {0, 4, 4, 1, 0, 2, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 4, 5};
        std::int32_t j = 0;
        for (int i = 1; i <= kNbop; ++i) {
            xp.ICNTRL(i) = states[i];
            xp.COPAJ(i) = desc(i) + "     0 ";
            xp.PARAO(i) = i;
            xp.PARAR(i) = i + 0.5;
            // Free and bound parameters get consecutive covariance indices j and LIB = 1000 - i,
            // which is why parameter 1 shows 999, parameter 8 shows 992 and parameter 16 shows 984
            // in the reports.
            if (states[i] == 2 || states[i] == 4) {
                ++j;
                xp.LIB(i) = 1000 - i;
            }
        }
        xp.NBXOP = j;  // 14
        // Parameter 1 replaces the default i + 0.5, so its estimate 123.456789 against the
        // original 123.0 gives the variation 0.457 that arond prints.
        xp.PARAR(1) = 123.456789;
        xp.PARAO(1) = 123.0;
        // These give the constraint lines: parameter 3 fixed to 3.0, parameter 4 (state zero)
        // fixed to 0.0 and left out of the estimates, and parameter 5 bound within 5.0 +/- 0.25.
        xp.PARAR(3) = 3.0;
        xp.PARAR(4) = 0.0;
        xp.VALAT(5) = 5.0;
        xp.PRAT(5) = 0.25;
        // These two contributions produce the texts P7=(0.100E+01*P3) and P19=(0.500E+00*P18) in
        // the constraints section.
        xp.CTRIBH(7, 3) = 1.0;
        xp.CTRIBT(2, 2, 1) = 0.5;
        m.grow_to(Limit::MXOPH, kH);  // MXOP >= 19
        // A diagonal of 1e-4 gives each free parameter the deviation 0.01, and 0.9e-4 off the
        // diagonal gives 90 % correlation. Index 3 is parameter 5 (order 1, 2, 5, 6, ...), so the
        // bound parameter correlates with nothing.
        for (int a = 1; a <= j; ++a)
            for (int b = 1; b <= j; ++b) xp.COV(a, b) = a == b ? 1.0e-4 : (a == 3 || b == 3 ? 0.0 : 0.9e-4);
        // Weights 1 and 3 show as 25 % and 75 % for the two entries. The bound parameter's 4 out
        // of 13 × 4 = 52 gives its 7.7 %.
        for (int a = 1; a <= j; ++a) {
            xp.POIDF(a, 1) = 1.0;
            xp.POIDF(a, 2) = 3.0;
        }
        xp.POIDF(13, 1) = xp.POIDF(13, 2) = 0.0;  // parameter 16: no data weight

        // Observations: 1, 2 frequencies of entry 1 (MHz), 3 a frequency of entry 2, 4 an intensity of
        // entry 2, 5 an unselected intensity of entry 2; residual 6 the virtual datum of parameter 5.
        auto& a = m.xassi;
        // jiobs gives each observation's J. Entry 1 reaches 7, and entry 2 reaches 10 for its
        // frequency and 12 for its intensity. The 30 of unselected observation 5 never appears as
        // a Jmax.
        const int jtr[] = {0, 1, 1, 2, 2, 2}, jiobs[] = {0, 5, 7, 10, 12, 30};
        for (int k = 1; k <= 5; ++k) {
            a.JTR(k) = jtr[k];
            a.JIOBS(k) = jiobs[k];
            m.cas.ISPT(k) = k <= 2 ? "M" : " ";
        }
        // SOBS(4) = 1.05 yields the relative intensity RMS of 0.05, shown as 5.000 % in the
        // summary.
        a.SOBS(4) = 1.05;
        a.SOBS(5) = 2.0;
        auto& f = m.xfonc;
        // 3 frequency and 2 intensity residuals, 5 real data (the "5 Data fitted" count), and 6
        // residuals in all once the virtual datum is included.
        f.NBFOBZ = 3;
        f.NBSOBZ = 2;
        f.NBROBZ = 5;
        f.NBOBZ = 6;
        // Each entry's standard deviation is the RMS of its two residuals: sqrt((0.3² + 0.4²) / 2)
        // = 0.354 for entry 1 and sqrt((0.2² + 0.5²) / 2) = 0.381 for entry 2.
        const double fomc[] = {0, 0.3, 0.4, 0.2, 0.5, 0.7, 0.1}, zwgt[] = {0, 100, 100, 1000, 10, 10, 4};
        for (int k = 1; k <= 6; ++k) {
            f.FOMC(k) = fomc[k];
            f.ZWGT(k) = zwgt[k];
            f.INDOBS(k) = k <= 5 ? k : 0;
            // Observation 4 is marked + and observation 5 is marked -, which keeps 5 out of every
            // intensity count.
            if (k > 3 && k <= 5) f.SASOZ(k - 3) = k == 5 ? "-" : "+";  // marks of the intensity data
        }
        // These print as the initial 2.500 and final 1.250 deviations and as 7 iterations; stdf
        // also ends each data line of the adjusted files.
        m.postf.stdi = 2.5;
        m.postf.stdf = 1.25;
        m.xvari.nbiter = 7;
    }

    test::ScratchDir dir_{true};
    std::unique_ptr<mod_main_lsqopt> m_;
    // Its name appears in the stop line " !!! LSQOPT : STOP ON ERROR" when the listing cannot be
    // written.
    const Stop lsqopt_{"LSQOPT"};  // the program's stop, which the main program hands to xwpaes_
};

const std::string kDipole = "P2mP0         ";  // eight blanks after "P2mP0 " and the empty "pol"
// Three lines per entry, compared by both the console test and the listing test.
const std::vector<std::string> kSummary = {
    "P0mP0          TRANSITION :     2 Frequency Data ; Jmax   7       RMS =  105992.640 KHz",
    "                                0 Intensity Data ; Jmax   0       RMS =       0.000   %",
    "                                2           Data ; Standard Deviation =       0.354",
    kDipole + " TRANSITION :     1 Frequency Data ; Jmax  10       RMS =       0.200  mk",
    "                                1 Intensity Data ; Jmax  12       RMS =       5.000   %",
    "                                2           Data ; Standard Deviation =       0.381",
};

TEST_F(Reports, DataSummaryOnTheConsole) {
    const test::Captured c = test::capture_stop([&] { xwpart_(*m_); });
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, test::join_lines(kSummary) + "\n");
}

// With no intensity data and 3 real data, both entries report 0 intensity data, and entry 2's
// deviation becomes the RMS of its single residual, 0.2.
TEST_F(Reports, FrequencyOnlyFitHasZeroIntensityCounts) {
    m_->xfonc.NBSOBZ = 0;
    m_->xfonc.NBROBZ = 3;
    const std::vector<std::string> lines = test::split_lines(test::capture_stop([&] { xwpart_(*m_); }).out);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "                                0 Intensity Data ; Jmax   0       RMS =       0.000   %");
    EXPECT_EQ(lines[4], "                                0 Intensity Data ; Jmax   0       RMS =       0.000   %");
    EXPECT_EQ(lines[5], "                                1           Data ; Standard Deviation =       0.200");
}

TEST_F(Reports, RmsOfFrequenciesAndOfRelativeIntensities) {
    const std::int32_t f[] = {1, 2};
    EXPECT_NEAR(rmsh_(m_->xfonc, 2, f), 0.005 / std::sqrt(2.0), 1e-17);
    // 4: (0.05) / (1.05 - 0.05); 5 unselected; a zero calculated intensity is passed over.
    const std::int32_t s[] = {4, 5};
    EXPECT_NEAR(rmst_(m_->xfonc, m_->xassi, 2, s), 0.05, 1e-15);
    // An observed intensity of 0.05 leaves zero after subtracting 0.05, which is the zero
    // calculated case, so rmst_ returns 0.
    m_->xassi.SOBS(4) = 0.05;
    EXPECT_EQ(rmst_(m_->xfonc, m_->xassi, 2, s), 0.0);
}

std::vector<std::string> lines_of(const std::string& name) { return test::split_lines(test::slurp(name)); }

// Returns l.size() when s is absent, so callers check the index with < l.size() before using it.
std::size_t find(const std::vector<std::string>& l, const std::string& s) {
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i] == s) return i;
    return l.size();
}

TEST_F(Reports, EstimatesListing) {
    const test::Captured c = test::capture_stop([&] { xwpaes_(*m_, lsqopt_); });
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, " >> para_estimates.t\n" + test::join_lines(kSummary));
    const std::vector<std::string> l = lines_of("para_estimates.t");
    ASSERT_GT(l.size(), 10u);
    EXPECT_EQ(l[0], "DATA DETAILS");
    EXPECT_EQ(l[1], "");
    for (std::size_t i = 0; i < kSummary.size(); ++i) EXPECT_EQ(l[2 + i], kSummary[i]);
    const auto has = [&](const std::string& s) { return find(l, s) < l.size(); };

    // Constraints.
    EXPECT_TRUE(has("PARAMETER CONSTRAINTS"));
    EXPECT_TRUE(has(std::string(70, ' ') + "Constraint"));
    EXPECT_TRUE(has(std::string(33, ' ') + "Parameter" + std::string(24, ' ') + "Weight   Description"));
    // Fixed values come from PARAR: 3.0 for parameter 3 and 0.0 for parameter 4.
    EXPECT_TRUE(has("   3H: " + desc(3) + "    100.0 %   fixed to      0.30000000000E+01"));
    EXPECT_TRUE(has("   4H: " + desc(4) + "    100.0 %   fixed to      0.00000000000E+00"));
    // Bound: its share of the data weights, 4 of 13 x 4, as a percentage.
    EXPECT_TRUE(has("   5H: " + desc(5) + "      7.7 %   bound within  0.50000000000E+01 +/- 0.2500000E+00"));
    EXPECT_TRUE(has("   7H: " + desc(7) + "    100.0 %   due   to" + std::string(23, ' ') + "P7=(0.100E+01*P3)"));
    EXPECT_TRUE(has("  19T: " + desc(19) + "    100.0 %   due   to" + std::string(23, ' ') + "P19=(0.500E+00*P18)"));
    EXPECT_FALSE(has("No type 2 constraint (bound to fixed value)."));
    const std::size_t h = find(l, "H PARA");
    ASSERT_LT(h, l.size());
    EXPECT_EQ(l[find(l, "T PARA") + 1], "P0mP0          TRANSITION");
    EXPECT_TRUE(has(kDipole + " TRANSITION"));

    // Counts.
    EXPECT_TRUE(has("       5 Data fitted ; Initial Standard Deviation :      2.500"));
    EXPECT_TRUE(has("       7 Iterations  ; Final   Standard Deviation :      1.250"));

    // Estimates: the column heads of the two entries, the fixed, free and weightless lines.
    EXPECT_TRUE(has("PARAMETER ESTIMATES (NON ZERO PARAMETERS)"));
    // (Blanks of an X descriptor after the last item are not written, as gfortran does.)
    EXPECT_TRUE(has(std::string(117 + 10, ' ') + "P0mP0" + std::string(9 + 10, ' ') + "P2mP0"));
    EXPECT_TRUE(has(std::string(117 + 9 + 3 + 1 + 4 + 10 + 9 + 3 + 1 + 4, ' ')));  // no polarizability entry
    EXPECT_TRUE(has(std::string(117 + 6, ' ') + "freq     int" + std::string(6 + 6, ' ') + "freq     int"));
    // Fixed and dependent parameters print only their value (3.0, and PARAR(7) = 7.5), with no
    // deviation.
    EXPECT_TRUE(has("   3H: " + desc(3) + "   (     3.0000000000" + std::string(22, ' ') + ") x10  0"));
    EXPECT_TRUE(has("   7H: " + desc(7) + "   (     7.5000000000" + std::string(22, ' ') + ") x10  0"));
    const std::string weights = "  0.2500E+02  0.0000E+00  0.7500E+02  0.0000E+00";
    // The deviation sqrt(1e-4) = 0.01 prints as (10) at three decimals, 999 is LIB(1), and the
    // weights are the 1 and 3 out of 4 as percentages.
    EXPECT_TRUE(has("   1H: " + desc(1) + "   " + pad("(          123.457(10)            0.457 )", 48) + "  999" + weights));
    // Parameter 16 keeps the default 16.5 (variation 0.5) and LIB 984, and its zeroed POIDF row
    // gives all-zero weights.
    EXPECT_TRUE(has("  16H: " + desc(16) + "   " + pad("(           16.500(10)            0.500 )", 48) + "  984" +
                    "  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00"));
    EXPECT_FALSE(has("   4H: " + desc(4) + "   (     0.0000000000" + std::string(22, ' ') + ") x10 -1"));

    // Correlations: the first nine free partners in list order, the bound parameter left out.
    const std::size_t k = find(l, "Correlations ( >85% )");
    ASSERT_LT(k, l.size());
    std::string p1 = "   1H: " + desc(1) + std::string(6, ' ');
    // The partners are parameters 2, 6 and 8 to 14, nine at 90 %. Parameter 5 is absent because
    // its covariance row is 0.
    for (int i : {2, 6, 8, 9, 10, 11, 12, 13, 14}) p1 += " " + pad(std::string(i < 10 ? "   " : "  ") + std::to_string(i), 4) + "H:  90.0%";
    EXPECT_EQ(l[k + 3], p1);
    std::string p18 = "  18T: " + desc(18) + std::string(6, ' ');
    // The last line, for parameter 18, lists 1, 2, 6 and 8 to 13, again nine partners.
    for (int i : {1, 2, 6, 8, 9, 10, 11, 12, 13}) p18 += " " + pad(std::string(i < 10 ? "   " : "  ") + std::to_string(i), 4) + "H:  90.0%";
    EXPECT_EQ(l.back(), p18);
}

TEST_F(Reports, NoBoundParameter) {
    // A fixed parameter 5 leaves no bound parameter, and the listing says so, followed by a blank
    // line.
    m_->xpara.ICNTRL(5) = 1;
    test::capture_stop([&] { xwpaes_(*m_, lsqopt_); });
    const std::vector<std::string> l = lines_of("para_estimates.t");
    const std::size_t i = find(l, "No type 2 constraint (bound to fixed value).");
    ASSERT_LT(i, l.size());
    EXPECT_EQ(l[i + 1], "");
}

TEST_F(Reports, EstimatesFileThatCannotBeWritten) {
    // A directory with the listing's name makes the open fail, and the output carries both the
    // file name and the name of lsqopt_.
    fs::create_directory("para_estimates.t");
    const std::string out = test::stop_output([&] { xwpaes_(*m_, lsqopt_); });
    EXPECT_EQ(out, " >> para_estimates.t\n !!! ERROR WRITING para_estimates.t\n !!! LSQOPT : STOP ON ERROR\n\n");
}

// ---- adjusted parameter files

const param::Layout& layout() {
    static const param::Layout lay = param::Layout::of(Package::Fenrik);
    return lay;
}

param::Part part(int first, int count, bool h) {
    param::Part p;
    p.head = {"old line 1", h ? "1.0 3.0 3.0 1.0 0.5 5.25 0.75 0.5" : "header line 2", "header line 3",
              h ? "3000 2000" : "   1 Debye", " 1.0E-03 0", "header line 6", "old header line 7"};
    p.count = count;
    for (int i = first; i < first + count; ++i) p.ops.push_back({desc(i) + "     0 ", i * 1.0, 0.0});
    return p;
}

// Extra records are written unchanged after the file, which is how the dependency lines are
// appended.
void write_file(const std::string& name, const param::ParamFile& pf, const std::vector<std::string>& extra = {}) {
    fio::TextWriter out;
    ASSERT_TRUE(out.open(name));
    param::write_file(out, layout(), pf, param::Headers::Trimmed);
    for (const std::string& s : extra) out.write_record(s);
    out.close();
}

TEST_F(Reports, AdjustedParameterFiles) {
    mod_com_fdate::FDATE = pad("FIT OF THE TEST POLYADS", 32);
    // Entry 1: the H part and type 1's operator; entry 2: the H part and type 2's operators; an adj entry
    // (3) of type 0 with an H part only in the control file's sense: its T part is copied with zeros.
    param::ParamFile one{part(1, kH, true), part(kH + 1, 1, false)};
    // The input's T descriptors are 17 and 18, but the adjusted file shows 18 and 19 taken from
    // the state, as the read-back checks.
    param::ParamFile two{part(1, kH, true), part(kH + 1 + 0, 2, false)};
    write_file("Pa_P0mP0", one);
    write_file("Pa_P2mP0", two);
    m_->grow_to(Limit::MXATR, 2);
    m_->xtran.NAD = 1;
    m_->xtran.FPARA(3) = "Pa_H";
    m_->xtran.INTRT(3) = 0;
    param::ParamFile h{part(1, 4, true), part(1, 2, false)};
    write_file("Pa_H", h);

    const test::Captured c = test::capture_stop([&] { xwpafi_(*m_); });
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out, " >> " + pad("Pa_P0mP0_adj", 120) + "\n >> " + pad("Pa_P2mP0_adj", 120) + "\n >> " +
                         pad("Pa_H_adj", 120) + "\n");

    const std::vector<std::string> l = lines_of("Pa_P2mP0_adj");
    // H part: the data line with every real datum, the largest J of all parts, the final deviation.
    EXPECT_EQ(l[0], "    5 Data ; Jmax  12 ; St Dev    1.250");
    EXPECT_EQ(l[1], "1.0 3.0 3.0 1.0 0.5 5.25 0.75 0.5");
    // The H operator count 16 is put in front of the rest of the fifth header line.
    EXPECT_EQ(l[4], "  16 1.0E-03 0");
    EXPECT_EQ(l[6], pad("FIT OF THE TEST POLYADS", 32) + std::string(19, ' ') + "Hmn  Frdm         Value/cm-1  St.Dev./cm-1");
    // Columns: descriptor 1-54, freedom 57-60, value 62-79, standard deviation 80-93.
    EXPECT_EQ(l[7], desc(1) + "   999  0.12345678900E+03 0.1000000E-01");
    EXPECT_EQ(l[7 + 2], desc(3) + "     0  0.30000000000E+01 0.0000000E+00");
    // T part of type 2: its one selected intensity datum, J 12.
    const std::size_t t = 7 + kH;
    EXPECT_EQ(l[t], "    1 Data ; Jmax  12 ; St Dev    1.250");
    EXPECT_EQ(l[t + 4], "   2 1.0E-03 0");

    // Parsed back: every operator's value and standard deviation.
    fio::TextReader in("Pa_P2mP0_adj");
    param::ParamFile back;
    ASSERT_EQ(param::read_file(in, layout(), back), fio::ReadStatus::Ok);
    ASSERT_TRUE(back.t.has_value());
    ASSERT_EQ(back.h.ops.size(), static_cast<std::size_t>(kH));
    // Operator index 4 is parameter 5: estimate 5.5 and deviation 0.01.
    EXPECT_EQ(back.h.ops[4].value, 5.5);
    EXPECT_EQ(back.h.ops[4].sdev, 0.01);
    EXPECT_EQ(back.t->ops[0].descriptor(layout()), desc(18));
    EXPECT_EQ(back.t->ops[0].sdev, 0.01);
    EXPECT_EQ(back.t->ops[1].value, 19.5);
    // Parameter 19 is dependent, so its deviation is written as 0.
    EXPECT_EQ(back.t->ops[1].sdev, 0.0);

    // Type 1 (entry 1): no intensity datum.
    const std::vector<std::string> l1 = lines_of("Pa_P0mP0_adj");
    EXPECT_EQ(l1[7 + kH], "    0 Data ; Jmax   0 ; St Dev    1.250");

    // Type 0: zero data, the header lines copied, the operators with zero freedom and deviation.
    const std::vector<std::string> lh = lines_of("Pa_H_adj");
    // Seven header lines and 4 H operators, then seven header lines and 2 T operators; index 11 is
    // the T part's data line.
    ASSERT_EQ(lh.size(), 7u + 4u + 7u + 2u);
    EXPECT_EQ(lh[11], "    0 Data ; Jmax   0 ; St Dev    1.250");
    EXPECT_EQ(lh[17], "old header line 7");
    EXPECT_EQ(lh[19], desc(2) + "     0  0.20000000000E+01 0.0000000E+00");
}

TEST_F(Reports, DependencyLinesOfTheParameterFileAreKept) {
    mod_com_fdate::FDATE = pad("FIT", 32);
    param::ParamFile two{part(1, kH, true), part(kH + 1, 2, false)};
    // Write the file, then insert dependency lines after operator 7 of the H part and after the last one.
    write_file("Pa_P2mP0", two, {"0.5*18 -1.0*19   "});
    std::vector<std::string> l = lines_of("Pa_P2mP0");
    l.insert(l.begin() + 7 + 7, "  1.0*3  -1.0*7");
    test::spill("Pa_P2mP0", test::join_lines(l));
    m_->xtran.FPARA(1) = "";
    test::spill("Pa_P0mP0", "");
    const test::Captured c = test::capture_stop([&] { xwpafi_(*m_); });
    EXPECT_EQ(c.status, 0) << c.out;
    const std::vector<std::string> out = lines_of("Pa_P2mP0_adj");
    // The inserted line keeps its place, and operator 8 follows with LIB 992 and value 8.5; the
    // appended line comes back without its trailing blanks.
    EXPECT_EQ(out[7 + 7], "  1.0*3  -1.0*7");
    EXPECT_EQ(out[7 + 8], desc(8) + "   992  0.85000000000E+01 0.1000000E-01");
    EXPECT_EQ(out.back(), "0.5*18 -1.0*19");
}

TEST_F(Reports, EveryStopOfTheAdjustedFiles) {
    struct Case {
        const char* what;
        std::string file;  // content of Pa_P0mP0 ("" = missing)
        std::string message;
        bool output_dir = false;  // the adjusted file's name taken by a directory
    };
    std::vector<std::string> whole;
    {
        param::ParamFile one{part(1, kH, true), part(kH + 1, 1, false)};
        write_file("full", one);
        whole = lines_of("full");
    }
    // first(n) keeps n lines of a complete file: 12 cuts into the H operators, 7 + kH ends after
    // them, and 7 + kH + 7 ends after the T header.
    auto first = [&](std::size_t n) {
        return test::join_lines(std::vector<std::string>(whole.begin(), whole.begin() + static_cast<long>(n)));
    };
    const std::string name = pad("Pa_P0mP0", 120);
    const std::vector<Case> cases = {
        {"missing input", "", " !!! ERROR OPENING PARAMETER FILE : " + name},
        {"EOF in the H part", first(12), " !!! UNEXPECTED EOF FOR PARAMETER FILE : " + name},
        {"EOF before the T part", first(7 + kH), " !!! UNEXPECTED EOF FOR PARAMETER FILE : " + name},
        {"EOF in the T part", first(7 + kH + 7), " !!! UNEXPECTED EOF FOR PARAMETER FILE : " + name},
        {"unwritable output", test::join_lines(whole), " !!! ERROR OPENING FITTED PARAMETER FILE : " + pad("Pa_P0mP0_adj", 120), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so the previous case's input and output are removed
        // first.
        fs::remove_all("Pa_P0mP0");
        fs::remove_all("Pa_P0mP0_adj");
        if (!c.file.empty()) test::spill("Pa_P0mP0", c.file);
        if (c.output_dir) fs::create_directory("Pa_P0mP0_adj");
        const std::string out = test::stop_output([&] { xwpafi_(*m_); });
        // Only a failure to open the input happens before the output name is echoed.
        const std::string echo = c.message.find("ERROR OPENING PARAMETER") != std::string::npos
                                     ? ""
                                     : " >> " + pad("Pa_P0mP0_adj", 120) + "\n";
        EXPECT_EQ(out, echo + c.message + "\n !!! XWPAFI : STOP ON ERROR\n\n");
        // A stop while reading leaves no adjusted file; in the directory case the name still
        // exists as that directory.
        if (!c.output_dir) {
            EXPECT_FALSE(fs::exists("Pa_P0mP0_adj"));
        }
    }
}

}  // namespace
}  // namespace vorn::fenrik
