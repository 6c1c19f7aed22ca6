// nq_frq in scratch directories: the rigid rotor within one polyad against its closed-form normal
// equations, the same in MHz, the listings against committed files, and every stop in one table.
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "tests/nq_frq/nq_frq_fixture.hpp"
#include "tests/support/normal_eq_files.hpp"

namespace vorn::test {
namespace {

class NqFrq : public NqFrqRun {};

const std::string kFiles =
    " <  CL_test\n >> CL_nqfrq\n <  Pa_test\n <  ED_P0_\n <  ED_P0_\n <  assignments.t\n"
    " >> prediction.t\n >> prediction_mix.t\n >> normal_eq.t\n >> statistics.t\n";

// E = J(J+1), dE/dp = J(J+1): the line R(J'') has derivative 2(J''+1) and, observed at 2.002(J''+1)
// with precision 0.001 (weight 1e6) and no theoretical precision, residual 0.002(J''+1). Over
// J'' = 0..4, sum (J''+1)^2 = 55: A = 1e6 * 4 * 55, y = 1e6 * 0.004 * 55, SS0 = 5e6, SS1 = 1e6 * 4e-6 * 55.
TEST_F(NqFrq, RigidRotorWithinOnePolyad) {
    parameter_file(1, 1);
    control_codes({4});
    ed("ED_P0_", rigid_rotor_ed(7));
    assignments(rigid_rotor_lines());
    control_file("P0", "P0", "5");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    EXPECT_EQ(out_, kNqBanner + kFiles + " NQ_FRQ -> J =   6/  5\n NQ_FRQ -> NB ASG+ =     5\n\n");
    const param::NormalEq f = normal_eq();
    EXPECT_EQ(f.a.count, 1);
    ASSERT_EQ(f.a.ops.size(), 1u);
    EXPECT_EQ(f.b.count, 1);
    EXPECT_EQ(f.sums.nfit, 5);
    EXPECT_EQ(f.sums.jmax, 5);
    EXPECT_NEAR(f.sums.ss0, 5e6, 5e6 * 1e-12);
    EXPECT_NEAR(f.sums.ss1, 220.0, 220.0 * 1e-9);
    ASSERT_EQ(f.sums.y.size(), 1u);
    ASSERT_EQ(f.sums.columns.size(), 1u);
    EXPECT_NEAR(f.sums.columns[0][0], 2.2e8, 2.2e8 * 1e-12);
    EXPECT_NEAR(f.sums.y[0], 2.2e5, 2.2e5 * 1e-9);
    EXPECT_NEAR(f.sums.y[0] / f.sums.columns[0][0], 1.0e-3, 1e-12);
    for (const char* name : {"prediction.t", "prediction_mix.t", "statistics.t", "CL_nqfrq"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(name), data_text(std::string("rigid_rotor/") + name));
    }
    EXPECT_EQ(get("debug.t"), "NQFRQ  => MXNIV= 1\nNQFRQ  => MXOBS= 5\n");
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// Output of fdump on a file.
std::string fdump(const std::string& file) {
    const std::string cmd = "'" VORN_BIN_DIR "/fdump' '" + file + "'";
    std::string out;
    std::FILE* p = popen(killed_after(cmd).c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

class NqFrqMore : public NqFrqRun {
public:
    void rigid_rotor_inputs(const std::vector<int>& codes = {4}) {
        parameter_file(static_cast<int>(codes.size()), 1);
        control_codes(codes);
        ed("ED_P0_", rigid_rotor_ed(7));
        assignments(rigid_rotor_lines());
    }
};

// Every prediction line is 127 characters long and carries the upper level twice (columns 69-80 and
// 118-127) and the lower level at 107-116.
TEST_F(NqFrqMore, PredictionLineColumns) {
    rigid_rotor_inputs();
    control_file("P0", "P0", "5");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    const std::string p = get("prediction.t");
    std::vector<std::string> lines;
    for (std::size_t a = 0, b; (b = p.find('\n', a)) != std::string::npos; a = b + 1) lines.push_back(p.substr(a, b - a));
    ASSERT_GE(lines.size(), 5u);
    for (int j = 0; j <= 4; ++j) {
        const std::string& l = lines[lines.size() - 5 + static_cast<std::size_t>(j)];
        SCOPED_TRACE(l);
        EXPECT_EQ(l.size(), 127u);
        EXPECT_EQ(l.substr(68, 12), fio::format("(I5,1X,2A,I3)", j + 1, "A ", "g", 1));
        EXPECT_EQ(l.substr(117, 10), fio::format("(I3,1X,2A,I3)", j + 1, "A ", "g", 1));
        EXPECT_EQ(l.substr(106, 10), fio::format("(I3,1X,2A,I3)", j, "A ", "g", 1));
        EXPECT_EQ(l.substr(103, 2), "R ");
        EXPECT_EQ(l.substr(47, 13), fio::format("(F13.6)", 2.0 * (j + 1)));
    }
}

// In MHz, observations and precisions read in MHz: the same normal equations as in cm-1 (the F12.6
// field of a frequency holds fewer decimals above 1e5, hence the looser right-hand side), FCAL printed
// in MHz and EXP-CALC in kHz.
TEST_F(NqFrqMore, MegahertzGivesTheSameNormalEquations) {
    rigid_rotor_inputs();
    control_file("P0", "P0", "5");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    const param::NormalEq cm = normal_eq();

    std::vector<FrequencyLine> v = rigid_rotor_lines(29979.2458, "M");
    for (auto& a : v) {
        a.prec_text = "29.9792458";
        if (a.freq >= 1e5) a.freq_text = fio::format("(F12.5)", a.freq);
    }
    assignments(v);
    control_file("P0", "P0", "5", "MHz\n");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    const param::NormalEq mhz = normal_eq();
    EXPECT_NEAR(mhz.sums.columns[0][0], cm.sums.columns[0][0], 1e-15 * cm.sums.columns[0][0]);
    EXPECT_NEAR(mhz.sums.ss0, cm.sums.ss0, 1e-15 * cm.sums.ss0);
    EXPECT_NEAR(mhz.sums.y[0], cm.sums.y[0], 1e-8 * cm.sums.y[0]);
    EXPECT_EQ(mhz.sums.nfit, 5);

    const std::string p = get("prediction.t");
    const std::size_t at = p.find("+M00001");
    ASSERT_NE(at, std::string::npos);
    const std::string line = p.substr(at - 15, 127);
    EXPECT_EQ(line.substr(0, 13), fio::format("(F13.6)", 2.002 * 29979.2458));
    EXPECT_EQ(line.substr(47, 13), fio::format("(F13.6)", 2.0 * 29979.2458));
    EXPECT_EQ(line.substr(36, 11), fio::format("(F11.3)", 0.002 * 29979.2458 * 1000.0));
    EXPECT_EQ(line.substr(80, 13), fio::format("(F13.6)", 2.0));  // E' stays in cm-1
}

// Within one polyad the lower levels go to a scratch copy in the system's temporary directory. A TMPDIR
// that names no directory (a batch job's scratch directory already removed, a file, an empty setting), or
// a directory where no file can be made (/proc refuses every user, root too), stops the run with one
// message naming it, the variable and the system's reason, exit 1: no abort, no hidden file, no scratch
// copy, and the earlier listing keeps its bytes.
TEST_F(NqFrqMore, TemporaryDirectoryMissing) {
    rigid_rotor_inputs();
    control_file("P0", "P0", "5");
    put("prediction.t", "PREDICTION OF AN EARLIER RUN\n");
    put("a_file", "not a directory\n");
    struct Case {
        std::string tmpdir;  // the value of TMPDIR
        std::string named;   // how the message names it
    };
    const Case cases[] = {
        {path("gone"), path("gone") + " (TMPDIR)"},
        {path("gone/deeper"), path("gone/deeper") + " (TMPDIR)"},
        {path("a_file"), path("a_file") + " (TMPDIR)"},
        {"", "(empty) (TMPDIR)"},
        {"/proc", "/proc (TMPDIR)"},
    };
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(dir_)) before.insert(e.path().filename().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        ASSERT_EQ(run("nq_frq", "TMPDIR='" + c.tmpdir + "'"), 1) << out_;
        EXPECT_EQ(out_.find("terminate"), std::string::npos) << out_;
        EXPECT_NE(out_.find(" !!! "), std::string::npos) << out_;
        EXPECT_NE(out_.find(" !!! NO TEMPORARY DIRECTORY FOR THE LOWER LEVELS : " + c.named + " : "),
                  std::string::npos)
            << out_;
        EXPECT_EQ(out_.find("ERROR OPENING"), std::string::npos) << out_;
        EXPECT_NE(out_.find(kNqStop), std::string::npos) << out_;
        std::set<std::string> after;
        for (const auto& e : fs::directory_iterator(dir_)) after.insert(e.path().filename().string());
        after.erase("debug.t");
        EXPECT_EQ(after, before);
        EXPECT_EQ(get("prediction.t"), "PREDICTION OF AN EARLIER RUN\n");
    }
}

// Two identical lines: one warning, both used.
TEST_F(NqFrqMore, DuplicateLinesWarnAndCountTwice) {
    rigid_rotor_inputs();
    std::vector<FrequencyLine> v = rigid_rotor_lines();
    v.insert(v.begin() + 2, v[2]);
    assignments(v);
    control_file("P0", "P0", "5");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    EXPECT_NE(out_.find(" >> statistics.t\n WARNING: DUPLICATED TRANSITION     2 A g  1   3 A g  1\n NQ_FRQ -> J"),
              std::string::npos)
        << out_;
    EXPECT_NE(out_.find("NB ASG+ =     6\n"), std::string::npos);
    EXPECT_EQ(normal_eq().sums.nfit, 6);
}

// No fitted parameter: section A without operator records, then the sums with an empty right-hand side
// and no matrix record; the list holds the count 0 and the name of the code-1 operator.
TEST_F(NqFrqMore, NoFittedParameterFraming) {
    rigid_rotor_inputs({1});
    control_file("P0", "P0", "5");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    const std::string d = fdump(path("normal_eq.t"));
    EXPECT_NE(d.find("record 5  length 144\nrecord 6  length 140\nrecord 7  length 140\nrecord 8  length 140\n"),
              std::string::npos)
        << d;
    EXPECT_NE(d.find("record 15  length 77\nrecord 16  length 24\nrecord 17  length 0\n17 records\n"), std::string::npos)
        << d;
    EXPECT_EQ(get("CL_nqfrq"), "\n\n\n\n   0\n\n\n\n\n   1 H OPERATOR 1                                          1 \n");
    const param::NormalEq f = normal_eq();
    EXPECT_EQ(f.a.count, 0);
    EXPECT_EQ(f.sums.nfit, 5);  // the data are counted all the same
    EXPECT_TRUE(f.sums.y.empty());
}

// Mix 0: each mixing line is followed by one empty line; the prediction lines show 0 and 0%.
TEST_F(NqFrqMore, MixZeroWritesEmptyPercentageLines) {
    rigid_rotor_inputs();
    control_file("P0", "P0", "5", "mix\n0\n");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    const std::string m = get("prediction_mix.t");
    EXPECT_NE(m.find("   0 GREATER VIBRATIONAL PERCENTAGE(S)\n\n +     2.0020"), std::string::npos) << m;
    EXPECT_NE(m.find("   1 A g  1\n\n +     4.0040"), std::string::npos) << m;
    EXPECT_NE(get("prediction.t").find("  0   0%  R "), std::string::npos);
}

// Every stop: exact console, exit status 1, no listing left behind.
TEST_F(NqFrqMore, EveryStop) {
    const std::string head = kNqBanner + " <  CL_test\n >> CL_nqfrq\n";
    const std::string files = head + " <  Pa_test\n <  ED_P0_\n <  ED_P0_\n <  assignments.t\n"
                                     " >> prediction.t\n >> prediction_mix.t\n >> normal_eq.t\n >> statistics.t\n";
    std::vector<FrequencyLine> missing = rigid_rotor_lines();
    missing[1].lower.n = 2;
    missing[3].lower.n = 3;
    std::vector<FrequencyLine> unordered = rigid_rotor_lines();
    std::swap(unordered[0], unordered[4]);  // R(1) and R(0) after R(4): never examined
    struct Case {
        std::string what;
        std::string options;
        std::string jmax = "5";
        std::vector<int> codes = {4};
        std::map<int, std::string> dependency = {};
        std::vector<FrequencyLine> lines = rigid_rotor_lines();
        std::string upper = "P0";
        std::string console;
        std::string precision = " 0.0 0";  // p and e of the theoretical precision p J'^e
    };
    // P(1), upper J' = 0, among the lines: 0^e has no value for a negative e.
    std::vector<FrequencyLine> with_p1 = rigid_rotor_lines();
    FrequencyLine p1 = with_p1[0];
    p1.lower.j = 1;
    p1.upper.j = 0;
    with_p1.insert(with_p1.begin() + 2, p1);
    const std::string p1_stop = " !!! IMEGA = -1 IN ED_P0_ RECORD 5: PRECISION PNEG*J'**IMEGA INFINITE AT J'=0 OF "
                                "assignments.t LINE 3\n";
    const std::vector<Case> cases = {
        {"bad option", "prec\nprex\n", "5", {4}, {}, rigid_rotor_lines(), "P0",
         head + " !!! BAD OPTION IN CONTROL FILE\n" + kNqStop + "\n"},
        {"blank option line", "\n", "5", {4}, {}, rigid_rotor_lines(), "P0",
         head + " !!! BAD OPTION IN CONTROL FILE\n" + kNqStop + "\n"},
        {"second unit option", "MHz\nGHz\n", "5", {4}, {}, rigid_rotor_lines(), "P0",
         head + " !!! INCOMPLETE CONTROL FILE\n" + kNqStop + "\n"},
        {"no line after mix", "mix\n", "5", {4}, {}, rigid_rotor_lines(), "P0",
         head + " !!! INCOMPLETE CONTROL FILE\n" + kNqStop + "\n"},
        {"dependency line on code 4", "", "5", {4}, {{1, " 1.0*2"}}, rigid_rotor_lines(), "P0",
         kNqBanner + " <  CL_test\n !!! BAD CONTROL VALUE FOR A PARAMETER WITH DEPENDANCY LINE\n"
                     "     MUST BE 0 OR 1:    1 H OPERATOR 1                                          4\n" + kNqStop + "\n"},
        {"lower levels not found", "", "5", {4}, {}, missing, "P0",
         files + " !!! NOT FOUND: LOWER LEVEL OF TRANSITION    1 A g  2   2 A g  1\n"
                 " !!! NOT FOUND: LOWER LEVEL OF TRANSITION    3 A g  3   4 A g  1\n" + kNqStop + "\n"},
        {"upper level behind a higher J", "", "5", {4}, {}, unordered, "P0",
         files + " NQ_FRQ -> J =   6/  5\n !!! NOT FOUND: UPPER LEVEL OF TRANSITION    1 A g  1   2 A g  1\n"
                 " !!! NOT FOUND: UPPER LEVEL OF TRANSITION    0 A g  1   1 A g  1\n" + kNqStop + "\n"},
        {"Jmax above the statistics", "", "199", {4}, {}, rigid_rotor_lines(), "P0",
         kNqBanner + " !!! JMAX ABOVE 198 IN CONTROL FILE : 199\n" + kNqStop + "\n"},
        {"theoretical precision 0.001/J' at J' = 0", "", "5", {4}, {}, with_p1, "P0", files + p1_stop + kNqStop + "\n",
         " 0.001 -1"},
        {"theoretical precision 0/J' at J' = 0", "", "5", {4}, {}, with_p1, "P0", files + p1_stop + kNqStop + "\n",
         " 0.0 -1"},
        {"upper file missing", "", "5", {4}, {}, rigid_rotor_lines(), "P9",
         head + " <  Pa_test\n <  ED_P9_\n !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: ED_P9_" +
             std::string(114, ' ') + "\n" + kNqStop + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"prediction.t", "prediction_mix.t", "statistics.t", "normal_eq.t", "CL_nqfrq"}) fs::remove(dir_ / f);
        parameter_file(static_cast<int>(c.codes.size()), 1);
        control_codes(c.codes, c.dependency);
        ed("ED_P0_", rigid_rotor_ed(7, c.precision));
        assignments(c.lines);
        control_file(c.upper, "P0", c.jmax, c.options);
        EXPECT_EQ(run_bounded("nq_frq"), 1);
        EXPECT_EQ(out_, c.console);
        for (const char* f : {"prediction.t", "prediction_mix.t", "statistics.t", "normal_eq.t"}) EXPECT_FALSE(exists(f)) << f;
    }
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// Two polyads: the upper one with three sublevels in two bands (100000000000 twice, then 010000000000)
// and two operators, the lower one with one sublevel and one operator; the second parameter is
// dependent (code 1 with a dependency line); precision 0.001 J'.
class TwoPolyads : public NqFrqRun {
public:
    void SetUp() override {
        NqFrqRun::SetUp();
        parameter_file(2, 1);
        control_codes({4, 1}, {{2, " 0.5*1"}});
        EdFile up = ed_file(levels::kEdFenrik, 2, " 0.001 1");
        up.sublevels = {ed_sublevel_text("100000000000", "V1 A"), ed_sublevel_text("100000000000", "V1 B"),
                        ed_sublevel_text("010000000000", "V2")};
        up.blocks.push_back({1, 1, 1, {{1000.0, {1.0, 2.0}, {30, 30, 40}, {}}, {1100.0, {0.5, 3.0}, {10, 20, 70}, {}}}});
        up.blocks.push_back({2, 1, 2, {{1200.0, {1.0, 1.0}, {0, 0, 0}, {}}}});
        up.blocks.push_back({3, 1, 1, {{1300.0, {1.0, 1.0}, {0, 0, 100}, {}}}});
        ed("ED_P1_", up);
        EdFile low = ed_file(levels::kEdFenrik, 1, " 0.001 1");
        low.sublevels = {ed_sublevel_text("000000000000", "GROUND")};
        low.blocks.push_back({0, 1, 1, {{0.0, {0.0}, {100}, {}}}});
        low.blocks.push_back({1, 1, 1, {{10.0, {2.0}, {100}, {}}}});
        ed("ED_P0_", low);
        auto line = [](double f, std::string mark, double prec, Level lo, Level up) {
            FrequencyLine a;
            a.freq = f;
            a.fmark = mark;
            a.prec = prec;
            a.lower = lo;
            a.upper = up;
            return a;
        };
        assignments({line(1000.5, "+", 0.01, {0, "A ", "g", 1}, {1, "A ", "g", 1}),
                     line(1090.0, "+", 0.02, {1, "A ", "g", 1}, {1, "A ", "g", 2}),
                     line(1190.3, "-", 0.01, {1, "A ", "g", 1}, {2, "A ", "u", 1}),
                     line(1099.9, "+", 0.01, {0, "A ", "g", 1}, {1, "A ", "g", 2})});
    }
};

// The normal equations against their closed form: d = upper minus lower derivatives over the lower
// polyad's operator, the upper derivative beyond it; w = 1/(SDTHEO^2 + SDEXP^2); the line marked "-"
// listed and left out. The dependent parameter is fitted and listed with its dependency line.
TEST_F(TwoPolyads, NormalEquationsBandsAndMixing) {
    control_file("P1", "P0", "2", "mix\n2\n");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    EXPECT_EQ(out_, kNqBanner +
                        " <  CL_test\n >> CL_nqfrq\n <  Pa_test\n <  ED_P1_\n <  ED_P0_\n <  assignments.t\n"
                        " >> prediction.t\n >> prediction_mix.t\n >> normal_eq.t\n >> statistics.t\n"
                        " NQ_FRQ -> J =   3/  2\n NQ_FRQ -> NB ASG+ =     3\n\n");
    const double w1 = 1.0 / (1e-6 + 1e-4), w2 = 1.0 / (1e-6 + 4e-4), w4 = w1;
    const double d1[] = {1.0, 2.0}, d2[] = {-1.5, 3.0}, d4[] = {0.5, 3.0};
    const double r1 = 0.5, r2 = 0.0, r4 = 1099.9 - 1100.0;
    const param::NormalEq f = normal_eq();
    ASSERT_EQ(f.a.count, 2);
    ASSERT_EQ(f.sums.columns.size(), 2u);
    EXPECT_EQ(f.sums.nfit, 3);
    const double tol = 1e-9;
    EXPECT_NEAR(f.sums.ss0, w1 + w2 + w4, tol * f.sums.ss0);
    EXPECT_NEAR(f.sums.ss1, w1 * r1 * r1 + w4 * r4 * r4, tol * f.sums.ss1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double y = w1 * r1 * d1[i] + w2 * r2 * d2[i] + w4 * r4 * d4[i];
        EXPECT_NEAR(f.sums.y[static_cast<std::size_t>(i)], y, tol * std::abs(y));
        for (int k = i; k < 2; ++k) {
            const double a = w1 * d1[i] * d1[k] + w2 * d2[i] * d2[k] + w4 * d4[i] * d4[k];
            EXPECT_NEAR(f.sums.columns[static_cast<std::size_t>(i)][static_cast<std::size_t>(k - i)], a, tol * std::abs(a));
        }
    }
    const std::string cl = get("CL_nqfrq");
    EXPECT_NE(cl.find("\n   2\n\n\n   1 H OPERATOR 1"), std::string::npos) << cl;
    EXPECT_NE(cl.find(fio::pad("   2 H OPERATOR 2", 54) + fio::pad("     1  comment 2", 86) + "\n" + fio::pad(" 0.5*1", 140) + "\n\n\n"),
              std::string::npos)
        << cl;
    // Mixing: 40 then the higher of the two 30 %; 70, 20; for a level without percentages the highest
    // sublevels at 0 %.
    const std::string mix = get("prediction_mix.t");
    EXPECT_NE(mix.find("   1 A g  1\n             3  40%   2  30%\n"), std::string::npos) << mix;
    EXPECT_NE(mix.find("   1 A g  2\n             3  70%   2  20%\n"), std::string::npos) << mix;
    EXPECT_NE(mix.find("   2 A u  1\n             3   0%   2   0%\n"), std::string::npos) << mix;
    for (const char* name : {"prediction.t", "prediction_mix.t", "statistics.t"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(name), data_text(std::string("two_polyads/") + name));
    }
}

// With prec and para_variance.t: SDCAL = sqrt(d1^2 V11 + 2 d1 d2 V21 + d2^2 V22); without the file
// the option is ignored.
TEST_F(TwoPolyads, PrecisionFromTheVarianceFile) {
    control_file("P1", "P0", "2", "prec\n");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    EXPECT_EQ(out_.find("para_variance.t"), std::string::npos);
    EXPECT_NE(get("prediction.t").find("  1000.000000   0.000    1 A g  1"), std::string::npos);

    param::VarianceFile v;
    v.block.head = {"SUMMARY", "T2", "T3", "T4", "T5", "T6", "STAMP"};
    v.block.count = 2;
    for (int i = 1; i <= 2; ++i) {
        param::Op op;
        op.name = fio::pad("OPERATOR " + std::to_string(i), 61);
        op.value = i;
        v.block.ops.push_back(op);
    }
    const double v11 = 4e-6, v21 = 1e-6, v22 = 1e-6;
    v.rows = {{v11, v21}, {v22}};
    {
        fio::RecordWriter w;
        w.open(path("para_variance.t"));
        param::write_variance(w, param::Shape::of(param::Layout::of(Package::Fenrik)), v);
        w.close();
    }
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    EXPECT_NE(out_.find(" <  assignments.t\n <  para_variance.t\n >> prediction.t\n"), std::string::npos) << out_;
    const std::string p = get("prediction.t");
    struct Row {
        std::string code;  // frequency field and mark, to find the line
        double d1, d2;
    };
    for (const Row& r : {Row{"  1000.500000  +", 1.0, 2.0}, Row{"  1090.000000  +", -1.5, 3.0}, Row{"  1190.300000  -", -1.0, 1.0},
                         Row{"  1099.900000  +", 0.5, 3.0}}) {
        SCOPED_TRACE(r.code);
        const std::size_t at = p.find(r.code);
        ASSERT_NE(at, std::string::npos);
        const double sdcal = std::sqrt(r.d1 * r.d1 * v11 + 2 * r.d1 * r.d2 * v21 + r.d2 * r.d2 * v22);
        EXPECT_EQ(p.substr(at + 60, 8), fio::format("(F8.3)", sdcal * 1000.0));
    }
}

// The two parameters redundant to working precision: a variance matrix of correlation -1 to the last bit,
// along the direction (1, 2)/2 of the first line's derivatives d = (1, 2). Its form d'Vd, summed as the
// program sums it, comes out below zero by rounding and has no square root: the line's SDCAL field (F8.3)
// shows eight asterisks, as for a value the field cannot hold, and every other byte of the listings is
// that of the run without variances, save the SDCAL of the other lines from their closed form.
TEST_F(TwoPolyads, RedundantParametersShowNoPrecision) {
    control_file("P1", "P0", "2", "prec\n");
    ASSERT_EQ(run_bounded("nq_frq"), 0) << out_;
    const std::vector<std::string> plain = split_lines(get("prediction.t"));
    const std::string plain_mix = get("prediction_mix.t"), plain_stat = get("statistics.t");

    const double v11 = 1.06704189673891e-05, v22 = 2.6676047418472754e-06, v21 = -std::sqrt(v11 * v22);
    auto form = [&](double d1, double d2) { return d1 * d1 * v11 + 2.0 * d1 * d2 * v21 + d2 * d2 * v22; };
    ASSERT_LT(form(1.0, 2.0), 0.0);  // the point of the fixture
    Variance v;
    for (const char* name : {"   1 H OPERATOR 1", "   2 H OPERATOR 2"}) v.params.push_back({fio::pad(name, 61), 1.0, 0.0});
    v.rows = {{v11, v21}, {v22}};
    write_records(dir_ / "para_variance.t", variance_records(v, Package::Fenrik));
    ASSERT_EQ(run_bounded("nq_frq"), 0) << out_;
    EXPECT_EQ(get("prediction_mix.t"), plain_mix);
    EXPECT_EQ(get("statistics.t"), plain_stat);
    const std::vector<std::string> p = split_lines(get("prediction.t"));
    ASSERT_EQ(p.size(), plain.size());
    struct Row {
        std::string code;  // frequency field and mark, to find the line
        std::string sdcal;
    };
    const std::vector<Row> rows = {{"  1000.500000  +", "********"},
                                   {"  1090.000000  +", fio::format("(F8.3)", std::sqrt(form(-1.5, 3.0)) * 1000.0)},
                                   {"  1190.300000  -", fio::format("(F8.3)", std::sqrt(form(-1.0, 1.0)) * 1000.0)},
                                   {"  1099.900000  +", fio::format("(F8.3)", std::sqrt(form(0.5, 3.0)) * 1000.0)}};
    std::size_t changed = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        std::string expected = plain[i];
        for (const Row& r : rows)
            if (expected.rfind(r.code, 0) == 0) {
                EXPECT_EQ(expected.substr(60, 8), "   0.000");
                expected.replace(60, 8, r.sdcal);
                ++changed;
            }
        EXPECT_EQ(p[i], expected);
    }
    EXPECT_EQ(changed, rows.size());
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

class DamagedLevels : public NqFrqRun {};

// Level files that end inside a block or hold a block index out of range: the stop names the file, and
// no listing is left behind.
TEST_F(DamagedLevels, EveryStop) {
    const std::string files = kNqBanner + " <  CL_test\n >> CL_nqfrq\n <  Pa_test\n";
    const std::string opened = " <  assignments.t\n >> prediction.t\n >> prediction_mix.t\n >> normal_eq.t\n >> statistics.t\n";
    EdFile bad_c = rigid_rotor_ed(7);
    bad_c.blocks[0].c = 5;
    struct Case {
        std::string what, upper;
        EdFile upper_ed;
        std::size_t upper_records;
        EdFile lower_ed;
        std::string console;
    };
    const std::vector<Case> cases = {
        {"block index out of range", "P1", rigid_rotor_ed(7), SIZE_MAX, bad_c,
         files + " <  ED_P1_\n <  ED_P0_\n" + opened + " !!! BAD C IN ED_P0_ RECORD 12 : 5\n" + kNqStop + "\n"},
        {"upper file ends inside a block", "P1", rigid_rotor_ed(7), 14, rigid_rotor_ed(7),
         files + " <  ED_P1_\n <  ED_P0_\n" + opened + " !!! UPPER LEVEL FILE => UNEXPECTED EOF\n" + kNqStop + "\n"},
        {"one file for both ends inside a block", "P0", rigid_rotor_ed(7), SIZE_MAX, rigid_rotor_ed(7),
         files + " <  ED_P0_\n <  ED_P0_\n !!! LOWER LEVEL FILE => UNEXPECTED EOF\n" + kNqStop + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"prediction.t", "prediction_mix.t", "statistics.t", "normal_eq.t"}) fs::remove(dir_ / f);
        parameter_file(1, 1);
        control_codes({4});
        assignments(rigid_rotor_lines());
        if (c.upper == "P1") {
            ed("ED_P1_", c.upper_ed, c.upper_records);
            ed("ED_P0_", c.lower_ed);
        } else {
            ed("ED_P0_", c.lower_ed, 16);  // blocks J = 0, 1 and the header of J = 2
        }
        control_file(c.upper, "P0", "5");
        EXPECT_EQ(run("nq_frq"), 1);
        EXPECT_EQ(out_, c.console);
        for (const char* f : {"prediction.t", "prediction_mix.t", "statistics.t", "normal_eq.t"}) EXPECT_FALSE(exists(f)) << f;
    }
}

}  // namespace
}  // namespace vorn::test
