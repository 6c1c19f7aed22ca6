// The assignments of lsqopt: observations, data entries and their weights, virtual data, per-transition
// counts, warnings and stops; and the main program up to the operator summary.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_assignments.hpp"
#include "tests/lsqopt/fit_files.hpp"
#include "tests/lsqopt/fit_fixture.hpp"
#include "tests/support/assignments_writer.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

using namespace fit;

// Every stop on error ends the output with this line and a blank line, so the tests compare output
// tails against it.
const std::string kStopLine = " !!! LSQOPT : STOP ON ERROR\n\n";

// The fixture writes the control, parameter, ctl and assignments files for a run. load(true) then
// reads them in process, and the tests inspect the resulting tables through m().
class Assignments : public FitInProcess {
protected:
    // H run: polyad P0 (Jmax 10), transition P0mP0, two H parameters: the first free, the second bound
    // to 2.5 with standard deviation 0.5.
    void h_run(const std::vector<Assignment>& lines, const std::string& model = " 2.0E-03 0") {
        // The control file holds the title stamp, one polyad block, one trans entry, the end tag
        // and the name of the ctl file, in that order.
        put("control", kStamp + "\n" + polyad(0, "4", 10) + trans("P0mP0", "h.par") + "end\nctl\n");
        write_parameter_file(path("h.par"), operators("H", 2), std::nullopt, model);
        // A parameter bound to a value with a standard deviation adds one virtual datum after the
        // observations. FrequencyDataWeightsAndUnits sees it as datum 4, with weight 1/0.5 = 2.
        put("ctl", control_section({{"H1 operator", '4'}, {"H2 operator", '2', 2.5, 0.5}}));
        put("assignments.t", assignments_text(lines));
    }
    // T run: P1mP0 dipole (type 2) and P1mP0 pol R110 (type 1); T parameters free, H fixed.
    void t_run(const std::vector<Assignment>& lines) {
        // P0 Jmax 42 against P1 Jmax 40 satisfies both the dipole rule (P0 above P1) and the
        // polarizability rule (P0 at least P1 + 2) checked in control_test. Both trans entries are
        // therefore accepted.
        put("control", kStamp + "\n" + polyad(0, "4", 42) + polyad(1, "46", 40) + trans("P1mP0", "a.par", "46") +
                           trans("P1mP0", "b.par", "46", "R110") + "end\nctl\n");
        write_parameter_file(path("a.par"), operators("H", 2), operators("Ta", 2));
        write_parameter_file(path("b.par"), operators("H", 2), operators("Tb", 1));
        // The Tb and Ta operators get the '4' control, while the H operators keep the default
        // controls.
        put("ctl", control_section(controls(operators("H", 2))) + control_section(controls(operators("Tb", 1), '4')) +
                       control_section(controls(operators("Ta", 2), '4')));
        put("assignments.t", assignments_text(lines));
    }
};

// A selected intensity line of P1mP0 (frequency not selected).
Assignment intensity_line(double inten = 2.0e-20, double sprec = 5.0) {
    // The blank frequency mark drops the frequency datum and "+" selects the intensity datum.
    // Upper polyad 1 over lower polyad 0 makes the line belong to P1mP0.
    Assignment a;
    a.fmark = " ";
    a.smark = "+";
    a.inten = inten;
    a.sprec = sprec;
    a.upper_polyad = "1";
    a.lower_polyad = "0";
    return a;
}

// Three frequency lines: one in default units, one in MHz and one in GHz. 29979.2458 MHz converts
// to 1.0 cm-1 and 2997.92458 GHz to 100 cm-1, so the tests check FOBS(2) = 1 and FOBS(3) = 100.
TEST_F(Assignments, FrequencyDataWeightsAndUnits) {
    Assignment mhz, ghz;
    mhz.unit = "M";
    mhz.freq = 29979.2458;
    mhz.fprec = 29.9792458;
    mhz.lower.n = 2;
    ghz.unit = "G";
    ghz.freq = 2997.92458;
    ghz.lower.n = 3;
    h_run({Assignment{}, mhz, ghz});
    const Captured r = load(true);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto& xa = m().xassi;
    const auto& xf = m().xfonc;
    EXPECT_EQ(xa.NBOBS, 3);
    EXPECT_EQ(xf.NBFOBZ, 3);
    EXPECT_EQ(xf.NBSOBZ, 0);
    EXPECT_EQ(xf.NBROBZ, 3);
    EXPECT_EQ(xf.NBOBZ, 4);  // one virtual datum for the bound parameter
    // sdth = pneg (imega 0) = 2e-3, precision 1e-3: weight 1/sqrt(5e-6).
    EXPECT_NEAR(xf.ZWGT(1), 1.0 / std::sqrt(5.0e-6), 1e-12 / std::sqrt(5.0e-6));
    EXPECT_EQ(xf.SDZEXP(1), 1.0e-3);
    EXPECT_EQ(xa.FOBS(2), 1.0);
    // The MHz precision 29.9792458 is rounded to 29.979246 when written, so the stored precision
    // is that value over the conversion factor.
    EXPECT_EQ(xa.SDFOBS(2), 29.979246 / 29979.2458);  // the precision as written in F10.6
    EXPECT_EQ(xf.SDZEXP(2), xa.SDFOBS(2));
    EXPECT_NEAR(xa.FOBS(3), 100.0, 1e-12);
    // IFOBZ maps an observation to its frequency datum. ISOBZ is 0 here because the line has no
    // intensity datum.
    EXPECT_EQ(xa.IFOBZ(2), 2);
    EXPECT_EQ(xa.ISOBZ(2), 0);
    EXPECT_EQ(xf.INDOBS(3), 3);
    // The virtual datum of the bound parameter points to no observation.
    EXPECT_EQ(xf.INDOBS(4), 0);
    EXPECT_EQ(xf.SDZEXP(4), 0.5);
    EXPECT_EQ(xf.ZWGT(4), 2.0);
    EXPECT_EQ(m().xtran.NBFTR(1), 3);
    EXPECT_EQ(m().cas.ISPT(2).view(), "M");
    EXPECT_EQ(xa.CPOLS(1).view(), "0");
    EXPECT_EQ(xa.JSOBS(1), 1);
    EXPECT_EQ(xa.JTR(3), 1);
    // debug.t records the high-water marks: one trans entry, no entries of the second kind, three
    // observations.
    EXPECT_EQ(slurp(path("debug.t")), "LSQOPT => MXATR= 1\nLSQOPT => MXATRT= 0\nLSQOPT => MXOBS= 3\n");
}

TEST_F(Assignments, TheoreticalPrecisionGrowsWithUpperJ) {
    Assignment a;
    a.lower.j = 2;
    a.upper.j = 3;
    // With the model field " 1.0E-04 2", the expected theoretical deviation is 1e-4 times 9, the
    // square of the upper J of 3. It is added in quadrature to the precision of 1e-3, whose square
    // is 1e-6.
    h_run({a}, " 1.0E-04 2");
    ASSERT_EQ(load(true).status, 0);
    const double sdth = 1.0e-4 * 9.0;
    EXPECT_NEAR(m().xfonc.ZWGT(1), 1.0 / std::sqrt(sdth * sdth + 1.0e-6), 1e-9);
}

// Abundance 0.5 doubles the stored intensity: 2e-20 / 0.5 = 4e-20. The 5 precision yields a
// deviation of 1e-21, which is 5 percent of 2e-20, and so a weight of 1e21.
TEST_F(Assignments, IntensityDataWeightsAndMatching) {
    Assignment half = intensity_line();
    half.abund = 0.5;
    half.temp = 250.0;
    // The blank state and the other upper level give a line that no trans entry matches. It draws
    // the missing-transition warning and is not stored.
    Assignment blank_state = intensity_line();
    blank_state.state = "    ";
    blank_state.upper.n = 2;
    t_run({half, blank_state});
    const Captured r = load(true);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto& xa = m().xassi;
    const auto& xf = m().xfonc;
    EXPECT_EQ(xa.NBOBS, 1);
    EXPECT_EQ(xf.NBFOBZ, 0);
    EXPECT_EQ(xf.NBSOBZ, 1);
    EXPECT_DOUBLE_EQ(xf.SDZEXP(1), 1.0e-21);
    EXPECT_DOUBLE_EQ(xf.ZWGT(1), 1.0e21);
    EXPECT_DOUBLE_EQ(xa.SOBS(1), 4.0e-20);
    EXPECT_EQ(xa.TEMP(1), 250.0);
    // COEF is checked as the constant over the temperature of 250, divided by fpart at 250 and
    // 250.
    EXPECT_DOUBLE_EQ(xa.COEF(1), (9164.147267762664 / 250.0) / fenrik::mod_com_fp::fpart(250.0, 250.0));
    EXPECT_EQ(xa.ISOBZ(1), 1);
    EXPECT_EQ(m().xtran.NBSTR(1), 1);
    // The R110 entry receives no intensity line, which produces the second warning.
    EXPECT_EQ(m().xtran.NBSTR(2), 0);
    // The output is compared from just after the " <  ctl\n" echo, whose length is 8.
    EXPECT_EQ(r.out.substr(r.out.find(" <  ctl\n") + 8),
              " WARNING: ASSIGNMENT IGNORED DUE TO MISSING P1mP0 TRANSITION\n"
              " WARNING: NO ASSIGNMENT SELECTED FOR P1mP0 pol R110 TRANSITION\n");
}

// An intensity of a transition that no entry declares only costs its warning.
TEST_F(Assignments, UndeclaredIntensityIsWarnedAndSkipped) {
    // Upper polyad 2 names P2mP0, which no trans entry declares. The run still succeeds with the
    // one valid line.
    Assignment other = intensity_line();
    other.upper_polyad = "2";
    t_run({intensity_line(), other});
    const Captured r = load(true);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" WARNING: ASSIGNMENT IGNORED DUE TO MISSING P2mP0 TRANSITION\n"), std::string::npos) << r.out;
    EXPECT_EQ(m().xassi.NBOBS, 1);
}

// Jmax filter: skipped whatever the transition, counted for the warning with the largest J.
TEST_F(Assignments, JmaxSkips) {
    // With the H run's Jmax of 10, J' 11 and J'' 13 exceed the limit. The second line names an
    // undeclared upper polyad 5, yet it is still counted in the Jmax warning, which reports the
    // largest J, 13.
    Assignment high, higher, ok;
    high.lower = {10, "A ", "g", 1};
    high.upper = {11, "A ", "g", 1};
    higher.lower = {13, "B1", "u", 1};
    higher.upper = {12, "B1", "u", 1};
    higher.upper_polyad = "5";
    h_run({high, ok, higher});
    const Captured r = load(true);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(m().xassi.NBOBS, 1);
    EXPECT_EQ(r.out.substr(r.out.find(" <  ctl\n") + 8),
              "\n WARNING:        2 FREQUENCY ASSIGNMENTS (UP TO J= 13)\n  IGNORED DUE TO JMAX LIMITATION\n");
}

TEST_F(Assignments, SameAssignmentWithOtherValues) {
    Assignment a, b;
    b.freq = 1000.5;
    // The two copies of a are identical and trigger no warning. b repeats the assignment with
    // another frequency, and all three still become data.
    h_run({a, a, b});
    const Captured r = load(true);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(m().xfonc.NBFOBZ, 3);
    // The previous observation is shown from its stored values: no temperature for a frequency datum.
    Assignment stored = a;
    stored.temp = 0.0;
    // Each echoed line is cut to its first 93 characters.
    const std::string warning = r.out.substr(r.out.find(" <  ctl\n") + 8);
    EXPECT_EQ(warning, "\n WARNING: FREQUENCY VALUE OR PRECISION (cm-1)\n"
                       "  OR/AND  INTENSITY VALUE OR PRECISION        DIFFER FOR SAME ASSIGNMENT :\n" +
                           assignment_line(stored).substr(0, 93) + "\n" + assignment_line(b).substr(0, 93) + "\n");
}

TEST_F(Assignments, ManyObservationsGrowTheTables) {
    std::vector<Assignment> lines;
    // Thirty distinct lower.n values give thirty distinct observations. This forces the
    // observation tables to grow, and MXOBZ needs one extra slot for the virtual datum.
    for (int i = 1; i <= 30; ++i) {
        Assignment a;
        a.freq = 1000.0 + i;
        a.lower.n = i;
        lines.push_back(a);
    }
    h_run(lines);
    ASSERT_EQ(load(true).status, 0);
    EXPECT_EQ(m().xassi.NBOBS, 30);
    EXPECT_GE(mod_par_qzr.mxobs, 30);
    EXPECT_GE(m().x.MXOBZ, 31);
    EXPECT_EQ(m().xassi.FOBS(30), 1030.0);
    EXPECT_EQ(m().xfonc.INDOBS(30), 30);
    EXPECT_EQ(m().xfonc.NBOBZ, 31);
}

TEST_F(Assignments, Nunsel) {
    t_run({intensity_line(), intensity_line(3.0e-20), intensity_line(4.0e-20)});
    ASSERT_EQ(load(true).status, 0);
    // Right after loading, with all three intensity marks "+", nunsel_ returns 0. With the marks
    // "+", "-", "-" it returns 2.
    EXPECT_EQ(fenrik::nunsel_(m()), 0);
    m().xfonc.SASOZ(1) = "+";
    m().xfonc.SASOZ(2) = "-";
    m().xfonc.SASOZ(3) = "-";
    EXPECT_EQ(fenrik::nunsel_(m()), 2);
}

TEST_F(Assignments, EveryStop) {
    Assignment zero_freq, zero_prec, zero_inten, cold, no_abund, far;
    zero_freq.freq = 0.0;
    // A negative precision trips the same check as a zero frequency.
    zero_prec.fprec = -1.0e-3;
    zero_inten = intensity_line(0.0);
    cold = intensity_line();
    cold.temp = 0.0;
    no_abund = intensity_line();
    no_abund.abund = 0.0;
    // J'' 1 and J' 4 differ by 3.
    far.lower.j = 1;
    far.upper.j = 4;
    Assignment unselected;
    // Clearing the frequency mark leaves no frequency datum, although H operators are free to fit.
    unselected.fmark = " ";
    Assignment undeclared;
    // Upper polyad 1 on a frequency line names P1mP0, which the H run never declares. The warning
    // is followed by a count mismatch of 1 datum against 2 lines.
    undeclared.upper_polyad = "1";
    struct Case {
        std::string name;
        bool t;
        std::vector<Assignment> lines;
        std::string tail;
    };
    auto echo = [](const Assignment& a) { return assignment_line(a).substr(0, 93) + "\n"; };
    const std::vector<Case> cases = {
        {"frequency 0", false, {zero_freq}, " !!! FREQUENCY VALUE AND PRECISION MUST BE >0.\n" + echo(zero_freq)},
        {"negative precision", false, {zero_prec}, " !!! FREQUENCY VALUE AND PRECISION MUST BE >0.\n" + echo(zero_prec)},
        {"intensity 0", true, {zero_inten}, " !!! INTENSITY VALUE AND PRECISION MUST BE >0.\n" + echo(zero_inten)},
        {"temperature 0", true, {cold}, " !!! TEMPERATURE VALUE MUST BE >0.\n" + echo(cold)},
        {"abundance 0", true, {intensity_line(), no_abund}, " !!! ABUNDANCE MUST BE >0. IN assignments.t LINE 2\n"},
        {"J' - J'' of 3", false, {far}, " !!! |J'-J''| ABOVE 2 IN assignments.t LINE 1\n"},
        {"no frequency datum", false, {unselected},
         " !!! NB OF HAMILTONIAN  OP. TO FIT =      2     NB OF FREQUENCY DATA   TO FIT =      0\n"},
        {"no intensity datum", true, {}, " !!! NB OF TRANS. MOMT. OP. TO FIT =      3     NB OF INTENSITY DATA   TO FIT =      0\n"},
        {"frequency of an undeclared transition", false, {Assignment{}, undeclared},
         " WARNING: ASSIGNMENT IGNORED DUE TO MISSING P1mP0 TRANSITION\n"
         " !!! INCONSISTENT NUMBER OF DATA TO FIT\n !!! FREQUENCY :        1 v/s        2\n !!! INTENSITY :        0 v/s        0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty directory, so no file from the previous case is read.
        clear_directory();
        if (c.t)
            t_run(c.lines);
        else
            h_run(c.lines);
        const Captured r = load(true);
        EXPECT_EQ(r.status, 1);
        const std::string tail = c.tail + kStopLine;
        // std::min keeps substr valid when the output is shorter than the expected tail.
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), tail.size())), tail) << r.out;
    }
}

TEST_F(Assignments, FileErrors) {
    h_run({});
    fs::remove(path("assignments.t"));
    Captured r = load(true);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" !!! ERROR OPENING EXPERIMENTAL FILE : assignments.t\n" + kStopLine), std::string::npos) << r.out;
    std::string line = assignment_line(Assignment{});
    // The characters "1x00" are written at offset 8, which makes the line unreadable.
    line.replace(8, 4, "1x00");
    put("assignments.t", line + "\n");
    r = load(true);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" !!! ERROR READING EXPERIMENTAL FILE : assignments.t\n" + kStopLine), std::string::npos) << r.out;
}

// The main program through the operator summary: the trigger files of an earlier run are deleted.
TEST(LsqoptMain, ThroughTheOperatorSummary) {
    // The program runs as a separate process in a scratch directory with the T run's setup. The
    // difference is that Ta2 gets the '1' control.
    ScratchDir dir;
    spill(dir.path() / "control", kStamp + "\n" + polyad(0, "4", 42) + polyad(1, "46", 40) +
                                      trans("P1mP0", "a.par", "46") + trans("P1mP0", "b.par", "46", "R110") +
                                      "end\nctl\n");
    write_parameter_file(dir.path() / "a.par", operators("H", 2), operators("Ta", 2));
    write_parameter_file(dir.path() / "b.par", operators("H", 2), operators("Tb", 1));
    spill(dir.path() / "ctl", control_section(controls(operators("H", 2))) + control_section(controls(operators("Tb", 1), '4')) +
                                  control_section({{"Ta1 operator", '4'}, {"Ta2 operator", '1'}}));
    Assignment second = intensity_line(3.0e-20);
    second.upper.n = 2;
    spill(dir.path() / "assignments.t", assignments_text({intensity_line(), second}));
    // An empty lsqopt_BREAKNOW file is present before the run, and the test expects it to be gone
    // afterwards.
    spill(dir.path() / "lsqopt_BREAKNOW", "");
    const RunResult r = run_program(dir.path(), "lsqopt", Stderr::must_be_empty);
    // The exit status is 1. The test checks the output only up to the operator summary.
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "lsqopt_BREAKNOW"));
    EXPECT_FALSE(fs::exists(dir.path() / "lsqopt_PARESTIM"));
    // Fittable counts are 2 H, 1 Tb and 2 Ta, for a total of 5. Only 2 operators are fitted, so
    // Ta2 with '1' does not count as fitted.
    const std::string expected =
        " <  ctl\n <  assignments.t\n"
        " WARNING: NO ASSIGNMENT SELECTED FOR P1mP0 pol R110 TRANSITION\n"
        "\nNB OF FITTABLE HAMILTONIAN OPERATORS :     2\nNB OF FITTABLE TRANSITION  OPERATORS :     1    2\n"
        "TOTAL NB OF FITTABLE       OPERATORS :     5\n"
        "\nNB OF FITTED   HAMILTONIAN OPERATORS :     0\nNB OF FITTED   TRANSITION  OPERATORS :     1    1\n"
        "TOTAL NB OF         FITTED OPERATORS :     2\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    // Both trans entries, both observations and a second-kind mark of 2 appear as high-water
    // marks.
    EXPECT_EQ(slurp(dir.path() / "debug.t"), "LSQOPT => MXATR= 2\nLSQOPT => MXATRT= 2\nLSQOPT => MXOBS= 2\n");
}

}  // namespace
}  // namespace vorn::test
