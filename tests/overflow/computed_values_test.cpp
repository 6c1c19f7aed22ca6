// Values that the line-list, transition and listing programs compute from finite but huge numbers of
// their inputs: an intensity, a moment, a matrix element, a position or a precision beyond the double
// range (or no number at all) was written as Infinity or NaN and the run ended with exit status 0; so
// were the weights and listings of a fit whose precision model PNEG*J'**IMEGA, with a negative IMEGA, has
// no value at the J' = 0 of an assignment. Each
// row runs the program once on the worked example's inputs (its outputs are the earlier files), makes one
// input hold huge numbers, and runs it again: the run stops with exit status 1 and the message that names
// the value and where it came from, within its kill bound, and every file of the directory, the earlier
// outputs among them, keeps its bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/earlier_files.hpp"
#include "tests/support/example_run.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {


class Work : public ExampleRun {
public:
    using ExampleRun::dir_;
    using ExampleRun::out_;

    // The 8-byte real that opens record `rec` (from 1) of a direct-access file of `length`-byte records.
    void set_direct_real(const std::string& file, std::size_t length, std::size_t rec, double v) {
        std::string bytes = slurp(dir_ / file);
        const std::size_t at = (rec - 1) * length;
        ASSERT_LE(at + 8, bytes.size());
        std::memcpy(bytes.data() + at, &v, 8);
        spill(dir_ / file, bytes);
    }
};

struct Row {
    std::string what;
    std::string program;
    std::function<void(Work&)> setup;  // inputs, the earlier run and the huge numbers
    std::vector<std::string> earlier;  // outputs of the earlier run that the failed run must keep
    std::string message;               // the " !!! " line of the stop
};

// The Stark chain muelems -> fzelem -> fzd (both polyads) writes what bandsz reads; bandsz then writes
// its section of ruvazi_st.t and ruvazi_st.xy.
void bandsz_run(Work& w) {
    stark_chain(w);
    w.prepare("bandsz", "bandsz/control_bandsz");
}
// lns writes the transition list trans.t that bandc reads.
void lns_run(Work& w) {
    w.example("lns", {"control", "EN_P1_", "EN_P0_", "TR_P1mP0_D10_"});
    w.prepare("lns");
}
void bandc_run(Work& w) {
    lns_run(w);
    w.prepare("bandc", "bandc/control");
}
void bandh_run(Work& w) {
    w.example("bandh", {"control", "trans.t"});
    w.prepare("bandh");
}
void nq_frq_run(Work& w) {
    w.example("nq_frq", {"control", "Pa_test", "CL_test", "ED_P1_", "ED_P0_", "assignments.t"});
    w.prepare("nq_frq");
}
// linemo writes the moment-derivative file that nq_abs reads.
void nq_abs_run(Work& w) {
    w.example("linemo", {"control", "VP_P1_", "VP_P0_", "DI_P1mP0_D1_", "Pa_P1mP0"});
    w.prepare("linemo");
    w.example("nq_abs", {"control", "CL_test", "ED_P1_", "ED_P0_", "assignments.t"});
    w.prepare("nq_abs");
}
// bandsz writes the Stark lines that profls reads, in a window of the example's control_st.
void profls_run(Work& w) {
    bandsz_run(w);
    w.prepare("profls", "profl/control_st");
}
// bandc writes the lines that profl reads.
void profl_run(Work& w) {
    bandc_run(w);
    w.prepare("profl", "profl/control");
}
void example_run(Work& w, const std::string& program, const std::vector<std::string>& inputs) {
    w.example(program, inputs);
    w.prepare(program);
}

std::vector<Row> rows() {
    const std::vector<std::string> stark = {"ruvazi_st.t", "ruvazi_st.xy"};
    const std::vector<std::string> lines = {"ruvazi.t", "ruvazi.xy"};
    const std::vector<std::string> listings = {"prediction.t", "prediction_mix.t", "normal_eq.t", "statistics.t"};
    // The first line of the earlier run: upper level 1 of block (C', P', |M'|) = (2, 2, 0), lower level 1
    // of (2, 1, 0), whose amplitude takes the element of DIS_ record 2.
    const std::string stark_place =
        "DIS_P1mP0_D1_ FOR VPS_P1 BLOCK (2,2,0) LEVEL 1 -> VPS_P0 BLOCK (2,1,0) LEVEL 1";
    return {
        {"bandsz: a dipole element of -8.9e307 (its square overflows)", "bandsz",
         [](Work& w) { bandsz_run(w); w.set_direct_real("DIS_P1mP0_D1_", 20, 2, -8.9e307); }, stark,
         " !!! INTENSITY NOT FINITE FROM " + stark_place + " :      Infinity"},
        {"bandsz: a dipole element of -1e300", "bandsz",
         [](Work& w) { bandsz_run(w); w.set_direct_real("DIS_P1mP0_D1_", 20, 2, -1e300); }, stark,
         " !!! INTENSITY NOT FINITE FROM " + stark_place + " :      Infinity"},
        // Record 24 is the first transition, inside the window 939 - 941 cm-1.
        {"bandc: a lower energy of -1e6 cm-1 (the Boltzmann factor overflows)", "bandc",
         [](Work& w) { bandc_run(w); w.set_real("trans.t", 24, 24, -1.0e6); }, lines,
         " !!! INTENSITY NOT FINITE FROM trans.t RECORD 24 :      Infinity"},
        {"bandh: a lower energy of -1e6 cm-1 (the Boltzmann factor overflows)", "bandh",
         [](Work& w) { bandh_run(w); w.set_real("trans.t", 24, 20, -1.0e6); },
         {"ruvazi.t", "ruvazi.xy", "pbrw.log", "warnings", "ruvazi.s"},
         " !!! INTENSITY NOT FINITE FROM trans.t RECORD 24 :      Infinity"},
        // The Einstein coefficient grows with the squared moment: 8.062 s-1 at the example's 0.01, so
        // 8.062086e302 at 1e300, a finite double but beyond the single-precision field of ruvazi.s (the
        // example's control asks for the database file). The message gives the value itself.
        {"bandh: a squared moment of 1e300 (an Einstein coefficient too large for single precision)", "bandh",
         [](Work& w) { bandh_run(w); w.set_real("trans.t", 24, 56, 1.0e300); },
         {"ruvazi.t", "ruvazi.xy", "pbrw.log", "warnings", "ruvazi.s"},
         " !!! EINSTEIN COEFFICIENT TOO LARGE FOR SINGLE PRECISION FROM trans.t RECORD 24 :  8.062086+302"},
        // Just above the largest single-precision number (3.4028235e38): 8.062086e38.
        {"bandh: a squared moment of 1e36", "bandh",
         [](Work& w) { bandh_run(w); w.set_real("trans.t", 24, 56, 1.0e36); },
         {"ruvazi.t", "ruvazi.xy", "pbrw.log", "warnings", "ruvazi.s"},
         " !!! EINSTEIN COEFFICIENT TOO LARGE FOR SINGLE PRECISION FROM trans.t RECORD 24 :  8.062086E+38"},
        // Record 24 is the first level pair of the first block pair.
        {"lns: a transition moment of 1e200 (its square overflows)", "lns",
         [](Work& w) { lns_run(w); w.set_real("TR_P1mP0_D10_", 24, 8, 1.0e200); }, {"trans.t"},
         " !!! SQUARED TRANSITION MOMENT NOT FINITE FROM TR_P1mP0_D10_ RECORD 24 :      Infinity"},
        // Record 16 is level 1 of the upper block (J, C, P) = (1, 1, 1), the upper level of the first
        // assignment; its difference from 1000.5 cm-1 overflows in thousandths.
        {"nq_frq: an upper energy of 1e306 cm-1", "nq_frq",
         [](Work& w) { nq_frq_run(w); w.set_real("ED_P1_", 16, 0, 1.0e306); }, listings,
         " !!! OBSERVED MINUS CALCULATED POSITION NOT FINITE FROM assignments.t TRANSITION   0 A g  1   1 A g  1 : "
         "    -Infinity"},
        // Record 25 is the first level pair of the first block pair.
        {"nq_abs: a transition moment of 1e200 (the strength overflows)", "nq_abs",
         [](Work& w) { nq_abs_run(w); w.set_real("TD_P1mP0_D1_", 25, 8, 1.0e200); }, listings,
         " !!! CALCULATED STRENGTH NOT FINITE FROM TD_P1mP0_D1_ RECORD 25 :      Infinity"},
        {"muelems: a reduced element and a dipole parameter of 1e200", "muelems",
         [](Work& w) {
             example_run(w, "muelems", {"control", "MD_P1mP0_D1", "FN_P1_", "FN_P0_", "Pa_P1mP0"});
             w.edit_line("MD_P1mP0_D1", 27, "    1.0000000000000", "           1.0E+200");
             w.edit_line("Pa_P1mP0", 17, "0.35000000000E+00", "0.1000000000E+201");
         },
         {"ruvazi_st.t", "DISN_P1_", "DISN_P0_", "DIS_P1mP0_D1_"},
         " !!! DIPOLE MATRIX ELEMENT NOT FINITE FROM MD_P1mP0_D1 AND Pa_P1mP0 OPERATOR 1 BETWEEN BLOCKS (0,2,2) AND "
         "(1,2,1) :     -Infinity"},
        // The message names the file whose factor is not finite by itself: a reduced element so large that
        // the element of operator 2 overflows before its parameter multiplies it, or a parameter that reads
        // as an infinity.
        {"muelems: a reduced element of 1.7e308 alone", "muelems",
         [](Work& w) {
             example_run(w, "muelems", {"control", "MD_P1mP0_D1", "FN_P1_", "FN_P0_", "Pa_P1mP0"});
             w.edit_line("MD_P1mP0_D1", 27, "    1.0000000000000", "           1.7E+308");
         },
         {"ruvazi_st.t", "DISN_P1_", "DISN_P0_", "DIS_P1mP0_D1_"},
         " !!! DIPOLE MATRIX ELEMENT NOT FINITE FROM MD_P1mP0_D1 OPERATOR 2 BETWEEN BLOCKS (0,2,2) AND (1,2,1) : "
         "    -Infinity"},
        {"muelems: a dipole parameter of 1e999 alone", "muelems",
         [](Work& w) {
             example_run(w, "muelems", {"control", "MD_P1mP0_D1", "FN_P1_", "FN_P0_", "Pa_P1mP0"});
             w.edit_line("Pa_P1mP0", 17, "0.35000000000E+00", "0.1000000000E+999");
         },
         {"ruvazi_st.t", "DISN_P1_", "DISN_P0_", "DIS_P1mP0_D1_"},
         " !!! DIPOLE MATRIX ELEMENT NOT FINITE FROM Pa_P1mP0 OPERATOR 1 BETWEEN BLOCKS (0,2,2) AND (1,2,1) : "
         "    -Infinity"},
        {"fzelem: a polarizability parameter of 1e300 (the field factor overflows)", "fzelem",
         [](Work& w) {
             example_run(w, "fzelem", {"control", "PO_P2mP2_D2_", "Pa_P2", "FN_P2_"});
             w.edit_line("Pa_P2", 17, "0.20000000000E-35", "0.1000000000E+301");
         },
         {"PP2_st"},
         " !!! POLARIZABILITY MATRIX ELEMENT NOT FINITE FROM PO_P2mP2_D2_ AND Pa_P2 BETWEEN BLOCKS (0,1,1) AND "
         "(0,1,1) AT M = 0 :     -Infinity"},
        // The first coefficient of block (J, C) = (0, 1) of both eigenvector files.
        {"momc: eigenvector coefficients of 1e200", "momc",
         [](Work& w) {
             example_run(w, "momc", {"control", "VP_P1_", "VP_P0_", "DI_P1mP0_D1_", "Pa_P1mP0"});
             w.set_real("VP_P1_", 16, 12, 1.0e200);
             w.set_real("VP_P0_", 15, 12, 1.0e200);
         },
         {"TR_P1mP0_D1_"},
         " !!! TRANSITION MOMENT NOT FINITE FROM DI_P1mP0_D1_ UPPER BLOCK (0,1) LEVEL 1, LOWER BLOCK (0,1) LEVEL 1 : "
         "     Infinity"},
        // The first coefficient of block (J, C, P) = (0, 2, 2) of VP_P1_ and of (0, 2, 1) of VP_P0_.
        {"linemo: eigenvector coefficients of 1e200", "linemo",
         [](Work& w) {
             example_run(w, "linemo", {"control", "VP_P1_", "VP_P0_", "DI_P1mP0_D1_", "Pa_P1mP0"});
             w.set_real("VP_P1_", 18, 8, 1.0e200);
             w.set_real("VP_P0_", 15, 8, 1.0e200);
         },
         {"TD_P1mP0_D1_"},
         " !!! TRANSITION MOMENT NOT FINITE FROM DI_P1mP0_D1_ UPPER BLOCK (0,2,2) LEVEL 1, LOWER BLOCK (0,2,1) "
         "LEVEL 1 :      Infinity"},
        // Line 8 of the assignments is P(1), upper J' = 0: 0**IMEGA has no value for IMEGA = -1, and the
        // datum had no weight (PNEG 0.001) or no number for one (PNEG 0).
        {"lsqopt: PNEG 0, IMEGA -1 and an assignment of J' = 0", "lsqopt",
         [](Work& w) {
             example_run(w, "lsqopt", {"control", "h.par", "ctl", "assignments.t", "HA_P0_D2_", "HA_P1_D22_"});
             w.edit_line("h.par", 5, "   3 0.0E+00 0", "   3 0.0E+0 -1");
         },
         {"para_estimates.t", "h.par_adj", "f_prediction.t", "f_prediction_mix.t", "f_statistics.t"},
         " !!! IMEGA = -1 IN h.par LINE 5: PRECISION PNEG*J'**IMEGA INFINITE AT J'=0 OF assignments.t LINE 8"},
        {"lsqopt: PNEG 0.001, IMEGA -1 and an assignment of J' = 0", "lsqopt",
         [](Work& w) {
             example_run(w, "lsqopt", {"control", "h.par", "ctl", "assignments.t", "HA_P0_D2_", "HA_P1_D22_"});
             w.edit_line("h.par", 5, "   3 0.0E+00 0", "   3 1.0E-3 -1");
         },
         {"para_estimates.t", "h.par_adj", "f_prediction.t", "f_prediction_mix.t", "f_statistics.t"},
         " !!! IMEGA = -1 IN h.par LINE 5: PRECISION PNEG*J'**IMEGA INFINITE AT J'=0 OF assignments.t LINE 8"},
        // The first Stark line, inside the window, with an intensity of 1e300 scaled by 9e9.
        {"profls: a scaled line intensity of 9e309", "profls",
         [](Work& w) {
             profls_run(w);
             w.edit_line("ruvazi_st.xy", 1, "7.8798E-01", "1.0000+300");
             w.edit_line("control", 12, "1.0", "9e9");
         },
         {"profl.xy", "profl.log"}, " !!! SCALED LINE INTENSITY NOT FINITE FROM ruvazi_st.xy :      Infinity"},
        // 1e306 scaled by 100 is still a real, the absorption coefficient at its centre is not.
        {"profls: an absorption coefficient beyond the range of a real", "profls",
         [](Work& w) {
             profls_run(w);
             w.edit_line("ruvazi_st.xy", 1, "7.8798E-01", "1.0000+306");
             w.edit_line("control", 12, "1.0", "1e2");
         },
         {"profl.xy", "profl.log"}, " !!! ABSORPTION COEFFICIENT NOT FINITE FROM ruvazi_st.xy :      Infinity"},
        // A negative intensity, taken at a negative threshold: a gain whose transmission overflows.
        {"profl: a line intensity of -1e9 (the transmission overflows)", "profl",
         [](Work& w) {
             profl_run(w);
             w.edit_line("control", 8, "1e-4", "-1e9");
             w.edit_line("ruvazi.xy", 1, " 3.24E-04", "-1.00E+09");
         },
         {"profl.xy", "profl.log"}, " !!! TRANSMISSION NOT FINITE FROM ruvazi.xy :      Infinity"},
        // Two line files: in a.xy, listed first, a partial pressure and a path length whose product is beyond
        // the range of a real make the contribution of its line of intensity 0 no number; b.xy's line just
        // after it is in reach of the same drawing point.
        {"profl: a transmission that is no number, from the first of two line files", "profl",
         [](Work& w) {
             w.put("a.xy", " 940.000000 0.00E+00\n 940.200000 1.00E-02\n");
             w.put("b.xy", " 940.000100 5.00E-02\n");
             w.control("TWO LINE FILES\ntrans\n939.8\n940.2\n296.0\n0.01\n0.002\n0\n"
                       "a.xy\n0.07\n100.0\n1.0\n10.0\n10.0\n1000.0\nmore\n"
                       "b.xy\n0.07\n100.0\n1.0\n10.0\n10.0\n1000.0\nend\ngauss\n");
             w.prepare("profl");
             w.edit_line("control", 14, "1e300");
             w.edit_line("control", 15, "1e300");
         },
         {"profl.xy", "profl.log"}, " !!! TRANSMISSION NOT FINITE FROM a.xy :           NaN"},
        // Record 19 is the level J = 3; line 13 of the listing is the first transition with it (2 -> 3).
        {"accur: an energy derivative of 1e200", "accur",
         [](Work& w) {
             example_run(w, "accur", {"control", "CL_nqfrq", "ED_P0_", "para_variance.t", "prediction.t"});
             w.set_real("ED_P0_", 19, 8, 1.0e200);
         },
         {"prediction.t_SDFCAL"},
         " !!! VARIANCE OF THE CALCULATED POSITION NOT FINITE FROM prediction.t LINE 13 :      Infinity"},
    };
}

TEST(ComputedValues, HugeInputsStopTheRunAndKeepTheEarlierFiles) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        Work w;
        if (!prepared(row.what, w, row.setup)) continue;
        const auto before = snapshot(w.dir_);
        for (const std::string& f : row.earlier) EXPECT_TRUE(before.count(f)) << f;
        EXPECT_EQ(w.run_bounded(row.program), 1) << w.out_;
        EXPECT_NE(w.out_.find("\n" + row.message + "\n"), std::string::npos) << w.out_;
        EXPECT_NE(w.out_.find("STOP ON ERROR"), std::string::npos) << w.out_;
        expect_earlier_files_kept(before, snapshot(w.dir_));
    }
}

}  // namespace
}  // namespace vorn::test
