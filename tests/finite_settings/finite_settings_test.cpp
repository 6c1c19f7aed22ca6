// Settings of a control file that read as NaN or as an infinity ("Inf", or a number beyond the range of a
// real such as 1e999, which the list-directed reader turns into an infinity). profl and profls, given an
// infinite drawing step, once tabulated a Voigt profile without end until memory ran out; the other
// programs computed with the value or copied it on. Every such run now stops while the control file is
// read: exit status 1, the message naming the setting as the program's control file describes it, the
// control file, the line and the value, and every file of the directory kept as it was (the outputs of an
// earlier run included). Each run has a kill bound, so that a regression fails instead of hanging the test.
//
// One row per reading path of the control file: the frame's list-directed reads (one real, a temperature,
// an optional value), the list-directed read of a line taken as text (lsqopt), the job description
// control_argu (jobh), a half-integer J limit whose stop is followed by the J line (egv), the J
// limits of qnsets and muelem, the options of the line lists and of nq_abs, and profl and
// profls with both spellings of an infinite drawing step, and with a finite one so large that the profile
// table's abscissae overflow. No program reads a real from its control file with an edit descriptor: the
// formatted read is held to the same rule in the frame (tests/frame).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/fio/format.hpp"
#include "tests/support/earlier_files.hpp"
#include "tests/support/example_run.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {


class Work : public ExampleRun {
public:
    const std::string& out() const { return out_; }
    int bounded(const std::string& program) { return run_bounded(program); }

    // The outputs of an earlier run, which a stopped run must leave as they are.
    void earlier_outputs(const std::vector<std::string>& names) {
        for (const std::string& n : names) put(n, marker(n));
    }
};

// A line file in the columns that bandc (profl) or bandsz (profls) write: three lines of a band, or two
// lines of a Stark multiplet, strong enough to pass the thresholds of the example controls.
std::string line_file(bool stark) {
    const std::vector<std::pair<double, double>> lines =
        stark ? std::vector<std::pair<double, double>>{{1000.1034, 1.2e-2}, {1000.11, 2.5e-2}}
              : std::vector<std::pair<double, double>>{{939.6178, 1.2e-2}, {940.0178, 2.5e-2}, {940.3178, 1.8e-2}};
    std::string s;
    for (const auto& [f, t] : lines) s += fio::format(stark ? "(F12.6,1PE11.4)" : "(F12.6,E9.2)", f, t) + "\n";
    return s;
}

// profl on the example's control (a band in 939-941 cm-1, drawing step on line 7).
void profl_inputs(Work& w, const std::string& step) {
    w.example_as("profl/control", "control");
    w.put("ruvazi.xy", line_file(false));
    w.edit_line("control", 7, step);
    w.earlier_outputs({"profl.xy", "profl.log"});
}
void profls_inputs(Work& w, const std::string& step) {
    w.example_as("profl/control_st", "control");
    w.put("ruvazi_st.xy", line_file(true));
    w.edit_line("control", 7, step);
    w.earlier_outputs({"profl.xy", "profl.log"});
}
// lns writes the transition list that bandc reads.
void bandc_inputs(Work& w) {
    w.example("lns", {"EN_P1_", "EN_P0_", "TR_P1mP0_D10_"});
    w.prepare("lns", "lns/control");
    w.example("bandc", {"control"});
    w.earlier_outputs({"ruvazi.t", "ruvazi.xy"});
}
void bandh_inputs(Work& w) {
    w.example("bandh", {"control", "trans.t"});
    w.earlier_outputs({"ruvazi.t", "ruvazi.xy", "pbrw.log", "warnings", "ruvazi.s"});
}
// The Stark chain writes what bandsz reads.
void bandsz_inputs(Work& w) {
    stark_chain(w);
    w.example_as("bandsz/control_bandsz", "control");
    w.earlier_outputs({"ruvazi_st.xy"});
}
void lsqopt_inputs(Work& w) {
    w.example("lsqopt", {"control", "h.par", "ctl", "assignments.t", "HA_P0_D2_", "HA_P1_D22_"});
    w.earlier_outputs({"para_estimates.t", "h.par_adj", "f_prediction.t"});
}
void jobh_inputs(Work& w) {
    w.example("jobh", {"control_argu", "Pa_P2mP1"});
    w.earlier_outputs({"control_enform_sup", "control_bandh"});
}
void nq_abs_inputs(Work& w) {
    w.example("linemo", {"Pa_P1mP0"});
    w.example("nq_abs", {"control", "CL_test", "ED_P1_", "ED_P0_", "assignments.t"});
    w.earlier_outputs({"CL_nqabs", "normal_eq.t", "prediction.t", "statistics.t"});
}
void egv_inputs(Work& w) {
    w.example("egv", {"control", "Pa_P1", "HA_P1_D01_"});
    w.earlier_outputs({"EN_P1_", "VP_P1_", "ME_P1_"});
}

struct Row {
    std::string what;
    std::string program;
    std::function<void(Work&)> setup;  // inputs, outputs of an earlier run, and the setting
    std::string message;               // the " !!! " line of the stop, and what follows its stop line
};

const std::string kInfinity = "     Infinity";
const std::string kNaN = "          NaN";

std::vector<Row> rows() {
    return {
        {"profl: drawing step Inf", "profl", [](Work& w) { profl_inputs(w, "Inf"); },
         " !!! DRAWING STEP MUST BE FINITE IN control LINE 7 : " + kInfinity + "\n !!! PROFL  : STOP ON ERROR\n"},
        {"profl: drawing step 1e999", "profl", [](Work& w) { profl_inputs(w, "1e999"); },
         " !!! DRAWING STEP MUST BE FINITE IN control LINE 7 : " + kInfinity + "\n !!! PROFL  : STOP ON ERROR\n"},
        {"profls: drawing step Inf", "profls", [](Work& w) { profls_inputs(w, "Inf"); },
         " !!! DRAWING STEP MUST BE FINITE IN control LINE 7 : " + kInfinity + "\n !!! PROFLS : STOP ON ERROR\n"},
        {"profls: drawing step 1e999", "profls", [](Work& w) { profls_inputs(w, "1e999"); },
         " !!! DRAWING STEP MUST BE FINITE IN control LINE 7 : " + kInfinity + "\n !!! PROFLS : STOP ON ERROR\n"},
        // Finite, but the profile table's abscissae in Doppler widths pass the range of a real: the same
        // profile without end. Without an apparatus function, as any apparatus table is wider than the
        // window's reach above zero wavenumber at such a step, which stops the run before the lines are read.
        {"profl: drawing step 1e305", "profl",
         [](Work& w) {
             profl_inputs(w, "1e305");
             w.edit_line("control", 17, "dirac");
         },
         " LINE FILE : ruvazi.xy\n !!! DRAWING STEP TOO LARGE FOR THE LINE WIDTH IN control LINE 7 :  1.000000+305\n"
         " !!! PROFL  : STOP ON ERROR\n"},
        {"profls: drawing step 1e305", "profls", [](Work& w) { profls_inputs(w, "1e305"); },
         " LINE FILE : ruvazi_st.xy\n !!! DRAWING STEP TOO LARGE FOR THE LINE WIDTH IN control LINE 7 :  1.000000+305\n"
         " !!! PROFLS : STOP ON ERROR\n"},
        // A blank line before the drawing step, which the list reader passes over: the step is on line 8.
        {"profls: drawing step 1e305 after a blank line", "profls", [](Work& w) { profls_inputs(w, "\n1e305"); },
         " !!! DRAWING STEP TOO LARGE FOR THE LINE WIDTH IN control LINE 8 :  1.000000+305\n"
         " !!! PROFLS : STOP ON ERROR\n"},
        // Not a control setting, but a line of the line file whose intensity reads as an infinity.
        {"profl: line intensity 2.48E404", "profl",
         [](Work& w) {
             profl_inputs(w, "0.002");
             w.put("ruvazi.xy", "  939.617800 3.24E-04\n  940.017800 2.48E404\n  940.317800 4.11E-04\n");
         },
         " !!! LINE INTENSITY MUST BE FINITE IN ruvazi.xy LINE 2 : " + kInfinity + "\n !!! PROFL  : STOP ON ERROR\n"},
        {"bandc: upper end of the window -Infinity (one real)", "bandc",
         [](Work& w) { bandc_inputs(w); w.edit_line("control", 3, "-Infinity"); },
         " !!! FMAX MUST BE FINITE IN control LINE 3 :     -Infinity\n !!! BANDC  : STOP ON ERROR\n"},
        {"bandc: abundance 1e999 (an option's value)", "bandc",
         [](Work& w) { bandc_inputs(w); w.edit_line("control", 8, "1e999"); },
         " !!! ABUND MUST BE FINITE IN control LINE 8 : " + kInfinity + "\n !!! BANDC  : STOP ON ERROR\n"},
        {"bandsz: vibrational partition function NaN (the other option)", "bandsz",
         [](Work& w) { bandsz_inputs(w); w.edit_line("control", 0, "fpvib\nNaN"); },
         " !!! FPVIB MUST BE FINITE IN control LINE 16 : " + kNaN},
        {"bandsz: rotational temperature NaN (a temperature)", "bandsz",
         [](Work& w) { bandsz_inputs(w); w.edit_line("control", 11, "NaN"); },
         " !!! ROTATIONAL TEMPERATURE MUST BE FINITE IN control LINE 11 : " + kNaN},
        {"bandh: spin of the database block NaN (a value that may be missing)", "bandh",
         [](Work& w) { bandh_inputs(w); w.edit_line("control", 9, "NaN"); },
         " !!! X1 MUST BE FINITE IN control LINE 9 : " + kNaN + "\n !!! BANDH  : STOP ON ERROR\n"},
        {"bandh: second spin of the database block -Inf", "bandh",
         [](Work& w) { bandh_inputs(w); w.edit_line("control", 10, "-Inf"); },
         " !!! X2 MUST BE FINITE IN control LINE 10 :     -Infinity\n !!! BANDH  : STOP ON ERROR\n"},
        {"lsqopt: rmxomc Inf (a line read as text, then its number)", "lsqopt",
         [](Work& w) { lsqopt_inputs(w); w.edit_line("control", 0, "rmxomc\nInf"); },
         " !!! RMXOMC MUST BE FINITE IN control LINE 18 : " + kInfinity + "\n !!! LSQOPT : STOP ON ERROR\n"},
        {"jobh: upper frequency NaN in control_argu (nothing of the chain written)", "jobh",
         [](Work& w) { jobh_inputs(w); w.edit_line("control_argu", 6, "NaN"); },
         " !!! UPPER FREQUENCY LIMIT MUST BE FINITE IN control_argu LINE 6 : " + kNaN +
             "\n !!! JOBH   : STOP ON ERROR\n"},
        {"nq_abs: listing cut-off NaN", "nq_abs", [](Work& w) { nq_abs_inputs(w); w.edit_line("control", 6, "NaN"); },
         " !!! LISTING CUT-OFF MUST BE FINITE IN control LINE 6 : " + kNaN + "\n !!! NQ_ABS : STOP ON ERROR\n"},
        {"nq_abs: thres -Inf (an option's value)", "nq_abs",
         [](Work& w) { nq_abs_inputs(w); w.edit_line("control", 0, "thres\n-Inf"); },
         " !!! THRES MUST BE FINITE IN control LINE 13 :     -Infinity\n !!! NQ_ABS : STOP ON ERROR\n"},
        {"qnsets: J limit Inf (a half-integer J)", "qnsets",
         [](Work& w) {
             w.example("qnsets", {"control"});
             w.earlier_outputs({"FN_P1_"});
             w.edit_line("control", 5, "Inf");
         },
         " !!! JMAX MUST BE FINITE IN control LINE 5 : " + kInfinity + "\n !!! QNSETS : STOP ON ERROR\n"},
        {"muelem: J limit NaN", "muelem",
         [](Work& w) {
             w.example("muelem", {"control"});
             w.earlier_outputs({"DI_P1mP0_D2_"});
             w.edit_line("control", 7, "NaN");
         },
         " !!! JMAX MUST BE FINITE IN control LINE 7 : " + kNaN + "\n !!! MUELEM : STOP ON ERROR\n"},
        // A J limit of -Inf once gave a run without a level and exit status 0.
        {"egv: half-integer J limit -Inf (the J line follows the stop)", "egv",
         [](Work& w) { egv_inputs(w); w.edit_line("control", 5, "-Inf"); },
         " !!! JMAX MUST BE FINITE IN control LINE 5 :     -Infinity\n !!! EGV    : STOP ON ERROR\n"
         " EGV    -> J =  -1.0/ -Inf\n"},
    };
}

TEST(FiniteSettings, NotFiniteSettingStopsWhileTheControlFileIsRead) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        Work w;
        if (!prepared(row.what, w, row.setup)) continue;
        const auto before = snapshot(w.dir());
        EXPECT_EQ(w.bounded(row.program), 1) << w.out();
        EXPECT_NE(w.out().find(row.message), std::string::npos) << w.out();
        expect_earlier_files_kept(before, snapshot(w.dir()));
    }
}

}  // namespace
}  // namespace vorn::test
