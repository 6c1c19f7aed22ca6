// A run that stops after it has completed some of its outputs replaces none of them: the outputs of a run
// take their names together at its normal end. One row per program and input that used to replace an
// earlier output before its stop: a working directory with every output of an earlier run (marker texts),
// inputs that make the run stop late, then exit status 1, the stop message, and every file of the
// directory byte for byte as before, with no temporary left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/earlier_files.hpp"
#include "tests/lsqopt/fit_files.hpp"
#include "tests/nq_abs/nq_abs_fixture.hpp"
#include "tests/support/assignments_writer.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/merl_levels.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// One row's directory, with the helpers of the frequency and intensity tests.
using LateStop = RowRun<NqAbsRun>;

// nq_frq on the rigid rotor within polyad P0 (lines R(0)..R(4)), with the option lines given.
void rigid_rotor_frequencies(LateStop& r, const std::string& options, const std::vector<FrequencyLine>& lines) {
    r.parameter_file(1, 1);
    r.control_codes({4});
    r.ed("ED_P0_", rigid_rotor_ed(7));
    r.assignments(lines);
    r.control_file("P0", "P0", "5", options);
}

// nq_abs on one line of the transition P1 - P0, with the option lines given.
void one_intensity(LateStop& r, const std::string& options) {
    r.parameter_file(1, 1);
    r.control_codes({4});
    EdFile up = abs_ed();
    up.blocks.push_back({1, 1, 1, {level(1000.0)}});
    r.ed("ED_P1_", up);
    EdFile low = abs_ed();
    low.blocks.push_back({0, 2, 1, {level(50.0)}});
    r.ed("ED_P0_", low);
    TdFile t = abs_td(1, 1.0);
    t.pairs.push_back({{1, 1, 1, 1, 0, 2, 1, 1}, {{1, 1, 0.5, {0.5}}}});
    r.td("TD_P1mP0_D1_", t);
    Line l;
    l.freq = 950.0012;
    l.inten = 1.0e-20;
    l.lower = {0, "B1", "g", 1};
    l.upper = {1, "A ", "g", 1};
    r.lines({l});
    r.abs_control(options);
}

// lsqopt: ten frequency data for ten fitted operators of polyad P0: the model is evaluated once (the fit
// level files written), then too few data are left.
void ten_data_for_ten_operators(LateStop& r) {
    HaFile g;
    g.nboph = 10;
    for (int j = 0; j <= 10; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                HaBlock& b = g.add_block(j, c, p);
                if (c != 1 || p != 1) continue;
                b.basis({{100, j, 0}});
                for (int k = 1; k <= 10; ++k)
                    b.op(std::size_t(k), {{1, 1, std::pow(j * (j + 1.0), k) * std::pow(0.1, k - 1)}});
            }
    write_ha(r.path("HA_P0_D0_"), kFenrikForm, g);
    r.put("control", fit::kStamp + "\n" + fit::polyad(0, "0", 10) + fit::trans("P0mP0", "h.par") + "end\nctl\n");
    fit::write_parameter_file(r.path("h.par"), fit::operators("H", 10), std::vector<fit::Operator>{}, " 0.0E+00 0");
    r.put("ctl", fit::control_section(fit::controls(fit::operators("H", 10), '4')));
    std::vector<Assignment> as;
    for (int j = 0; j < 10; ++j) {
        Assignment a;
        a.code = fio::format("('L',I4.4)", j + 1);
        a.lower = {j, "A ", "g", 1};
        a.upper = {j + 1, "A ", "g", 1};
        as.push_back(a);
    }
    r.put("assignments.t", assignments_text(as));
}

// lns on one transition of P1 - P0 whose lower energy file ends inside its block: trans.t is complete up
// to its header when the lower levels are read.
void lower_energies_cut(LateStop& r) {
    MerlEnergies up;
    up.sublevels = {"upper sublevel 1", "upper sublevel 2"};
    up.blocks.push_back({1, 4, 1, {{100.0, {50, 50}}}});
    write_merl_en(r.dir() / "EN_P1_", up);
    MerlEnergies low;
    low.sublevels = {"lower sublevel 1"};
    low.blocks.push_back({0, 1, 1, {{0.0, {100}}}});
    low.blocks[0].n = 2;  // one level record of two
    write_merl_en(r.dir() / "EN_P0_", low);
    MerlMoments tm;
    tm.upper_sublevels = 2;
    tm.lower_sublevels = 1;
    tm.pairs.push_back({{1, 4, 1, 1}, {0, 1, 1, 1}, {{0.5}}});
    write_merl_tm(r.dir() / "TR_P1mP0_D10_", tm);
    r.control("lns test                        \nP1\nP0\nD10\n5\n");
}

struct Row {
    std::string what;
    std::string program;
    std::vector<std::string> earlier;  // every output of the program, put there as marker texts
    std::function<void(LateStop&)> setup;
    std::string completed;             // a " >> " line of an output completed before the stop
    std::string message;               // the first " !!! " line
};

const std::vector<std::string> kFrequencyOutputs = {"CL_nqfrq",    "prediction.t", "prediction_mix.t",
                                                    "normal_eq.t", "statistics.t", "debug.t"};
const std::vector<std::string> kIntensityOutputs = {"CL_nqabs",    "prediction.t", "prediction_mix.t",
                                                    "normal_eq.t", "statistics.t", "debug.t"};

std::vector<Row> rows() {
    std::vector<FrequencyLine> missing = rigid_rotor_lines();
    missing[1].lower.n = 2;
    return {
        {"nq_frq: control line 8 (the mix value) not a number, read after CL_nqfrq is written", "nq_frq",
         kFrequencyOutputs, [](LateStop& r) { rigid_rotor_frequencies(r, "mix\nNaN\n", rigid_rotor_lines()); },
         " >> CL_nqfrq", " !!! ERROR READING control LINE 8"},
        {"nq_frq: a lower level not found once every output is open", "nq_frq", kFrequencyOutputs,
         [missing](LateStop& r) { rigid_rotor_frequencies(r, "", missing); }, " >> CL_nqfrq",
         " !!! NOT FOUND: LOWER LEVEL OF TRANSITION    1 A g  2   2 A g  1"},
        {"nq_abs: a blank option line after CL_nqabs is written", "nq_abs", kIntensityOutputs,
         [](LateStop& r) { one_intensity(r, "\n"); }, " >> CL_nqabs", " !!! BAD OPTION IN CONTROL FILE"},
        {"nq_abs: no valid line in assignments.t", "nq_abs", kIntensityOutputs,
         [](LateStop& r) {
             one_intensity(r, "");
             r.put("assignments.t", "no line reads\n");
         },
         " >> CL_nqabs", " !!! NO valid line in assignments.t"},
        {"lsqopt: not enough data once the fit level files are written", "lsqopt",
         {"XED_P0_", "XEN_P0_", "XVP_P0_", "para_estimates.t", "h.par_adj", "f_prediction.t", "f_prediction_mix.t",
          "f_statistics.t", "debug.t"},
         ten_data_for_ten_operators, "", " !!! NOT ENOUGH MEANINGFULL DATA BEFORE FIT : "},
        {"lns: the lower energy file cut inside a block, after the header of trans.t", "lns", {"trans.t", "debug.t"},
         lower_energies_cut, " >> trans.t", " !!! LOWER LEVEL FILE => UNEXPECTED EOF"},
    };
}

TEST(CommitAtEnd, LateStopKeepsEveryEarlierOutput) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        LateStop r;
        for (const std::string& name : row.earlier) r.put(name, marker(name));
        row.setup(r);
        const auto before = snapshot(r.dir());
        EXPECT_EQ(r.run(row.program), 1) << r.out_;
        const auto lines = split_lines(r.out_);
        const auto stop = std::find(lines.begin(), lines.end(), row.message);
        EXPECT_NE(stop, lines.end()) << r.out_;
        if (!row.completed.empty()) {
            EXPECT_LT(std::find(lines.begin(), lines.end(), row.completed), stop) << r.out_;
        }
        expect_earlier_files_kept(before, snapshot(r.dir()));
    }
}

// The same inputs without the late stop: every output takes its name at the end and no temporary stays;
// debug.t, appended to, keeps the earlier run's lines in front of this run's.
TEST(CommitAtEnd, NormalEndReplacesTheEarlierOutputs) {
    LateStop r;
    for (const std::string& name : kFrequencyOutputs) r.put(name, marker(name));
    rigid_rotor_frequencies(r, "", rigid_rotor_lines());
    EXPECT_EQ(r.run("nq_frq"), 0) << r.out_;
    for (const std::string& name : kFrequencyOutputs) {
        if (name == "debug.t") continue;
        EXPECT_NE(r.get(name), marker(name)) << name;
    }
    const std::string debug = r.get("debug.t");
    EXPECT_GT(debug.size(), marker("debug.t").size()) << debug;
    EXPECT_EQ(debug.substr(0, marker("debug.t").size()), marker("debug.t"));
    for (const auto& e : fs::directory_iterator(r.dir())) EXPECT_NE(e.path().filename().string()[0], '.');
}

}  // namespace
}  // namespace vorn::test
