// nq_abs in scratch directories: one dipole parameter against the line strength recomputed from its
// definition, the options that change the strength (pol, para, abund, fpvib) and the precision, the
// merge of the level pairs with assignments.t, a lower polyad of twelve sublevels, every stop, and a run
// stopped by a signal.
#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/nq_abs/nq_abs_fixture.hpp"
#include "tests/support/signal_run.hpp"

namespace vorn::test {
namespace {

constexpr double kT = 296.0;
constexpr double kTarget = 1.0e-3;  // the calculated strength the moment is chosen for
constexpr double kDeriv = 0.5;       // dM/dmu: M = mu * 0.5

const std::string kFiles =
    " <  CL_test\n >> CL_nqabs\n <  ED_P1_\n <  ED_P0_\n <  TD_P1mP0_D1_\n <  assignments.t\n"
    " >> prediction.t\n >> prediction_mix.t\n >> normal_eq.t\n >> statistics.t\n";

// Columns (1-based, inclusive) of a line.
std::string cols(const std::string& l, std::size_t a, std::size_t b) {
    return a <= l.size() ? l.substr(a - 1, b - a + 1) : std::string();
}

// One transition of one line: the upper level J=1 (A g) at 1000 cm-1, the lower level J=0 (B1 g) at 50
// cm-1, one transition parameter mu with M = mu/2; mu is chosen so that the strength from the
// definition is kTarget, and the line is observed at 1.1 kTarget with 5 % precision.
class OneLine : public NqAbsRun {
public:
    using NqAbsRun::control;
    using NqAbsRun::path;
    using NqAbsRun::put;
    double q = 0;      // partition function
    double mu = 0;     // the parameter
    double scal = 0;   // the strength from the definition (kTarget)
    bool pol = false;

    void inputs(double qvib = 0.0, double abund = 1.0, bool polarizability = false) {
        pol = polarizability;
        parameter_file(1, 1);
        control_codes({4});
        EdFile up = abs_ed();
        up.blocks.push_back({1, 1, 1, {level(1000.0)}});
        ed("ED_P1_", up);
        EdFile low = abs_ed();
        low.blocks.push_back({0, 2, 1, {level(50.0)}});
        ed("ED_P0_", low);
        q = partition_function(kT, qvib);
        double moment = 0;
        std::vector<double> deri;
        if (pol) {
            // M^2 = g M^2 / g; the stored derivative is that of M^2 with M = mu/2: mu/2.
            moment = std::sqrt(kTarget / polarizability_factor(50.0, 2, kT));
            mu = 2.0 * moment;
            deri = {2.0 * moment * kDeriv};
        } else {
            moment = std::sqrt(kTarget / dipole_factor(950.0, 50.0, 2, kT, q));
            mu = moment / kDeriv;
            deri = {kDeriv};
        }
        scal = kTarget;
        TdFile t = abs_td(1, mu);
        t.pairs.push_back({{1, 1, 1, 1, 0, 2, 1, 1}, {{1, 1, moment, deri}}});
        td(pol ? "TA_P1mP0_D1_" : "TD_P1mP0_D1_", t);
        Line l;
        l.freq = 950.0012;
        l.inten = 1.1 * kTarget * abund;
        l.lower = {0, "B1", "g", 1};
        l.upper = {1, "A ", "g", 1};
        lines({l});
    }

    // The strength the program used, from the normal equations of the one datum: with w = 1/s^2 and
    // d = dS/dmu = 2 S/mu, A = w d^2, so S = mu sqrt(A) s / 2.
    double used_strength(const param::NormalEq& f, double sexp) const {
        const double s = sexp * 0.05;
        return mu * std::sqrt(f.sums.columns.at(0).at(0)) * s / 2.0;
    }
};

TEST_F(OneLine, StrengthFromItsDefinitionAndTheNormalEquations) {
    inputs();
    abs_control();
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    EXPECT_EQ(out_, kAbsBanner + kFiles + " NQ_ABS -> J =   0/ 10\n NQ_ABS -> NB ASG+ =     1\n\n");
    const param::NormalEq f = abs_normal_eq();
    EXPECT_EQ(f.a.count, 1);
    EXPECT_EQ(f.b.count, 1);
    ASSERT_EQ(f.b.ops.size(), 1u);
    EXPECT_EQ(f.b.ops[0].value, mu);
    EXPECT_EQ(f.sums.nfit, 1);
    EXPECT_EQ(f.sums.jmax, 10);
    const double sexp = 1.1e-3, s = sexp * 0.05;
    EXPECT_NEAR(f.sums.ss0, 1.0 / (s * s), 1e-12 / (s * s));
    EXPECT_NEAR(used_strength(f, sexp), scal, 1e-12 * scal);
    EXPECT_NEAR(f.sums.y.at(0) / f.sums.columns.at(0).at(0), 0.05 * mu, 1e-12 * 0.05 * mu);

    const std::vector<std::string> p = pair_lines();
    ASSERT_EQ(p.size(), 2u);
    const std::string& pos = p[0];
    const std::string& str = p[1];
    EXPECT_EQ(pos.size(), 127u);
    EXPECT_EQ(cols(pos, 1, 13), "   950.001200");
    EXPECT_EQ(cols(pos, 16, 22), "+ 00001");
    EXPECT_EQ(cols(pos, 23, 36), "  1.000  1.000");
    EXPECT_EQ(cols(pos, 37, 60), "      1.200   950.000000");
    EXPECT_EQ(cols(pos, 61, 68), "   0.000");
    EXPECT_EQ(cols(pos, 69, 101), "    1 A g  1  1000.000000  1 100%");
    EXPECT_EQ(cols(pos, 104, 127), "R    0 B1g  1   1 A g  1");
    EXPECT_EQ(str.size(), 101u);
    EXPECT_EQ(cols(str, 1, 13), "   0.1100E-02");
    EXPECT_EQ(cols(str, 16, 48), "+ 00001  5.000% 0.000%    10.000%");
    EXPECT_EQ(cols(str, 49, 69), "  0.1000E-02   0.000%");
    EXPECT_EQ(cols(str, 70, 101), "   0 B1g  1    50.000000  1 100%");

    const std::vector<std::string> mix = text_lines("prediction_mix.t");
    ASSERT_EQ(mix.size(), 6u);
    EXPECT_EQ(mix[4], fio::format("(2A,3F11.4,2E13.4,F6.1,'% ',A,2(I3,1X,2A,I3,1X))", " ", "+", 950.0012, 950.0,
                                  1.2, 1.1e-3, 1.0e-3, 10.0, "R ", 0, "B1", "g", 1, 1, "A ", "g", 1));
    EXPECT_EQ(mix[5], "             1 100%");
}

TEST_F(OneLine, PrecisionFromTheVarianceFile) {
    inputs();
    const double sigma = 0.01234 * mu / 2.0;  // 200 sigma / mu = 1.234 %
    variance({{sigma * sigma}});
    abs_control("prec\n");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    EXPECT_NE(out_.find(" <  assignments.t\n <  para_variance.t\n >> prediction.t\n"), std::string::npos) << out_;
    const std::vector<std::string> p = pair_lines();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(cols(p[1], 61, 69), "   1.234%");
}

// Two transition parameters redundant to working precision: a polarizability line from a lower level of
// energy 0 and species A (Boltzmann and spin factor 1), so that the derivatives of the strength are those
// of the file, (1, 2), and a variance matrix of correlation -1 to the last bit along (1, 2)/2. Its form
// d'Vd, summed as the program sums it, comes out below zero by rounding and has no square root: %SDCAL
// (F8.3 and "%") shows eight asterisks, and every other byte of the listings is that of the run without
// variances.
TEST_F(OneLine, RedundantParametersShowNoPrecision) {
    parameter_file(1, 2);
    control_codes({4, 4});
    EdFile up = abs_ed();
    up.blocks.push_back({1, 1, 1, {level(1000.0)}});
    ed("ED_P1_", up);
    EdFile low = abs_ed();
    low.blocks.push_back({0, 1, 1, {level(0.0)}});
    ed("ED_P0_", low);
    TdFile t = abs_td(2, 1.0);
    t.pairs.push_back({{1, 1, 1, 1, 0, 1, 1, 1}, {{1, 1, 0.03, {1.0, 2.0}}}});
    td("TA_P1mP0_D1_", t);
    Line l;
    l.freq = 1000.0012;
    l.inten = 1.1 * 0.03 * 0.03;
    l.lower = {0, "A ", "g", 1};
    l.upper = {1, "A ", "g", 1};
    lines({l});
    abs_control("pol\nprec\n");
    ASSERT_EQ(run_bounded("nq_abs"), 0) << out_;
    const std::vector<std::string> plain = pair_lines();
    const std::string plain_mix = get("prediction_mix.t"), plain_stat = get("statistics.t");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(cols(plain[1], 61, 69), "   0.000%");

    const double v11 = 1.06704189673891e-05, v22 = 2.6676047418472754e-06, v21 = -std::sqrt(v11 * v22);
    ASSERT_LT(v11 + 2.0 * 2.0 * v21 + 2.0 * 2.0 * v22, 0.0);  // the point of the fixture
    variance({{v11, v21}, {v22}});
    ASSERT_EQ(run_bounded("nq_abs"), 0) << out_;
    EXPECT_NE(out_.find(" <  assignments.t\n <  para_variance.t\n"), std::string::npos) << out_;
    std::vector<std::string> expected = plain;
    expected[1].replace(60, 9, "********%");
    EXPECT_EQ(pair_lines(), expected);
    EXPECT_EQ(get("prediction_mix.t"), plain_mix);
    EXPECT_EQ(get("statistics.t"), plain_stat);
}

TEST_F(OneLine, PrecisionAskedWithoutVarianceFileIsIgnored) {
    inputs();
    abs_control("prec\n");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    EXPECT_EQ(out_.find("para_variance.t"), std::string::npos);
    EXPECT_EQ(cols(pair_lines().at(1), 61, 69), "   0.000%");
}

// GHz: the observed position and its precision are read in GHz, positions printed in GHz and their
// differences in MHz; the strength columns and the normal equations do not depend on the unit.
TEST_F(OneLine, GigahertzPositions) {
    inputs();
    Line l;
    l.freq = 950.0012 * 29.9792458;
    l.fprec = 0.001 * 29.9792458;
    l.inten = 1.1e-3;
    l.lower = {0, "B1", "g", 1};
    l.upper = {1, "A ", "g", 1};
    lines({l});
    abs_control("GHz\n");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    EXPECT_NEAR(used_strength(abs_normal_eq(), 1.1e-3), scal, 1e-12 * scal);
    const std::vector<std::string> p = pair_lines();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(cols(p[0], 1, 13), fio::format("(F13.6)", l.freq));
    EXPECT_EQ(cols(p[0], 23, 36), fio::format("(2F7.3)", 0.001 * 29.9792458 * 1000.0, 0.001 * 29.9792458 * 1000.0));
    EXPECT_EQ(cols(p[0], 48, 60), fio::format("(F13.6)", 950.0 * 29.9792458));
    EXPECT_EQ(cols(p[0], 81, 93), "  1000.000000");  // E' stays in cm-1
    EXPECT_EQ(cols(p[1], 38, 48), "    10.000%");
}

// MHz: the line at 950 cm-1 read in MHz (28.5 THz, its precision 30 MHz) is listed in MHz with its
// precisions in kHz, each field read back under the F read of its width against the cm-1 run times the
// MHz factor; the strength line is that of the cm-1 run.
TEST_F(OneLine, MegahertzPositionsKeepTheirColumns) {
    constexpr double kMhz = 29979.2458;
    auto f = [](const std::string& l, std::size_t a, int w, int d) {
        double x = 0.0;
        EXPECT_EQ(fio::read_str(cols(l, a, a + static_cast<std::size_t>(w) - 1),
                                fio::format("('(F',I0,'.',I0,')')", w, d), x),
                  fio::ReadStatus::Ok)
            << l;
        return x;
    };
    inputs();
    abs_control();
    ASSERT_EQ(run_bounded("nq_abs"), 0) << out_;
    const std::vector<std::string> cm = pair_lines();
    const std::vector<std::string> cm_mix = text_lines("prediction_mix.t");
    ASSERT_EQ(cm.size(), 2u);

    Line l;
    l.freq = 950.0012 * kMhz;
    l.fprec = 0.001 * kMhz;
    l.inten = 1.1e-3;
    l.lower = {0, "B1", "g", 1};
    l.upper = {1, "A ", "g", 1};
    std::string text = intensity_line(l);
    const std::string freq = fio::format("(F12.3)", l.freq);  // the F12.6 field holds 3 decimals here
    text.replace(6, 12, freq);
    put("assignments.t", text + "\n");
    abs_control("MHz\n");
    ASSERT_EQ(run_bounded("nq_abs"), 0) << out_;
    const std::vector<std::string> p = pair_lines();
    ASSERT_EQ(p.size(), 2u);
    const std::string& pos = p[0];
    SCOPED_TRACE(pos);
    EXPECT_EQ(pos.find('*'), std::string::npos);
    EXPECT_EQ(pos.size(), 127u);
    double given = 0.0;
    ASSERT_EQ(fio::read_str(freq, "(F12.6)", given), fio::ReadStatus::Ok);
    EXPECT_NEAR(f(pos, 1, 13, 6), given, 1e-6);                          // FEXP as read
    EXPECT_NEAR(f(pos, 23, 7, 3), f(cm[0], 23, 7, 3) * kMhz, 0.05);     // SDEXP
    EXPECT_NEAR(f(pos, 30, 7, 3), f(cm[0], 30, 7, 3) * kMhz, 0.05);     // SDTHEO
    EXPECT_NEAR(f(pos, 37, 11, 3), (given - 950.0 * kMhz) * 1000.0, 0.5);  // EXP-CALC, kHz
    EXPECT_NEAR(f(pos, 48, 13, 6), f(cm[0], 48, 13, 6) * kMhz, 1e-4);   // FCAL
    EXPECT_EQ(cols(pos, 61, 127), cols(cm[0], 61, 127));
    EXPECT_EQ(p[1], cm[1]);

    const std::vector<std::string> mix = text_lines("prediction_mix.t");
    ASSERT_EQ(mix.size(), cm_mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        if (mix[i].rfind(" +", 0) != 0) {
            EXPECT_EQ(mix[i], cm_mix[i]);
            continue;
        }
        SCOPED_TRACE(mix[i]);
        EXPECT_EQ(mix[i].find('*'), std::string::npos);
        EXPECT_NEAR(f(mix[i], 3, 11, 4), given, 0.005);                       // FEXP
        EXPECT_NEAR(f(mix[i], 14, 11, 4), 950.0 * kMhz, 0.005);               // FCAL
        EXPECT_NEAR(f(mix[i], 25, 11, 4), (given - 950.0 * kMhz) * 1000.0, 0.5);  // EXP-CALC, kHz
        EXPECT_EQ(mix[i].substr(35), cm_mix[i].substr(35));
    }
}

// Polarizability: S = g M^2 with neither wavenumber nor partition function; the derivatives are those
// of M^2.
TEST_F(OneLine, PolarizabilityStrength) {
    inputs(0.0, 1.0, true);
    abs_control("pol\n");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    EXPECT_NE(out_.find(" <  TA_P1mP0_D1_\n"), std::string::npos) << out_;
    const param::NormalEq f = abs_normal_eq();
    EXPECT_EQ(f.sums.nfit, 1);
    EXPECT_NEAR(used_strength(f, 1.1e-3), scal, 1e-12 * scal);
    EXPECT_EQ(cols(pair_lines().at(1), 38, 48), "    10.000%");
}

// fpvib: the vibrational factor of the partition function is the one given.
TEST_F(OneLine, GivenVibrationalPartitionFunction) {
    inputs(2.5);
    abs_control("fpvib\n2.5\n");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    const param::NormalEq f = abs_normal_eq();
    EXPECT_NEAR(used_strength(f, 1.1e-3), scal, 1e-12 * scal);
}

// abund: the observed intensity is divided by the abundance before it is listed and used.
TEST_F(OneLine, AbundanceDividesTheObservation) {
    inputs(0.0, 0.5);
    abs_control("abund\n0.5\n");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    const param::NormalEq f = abs_normal_eq();
    EXPECT_NEAR(used_strength(f, 1.1e-3), scal, 1e-12 * scal);
    const std::vector<std::string> p = pair_lines();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(cols(p[1], 1, 13), "   0.1100E-02");
    EXPECT_EQ(cols(p[1], 38, 60), "    10.000%  0.1000E-02");
}

// para: the moments are rebuilt from the para file's transition parameters (the stored moment, here 0,
// is not used) and section B lists the para file's values.
TEST_F(OneLine, ParaFileGivesTheMoments) {
    inputs();
    const double good = mu;
    TdFile t = abs_td(1, 99.0);
    t.pairs.push_back({{1, 1, 1, 1, 0, 2, 1, 1}, {{1, 1, 0.0, {kDeriv}}}});
    td("TD_P1mP0_D1_", t);
    param::ParamFile pf;
    {
        fio::TextReader in;
        ASSERT_TRUE(in.open(path("Pa_test")));
        ASSERT_EQ(param::read_file(in, param::Layout::of(Package::Fenrik), pf), fio::ReadStatus::Ok);
    }
    pf.t->ops[0].value = good;
    fio::TextWriter w;
    ASSERT_TRUE(w.open(path("Pa_para")));
    param::write_file(w, param::Layout::of(Package::Fenrik), pf);
    w.close();
    abs_control("para\nPa_para\n");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    EXPECT_NE(out_.find(" >> CL_nqabs\n <  Pa_para\n <  ED_P1_\n"), std::string::npos) << out_;
    // The value as the para file holds it (E18.11).
    {
        fio::TextReader in;
        ASSERT_TRUE(in.open(path("Pa_para")));
        ASSERT_EQ(param::read_file(in, param::Layout::of(Package::Fenrik), pf), fio::ReadStatus::Ok);
    }
    mu = pf.t->ops[0].value;
    const double expected = scal * (mu / good) * (mu / good);
    const param::NormalEq f = abs_normal_eq();
    ASSERT_EQ(f.b.ops.size(), 1u);
    EXPECT_EQ(f.b.ops[0].value, mu);
    EXPECT_NEAR(used_strength(f, 1.1e-3), expected, 1e-12 * expected);
}

// ------------------------------------------------------------------------------------------------------
// The merge of the level pairs with the assignment lines.
//
// Upper block J=1 A g: levels 400 and 1000 cm-1. Lower block J=0 A g: 0 and 500; lower block J=1 A g: 20.
// Block pair 1 (upper, lower J=0): (1,1) nu 400, (1,2) nu -100, (2,1) nu 1000, (2,2) nu 500.
// Block pair 2 (upper again, lower J=1): (1,1) nu 380, (2,1) nu 980.
// Strengths: 4e-3, -, 2e-3, 5e-4; 2e-4, 3e-3; cut-off 1e-3.
class Merge : public NqAbsRun {
public:
    double moment(double target, double nu, double el) const {
        return std::sqrt(target / dipole_factor(nu, el, 1, kT, partition_function(kT)));
    }
    // The levels and moments of an intra-polyad transition P1-P1 at 10 cm-1 (strength 1e-3).
    void within_one_polyad() {
        parameter_file(1, 1);
        control_codes({4});
        EdFile up = abs_ed();
        up.blocks.push_back({0, 1, 1, {level(0.0)}});
        up.blocks.push_back({1, 1, 1, {level(10.0)}});
        ed("ED_P1_", up);
        TdFile t = abs_td(1, 1.0);
        t.pairs.push_back({{1, 1, 1, 1, 0, 1, 1, 1}, {{1, 1, moment(1e-3, 10.0, 0.0), {0.5}}}});
        td("TD_P1mP1_D1_", t);
    }
    void inputs(const std::vector<Line>& v) {
        parameter_file(1, 1);
        control_codes({4});
        EdFile up = abs_ed();
        up.blocks.push_back({0, 1, 1, {level(100.0)}});
        up.blocks.push_back({1, 1, 1, {level(400.0), level(1000.0)}});
        up.blocks.push_back({2, 1, 1, {level(2000.0)}});
        ed("ED_P1_", up);
        EdFile low = abs_ed();
        low.blocks.push_back({0, 1, 1, {level(0.0), level(500.0)}});
        low.blocks.push_back({1, 1, 1, {level(20.0)}});
        ed("ED_P0_", low);
        TdFile t = abs_td(1, 1.0);
        t.pairs.push_back({{1, 1, 1, 2, 0, 1, 1, 2},
                           {{1, 1, moment(4e-3, 400, 0), {1.0}},
                            {1, 2, 1.0, {1.0}},
                            {2, 1, moment(2e-3, 1000, 0), {1.0}},
                            {2, 2, moment(5e-4, 500, 500), {1.0}}}});
        t.pairs.push_back({{1, 1, 1, 2, 1, 1, 1, 1},
                           {{1, 1, moment(2e-4, 380, 20), {1.0}}, {2, 1, moment(3e-3, 980, 20), {1.0}}}});
        td("TD_P1mP0_D1_", t);
        lines(v, "");
    }
    static Line at(int nu, int nl, int jl, double freq, double inten, const std::string& code) {
        Line l;
        l.code = code;
        l.freq = freq;
        l.inten = inten;
        l.lower = {jl, "A ", "g", nl};
        l.upper = {1, "A ", "g", nu};
        return l;
    }
};

TEST_F(Merge, EveryCaseInOnePass) {
    Line behind = at(1, 1, 0, 100.0, 1e-3, "BEHND");
    behind.upper.j = 0;
    std::vector<Line> v = {
        behind,                                  // behind every pair: passed over
        at(1, 2, 0, 0.0, 1e-3, "NUNEG"),        // the pair with nu <= 0: behind the next pair
        at(2, 1, 0, 1000.001, 2.2e-3, "TWO 1"),  // two lines of one pair: both listed and used
        at(2, 1, 0, 1000.002, 1.9e-3, "TWO 2"),
        at(2, 2, 0, 0.0, 5.5e-4, "INTEN"),      // intensity only, below the cut-off: used, not listed
        at(2, 1, 1, 980.0, 6.0e-3, "THRES"),    // +100 %: listed, not used
    };
    Line beyond = at(1, 1, 0, 2000.0, 1e-3, "BEYND");
    beyond.upper.j = 2;
    v.push_back(beyond);                         // after the last pair: passed over
    inputs(v);
    put("assignments.t", get("assignments.t") + "an unreadable line: J not a number\n");
    abs_control("", "296.0", "1.0E-3", "1");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    EXPECT_NE(out_.find(" NQ_ABS -> J =   0/  1\n NQ_ABS -> NB ASG+ =     3\n"), std::string::npos) << out_;

    const param::NormalEq f = abs_normal_eq();
    EXPECT_EQ(f.sums.nfit, 3);
    double ss0 = 0;
    for (double sexp : {2.2e-3, 1.9e-3, 5.5e-4}) ss0 += 1.0 / std::pow(sexp * 0.05, 2);
    EXPECT_NEAR(f.sums.ss0, ss0, 1e-12 * ss0);

    const std::vector<std::string> p = pair_lines();
    ASSERT_EQ(p.size(), 8u);
    // The unmatched pair (1,1) above the cut-off: no observation, -100 %.
    EXPECT_EQ(cols(p[0], 1, 47), fio::format("(F13.6,2X,2A,2F7.3)", 0.0, " ", "      ", 0.0, 1.0) + std::string(11, ' '));
    EXPECT_EQ(cols(p[0], 48, 60), "   400.000000");
    EXPECT_EQ(cols(p[1], 1, 48),
              fio::format("(E13.4,2X,2A,F7.3,'%',F6.3,'%',F10.3,'%')", 0.0, " ", "      ", 0.0, 0.0, -100.0));
    EXPECT_EQ(cols(p[1], 49, 60), "  0.4000E-02");
    // The two lines of pair (2,1).
    EXPECT_EQ(cols(p[2], 16, 22), "+ TWO 1");
    EXPECT_EQ(cols(p[3], 38, 48), "    10.000%");
    EXPECT_EQ(cols(p[4], 16, 22), "+ TWO 2");
    EXPECT_EQ(cols(p[5], 38, 48), "    -5.000%");
    // Excluded by the threshold, listed all the same.
    EXPECT_EQ(cols(p[6], 16, 22), "+ THRES");
    EXPECT_EQ(cols(p[7], 38, 48), "   100.000%");
    EXPECT_EQ(cols(p[7], 70, 80), "   1 A g  1");
    for (const std::string& l : p)
        for (const char* code : {"BEHND", "NUNEG", "INTEN", "BEYND"}) EXPECT_EQ(l.find(code), std::string::npos) << l;

    // Mixing lines: the three listings with an observed position, each with its percentage line.
    const std::vector<std::string> mix = text_lines("prediction_mix.t");
    ASSERT_EQ(mix.size(), 4u + 6u);
    EXPECT_EQ(cols(mix[4], 62, 69), "  10.0% ");
    EXPECT_EQ(cols(mix[6], 62, 69), "  -5.0% ");
    EXPECT_EQ(cols(mix[8], 62, 69), " 100.0% ");

    // All data reach upper sublevel 1: one partial block, its J line equal to the global one.
    const std::vector<std::string> st = text_lines("statistics.t");
    std::vector<std::string> jlines;
    for (const std::string& l : st)
        if (l.rfind("  1", 0) == 0) jlines.push_back(l);
    ASSERT_EQ(jlines.size(), 2u);
    EXPECT_EQ(jlines[0], jlines[1]);
    EXPECT_EQ(cols(jlines[0], 1, 11), "  1       3");
    EXPECT_NE(get("statistics.t").find("     3 DATA REACHING THE UPPER SUBLEVEL   1\n"), std::string::npos);
}

// No line ever matches: no datum, the statistics end with the global header.
TEST_F(Merge, NoUsableLine) {
    Line l = at(1, 1, 0, 400.0, 4e-3, "NOUSE");
    l.smark = " ";
    inputs({l});
    abs_control("", "296.0", "1.0E-3", "1");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    const param::NormalEq f = abs_normal_eq();
    EXPECT_EQ(f.sums.nfit, 0);
    EXPECT_EQ(f.sums.ss0, 0.0);
    EXPECT_EQ(f.sums.ss1, 0.0);
    EXPECT_EQ(f.sums.y.at(0), 0.0);
    const std::string st = get("statistics.t");
    EXPECT_EQ(st.find("DATA REACHING"), std::string::npos);
    const std::size_t g = st.find(" GLOBAL STATISTICS \n");
    ASSERT_NE(g, std::string::npos) << st;
    int filled = 0;
    for (std::size_t a = g, b; (b = st.find('\n', a)) != std::string::npos; a = b + 1)
        if (b > a) ++filled;
    EXPECT_EQ(filled, 3) << st;  // the global line and the two lines of the column header
}

// An intra-polyad transition: the lower levels come from a copy of the upper file, and prediction.t
// still lists the lower sublevels.
TEST_F(Merge, WithinOnePolyad) {
    within_one_polyad();
    Line l = at(1, 1, 0, 10.0, 1.1e-3, "INTRA");
    lines({l});
    abs_control("", "296.0", "1.0E-30", "1", "P1");
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    EXPECT_NE(out_.find(" <  ED_P1_\n <  ED_P1_\n <  TD_P1mP1_D1_\n"), std::string::npos) << out_;
    EXPECT_NE(get("prediction.t").find("   1 LOWER VIBRATIONAL SUBLEVEL(S)\n"), std::string::npos);
    EXPECT_NE(get("statistics.t").find("PERCENTAGE(S)\n\n" + kAbsTitle + "\n"), std::string::npos);
    EXPECT_EQ(abs_normal_eq().sums.nfit, 1) << get("prediction.t");
}

// The same run stopped by SIGINT or SIGTERM while it waits for assignments.t (a pipe nobody writes to),
// its scratch copy of the lower levels made in the temporary directory: the copy is removed, and the
// run ends with the signal's status, leaving no output and no hidden file.
TEST_F(Merge, StoppedBySignalRemovesTheScratchCopy) {
    within_one_polyad();
    abs_control("", "296.0", "1.0E-30", "1", "P1");
    const std::filesystem::path tmp = dir_ / "tmp";
    std::filesystem::create_directory(tmp);
    ASSERT_EQ(::mkfifo(path("assignments.t").c_str(), 0644), 0);
    std::set<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) before.insert(e.path().filename().string());
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        test::SignalRunSetup setup;
        setup.env = {"TMPDIR=" + tmp.string()};
        const test::SignalRun r =
            test::run_signalled(dir_, "nq_abs", sig, [&] { return !std::filesystem::is_empty(tmp); }, setup);
        EXPECT_TRUE(r.reached) << r.out;
        EXPECT_EQ(r.signal, sig) << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
        std::set<std::string> after;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) after.insert(e.path().filename().string());
        EXPECT_EQ(after, before);
    }
}

// Twelve lower sublevels: the dominant one is the twelfth (45 %, tied with the tenth, the higher wins).
TEST_F(Merge, TwelveLowerSublevels) {
    parameter_file(1, 1);
    control_codes({4});
    EdFile up = abs_ed();
    up.blocks.push_back({1, 1, 1, {level(1000.0)}});
    ed("ED_P1_", up);
    EdFile low = abs_ed(12);
    std::vector<std::int32_t> icent(12, 0);
    icent[0] = 10;
    icent[9] = 45;
    icent[11] = 45;
    low.blocks.push_back({0, 1, 1, {level(0.0, icent)}});
    ed("ED_P0_", low);
    TdFile t = abs_td(1, 1.0, 1, 12);
    t.pairs.push_back({{1, 1, 1, 1, 0, 1, 1, 1}, {{1, 1, 0.5, {0.5}}}});
    td("TD_P1mP0_D1_", t);
    lines({at(1, 1, 0, 1000.0, 1e-3, "TWELV")});
    abs_control();
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    const std::vector<std::string> p = pair_lines();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(cols(p[1], 94, 101), " 12  45%");
}

// ------------------------------------------------------------------------------------------------------
// Every stop: the message, the stop line, exit status 1.

struct StopCase {
    std::string name;
    std::function<void(OneLine&)> change;
    std::string message;
};

// A case is known by its name.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class Stops : public OneLine, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stops, MessageAndStatus) {
    inputs();
    abs_control();
    GetParam().change(*this);
    EXPECT_EQ(run_bounded("nq_abs"), 1) << out_;
    EXPECT_NE(out_.find(GetParam().message + kAbsStop), std::string::npos) << out_;
}

const std::string kUpperName = fio::pad("ED_P1_", 120);

INSTANTIATE_TEST_SUITE_P(
    NqAbs, Stops,
    ::testing::Values(
        StopCase{"NoControl", [](OneLine& t) { std::filesystem::remove(t.path("control")); },
                 " !!! ERROR OPENING CONTROL FILE\n"},
        StopCase{"ShortControl", [](OneLine& t) { t.control(kAbsTitle + "\nP1\nP0\nD1\n296.\n"); },
                 " !!! INCOMPLETE CONTROL FILE\n"},
        StopCase{"TwoUnits", [](OneLine& t) { t.abs_control("MHz\nGHz\n"); }, " !!! INCOMPLETE CONTROL FILE\n"},
        StopCase{"MixWithoutValue", [](OneLine& t) { t.abs_control("mix\n"); }, " !!! INCOMPLETE CONTROL FILE\n"},
        StopCase{"BlankOption", [](OneLine& t) { t.abs_control("\n"); }, " !!! BAD OPTION IN CONTROL FILE\n"},
        StopCase{"FpvibZero", [](OneLine& t) { t.abs_control("fpvib\n0.\n"); }, " !!! 0. < FPVIB    REQUESTED\n"},
        StopCase{"AbundAboveOne", [](OneLine& t) { t.abs_control("abund\n1.5\n"); },
                 " !!! 0. < ABUND <=1.    REQUESTED\n"},
        StopCase{"JmaxAbove198", [](OneLine& t) { t.abs_control("", "296.0", "1.0E-30", "199"); },
                 " !!! JMAX ABOVE 198 IN CONTROL FILE : 199\n"},
        StopCase{"OperatorCounts", [](OneLine& t) { t.control_codes({4, 4}); },
                 " !!! NB OF OPERATORS MUST BE EQUAL IN\n         PARAMETER CONTROL FILE:       2  CL_test\n"
                 "     AND PARAMETER         FILE:       1  Pa_test\n"},
        StopCase{"DependencyOnFittedParameter", [](OneLine& t) { t.control_codes({4}, {{1, "  1.0*1"}}); },
                 " !!! BAD CONTROL VALUE FOR A PARAMETER WITH DEPENDANCY LINE; MUST BE 0 OR 1:\n" +
                     fio::pad("   1 H OPERATOR 1", 54) + "     4\n"},
        StopCase{"NoUpperFile", [](OneLine& t) { std::filesystem::remove(t.path("ED_P1_")); },
                 " !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: " + kUpperName + "\n"},
        StopCase{"NoLowerFile", [](OneLine& t) { std::filesystem::remove(t.path("ED_P0_")); },
                 " !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: " + fio::pad("ED_P0_", 120) + "\n"},
        StopCase{"NoTransitionFile", [](OneLine& t) { std::filesystem::remove(t.path("TD_P1mP0_D1_")); },
                 " !!! ERROR OPENING DIPOLE MOMENT FILE: " + fio::pad("TD_P1mP0_D1_", 120) + "\n"},
        StopCase{"NoAssignments", [](OneLine& t) { std::filesystem::remove(t.path("assignments.t")); },
                 " !!! ERROR OPENING EXPERIMENTAL FILE: assignments.t\n"},
        StopCase{"VarianceFileUnopenable",
                 [](OneLine& t) {
                     std::filesystem::create_directory(t.path("para_variance.t"));
                     t.abs_control("prec\n");
                 },
                 " !!! ERROR OPENING VARIANCE / COVARIANCE FILE: para_variance.t\n"},
        StopCase{"OutputUnopenable", [](OneLine& t) { std::filesystem::create_directory(t.path("statistics.t")); },
                 " !!! ERROR OPENING statistics.t FILE\n"},
        StopCase{"NoValidAssignment", [](OneLine& t) { t.put("assignments.t", "no line reads\n"); },
                 " !!! NO valid line in assignments.t\n"},
        StopCase{"UpperSublevelCounts",
                 [](OneLine& t) {
                     TdFile f = abs_td(1, 1.0, 2, 1);
                     t.td("TD_P1mP0_D1_", f);
                 },
                 " !!! INCOMPATIBLE\n !!! UPPER POLYAD TRANSITION MOMENT    :   2\n"
                 " !!!          AND HAMILTONIAN SUBLEVELS:   1\n"},
        StopCase{"LowerSublevelCounts",
                 [](OneLine& t) {
                     TdFile f = abs_td(1, 1.0, 1, 3);
                     t.td("TD_P1mP0_D1_", f);
                 },
                 " !!! INCOMPATIBLE\n !!! LOWER POLYAD TRANSITION MOMENT    :   3\n"
                 " !!!          AND HAMILTONIAN SUBLEVELS:   1\n"},
        // A count of the parameter control file that the file could not hold (four digits of
        // "2147483648") sizes no table.
        StopCase{"OperatorCountBeyondTheFile",
                 [](OneLine& t) {
                     std::ifstream in(t.path("CL_test"));
                     std::string text, line;
                     for (int k = 1; std::getline(in, line); ++k) text += (k == 5 ? std::string("2147483648") : line) + "\n";
                     in.close();
                     t.put("CL_test", text);
                 },
                 " !!! NUMBER OF OPERATORS OUT OF RANGE IN CL_test LINE 5 : 2147\n"},
        StopCase{"TransitionOperatorCount",
                 [](OneLine& t) {
                     TdFile f = abs_td(1, 1.0);
                     f.nbopt = 2;
                     t.td("TD_P1mP0_D1_", f);
                 },
                 " !!! NB OF TRANSITION OPERATORS : 2 IN TD_P1mP0_D1_, 1 IN CL_test\n"},
        StopCase{"LowerFileCutInBlock",
                 [](OneLine& t) {
                     EdFile low = abs_ed();
                     low.blocks.push_back({0, 2, 1, {level(50.0), level(60.0)}});
                     t.ed("ED_P0_", low, 7 + 1 + 1 + 1 + 1 + 1 + 1);
                 },
                 " !!! LOWER LEVEL FILE => UNEXPECTED EOF\n"},
        StopCase{"ScratchCopyCutInBlock",
                 [](OneLine& t) {
                     EdFile up = abs_ed();
                     up.blocks.push_back({0, 1, 1, {level(10.0), level(20.0)}});
                     t.ed("ED_P1_", up, 8 + 3 + 1 + 1);
                     t.abs_control("", "296.0", "1.0E-30", "10", "P1");
                 },
                 " !!! LOWER LEVEL FILE => UNEXPECTED EOF\n"},
        StopCase{"UpperFileCutInBlockReadOver",
                 [](OneLine& t) {
                     EdFile up = abs_ed();
                     up.blocks.push_back({0, 1, 1, {level(10.0), level(20.0)}});
                     up.blocks.push_back({1, 1, 1, {level(1000.0)}});
                     t.ed("ED_P1_", up, 7 + 1 + 1 + 1 + 1 + 1);
                 },
                 " !!! UPPER LEVEL FILE => UNEXPECTED EOF\n"},
        StopCase{"TransitionFileCutInBlockPair",
                 [](OneLine& t) {
                     TdFile f = abs_td(1, 1.0);
                     f.pairs.push_back({{1, 1, 1, 1, 0, 2, 1, 1}, {{1, 1, 1.0, {0.5}}}});
                     t.td("TD_P1mP0_D1_", f, 8 + 8 + 5 + 1);  // two blocks, the sublevels, NBOPT, the header
                 },
                 " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF\n"},
        StopCase{"LowerBlockAbsent",
                 [](OneLine& t) {
                     TdFile f = abs_td(1, 1.0);
                     f.pairs.push_back({{1, 1, 1, 1, 0, 3, 1, 1}, {{1, 1, 1.0, {0.5}}}});
                     t.td("TD_P1mP0_D1_", f);
                 },
                 " !!! INCOMPATIBLE\n !!!     TRANSITION MOMENT        JC:   0   3\n"
                 " !!! AND LOWER POLYAD HAMILTONIAN JC:   0   2\n"},
        StopCase{"UpperBlockAbsent",
                 [](OneLine& t) {
                     TdFile f = abs_td(1, 1.0);
                     f.pairs.push_back({{1, 3, 2, 1, 0, 2, 1, 1}, {{1, 1, 1.0, {0.5}}}});
                     t.td("TD_P1mP0_D1_", f);
                 },
                 " !!! UPPER BLOCK (J,C,P) = (1,3,2) OF TD_P1mP0_D1_ NOT FOUND IN ED_P1_\n"},
        StopCase{"UpperLevelCounts",
                 [](OneLine& t) {
                     TdFile f = abs_td(1, 1.0);
                     f.pairs.push_back({{1, 1, 1, 2, 0, 2, 1, 1}, {{1, 1, 1.0, {0.5}}, {2, 1, 1.0, {0.5}}}});
                     t.td("TD_P1mP0_D1_", f);
                 },
                 " !!! UPPER BLOCK (J,C,P) = (1,1,1) : 2 LEVELS IN TD_P1mP0_D1_, 1 IN ED_P1_\n"},
        // The theoretical precision p J'^e of ED_P1_ (its record 5) with e = -1, and a pair of upper J' = 0.
        StopCase{"PrecisionModelAtUpperJZero",
                 [](OneLine& t) {
                     EdFile up = abs_ed();
                     up.block.head[4] = " 0.001 -1";
                     up.blocks.push_back({0, 1, 1, {level(1000.0)}});
                     t.ed("ED_P1_", up);
                     TdFile f = abs_td(1, 1.0);
                     f.pairs.push_back({{0, 1, 1, 1, 0, 2, 1, 1}, {{1, 1, 1.0, {0.5}}}});
                     t.td("TD_P1mP0_D1_", f);
                 },
                 " !!! IMEGA = -1 IN ED_P1_ RECORD 5: PRECISION PNEG*J'**IMEGA INFINITE AT J'=0 OF TD_P1mP0_D1_ RECORD 23\n"},
        StopCase{"LowerLevelCounts",
                 [](OneLine& t) {
                     TdFile f = abs_td(1, 1.0);
                     f.pairs.push_back({{1, 1, 1, 1, 0, 2, 1, 2}, {{1, 1, 1.0, {0.5}}, {1, 2, 1.0, {0.5}}}});
                     t.td("TD_P1mP0_D1_", f);
                 },
                 " !!! LOWER BLOCK (J,C,P) = (0,2,1) : 2 LEVELS IN TD_P1mP0_D1_, 1 IN ED_P0_\n"}),
    [](const ::testing::TestParamInfo<StopCase>& i) { return i.param.name; });

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// The transition file as linemo writes it (its worked-example inputs), read by nq_abs with the example's
// energy-derivative files and assignments: the four selected intensities are used, each with the weight
// of its own precision, and every pair with a strength above the cut-off or an observed position is
// listed with its position and strength lines.
class FromLinemo : public NqAbsRun {};

TEST_F(FromLinemo, ReadsTheTransitionFileLinemoWrites) {
    const std::string linemo = VORN_SOURCE_DIR "/examples/linemo/";
    const std::string example = VORN_SOURCE_DIR "/examples/nq_abs/";
    for (const char* f : {"control", "VP_P1_", "VP_P0_", "DI_P1mP0_D1_", "Pa_P1mP0"})
        std::filesystem::copy_file(linemo + f, path(f));
    ASSERT_EQ(run("linemo"), 0) << out_;
    for (const char* f : {"control", "CL_test", "ED_P1_", "ED_P0_", "assignments.t"})
        std::filesystem::copy_file(example + f, path(f), std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(run("nq_abs"), 0) << out_;
    const param::NormalEq f = abs_normal_eq();
    EXPECT_EQ(f.b.count, 2);
    EXPECT_EQ(f.sums.nfit, 4);
    double ss0 = 0;
    for (auto [sexp, pct] : {std::pair{0.85e-3, 3.0}, {0.28e-2, 3.0}, {0.55e-3, 5.0}, {0.2e-2, 4.0}})
        ss0 += 1.0 / std::pow(sexp * pct / 100.0, 2);
    EXPECT_NEAR(f.sums.ss0, ss0, 1e-12 * ss0);
    ASSERT_EQ(f.sums.columns.size(), 2u);
    // A positive definite 2 x 2 normal matrix: two independent parameters.
    EXPECT_GT(f.sums.columns[0][0] * f.sums.columns[1][0] - f.sums.columns[0][1] * f.sums.columns[0][1], 0.0);
    EXPECT_EQ(pair_lines().size(), 2u * 8u);  // eight of the ten pairs
    EXPECT_EQ(text_lines("prediction_mix.t").size(), 4u + 2u * 4u);
}

}  // namespace
}  // namespace vorn::test
