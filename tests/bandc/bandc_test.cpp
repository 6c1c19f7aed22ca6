// bandc: the line list of an octahedral molecule from trans.t, the transition list built with lns's own
// record code (and, in the chain test, written by lns itself).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "packages/Merl/prog/mod/mod_com_fp.hpp"
#include "packages/Merl/prog/ssp/trans_list.hpp"
#include "tests/support/merl_levels.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// The first control line; the banner expected below repeats it as written, trailing blanks
// included.
constexpr const char* kStamp = "bandc test                      ";
const std::string kBanner = std::string("\nBANDC  : ") + kStamp + "\n";
// The input file marked with < and the two outputs marked with >>, in the order bandc prints them.
const std::string kFiles = " <  trans.t\n >> ruvazi.t\n >> ruvazi.xy\n";
const std::string kStop = " !!! BANDC  : STOP ON ERROR\n";

// The transition of the worked case: spins 1, I 1/2, nu 1000, B0 0.1, D0 0, J" 1 -> J' 2, E" 0.2,
// FREQ 1000, S 1.
merl::TransitionRecord r_one() {
    // By the expected line of OneTransitionValues, cl 4 with pl 1 prints F1g and cu 5 with pu 2
    // prints F2u; J 1 to 2 gives branch R, and pctl, pctu print as 100% and 60%.
    merl::TransitionRecord t;
    t.jl = 1, t.cl = 4, t.pl = 1, t.nl = 1, t.isvl = 1, t.pctl = 100, t.el = 0.2;
    t.ju = 2, t.cu = 5, t.pu = 2, t.nu = 3, t.isvu = 2, t.pctu = 60, t.freq = 1000.0, t.s = 1.0;
    return t;
}

struct TransList {
    std::string spins = " 1 1 1 1 1 0.5";
    std::string constants = " 1000 1000 1000 1000 1000 1000 0.1 0";
    std::string unit = "   1cm-2/atm";
    std::int32_t jmax = 2, idip = 1;
    std::vector<merl::TransitionRecord> lines = {r_one()};
    int records = -1;  // cut the file after this many records (-1: whole)
};

// Records run: the H block (1 to 8, spins at 2, constants at 4), the T block (9 to 16), the upper
// count and sublevel (17, 18), the lower count and two sublevels (19 to 21), jmax (22), idip (23),
// then one record per transition.
void write_trans(const fs::path& path, const TransList& tl) {
    fio::RecordWriter w;
    w.open(path.string());
    std::vector<fio::RecordBuilder> recs;
    auto part = [&](param::Part p) {
        // A block as records, so that the file can be cut anywhere.
        fio::RecordBuilder b;
        for (int k = 0; k < 4; ++k) recs.push_back(std::move(fio::RecordBuilder().text(p.head[k], 112)));
        recs.push_back(std::move(fio::RecordBuilder().i32(p.count).text(p.head[4], 112)));
        for (int k = 5; k < 7; ++k) recs.push_back(std::move(fio::RecordBuilder().text(p.head[k], 112)));
        // Each operator is a 49-character name followed by its value and standard deviation.
        for (const auto& op : p.ops) recs.push_back(std::move(fio::RecordBuilder().text(op.name, 49).f64(op.value).f64(op.sdev)));
    };
    part(merl_part({"H title", tl.spins, "H header 3", tl.constants, "H ops", "H reference", "H header 7"},
                   {{"H operator", 1.0, 0.5}}));
    part(merl_part({"T title", "T header 2", "T header 3", tl.unit, "T ops", "T reference", "T header 7"},
                   {{"T operator", 0.1, 0.0}}));
    recs.push_back(merl::integer_record(1));
    recs.push_back(merl::sublevel_record("    1 upper state"));
    recs.push_back(merl::integer_record(2));
    recs.push_back(merl::sublevel_record("    1 lower state"));
    recs.push_back(merl::sublevel_record("    2 lower state"));
    recs.push_back(merl::integer_record(tl.jmax));
    recs.push_back(merl::integer_record(tl.idip));
    for (const auto& t : tl.lines) recs.push_back(merl::transition_record(t));
    // A cut of -1 keeps all records; a larger cut than the list simply writes everything, since k
    // also stays below recs.size().
    const std::size_t n = tl.records < 0 ? recs.size() : static_cast<std::size_t>(tl.records);
    for (std::size_t k = 0; k < n && k < recs.size(); ++k) w.write(recs[k]);
}

// The control lines in order: stamp, FMIN, FMAX, the vibrational and rotational temperatures,
// RINMI, then any options.
std::string control_text(const std::string& rest = "1000\n296\n296\n0\n", const std::string& fmin = "0\n") {
    return std::string(kStamp) + "\n" + fmin + rest;
}

// A real written with every digit it needs to read back as the same double.
std::string exact(double v) {
    // Seventeen significant digits are enough for any double to read back unchanged, which the
    // threshold tie test needs.
    std::ostringstream s;
    s << std::setprecision(17) << v;
    return s.str();
}

std::string control_window(double fmin, double fmax, double rinmi, const std::string& options = "") {
    return std::string(kStamp) + "\n" + exact(fmin) + "\n" + exact(fmax) + "\n296\n296\n" + exact(rinmi) + "\n" +
           options;
}

// The unrounded intensity of the worked transition at TVIB = TROT = 296 K (spin weight 1, B0 0.1,
// J" 1 -> J' 2, E" 0.2, FREQ 1000, S 1, dipole, abundance 1), with the partition function of the
// octahedral build.
double exact_intensity() {
    namespace fp = vorn::merl::mod_com_fp;
    // The partition-function state is global, so it is cleared before the worked case's values are
    // set and fpart sees nothing left from earlier.
    fp::fp = {};
    fp::fp.vibnu = {1000, 1000, 1000, 1000, 1000, 1000};
    fp::fp.spiny = 0.5;
    fp::fp.b0 = 0.1;
    const double t = 296.0, c2 = 1.43883, el = 0.2, freq = 1000.0;
    const double coef = 9164.147267762664 / t / fp::fpart(t, t);
    // The lower rotational energy B0 J(J+1) with J 1 is 0.1 * 2 = 0.2, equal to E", so the
    // vibrational share el - erot_l is 0 here.
    const double erot_l = 0.1 * 2.0;
    // The weight is written in the program's two parts, vibrational and rotational, each over its
    // own temperature, so the double matches the program's bit for bit and the RINMI tie can be
    // tested exactly.
    const double w = 1.0 * std::exp(-c2 * ((el - erot_l) / t + erot_l / t));
    // The rotational change of the line: B0 J'(J'+1) - erot_l = 0.1 * 6 - 0.2 = 0.4.
    const double derot = 0.1 * 6.0 - erot_l;
    const double x = std::exp(-c2 * ((freq - derot) / t + derot / t));
    // The product in the line list's order S w FREQ COEF (1 - X) abund, with S and abundance both
    // 1.
    return 1.0 * w * freq * coef * (1.0 - x) * 1.0;
}

class Bandc : public ProgramRun {
public:
    fs::path dir() const { return dir_; }
    void ctl(const std::string& t) { control(t); }
    void trans(const TransList& tl = {}) { write_trans(dir_ / "trans.t", tl); }
    std::vector<std::string> lines_of(const std::string& name) const { return split_lines(get(name)); }
    // The transition lines of ruvazi.t: those after the column header and its empty line.
    std::vector<std::string> transition_lines() const {
        auto l = lines_of("ruvazi.t");
        std::vector<std::string> out;
        std::size_t k = 0;
        while (k < l.size() && l[k].find("Lower Population") == std::string::npos) ++k;
        // k += 2 skips the header and the empty line after it; the list ends at the first empty
        // line.
        for (k += 2; k < l.size() && !l[k].empty(); ++k) out.push_back(l[k]);
        return out;
    }
};

TEST_F(Bandc, OneTransitionValues) {
    trans();
    control(control_text());
    ASSERT_EQ(run("bandc"), 0) << out_;
    // Position in F12.6 and intensity in 1PE9.2, one line per retained transition.
    EXPECT_EQ(get("ruvazi.xy"), " 1000.000000 6.19E-02\n");
    auto lines = transition_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 97u);
    EXPECT_EQ(lines[0],
              "    1000.000000 6.19E-02  R   1 F1g  1  1 100%   2 F2u  3  2  60%        0.200000    0.604651E-05");
    // Population against the closed form: (2J"+1) spin exp(-c2 E"/T) / Q, with Q recomputed here.
    const double x = 1.9864455003959037e-16 * 0.1 / 1.3806504e-16 / 296.0;
    const double b = 2.0, pi = 3.141592653589793;
    const double f1 = 1 + (16 * std::sqrt(3.0) / 9 * std::exp(-pi * pi / x / 9) - 3 / std::sqrt(2.0) * b * std::exp(-pi * pi / x / 16)) * pi / 16;
    const double qrot = f1 * 64 / 24.0 * std::sqrt(pi) * std::exp(x / 4) * std::pow(x, -1.5);
    // The vibrational partition function that ruvazi.t prints as 1.1237E+00.
    const double qvib = 1.12369795205186;
    // 3 is 2J"+1 for J" = 1 with spin weight 1; the result is the 0.604651E-05 of the last column.
    const double pop = 3 * std::exp(-1.43883 * 0.2 / 296.0) / (qrot * qvib);
    EXPECT_NEAR(pop, 6.046511e-06, 1e-11);
    EXPECT_NE(get("ruvazi.t").find("Vibrational partition function:   1.1237E+00\n"), std::string::npos);
    EXPECT_NE(out_.find(" Number of Calculated Transitions             1\n"), std::string::npos);
    EXPECT_NE(out_.find(" First Transition      ->     1000.000000 6.19E-02  R   1 F1g\n"), std::string::npos);
    EXPECT_NE(out_.find(" Strongest Tr at Jmax  ->     1000.000000 6.19E-02  R   2 F1g\n"), std::string::npos);
    // The only retained line has lower J 1, so the range is 1 to 1.
    EXPECT_NE(out_.find(" Effective Jo range    ->   1 -  1\n"), std::string::npos);
    EXPECT_NE(out_.find(" 0.62E-01 cm-2/atm                      with    threshold = 0.00E+00\n"), std::string::npos);
}

TEST_F(Bandc, RamanIntensityIsWeightTimesMoment) {
    TransList tl;
    // With idip 0 the intensity is the weight times S, with no frequency or partition factor, so S
    // 2 doubles it.
    tl.idip = 0;
    tl.lines[0].s = 2.0;
    trans(tl);
    control(control_text());
    ASSERT_EQ(run("bandc"), 0) << out_;
    const double w = std::exp(-1.43883 * 0.2 / 296.0);  // spin 1, E" all rotational at TVIB = TROT
    EXPECT_EQ(get("ruvazi.xy"), fio::format("(F12.6,1PE9.2)", 1000.0, 2.0 * w) + "\n");
}

// Positions in MHz (a polarizability list, whose intensities do not use the position): from 100,000 on the
// position of ruvazi.xy gives up decimals rather than its F12.6 field, reads back under F12.6 as profl reads
// it, and the intensity column stays where it was; below, the bytes of F.
TEST_F(Bandc, PositionBeyondItsDecimalsKeepsTheColumn) {
    TransList tl;
    tl.idip = 0;
    tl.lines.clear();
    // 99999.999999 fills F12.6 exactly; 110000.123456 and 1301099.367 need more integer digits, so
    // they print with five and four decimals in the same 12 columns.
    for (double f : {99999.999999, 110000.123456, 1301099.367}) {
        auto t = r_one();
        t.freq = f;
        tl.lines.push_back(t);
    }
    trans(tl);
    control(control_window(0.0, 3.0e6, 0.0));
    ASSERT_EQ(run("bandc"), 0) << out_;
    const std::string inten = fio::format("(1PE9.2)", std::exp(-1.43883 * 0.2 / 296.0));
    EXPECT_EQ(get("ruvazi.xy"), "99999.999999" + inten + "\n" + "110000.12346" + inten + "\n" + "1301099.3670" +
                                    inten + "\n");
    const auto xy = lines_of("ruvazi.xy");
    ASSERT_EQ(xy.size(), 3u);
    for (std::size_t k = 0; k < xy.size(); ++k) {
        double f = 0, t = 0;
        // An explicit decimal point overrides the six implied decimals of F12.6, so each shortened
        // position reads back within rounding of its fifth or fourth decimal.
        ASSERT_EQ(fio::read_str(xy[k], "(F12.6,E9.2)", f, t), fio::ReadStatus::Ok) << xy[k];
        EXPECT_NEAR(f, tl.lines[k].freq, 5e-5) << xy[k];
    }
    // ruvazi.t has a wider position field and keeps all six decimals.
    EXPECT_EQ(transition_lines().at(2).substr(0, 15), " 1301099.367000");
}

TEST_F(Bandc, WindowAndThresholdTies) {
    TransList tl;
    tl.lines.clear();
    for (double f : {999.0, 1000.0, 1001.0}) {
        auto t = r_one();
        t.freq = f;
        tl.lines.push_back(t);
    }
    trans(tl);
    struct Case {
        std::string name;
        double fmin, fmax;
        std::vector<double> kept;
    };
    const std::vector<Case> cases = {
        {"bounds inclusive", 999.0, 1001.0, {999.0, 1000.0, 1001.0}},
        {"lower bound", 1000.0, 2000.0, {1000.0, 1001.0}},
        {"upper bound", 0.0, 1000.0, {999.0, 1000.0}},
    };
    for (const auto& c : cases) {
        // Only the control file changes between cases; trans.t is written once above.
        control(control_window(c.fmin, c.fmax, 0.0));
        ASSERT_EQ(run("bandc"), 0) << c.name << out_;
        EXPECT_EQ(transition_lines().size(), c.kept.size()) << c.name;
    }
    // Threshold: a line whose intensity equals RINMI is kept, the next double above drops it; the sum
    // without threshold keeps the dropped line. The exact intensity of the worked case, in the order
    // the line list forms it: S w FREQ COEF (1 - X) abund.
    trans(TransList{});
    const double inten = exact_intensity();
    // Ties exact_intensity to the program: both print the same rounded value.
    EXPECT_EQ(fio::format("(1PE9.2)", inten), " 6.19E-02");
    control(control_window(0.0, 2000.0, inten));
    ASSERT_EQ(run("bandc"), 0) << out_;
    EXPECT_EQ(transition_lines().size(), 1u) << "RINMI equal to the intensity";
    // nextafter toward 1.0 gives the next double above the intensity, since 0.0619 is below 1.
    control(control_window(0.0, 2000.0, std::nextafter(inten, 1.0)));
    ASSERT_EQ(run("bandc"), 0) << out_;
    EXPECT_EQ(transition_lines().size(), 0u) << "RINMI one unit above the intensity";
    // The kept sum drops to 0 while the sum without threshold still counts the dropped line.
    EXPECT_NE(out_.find(" 0.00E+00 cm-2/atm                      with    threshold = 0.62E-01\n"
                        " 0.62E-01 cm-2/atm                      without threshold\n"),
              std::string::npos)
        << out_;
}

// A run that retains no line says so, on the console and in ruvazi.t, in place of the first, strongest
// and last lines and the J range; it ends normally with the sums.
TEST_F(Bandc, NoLineRetained) {
    const std::string sums_kept = " 0.00E+00 cm-2/atm                      with    threshold =";
    struct Case {
        std::string name;
        std::string control;
        std::string sums;  // the three lines of sums
    };
    const std::vector<Case> cases = {
        {"threshold above every line", control_window(0.0, 2000.0, 1.0),
         " Intensity summations:\n" + sums_kept + " 0.10E+01\n 0.62E-01 cm-2/atm                      without threshold\n"},
        {"window without lines", control_window(2000.0, 3000.0, 0.0),
         " Intensity summations:\n" + sums_kept + " 0.00E+00\n 0.00E+00 cm-2/atm                      without threshold\n"},
    };
    trans();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An old ruvazi.xy is put in place to show that a run retaining nothing still rewrites it,
        // here as an empty file.
        put("ruvazi.xy", "earlier list\n");
        control(c.control);
        ASSERT_EQ(run("bandc"), 0) << out_;
        const std::string summary = "\n Number of Calculated Transitions             0\n No line retained\n" + c.sums;
        // On the console the summary follows empty lines and ends with a newline of its own.
        const std::string tail = "\n\n" + summary + "\n";  // the console's empty lines, the closing one
        ASSERT_GE(out_.size(), tail.size());
        EXPECT_EQ(out_.substr(out_.size() - tail.size()), tail) << out_;
        const std::string rt = get("ruvazi.t");
        ASSERT_GE(rt.size(), summary.size());
        EXPECT_EQ(rt.substr(rt.size() - summary.size()), summary) << rt;
        EXPECT_TRUE(transition_lines().empty());
        EXPECT_EQ(get("ruvazi.xy"), "");
    }
}

// The J range runs from the smallest to the largest lower J of the retained lines, whatever they are.
TEST_F(Bandc, JRangeOfTheRetainedLines) {
    TransList tl;
    tl.lines.clear();
    // jmax is raised above every J these lines use.
    tl.jmax = 210;
    // The lines are not in J order, so a range taken from the first and last line would read 205
    // to 203.
    for (std::int32_t j : {205, 201, 203}) {
        auto t = r_one();
        t.jl = j;
        t.ju = j + 1;
        tl.lines.push_back(t);
    }
    trans(tl);
    control(control_text());
    ASSERT_EQ(run("bandc"), 0) << out_;
    EXPECT_NE(out_.find(" Effective Jo range    -> 201 -205\n"), std::string::npos) << out_;
    EXPECT_NE(get("ruvazi.t").find(" Effective Jo range    -> 201 -205\n"), std::string::npos);
}

TEST_F(Bandc, OptionsFpvibAndAbund) {
    trans();
    // abund is given twice and the printed 1.0000 is the later value, so a repeated option takes
    // its last value.
    control(control_text("1000\n296\n296\n0\nfpvib\n2.0\nabund\n0.5\nabund\n1\n"));
    ASSERT_EQ(run("bandc"), 0) << out_;
    EXPECT_NE(out_.find("Abundance:    1.0000\nVibrational partition function:   2.0000E+00\n"), std::string::npos);
}

TEST_F(Bandc, EveryStop) {
    struct Case {
        std::string name;
        std::function<void(Bandc&)> setup;
        std::string out;
    };
    // Each setup writes trans.t from tl and then the control file.
    auto with = [](std::string control_text, TransList tl = {}) {
        return [control_text, tl](Bandc& t) {
            t.trans(tl);
            t.ctl(control_text);
        };
    };
    // The state tables that bandc prints before it reads FMIN; the "bad number" case stops right
    // after them.
    const std::string header_lines =
        "\n  1 Upper Vibrational States\n\n     #       v1         v2         v3             v4             v5             v6          Cv\n" +
        pad("    1 upper state", 96) +
        "\n\n  2 Lower Vibrational States\n\n     #       v1         v2         v3             v4             v5             v6          Cv\n" +
        pad("    1 lower state", 96) + "\n" + pad("    2 lower state", 96) +
        "\n\nRuvazioscopic Data Calculated through J =   2\n";
    // The settings echo, printed only once every control value is read.
    const std::string settings = header_lines +
                                 "Imposed Frequency Range:            0.000000 -          1000.000000\n"
                                 "Vibrational Temperature:  296.00 Kelvin\nRotational  Temperature:  296.00 Kelvin\n"
                                 "Intensity Lower Limit:  0.00E+00 cm-2/atm\n";
    const std::string head = kBanner + kFiles;
    // A cut at 3 ends inside the H block, 12 inside the T block, 20 after the first lower
    // sublevel, and 22 after jmax, before idip.
    auto truncated = [](int records) {
        TransList tl;
        tl.records = records;
        return tl;
    };
    auto header = [](const std::string& spins, const std::string& constants) {
        TransList tl;
        tl.spins = spins;
        tl.constants = constants;
        return tl;
    };
    auto bad = [](std::function<void(merl::TransitionRecord&)> f) {
        TransList tl;
        f(tl.lines[0]);
        return tl;
    };
    const std::string ctl = control_text();
    const std::vector<Case> cases = {
        {"no control", [](Bandc&) {}, " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"empty control", [](Bandc& t) { t.ctl(""); }, " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"no trans.t", [](Bandc& t) { t.ctl(control_text()); },
         kBanner + " <  trans.t\n !!! ERROR OPENING trans.t FILE\n" + kStop},
        {"no RINMI", with(std::string(kStamp) + "\n0\n1000\n296\n296\n"),
         head + header_lines +
             "Imposed Frequency Range:            0.000000 -          1000.000000\n"
             "Vibrational Temperature:  296.00 Kelvin\nRotational  Temperature:  296.00 Kelvin\n"
             " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"fpvib without value", with(ctl + "fpvib\n"), head + settings + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"fpvib 0", with(ctl + "fpvib\n0\n"), head + settings + " !!! 0. < FPVIB    REQUESTED\n" + kStop},
        {"abund 0", with(ctl + "abund\n0\n"), head + settings + " !!! 0. < ABUND <=1.    REQUESTED\n" + kStop},
        {"abund above 1", with(ctl + "abund\n1.01\n"), head + settings + " !!! 0. < ABUND <=1.    REQUESTED\n" + kStop},
        {"value on the keyword line", with(ctl + "fpvib 2\n"), head + settings + " !!! BAD OPTION IN CONTROL FILE\n" + kStop},
        {"upper case", with(ctl + "FPVIB\n2\n"), head + settings + " !!! BAD OPTION IN CONTROL FILE\n" + kStop},
        {"empty option line", with(ctl + "\n"), head + settings + " !!! BAD OPTION IN CONTROL FILE\n" + kStop},
        {"bad number", with(std::string(kStamp) + "\nlow\n"),
         head + header_lines + " !!! ERROR READING control LINE 2\n" + kStop},
        {"spin weight not a number", with(ctl, header(" 1 1 x 1 1 0.5", TransList{}.constants)),
         head + " !!! ERROR READING trans.t RECORD 2\n" + kStop},
        {"spin missing", with(ctl, header(" 1 1 1 1 1", TransList{}.constants)),
         head + " !!! ERROR READING trans.t RECORD 2\n" + kStop},
        {"D0 missing", with(ctl, header(TransList{}.spins, " 1000 1000 1000 1000 1000 1000 0.1")),
         head + " !!! ERROR READING trans.t RECORD 4\n" + kStop},
        {"B0 not a number", with(ctl, header(TransList{}.spins, " 1000 1000 1000 1000 1000 1000 B0 0")),
         head + " !!! ERROR READING trans.t RECORD 4\n" + kStop},
        {"eof in the first block", with(ctl, truncated(3)), head + " !!! UNEXPECTED EOF IN IOPBA0\n" + kStop + "\n"},
        {"eof in the second block", with(ctl, truncated(12)), head + " !!! UNEXPECTED EOF IN IOPBA0\n" + kStop + "\n"},
        {"eof among the states", with(ctl, truncated(20)),
         head + "\n  1 Upper Vibrational States\n\n     #       v1         v2         v3             v4             v5             v6          Cv\n" +
             pad("    1 upper state", 96) +
             "\n\n  2 Lower Vibrational States\n\n     #       v1         v2         v3             v4             v5             v6          Cv\n" +
             pad("    1 lower state", 96) + "\n !!! UNEXPECTED END OF trans.t BEFORE THE TRANSITIONS\n" + kStop},
        {"eof before IDIP", with(ctl, truncated(22)),
         head + "\n  1 Upper Vibrational States\n\n     #       v1         v2         v3             v4             v5             v6          Cv\n" +
             pad("    1 upper state", 96) +
             "\n\n  2 Lower Vibrational States\n\n     #       v1         v2         v3             v4             v5             v6          Cv\n" +
             pad("    1 lower state", 96) + "\n" + pad("    2 lower state", 96) +
             "\n !!! UNEXPECTED END OF trans.t BEFORE THE TRANSITIONS\n" + kStop},
        {"symmetry 6", with(ctl, bad([](auto& t) { t.cl = 6; })),
         head + settings + "Abundance:    1.0000\nVibrational partition function:   1.1237E+00\n !!! BAD SYMMETRY INDEX IN trans.t : 6\n" + kStop},
        {"symmetry 0", with(ctl, bad([](auto& t) { t.cu = 0; })),
         head + settings + "Abundance:    1.0000\nVibrational partition function:   1.1237E+00\n !!! BAD SYMMETRY INDEX IN trans.t : 0\n" + kStop},
        {"parity 3", with(ctl, bad([](auto& t) { t.pl = 3; })),
         head + settings + "Abundance:    1.0000\nVibrational partition function:   1.1237E+00\n !!! BAD PARITY INDEX IN trans.t : 3\n" + kStop},
        {"delta J 3", with(ctl, bad([](auto& t) { t.ju = 4; })),
         head + settings + "Abundance:    1.0000\nVibrational partition function:   1.1237E+00\n !!! BAD J DIFFERENCE IN trans.t : 3\n" + kStop},
        {"delta J -3", with(ctl, bad([](auto& t) { t.jl = 5; })),
         head + settings + "Abundance:    1.0000\nVibrational partition function:   1.1237E+00\n !!! BAD J DIFFERENCE IN trans.t : -3\n" + kStop},
        {"ruvazi.t not writable",
         [&](Bandc& t) {
             // A directory under the output's name makes opening ruvazi.t for writing fail.
             with(ctl)(t);
             fs::create_directory(t.dir() / "ruvazi.t");
         },
         kBanner + " <  trans.t\n >> ruvazi.t\n !!! ERROR OPENING ruvazi.t FILE\n" + kStop},
        {"ruvazi.xy not writable",
         [&](Bandc& t) {
             with(ctl)(t);
             fs::create_directory(t.dir() / "ruvazi.xy");
         },
         kBanner + kFiles + " !!! ERROR OPENING ruvazi.xy FILE\n" + kStop},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty directory so no file from the previous case is left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.setup(*this);
        EXPECT_EQ(run("bandc"), 1) << c.name;
        EXPECT_EQ(out_, c.out) << c.name;
    }
}

// A run that stops leaves the line lists of an earlier run as they were.
TEST_F(Bandc, StopKeepsEarlierLists) {
    trans();
    put("ruvazi.t", "earlier list\n");
    put("ruvazi.xy", "earlier xy\n");
    // abund 2 lies outside the accepted range and stops the run, which must leave both earlier
    // lists as they were.
    control(control_text() + "abund\n2\n");
    ASSERT_EQ(run("bandc"), 1) << out_;
    EXPECT_EQ(get("ruvazi.t"), "earlier list\n");
    EXPECT_EQ(get("ruvazi.xy"), "earlier xy\n");
    // A valid run afterwards does replace them.
    control(control_text());
    ASSERT_EQ(run("bandc"), 0) << out_;
    EXPECT_EQ(get("ruvazi.xy"), " 1000.000000 6.19E-02\n");
}

// The chain: lns writes trans.t from energy and moment files, bandc reads it.
TEST_F(Bandc, ReadsWhatLnsWrites) {
    MerlEnergies up, lo;
    up.h = merl_part({"H title", " 1 1 1 1 1 0.5", "H header 3", " 1000 1000 1000 1000 1000 1000 0.1 0", "", "", ""},
                     {{"H operator", 1.0, 0.0}});
    lo.h = up.h;
    up.sublevels = {"upper"};
    lo.sublevels = {"lower"};
    // The upper level lies at 1000.2 and the lower at 0.2, so lns places the line at 1000.0 as in
    // the worked case.
    up.blocks.push_back({2, 5, 2, {{1000.2, {100}}}});
    lo.blocks.push_back({1, 4, 1, {{0.2, {100}}}});
    write_merl_en(dir_ / "EN_P1_", up);
    write_merl_en(dir_ / "EN_P0_", lo);
    MerlMoments tm;
    tm.h = up.h;
    tm.t = merl_part({"T", "", "", "   1cm-2/atm", "", "", ""}, {{"T operator", 0.1, 0.0}});
    tm.pairs.push_back({{2, 5, 2, 1}, {1, 4, 1, 1}, {{1.0}}});
    write_merl_tm(dir_ / "TR_P1mP0_D10_", tm);
    // The control names P1, P0 and D10, the parts of the energy and moment file names written
    // above.
    control(std::string(kStamp) + "\nP1\nP0\nD10\n2\n");
    ASSERT_EQ(run("lns"), 0) << out_;
    control(control_text());
    ASSERT_EQ(run("bandc"), 0) << out_;
    ASSERT_EQ(transition_lines().size(), 1u);
    // The same line as the worked case, except that the upper state's two indices read 1 1 and its
    // share 100%, as lns writes them.
    EXPECT_EQ(transition_lines()[0],
              "    1000.000000 6.19E-02  R   1 F1g  1  1 100%   2 F2u  1  1 100%        0.200000    0.604651E-05");
}

}  // namespace
}  // namespace vorn::test
