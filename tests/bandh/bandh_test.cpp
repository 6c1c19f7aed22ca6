// bandh: the database line list of a C4v molecule from trans.t in the C4v layout (written by the shared
// test-support writer; no program of the suite writes that layout).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/ruvazium/fpart_cubic.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/tolvan_trans.hpp"

namespace vorn::test {
namespace {

constexpr const char* kStamp = "bandh test                      ";
const std::string kBanner = std::string("\nBANDH  : ") + kStamp + "\n";
const std::string kFiles = " <  trans.t\n >> ruvazi.t\n >> pbrw.log\n >> warnings\n >> ruvazi.xy\n";
const std::string kStop = " !!! BANDH  : STOP ON ERROR\n";

// Seventeen significant digits let every double make the round trip through the control file's
// text unchanged, so the program reads exactly the value the test uses in its own arithmetic.
std::string exact(double v) {
    std::ostringstream s;
    s << std::setprecision(17) << v;
    return s.str();
}

// Title, FMIN, FMAX, TVIB, TROT, RINMI, then the option lines as given.
std::string control_text(const std::string& options = "", double fmin = 0.0, double fmax = 2000.0,
                         double rinmi = 0.0) {
    // TVIB and TROT are both fixed at 296, which octahedral_intensity and the expected settings
    // text in pbrw.log rely on; options follow RINMI with no separator, so each option string must
    // end in a newline.
    return std::string(kStamp) + "\n" + exact(fmin) + "\n" + exact(fmax) + "\n296\n296\n" + exact(rinmi) + "\n" +
           options;
}
// MOL 12 and ISO 1 for the record header, two numeric lines, then the keyword that turns on
// ruvazi.s; the DatabaseBlock cases show that lines after the keyword are never read.
const std::string kDatabase = "12\n1\n0\n0\ndatabase\n";

// The worked transition: spin weights 1, I 1/2, nu 1000, B0 0.1, D0 0, J" 1 -> J' 2, E" 0.2, FREQ 1000,
// S 1, dipole, TVIB = TROT = 296 K. The intensity the octahedral line list gives it, in the order that
// list forms it (two-temperature weight, coefficient 9164.147267762664 / TROT / Q with sigma 24).
double octahedral_intensity() {
    // Only vibnu, spiny and b0 are set; every other member of FpCubic keeps its default, and the
    // intensity below depends on those defaults through fpart_cubic.
    ruvazium::FpCubic fp;
    fp.vibnu = {1000, 1000, 1000, 1000, 1000, 1000};
    fp.spiny = 0.5;
    fp.b0 = 0.1;
    const double t = 296.0, c2 = 1.43883;
    const double coef = 9164.147267762664 / t / ruvazium::fpart_cubic(fp, 24.0, t, t);
    // Rotational energies are B0 J(J+1): E_rot" = 0.1 * 1 * 2 = 0.2, and the rotational part of
    // the transition is 0.1 * 2 * 3 - 0.2 = 0.4.
    const double erot_l = 0.1 * 2.0, derot = 0.1 * 6.0 - erot_l;
    // The lower-level weight splits E" into a vibrational part over TVIB and a rotational part
    // over TROT; here E" equals E_rot", so the vibrational part is 0 and w = exp(-1.43883 * 0.2 /
    // 296).
    const double w = std::exp(-c2 * ((0.2 - erot_l) / t + erot_l / t));
    // The stimulated-emission factor splits FREQ in the same way, 999.6 over TVIB and 0.4 over
    // TROT; with both temperatures at 296 this reduces to exp(-1.43883 * 1000 / 296).
    const double x = std::exp(-c2 * ((1000.0 - derot) / t + derot / t));
    return w * 1000.0 * coef * (1.0 - x);
}

// One record of ruvazi.s after the first.
struct DbRecord {
    // Byte length of the record as read, compared with 58 = three doubles (24) + float (4) +
    // double (8) + int32 (4) + 3 characters + int32 + int32 + 3 characters + int32.
    std::size_t size = 0;
    double freq = 0, per_pressure = 0, inten = 0;
    float a = 0;
    double el = 0;
    std::int32_t ju = 0, nu = 0, jl = 0, nl = 0;
    std::string symu, syml;
};

class Bandh : public ProgramRun {
public:
    // Public wrappers let the lambdas of EveryStop, which receive a Bandh&, reach the fixture's
    // directory, control writer and trans.t writer.
    fs::path dir() const { return dir_; }
    void ctl(const std::string& t) { control(t); }
    // records is passed straight to the shared writer; the stop cases pass small counts to cut
    // trans.t short, and the default -1 is what every other test uses.
    void trans(const TolvanTransList& tl = {}, int records = -1) { write_tolvan_trans(dir_ / "trans.t", tl, records); }
    std::vector<std::string> lines_of(const std::string& name) const { return split_lines(get(name)); }

    // ruvazi.s: MOL and ISO of the first record, then the line records.
    std::vector<DbRecord> database(std::int32_t& mol, std::int32_t& iso) const {
        fio::RecordReader r;
        EXPECT_TRUE(r.open(path("ruvazi.s")));
        fio::Record rec;
        EXPECT_TRUE(r.next(rec));
        // The header record is exactly two int32 values, MOL then ISO.
        EXPECT_EQ(rec.size(), 8u);
        mol = rec.i32();
        iso = rec.i32();
        std::vector<DbRecord> out;
        // Each later record is read field by field in the fixed layout whose total length d.size
        // checks.
        while (r.next(rec)) {
            DbRecord d;
            d.size = rec.size();
            d.freq = rec.f64();
            d.per_pressure = rec.f64();
            d.inten = rec.f64();
            // The float A sits at byte offset 24, just after the three doubles; its bytes are
            // copied straight out of the record data, and skip then moves the reader's position
            // past those same 4 bytes so that el is read from offset 28.
            std::memcpy(&d.a, rec.data().data() + 24, 4);
            rec.skip(4);
            d.el = rec.f64();
            d.ju = rec.i32();
            d.symu = rec.text(3);
            d.nu = rec.i32();
            d.jl = rec.i32();
            d.syml = rec.text(3);
            d.nl = rec.i32();
            out.push_back(d);
        }
        return out;
    }
};

TEST_F(Bandh, OneTransitionAgainstTheOctahedralList) {
    TolvanTransList tl;
    // cu selects the symmetry of the upper level; 5 makes it e, which the symu and column 68-82
    // checks below expect.
    tl.lines[0].cu = 5;  // upper level e
    trans(tl);
    control(control_text(kDatabase));
    ASSERT_EQ(run("bandh"), 0) << out_;
    // The xy file holds one line per retained transition: the position in F12.6, then a second
    // value in E9.2.
    EXPECT_EQ(get("ruvazi.xy"), " 1000.000000 3.10E-02\n");
    std::int32_t mol = 0, iso = 0;
    const auto db = database(mol, iso);
    EXPECT_EQ(mol, 12);
    EXPECT_EQ(iso, 1);
    ASSERT_EQ(db.size(), 1u);
    // A record of exactly 58 bytes confirms that the reader consumed every field and that no
    // padding is present.
    EXPECT_EQ(db[0].size, 58u);
    // Per unit pressure, the intensity of the C4v list is half the octahedral one: the same Boltzmann
    // factors at TVIB = TROT, the partition function of the C4v build twice the octahedral one.
    const double octa = octahedral_intensity();
    EXPECT_NEAR(db[0].per_pressure / octa, 0.5, 1e-14);
    // The two intensities in each record differ only by this fixed factor scaled from 273.15 K to
    // TROT = 296 K, so the test can check one against the other without recomputing either.
    EXPECT_DOUBLE_EQ(db[0].per_pressure, db[0].inten * 2.686754e19 * 273.15 / 296.0);
    // A = g" 64 pi^4 / (3h) 1e-36 / g' FREQ^3 3 S / (2J"+1), g" = 3, g' = 5.
    EXPECT_NEAR(db[0].a, 188.171, 0.001);
    // Equality with the float cast shows A is computed in double and rounded once when stored in
    // the record.
    EXPECT_EQ(db[0].a, static_cast<float>(3.0 * 3.1361892266291544e-07 / 5.0 * 1e9));
    EXPECT_EQ(db[0].freq, 1000.0);
    EXPECT_EQ(db[0].el, 0.2);
    EXPECT_EQ(db[0].ju, 2);
    EXPECT_EQ(db[0].symu, "e  ");
    EXPECT_EQ(db[0].nu, 1);
    EXPECT_EQ(db[0].jl, 1);
    EXPECT_EQ(db[0].syml, "a1 ");
    EXPECT_EQ(db[0].nl, 1);

    const auto lines = lines_of("ruvazi.t");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& l = lines[0];
    ASSERT_EQ(l.size(), 160u);
    // Column ranges come from the 160-character ruvazi.t record; each range is converted to substr
    // as offset first - 1 and length last - first + 1, so {16, 25} reads substr(15, 10).
    struct Field {
        int first, last;  // columns, 1-based
        std::string text;
    };
    const std::vector<Field> fields = {
        {1, 3, "121"},
        {4, 15, " 1000.000000"},
        {16, 25, fio::format("(1PE10.3)", db[0].inten)},
        {26, 35, " 1.882E+02"},
        {36, 45, ".0000.0000"},
        {46, 55, "    0.2000"},
        {56, 67, "0.000.000000"},
        {68, 82, "   001000 1e E "},
        {83, 97, "   000000 1a1A1"},
        {98, 112, "  2 e    1     "},
        {113, 127, "  1 a1   1     "},
        {128, 146, "000000 0 0 0 0 0 0 "},
        {147, 160, "    5.0    3.0"},
    };
    for (const auto& f : fields)
        EXPECT_EQ(l.substr(static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.last - f.first + 1)), f.text)
            << "columns " << f.first << "-" << f.last;
    // The same intensity appears rounded to 1.25E-21 in the statistics of pbrw.log in
    // LogAndWarningsOfTheWorkedCase.
    EXPECT_EQ(fio::format("(1PE10.3)", db[0].inten), " 1.249E-21");
}

// Positions in MHz (a polarizability list): from 100,000 on the position gives up decimals rather than its
// F12.6 field in ruvazi.xy and in columns 4-15 of the 160-character record, whose later columns stay put.
TEST_F(Bandh, PositionBeyondItsDecimalsKeepsTheColumns) {
    TolvanTransList tl;
    // idip 0 marks the list as polarizability rather than dipole, which lets the test use a
    // position in MHz.
    tl.idip = 0;
    tl.lines[0].freq = 1301099.367;
    trans(tl);
    // FMAX 3e6 keeps 1301099.367 inside the frequency window.
    control(control_text("", 0.0, 3.0e6));
    ASSERT_EQ(run("bandh"), 0) << out_;
    const auto xy = lines_of("ruvazi.xy");
    ASSERT_EQ(xy.size(), 1u);
    // Seven integer digits leave room for only four decimals in twelve characters, so the field
    // stays twelve wide instead of growing to hold six decimals.
    EXPECT_EQ(xy[0].substr(0, 12), "1301099.3670");
    double f = 0, t = 0;
    // Reading back with the declared F12.6 format still succeeds, and the tolerance 5e-5 covers
    // the decimals lost.
    ASSERT_EQ(fio::read_str(xy[0], "(F12.6,E9.2)", f, t), fio::ReadStatus::Ok) << xy[0];
    EXPECT_NEAR(f, 1301099.367, 5e-5);
    const auto rt = lines_of("ruvazi.t");
    ASSERT_EQ(rt.size(), 1u);
    ASSERT_EQ(rt[0].size(), 160u);
    // Columns 4-15 of the record, substr(3, 12), hold the same twelve characters as the xy line.
    EXPECT_EQ(rt[0].substr(3, 12), "1301099.3670");
    EXPECT_EQ(rt[0].substr(45, 10), "    0.2000");  // the lower energy in its columns 46-55
}

TEST_F(Bandh, LogAndWarningsOfTheWorkedCase) {
    // Default transition list and default control: no option lines, so no database block and no
    // RINMI threshold.
    trans();
    control(control_text());
    ASSERT_EQ(run("bandh"), 0) << out_;
    const std::string upper =
        "    1         0          0          1              0              0              0         e u  E   ";
    const std::string lower =
        "    1         0          0          0              0              0              0         a1g  A1  ";
    const std::string columns =
        "     #       v1         v2         v3             v4             v5             v6              Cv";
    // The whole log is compared exactly: polyad tables, user settings, abundance 1, the
    // vibrational partition function, then one transition listed as first, strongest and last, and
    // the two intensity sums, which are equal because RINMI is 0.
    EXPECT_EQ(get("pbrw.log"),
              "\nPOLYAD DEFINITIONS:\n\n  1 Upper Vibrational States\n\n" + columns + "\n" + upper +
                  "\n\n  1 Lower Vibrational States\n\n" + columns + "\n" + lower +
                  "\n\nUSER SETTINGS:\n\nMaximum J value:         2\n"
                  "Frequency Range:       0.000 -     2000.000\n"
                  "Vibrational Temperature:  296.00 Kelvin\nRotational  Temperature:  296.00 Kelvin\n"
                  "Intensity Lower Limit:  0.00E+00 cm/molecule\nAbundance:    1.0000\n"
                  "Vibrational partition function:   1.1237E+00\n\nSTATISTICS:\n\n"
                  " Number of Calculated Transitions             1\n"
                  " First Transition      ->     1000.000000 1.25E-21  R   1 a1 \n"
                  " Strongest Transition  ->     1000.000000 1.25E-21  R   1 a1 \n"
                  " Last Transition       ->     1000.000000 1.25E-21  R   1 a1 \n"
                  " Intensity summations:\n"
                  " 0.12E-20 cm/molecule                   with    threshold = 0.00E+00\n"
                  " 0.12E-20 cm/molecule                   without threshold\n");
    // With one line the dynamic range is 10**00, and with threshold 0 the advice to raise SMIN
    // appears.
    EXPECT_EQ(get("warnings"),
              "\nREFERENCES:\n\nAnalysis of line positions:\npositions: reference H\n\n"
              "Analysis of line intensities:\nintensities: reference T\n\n"
              ">>>> COMMENTS, WARNINGS AND SUGGESTIONS !!!!:\nIntensity Dynamic Range:      10**00\n"
              ">>>> Save Disk Space by increasing SMIN\n\n"
              "EDIT the job file according to the above suggestions\nfor all polyads and RUN again ...\n\n");
    // No database block: MOL 0 and ISO 0, no ruvazi.s, weights without the spin factor.
    const auto l = lines_of("ruvazi.t");
    ASSERT_EQ(l.size(), 1u);
    // Columns 1-3 hold MOL and ISO; with no database block both are 0.
    EXPECT_EQ(l[0].substr(0, 3), " 00");
    EXPECT_EQ(l[0].substr(146), "    5.0    3.0");
    EXPECT_FALSE(exists("ruvazi.s"));
    EXPECT_EQ(out_.find(" >> ruvazi.s"), std::string::npos);
}

// Sublevel numbers count equal neighbours; a quantum number of two digits overflows its one-digit field.
TEST_F(Bandh, SublevelNumbersAndWideQuanta) {
    TolvanTransList tl;
    // States 1, 2 and 4 share species and quanta; state 3 differs in species and state 5 in v1,
    // which is 12.
    tl.upper = {tolvan_state_line(1, {0, 0, 1, 0, 0, 0}, "a1", "u", "A1"),
                tolvan_state_line(2, {0, 0, 1, 0, 0, 0}, "a1", "u", "A1"),
                tolvan_state_line(3, {0, 0, 1, 0, 0, 0}, "b1", "u", "B1"),
                tolvan_state_line(4, {0, 0, 1, 0, 0, 0}, "a1", "u", "A1"),
                tolvan_state_line(5, {12, 0, 1, 0, 0, 0}, "a1", "u", "A1")};
    tl.lines.clear();
    // One transition per upper state, state k at 1000 + k, so the output order follows the state
    // order.
    for (int k = 1; k <= 5; ++k) {
        TolvanTransition t;
        t.isvu = k;
        t.freq = 1000.0 + k;
        tl.lines.push_back(t);
    }
    trans(tl);
    control(control_text());
    ASSERT_EQ(run("bandh"), 0) << out_;
    const auto l = lines_of("ruvazi.t");
    ASSERT_EQ(l.size(), 5u);
    const std::vector<std::string> upper = {"   001000 1a1A1", "   001000 2a1A1", "   001000 1b1B1", "   001000 1a1A1",
                                            "   *01000 1a1A1"};
    // Offset 67 with length 15 is columns 68-82, the upper-level field of the record.
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(l[k].substr(67, 15), upper[k]) << "state " << k + 1;
}

TEST_F(Bandh, DatabaseBlock) {
    struct Case {
        std::string name;
        std::string options;
        bool database;
        std::string start;  // columns 1-3 of the line
        std::string weights;
    };
    // complete gives weights 30.0 18.0, six times the 5.0 3.0 of the kDatabase block; the unknown
    // keyword DATABASE and a file ending inside the block still change MOL, ISO and weights but
    // write no ruvazi.s.
    const std::vector<Case> cases = {
        {"complete", "fpvib\n2\n12\n3\n0.5\n1\ndatabase\n", true, "123", "   30.0   18.0"},
        {"other keyword", "12\n3\n0.5\n1\nDATABASE\n", false, "123", "   30.0   18.0"},
        {"ends in the block", "12\n3\n0.5\n", false, "123", "   10.0    6.0"},
        {"option after the block never read", "7\n1\n0\n0\ndatabase\nabund\n0\n", true, " 71", "    5.0    3.0"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        trans();
        control(control_text(c.options));
        ASSERT_EQ(run("bandh"), 0) << c.name << out_;
        EXPECT_EQ(exists("ruvazi.s"), c.database) << c.name;
        // The console announces ruvazi.s exactly when the file is written.
        EXPECT_EQ(out_.find(" >> ruvazi.s") != std::string::npos, c.database) << c.name;
        const auto l = lines_of("ruvazi.t");
        ASSERT_EQ(l.size(), 1u) << c.name;
        EXPECT_EQ(l[0].substr(0, 3), c.start) << c.name;
        EXPECT_EQ(l[0].substr(146), c.weights) << c.name;
    }
}

// The advice of the warnings file, from JMAX, the largest lower J retained, the dynamic range and the
// share of intensity that the threshold drops.
TEST_F(Bandh, Advice) {
    // Each transition is an R line (J' = J" + 1) with lower energy 0, so only J", position and
    // line strength S vary between cases.
    auto at = [](std::int32_t jl, double freq, double s) {
        TolvanTransition t;
        t.jl = jl, t.ju = jl + 1, t.freq = freq, t.s = s, t.el = 0.0;
        return t;
    };
    struct Case {
        std::string name;
        std::int32_t jmax;
        std::vector<TolvanTransition> lines;
        double rinmi;
        std::string advice;  // the lines between the heading and the closing lines
        bool jmax_line;
    };
    const std::string range0 = "Intensity Dynamic Range:      10**00\n";
    const std::string smin = ">>>> Save Disk Space by increasing SMIN\n";
    // With JMAX 5 and J" 1 the advice is to lower JMAX to 2; JMAX 2 brings no J advice; JMAX 1
    // equals the largest J" and brings the truncation warning plus a console line.
    const std::vector<Case> cases = {
        {"J limit too high", 5, {at(1, 1000, 1)}, 0.0,
         "No transition above threshold past J =   1\n>>>> Save CPU time and Disk Space by setting JMAX to:   2\n" + range0 + smin,
         false},
        {"J limit one above", 2, {at(1, 1000, 1)}, 0.0, range0 + smin, false},
        {"J truncation", 1, {at(1, 1000, 1)}, 0.0,
         "Possibly unconsistent prediction due to J Truncation\n>>>> Increase SMIN or JMAX or both\n" + range0 + smin,
         true},
        {"range 10**02, the threshold dropping more than 0.1 %", 2,
         {at(1, 1000, 1), at(1, 1000, 0.01), at(1, 1000, 0.009)}, 1.2e-23, "Intensity Dynamic Range:      10**02\n", false},
        {"no positive intensity", 2, {at(1, 1000, 0)}, 0.0, "Intensity Dynamic Range:      10****\n" + smin, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        TolvanTransList tl;
        tl.jmax = c.jmax;
        tl.lines = c.lines;
        trans(tl);
        control(control_text("", 0.0, 2000.0, c.rinmi));
        ASSERT_EQ(run("bandh"), 0) << c.name << out_;
        const std::string w = get("warnings");
        const std::string head = ">>>> COMMENTS, WARNINGS AND SUGGESTIONS !!!!:\n";
        const auto from = w.find(head);
        ASSERT_NE(from, std::string::npos) << c.name;
        // Everything after the heading is compared, so any extra or missing advice line fails the
        // case.
        EXPECT_EQ(w.substr(from + head.size()),
                  c.advice + "\nEDIT the job file according to the above suggestions\nfor all polyads and RUN again ...\n\n")
            << c.name;
        // Only JMAX 1, equal to the largest J", puts the line about the strongest transition at
        // Jmax on the console.
        EXPECT_EQ(out_.find("Strongest Tr at Jmax") != std::string::npos, c.jmax_line) << c.name;
    }
}

// A run that retains no line says so, on the console and in pbrw.log, in place of the first, strongest
// and last lines (and of the line at JMAX, which a J limit of 0 would otherwise bring); it ends normally.
TEST_F(Bandh, NoLineRetained) {
    struct Case {
        std::string name;
        std::int32_t jmax;
        double fmin, fmax, rinmi;
        std::string sums;
    };
    const std::string kept = " 0.00E+00 cm/molecule                   with    threshold =";
    const std::vector<Case> cases = {
        {"threshold above every line", 2, 0.0, 2000.0, 1.0,
         kept + " 0.10E+01\n 0.12E-20 cm/molecule                   without threshold\n"},
        {"window without lines", 2, 2000.0, 3000.0, 0.0,
         kept + " 0.00E+00\n 0.00E+00 cm/molecule                   without threshold\n"},
        {"window without lines, J limit 0", 0, 2000.0, 3000.0, 0.0,
         kept + " 0.00E+00\n 0.00E+00 cm/molecule                   without threshold\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TolvanTransList tl;
        tl.jmax = c.jmax;
        trans(tl);
        control(control_text("", c.fmin, c.fmax, c.rinmi));
        ASSERT_EQ(run("bandh"), 0) << out_;
        const std::string stats =
            " Number of Calculated Transitions             0\n No line retained\n Intensity summations:\n" + c.sums;
        const std::string log = get("pbrw.log");
        // The statistics must close pbrw.log; the size check keeps substr from starting before the
        // beginning of a short log.
        ASSERT_GE(log.size(), stats.size());
        EXPECT_EQ(log.substr(log.size() - stats.size()), stats) << log;
        // The console must hold the same block between newlines.
        EXPECT_NE(out_.find("\n" + stats + "\n"), std::string::npos) << out_;
        EXPECT_EQ(get("ruvazi.t"), "");
        EXPECT_EQ(get("ruvazi.xy"), "");
    }
}

// An upper level of weight 0 (spin weight 0 of its species) has A = 0, not a NaN.
TEST_F(Bandh, ZeroUpperWeightGivesZeroEinsteinCoefficient) {
    TolvanTransList tl;
    // This head line sets the spin weights of the species, giving the species at cu 2 a weight of
    // 0.
    tl.h.head[1] = " 1 0 1 1 1 0.5";
    tl.lines[0].cu = 2;
    trans(tl);
    control(control_text(kDatabase));
    ASSERT_EQ(run("bandh"), 0) << out_;
    const auto l = lines_of("ruvazi.t");
    ASSERT_EQ(l.size(), 1u);
    // Columns 26-35 hold A, printed as zero rather than the result of dividing by a zero upper
    // weight.
    EXPECT_EQ(l[0].substr(25, 10), " 0.000E+00");
    // The upper weight shows as 0.0 while the lower weight stays 3.0.
    EXPECT_EQ(l[0].substr(146), "    0.0    3.0");
    std::int32_t mol = 0, iso = 0;
    const auto db = database(mol, iso);
    ASSERT_EQ(db.size(), 1u);
    EXPECT_EQ(db[0].a, 0.0f);
}

TEST_F(Bandh, EveryStop) {
    struct Case {
        std::string name;
        std::function<void(Bandh&)> setup;
        std::string out;
    };
    // Builds a setup that writes trans.t, cut to records when that is not -1, then the control
    // text; the lambda copies its arguments, so each stored case owns them.
    auto with = [](std::string control_text, TolvanTransList tl = {}, int records = -1) {
        return [control_text, tl, records](Bandh& t) {
            t.trans(tl, records);
            t.ctl(control_text);
        };
    };
    // The expected console text grows by stage, showing how far the run got: states, then
    // settings, then the abundance and partition function in ready.
    const std::string columns =
        "     #       v1         v2         v3             v4             v5             v6              Cv\n";
    const std::string upper_states =
        "\n  1 Upper Vibrational States\n\n" + columns +
        "    1         0          0          1              0              0              0         e u  E   \n";
    const std::string states = upper_states + "\n  1 Lower Vibrational States\n\n" + columns +
                               "    1         0          0          0              0              0              0         a1g  A1  \n";
    const std::string settings = states +
                                 "\nMaximum J value:         2\nFrequency Range:       0.000 -     2000.000\n"
                                 "Vibrational Temperature:  296.00 Kelvin\nRotational  Temperature:  296.00 Kelvin\n"
                                 "Intensity Lower Limit:  0.00E+00 cm/molecule\n";
    const std::string ready = settings + "Abundance:    1.0000\nVibrational partition function:   1.1237E+00\n";
    const std::string head = kBanner + kFiles;
    // Returns the default list with only its first transition changed by f, so each bad-index case
    // differs from a valid run in one field.
    auto bad = [](std::function<void(TolvanTransition&)> f) {
        TolvanTransList tl;
        f(tl.lines[0]);
        return tl;
    };
    const std::string ctl = control_text();
    const std::vector<Case> cases = {
        {"no control", [](Bandh&) {}, " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"empty control", [](Bandh& t) { t.ctl(""); }, " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"no trans.t", [](Bandh& t) { t.ctl(control_text()); },
         kBanner + " <  trans.t\n !!! ERROR OPENING trans.t FILE\n" + kStop},
        {"pbrw.log not writable",
         [&](Bandh& t) {
             with(ctl)(t);
             // A directory with the output file's name makes opening that file fail, and the
             // console shows which files were announced before it.
             fs::create_directory(t.dir() / "pbrw.log");
         },
         kBanner + " <  trans.t\n >> ruvazi.t\n >> pbrw.log\n !!! ERROR OPENING pbrw.log FILE\n" + kStop},
        {"warnings not writable",
         [&](Bandh& t) {
             with(ctl)(t);
             fs::create_directory(t.dir() / "warnings");
         },
         kBanner + " <  trans.t\n >> ruvazi.t\n >> pbrw.log\n >> warnings\n !!! ERROR OPENING warnings FILE\n" + kStop},
        {"ruvazi.s not writable",
         [&](Bandh& t) {
             // ruvazi.s is opened only after the settings are printed and before the abundance.
             with(ctl + kDatabase)(t);
             fs::create_directory(t.dir() / "ruvazi.s");
         },
         head + settings + " >> ruvazi.s\n !!! ERROR OPENING ruvazi.s FILE\n" + kStop},
        {"no RINMI", with(std::string(kStamp) + "\n0\n2000\n296\n296\n"),
         head + states +
             "\nMaximum J value:         2\nFrequency Range:       0.000 -     2000.000\n"
             "Vibrational Temperature:  296.00 Kelvin\nRotational  Temperature:  296.00 Kelvin\n"
             " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"abund without value", with(ctl + "abund\n"), head + settings + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"fpvib negative", with(ctl + "fpvib\n-1\n"), head + settings + " !!! 0. < FPVIB    REQUESTED\n" + kStop},
        {"abund above 1", with(ctl + "abund\n1.5\n"), head + settings + " !!! 0. < ABUND <=1.    REQUESTED\n" + kStop},
        {"database block not a number", with(ctl + "fpvib 2\n"), head + settings + " !!! ERROR READING control LINE 7\n" + kStop},
        {"eof in the first block", with(ctl, {}, 3), head + " !!! UNEXPECTED EOF IN IOPBAX\n" + kStop + "\n"},
        {"eof in the second block", with(ctl, {}, 12), head + " !!! UNEXPECTED EOF IN IOPBAX\n" + kStop + "\n"},
        {"eof among the states", with(ctl, {}, 19),
         head + upper_states + "\n  1 Lower Vibrational States\n\n" + columns +
             " !!! UNEXPECTED END OF trans.t BEFORE THE TRANSITIONS\n" + kStop},
        {"eof before IDIP", with(ctl, {}, 21), head + states + " !!! UNEXPECTED END OF trans.t BEFORE THE TRANSITIONS\n" + kStop},
        {"symmetry 6", with(ctl, bad([](auto& t) { t.cl = 6; })), head + ready + " !!! BAD SYMMETRY INDEX IN trans.t : 6\n" + kStop},
        {"symmetry 0", with(ctl, bad([](auto& t) { t.cu = 0; })), head + ready + " !!! BAD SYMMETRY INDEX IN trans.t : 0\n" + kStop},
        {"lower state 2 of 1", with(ctl, bad([](auto& t) { t.isvl = 2; })),
         head + ready + " !!! BAD LOWER STATE INDEX IN trans.t : 2\n" + kStop},
        {"upper state 0", with(ctl, bad([](auto& t) { t.isvu = 0; })),
         head + ready + " !!! BAD UPPER STATE INDEX IN trans.t : 0\n" + kStop},
        {"delta J 3", with(ctl, bad([](auto& t) { t.ju = 4; })), head + ready + " !!! BAD J DIFFERENCE IN trans.t : 3\n" + kStop},
        {"short transition record",
         [&](Bandh& t) {
             // A full valid trans.t is written first, then a record of two int32 values is
             // appended as a transition too short to read.
             with(ctl)(t);
             fio::RecordWriter w;
             w.open((t.dir() / "trans.t").string(), fio::OpenMode::Append);
             w.write(fio::RecordBuilder().i32(1).i32(1));
         },
         head + ready + " !!! ERROR READING trans.t : RECORD TOO SHORT\n" + kStop},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.setup(*this);
        // Every stop exits with status 1 and the console must match exactly.
        EXPECT_EQ(run("bandh"), 1) << c.name;
        EXPECT_EQ(out_, c.out) << c.name;
    }
}

// A run that stops leaves the files of an earlier run as they were.
TEST_F(Bandh, StopKeepsEarlierFiles) {
    trans();
    // Each output file is seeded with text that names it, so any overwrite or truncation is
    // detected.
    for (const char* f : {"ruvazi.t", "pbrw.log", "warnings", "ruvazi.xy"}) put(f, std::string("earlier ") + f + "\n");
    // ABUND 0 fails the 0 < ABUND <= 1 check shown in EveryStop, stopping the run after the files
    // have been announced.
    control(control_text("abund\n0\n"));
    ASSERT_EQ(run("bandh"), 1) << out_;
    for (const char* f : {"ruvazi.t", "pbrw.log", "warnings", "ruvazi.xy"})
        EXPECT_EQ(get(f), std::string("earlier ") + f + "\n") << f;
}

}  // namespace
}  // namespace vorn::test
