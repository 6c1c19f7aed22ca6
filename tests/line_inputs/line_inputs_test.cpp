// Damaged inputs of the transition, line-list, ruvazium and fit programs, on the worked example's inputs:
// a count, index or size that its whole file could not hold, that lies outside its range or that would
// leave the int32 range, and a temperature, pressure, width or factor that the formulas can not use. Each
// run stops at once with exit status 1 and the message that names the value and where it was read, and
// leaves every file of its directory as it was.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/earlier_files.hpp"
#include "tests/support/example_run.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {


// The stop comes before the work that the damaged value drives: within seconds, on a loaded machine and
// in a sanitizer build alike, where such a run took minutes or grew until memory ran out. A run that never
// ends is killed at kKillSeconds (status 137), so that the row fails by itself instead of holding ctest.
constexpr double kQuickSeconds = 5.0;
constexpr int kKillSeconds = 20;

// The row's fixture: the inputs of the worked example and the edits that damage one of them.
using Work = ExampleRun;

struct Row {
    std::string what;
    std::string program;
    std::function<void(Work&)> setup;  // inputs and the damage
    std::string message;               // a " !!! " line of the stop
};

void momc_inputs(Work& w) { w.example("momc", {"control", "VP_P1_", "VP_P0_", "DI_P1mP0_D1_", "Pa_P1mP0"}); }
void linemo_inputs(Work& w) { w.example("linemo", {"control", "VP_P1_", "VP_P0_", "DI_P1mP0_D1_", "Pa_P1mP0"}); }
void fzlevs_inputs(Work& w) { w.example("fzlevs", {"control", "VP_P1_", "DI_P1mP1_D0_", "Pa_P1"}); }
void lsqopt_inputs(Work& w) { w.example("lsqopt", {"control", "h.par", "ctl", "assignments.t", "HA_P0_D2_", "HA_P1_D22_"}); }
void nq_frq_inputs(Work& w) { w.example("nq_frq", {"control", "Pa_test", "CL_test", "ED_P1_", "ED_P0_", "assignments.t"}); }
void lns_inputs(Work& w) { w.example("lns", {"control", "EN_P1_", "EN_P0_", "TR_P1mP0_D10_"}); }
// The ruvazium programs on small line files of their own (tests/line_inputs/profl): a band of a few lines
// and a Stark multiplet, with the controls that draw them.
const fs::path kProflFixtures = fs::path(VORN_TEST_DIR) / "profl";
void profl_inputs(Work& w) {
    for (const char* f : {"control", "ruvazi.xy"}) fs::copy_file(kProflFixtures / f, w.dir() / f);
}
void profls_inputs(Work& w) {
    fs::copy_file(kProflFixtures / "ruvazi_st.xy", w.dir() / "ruvazi_st.xy");
    fs::copy_file(kProflFixtures / "control_st", w.dir() / "control");
}
void bandh_inputs(Work& w) { w.example("bandh", {"control", "trans.t"}); }
// linemo writes the moment-derivative file that nq_abs reads.
void nq_abs_inputs(Work& w) {
    linemo_inputs(w);
    w.prepare("linemo");
    fs::remove(w.dir() / "control");
    w.example("nq_abs", {"control", "CL_test", "ED_P1_", "ED_P0_", "assignments.t"});
}
// lns writes the transition list that bandc reads.
void bandc_inputs(Work& w) {
    lns_inputs(w);
    w.prepare("lns");
    fs::remove(w.dir() / "control");
    w.example("bandc", {"control"});
}
// The Stark chain muelems -> fzelem -> fzd (both polyads) writes what bandsz reads.
void bandsz_inputs(Work& w) {
    stark_chain(w);
    w.example_as("bandsz/control_bandsz", "control");
}

// Runs that would never end, or grow arrays towards sizes no file could hold: a count or size that its
// whole file could not hold, or beyond what its control line allows.
std::vector<Row> count_rows() {
    return {
        {"momc: two records of DI_P1mP0_D1_ swapped (an element record read as an operator record)", "momc",
         [](Work& w) { momc_inputs(w); w.swap_records("DI_P1mP0_D1_", 36, 37); },
         " !!! NUMBER OF ELEMENTS OUT OF RANGE IN DI_P1mP0_D1_ RECORD 36 : 1073460858"},
        {"momc: a block of VP_P1_ of dimension 2147483647", "momc",
         [](Work& w) { momc_inputs(w); w.set_int("VP_P1_", 22, 8, 2147483647); },
         " !!! BLOCK DIMENSION OUT OF RANGE IN VP_P1_ RECORD 22 : 2147483647"},
        {"momc: 2147483647 operators in DI_P1mP0_D1_", "momc",
         [](Work& w) { momc_inputs(w); w.set_int("DI_P1mP0_D1_", 20, 0, 2147483647); },
         " !!! NUMBER OF OPERATORS OUT OF RANGE IN DI_P1mP0_D1_ RECORD 20 : 2147483647"},
        {"linemo: 2147483647 elements of an operator", "linemo",
         [](Work& w) { linemo_inputs(w); w.set_int("DI_P1mP0_D1_", 25, 36, 2147483647); },
         " !!! NUMBER OF ELEMENTS OUT OF RANGE IN DI_P1mP0_D1_ RECORD 25 : 2147483647"},
        {"fzlevs: a block of VP_P1_ of dimension 2147483647", "fzlevs",
         [](Work& w) { fzlevs_inputs(w); w.set_int("VP_P1_", 57, 8, 2147483647); },
         " !!! BLOCK DIMENSION OUT OF RANGE IN VP_P1_ RECORD 57 : 2147483647"},
        {"lsqopt: control line 4 blank (no vibrational level: the sublevel count read from a text)", "lsqopt",
         [](Work& w) { lsqopt_inputs(w); w.control_line(4, ""); }, " !!! NSV OUT OF RANGE IN HA_P0_D2_ RECORD 9 :"},
        {"lsqopt: control line 4 = N-2", "lsqopt",
         [](Work& w) { lsqopt_inputs(w); w.control_line(4, "N-2"); },
         " !!! NUMBER OF VIBRATIONAL LEVELS OUT OF RANGE IN control LINE 4 : -2"},
        {"nq_frq: two records of ED_P0_ swapped (a text read as the sublevel count)", "nq_frq",
         [](Work& w) { nq_frq_inputs(w); w.swap_records("ED_P0_", 9, 10); }, " !!! NSV OUT OF RANGE IN ED_P0_ RECORD 9 :"},
        {"nq_frq: a record of ED_P1_ written twice", "nq_frq",
         [](Work& w) { nq_frq_inputs(w); w.duplicate_record("ED_P1_", 12); }, " OUT OF RANGE IN ED_P1_ RECORD"},
        {"nq_abs: a record of ED_P0_ written twice", "nq_abs",
         [](Work& w) { nq_abs_inputs(w); w.duplicate_record("ED_P0_", 6); }, " OUT OF RANGE IN ED_P0_ RECORD"},
        {"lns: two records of EN_P0_ swapped (a text read as the sublevel count)", "lns",
         [](Work& w) { lns_inputs(w); w.swap_records("EN_P0_", 9, 10); },
         " !!! NUMBER OF SUBLEVELS OUT OF RANGE IN EN_P0_ RECORD"},
        {"profls: control line 10 = 2147483647 (pressure broadening)", "profls",
         [](Work& w) { profls_inputs(w); w.control_line(10, "2147483647"); },
         " !!! PRESSURE-BROADENING COEFFICIENT TOO LARGE FOR THE FINE STEP IN control LINE 10 :  2.147484E+09\n"
         " !!! VOIGT HALF PROFILE OF ruvazi_st.xy BEYOND 2147483641 FINE STEPS ( 4.294967E+05 cm-1)"},
    };
}

// Numbers whose arithmetic would leave the int32 range.
std::vector<Row> overflow_rows() {
    return {
        {"fzlevs: control line 7 = 2147483647 (JMAX + 2)", "fzlevs",
         [](Work& w) { fzlevs_inputs(w); w.control_line(7, "2147483647"); },
         " !!! JMAX OUT OF RANGE IN control LINE 7 : 2147483647"},
        {"momc: control line 7 = 2147483647 (JMAX + 1)", "momc",
         [](Work& w) { momc_inputs(w); w.control_line(7, "2147483647"); },
         " !!! JMAX OUT OF RANGE IN control LINE 7 : 2147483647"},
        {"lns: an EN_P1_ block of J = -2147483648 (block code J*100 + C*10 + P)", "lns",
         [](Work& w) { lns_inputs(w); w.set_int("EN_P1_", 13, 0, -2147483647 - 1); },
         " !!! J OUT OF RANGE IN EN_P1_ RECORD 13 : -2147483648"},
        {"lsqopt: control line 6 = -2147483648 (JMAX of a polyad)", "lsqopt",
         [](Work& w) { lsqopt_inputs(w); w.control_line(6, "-2147483648"); },
         " !!! JMAX OUT OF RANGE IN control LINE 6 : -2147483648"},
    };
}

// Settings the formulas can not use, which gave NaN and exit status 0 or grew a profile without end, and
// values that no valid file holds.
std::vector<Row> setting_rows() {
    return {
        {"profls: control line 3 = -1 (FMIN below zero wavenumber)", "profls",
         [](Work& w) { profls_inputs(w); w.control_line(3, "-1"); },
         " !!! FMIN MUST BE NON-NEGATIVE IN control LINE 3 : -1.000000E+00"},
        {"profl: temperature 1e300 (a Doppler profile without end)", "profl",
         [](Work& w) { profl_inputs(w); w.control_line(5, "1e300"); },
         " !!! DOPPLER WIDTH BEYOND THE LINE POSITION (TEMPERATURE TOO HIGH), LINE FILE : ruvazi.xy"},
        {"profls: temperature 1e300 (a Doppler profile without end)", "profls",
         [](Work& w) { profls_inputs(w); w.control_line(5, "1e300"); },
         " !!! DOPPLER WIDTH BEYOND THE LINE POSITION (TEMPERATURE TOO HIGH), LINE FILE : ruvazi_st.xy"},
        {"bandsz: an eigenvector component of VPS_P0 = 1e300 (NaN intensities)", "bandsz",
         [](Work& w) { bandsz_inputs(w); w.set_real("VPS_P0", 11, 8, 1e300); },
         " !!! EIGENVECTOR COMPONENT OUT OF RANGE IN VPS_P0 RECORD 11 :  1.000000+300"},
        {"bandc: rotational temperature 0", "bandc", [](Work& w) { bandc_inputs(w); w.control_line(5, "0"); },
         " !!! ROTATIONAL TEMPERATURE MUST BE POSITIVE IN control LINE 5 :  0.000000E+00"},
        {"bandc: vibrational temperature -1", "bandc", [](Work& w) { bandc_inputs(w); w.control_line(4, "-1"); },
         " !!! VIBRATIONAL TEMPERATURE MUST BE POSITIVE IN control LINE 4 : -1.000000E+00"},
        {"bandc: vibrational temperature 1e300 (no partition function)", "bandc",
         [](Work& w) { bandc_inputs(w); w.control_line(4, "1e300"); },
         " !!! PARTITION FUNCTION MUST BE FINITE IN control :      Infinity"},
        {"bandsz: rotational temperature 0", "bandsz", [](Work& w) { bandsz_inputs(w); w.control_line(11, "0"); },
         " !!! ROTATIONAL TEMPERATURE MUST BE POSITIVE IN control LINE 11 :  0.000000E+00"},
        {"bandh: rotational temperature 0", "bandh", [](Work& w) { bandh_inputs(w); w.control_line(5, "0"); },
         " !!! ROTATIONAL TEMPERATURE MUST BE POSITIVE IN control LINE 5 :  0.000000E+00"},
        {"bandh: vibrational temperature -1", "bandh", [](Work& w) { bandh_inputs(w); w.control_line(4, "-1"); },
         " !!! VIBRATIONAL TEMPERATURE MUST BE POSITIVE IN control LINE 4 : -1.000000E+00"},
        {"nq_abs: control line 5 = -1 (temperature)", "nq_abs", [](Work& w) { nq_abs_inputs(w); w.control_line(5, "-1"); },
         " !!! TEMPERATURE MUST BE POSITIVE IN control LINE 5 : -1.000000E+00"},
        {"profl: intensity scaling factor -2147483648", "profl",
         [](Work& w) { profl_inputs(w); w.control_line(12, "-2147483648"); },
         " !!! INTENSITY SCALING FACTOR MUST BE NON-NEGATIVE IN control LINE 12 : -2.147484E+09"},
        {"profl: path length -1", "profl", [](Work& w) { profl_inputs(w); w.control_line(15, "-1"); },
         " !!! PATH LENGTH MUST BE NON-NEGATIVE IN control LINE 15 : -1.000000E+00"},
    };
}

void check_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Work w;
        if (!prepared(row.what, w, row.setup)) continue;
        const auto before = snapshot(w.dir());
        EXPECT_EQ(w.run_bounded(row.program, kKillSeconds), 1) << w.out_;
        EXPECT_LT(w.elapsed_, kQuickSeconds);
        EXPECT_NE(w.out_.find(row.message), std::string::npos) << w.out_;
        EXPECT_NE(w.out_.find("STOP ON ERROR"), std::string::npos) << w.out_;
        // Every earlier file keeps its bytes, and no temporary is left (debug.t is appended to).
        expect_earlier_files_kept(before, snapshot(w.dir()));
    }
}

TEST(LineInputs, CountsBeyondWhatTheFileHolds) { check_rows(count_rows()); }
TEST(LineInputs, NumbersBeyondTheInt32Arithmetic) { check_rows(overflow_rows()); }
TEST(LineInputs, SettingsTheFormulasCanNotUse) { check_rows(setting_rows()); }

}  // namespace
}  // namespace vorn::test
