// The frequency listings of a fit (xwf_): rigid-rotor levels through the fit-time diagonalization, the
// assignments read by the fit, residuals set as a fit leaves them; the listings parsed back.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "tests/fit_listings/listing_fixture.hpp"

namespace vorn::test {
namespace {

using namespace fit;

constexpr double kB = 0.5, kNu0 = 1000.0, kDelta = 0.5;
constexpr double kMHz = 29979.2458, kGHz = 29.9792458;

// P0: one sublevel, E = B J(J+1) in blocks (J, A, g). P1: two sublevels (band keys V1, V2) in blocks (J, A, g):
// E = B J(J+1) + nu0 (rank 1, sublevel 1) and + delta (rank 2, sublevel 2).
double e0(int j) { return kB * j * (j + 1); }
double e1(int j, int n) { return kB * j * (j + 1) + kNu0 + (n == 2 ? kDelta : 0.0); }

const std::string kGroundKey = "000000GROUND", kV1 = "100000000000", kV2 = "010000000000";

void write_polyads(const fs::path& dir, int jmax0, int jmax1) {
    HaFile p0;
    p0.nlev = 1;
    p0.nsv = 1;
    p0.nboph = 1;
    p0.sublevels = {keyed_text("GROUND", kGroundKey)};
    for (int j = 0; j <= jmax0; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                HaBlock& b = p0.add_block(j, c, p);
                if (c == 1 && p == 1) b.basis({{100, 1, 0}}).op(1, {{1, 1, j * (j + 1.0)}});
            }
    write_ha(dir / "HA_P0_D4_", kFenrikForm, p0);
    HaFile p1;
    p1.nlev = 1;
    p1.nsv = 2;
    p1.nboph = 3;
    p1.sublevels = {keyed_text("NU1", kV1), keyed_text("NU2", kV2)};
    for (int j = 0; j <= jmax1; ++j)
        for (int c = 1; c <= 4; ++c)
            for (int p = 1; p <= 2; ++p) {
                HaBlock& b = p1.add_block(j, c, p);
                if (c == 1 && p == 1)
                    b.basis({{100, 1, 0}, {200, 2, 0}})
                        .op(1, {{1, 1, j * (j + 1.0)}, {2, 2, j * (j + 1.0)}})
                        .op(2, {{1, 1, 1.0}, {2, 2, 1.0}})
                        .op(3, {{2, 2, 1.0}});
            }
    write_ha(dir / "HA_P1_D44_", kFenrikForm, p1);
}

Assignment line(int ji, int nl, int js, int nu, const std::string& up, const std::string& low, double freq,
                const std::string& unit = " ") {
    Assignment a;
    a.unit = unit;
    a.freq = freq;
    a.lower = {ji, "A ", "g", nl};
    a.upper = {js, "A ", "g", nu};
    a.upper_polyad = up;
    a.lower_polyad = low;
    return a;
}

class Xwf : public ListingTest {
protected:
    // H run: P1mP0 and P1mP1, three free H parameters; the listings' mix count `mix`.
    // With ground_only: P0 alone and its transition P0mP0.
    void setup(const std::vector<Assignment>& data, const std::string& options = "", int jmax0 = 11, int jmax1 = 10,
               bool ground_only = false) {
        const std::string body = ground_only ? polyad(0, "4", jmax0) + trans("P0mP0", "h.par")
                                             : polyad(0, "4", jmax0) + polyad(1, "44", jmax1) + trans("P1mP0", "h.par") +
                                                   trans("P1mP1");
        put("control", kStamp + "\n" + body + "end\nctl\n" + options);
        const std::vector<Operator> h = {{"H1 rotation", kB}, {"H2 band origin", kNu0}, {"H3 splitting", kDelta}};
        write_parameter_file(path("h.par"), h, std::nullopt, " 2.0E-06 1");
        put("ctl", control_section(controls(h, '4')));
        put("assignments.t", assignments_text(data));
        write_polyads(dir_->path(), jmax0, jmax1);
        const Captured c = load(true);
        if (c.status != 0) throw std::runtime_error("the fit's inputs do not load:\n" + c.out);
        mod_com_fdate::FDATE = kStamp;
        adjusted({"h.par"});
        para = {kB, kNu0, kDelta};
    }
};

// Positions, O-C in thousandths with its cap, branches, upper energies and levels, the bands of the
// statistics; FCAL is the observed position less the residual.
TEST_F(Xwf, RigidRotorPositionsAndBranches) {
    struct Row {
        int ji, js;
        double d;          // observed minus calculated, cm-1
        std::string branch;
        double printed_oc;  // thousandths as printed
    };
    const std::vector<Row> rows = {
        {0, 1, 0.0123, "R ", 12.3}, {2, 1, -0.25, "P ", -250.0}, {1, 1, 10.0, "Q ", 9999.999},
        {3, 1, -10.5, "O ", -10500.0},  // a negative difference is not capped
    };
    std::vector<Assignment> data;
    for (const Row& r : rows) data.push_back(line(r.ji, 1, r.js, 1, "1", "0", e1(r.js, 1) - e0(r.ji) + r.d));
    setup(data);
    for (std::size_t k = 0; k < rows.size(); ++k) frequency_residual(static_cast<int>(k) + 1, rows[k].d, 0.0015);
    const Captured c = run_xwf();
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out, " >> f_prediction_mix.t\n >> f_statistics.t\n >> f_prediction.t\n");

    const auto pred = lines("f_prediction.t");
    const auto sec = long_lines(section(pred, hdr("P1mP0")));
    ASSERT_EQ(sec.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        const DataLine l(sec[k]);
        const Row& r = rows[k];
        const double calc = e1(r.js, 1) - e0(r.ji);
        EXPECT_NEAR(l.fexp, calc + r.d, 1e-6);
        EXPECT_NEAR(l.fcal, calc, 1e-6);
        EXPECT_NEAR(l.oc, r.printed_oc, 1e-9);
        EXPECT_NEAR(l.sdexp, 1.0, 1e-9);                 // 1.0E-03 cm-1
        EXPECT_NEAR(l.sdtheo, 0.002 * r.js, 1e-9);       // 2.0E-06 * J'
        EXPECT_NEAR(l.sdcal, 1.5, 1e-9);
        EXPECT_NEAR(l.eup, e1(r.js, 1), 1e-6);
        EXPECT_EQ(l.flag, "+");
        EXPECT_EQ(l.code, " L0001");
        EXPECT_EQ(l.branch, r.branch);
        EXPECT_EQ(l.sub, 1);
        EXPECT_EQ(l.pct, 100);
        EXPECT_EQ(l.lower, level_text(r.ji, "A ", "g", 1));
        EXPECT_EQ(l.upper, level_text(r.js, "A ", "g", 1));
    }
    // The copy of the adjusted parameters: three fitted operators.
    EXPECT_EQ(pred.at(0), "");
    EXPECT_EQ(pred.at(5), "   3 2.0E-06 1");
    // Both listings carry the polyad blocks; only the prediction and statistics listings the stamp.
    const auto stat = lines("f_statistics.t");
    const auto mix = lines("f_prediction_mix.t");
    EXPECT_EQ(stat.at(0), "P0    POLYAD ***********************************");
    EXPECT_EQ(mix.at(2), "   1 VIBRATIONAL SUBLEVEL(S)");
    EXPECT_EQ(mix.at(3), keyed_text("GROUND", kGroundKey));
    EXPECT_NE(std::find(stat.begin(), stat.end(), kStamp), stat.end());
    EXPECT_EQ(std::find(mix.begin(), mix.end(), kStamp), mix.end());
    // Statistics: one band pair V1 <=== GROUND with the four data.
    const auto ss = section(stat, hdr("P1mP0"));
    EXPECT_NE(std::find(ss.begin(), ss.end(), "     4 DATA FROM BAND " + kV1 + " <=== " + kGroundKey), ss.end());
    // Mixing: observed, calculated and O-C of each datum, then one pair line.
    const auto ms = section(mix, hdr("P1mP0"));
    ASSERT_GE(ms.size(), 12u);
    EXPECT_EQ(ms[5], fio::format("(2A,3F11.4,E13.4,2X,A,2(I3,1X,2A,I3,1X))", " ", "+", e1(1, 1) - e0(0) + 0.0123,
                                 e1(1, 1) - e0(0), 12.3, 1.0e-20, "R ", 0, "A ", "g", 1, 1, "A ", "g", 1));
    EXPECT_EQ(ms[6], "             1 100%");
    // The debug lines of the band counts.
    const auto dbg = lines("debug.t");
    EXPECT_NE(std::find(dbg.begin(), dbg.end(), "XWF    => MXNIV= 1"), dbg.end());
}

// A transition within one polyad reads both sides from one level file: the keys on both sides of
// "<===" are those of its own bands; units M and G print each line in its own unit, the statistics in
// the common unit or, mixed, in cm-1 after the note line.
TEST_F(Xwf, UnitsAndBandsWithinOnePolyad) {
    struct Case {
        std::string u1, u2;
        bool note;
        double stat_factor;
    };
    for (const Case& cs : std::vector<Case>{{"M", "M", false, kMHz}, {"M", "G", true, 1.0}, {" ", " ", false, 1.0}}) {
        SCOPED_TRACE(cs.u1 + cs.u2);
        clear_directory();
        // Both data from (1, rank 1) to (2, rank 2): band V2 <=== V1.
        const double nu = e1(2, 2) - e1(1, 1);
        const double d1 = 2.0e-5, d2 = -4.0e-5;
        auto factor = [](const std::string& u) { return u == "M" ? kMHz : u == "G" ? kGHz : 1.0; };
        std::vector<Assignment> data = {line(1, 1, 2, 2, "1", "1", (nu + d1) * factor(cs.u1), cs.u1),
                                        line(1, 1, 2, 2, "1", "1", (nu + d2) * factor(cs.u2), cs.u2)};
        data[1].code = "L0002";
        // The files hold positions to 6 decimals in their unit: the residuals are what the fit saw.
        setup(data);
        const double f1 = m().xassi.FOBS(1), f2 = m().xassi.FOBS(2);
        frequency_residual(1, f1 - nu);
        frequency_residual(2, f2 - nu);
        m().xfonc.ZWGT(m().xassi.IFOBZ(2)) = m().xfonc.ZWGT(m().xassi.IFOBZ(1));
        frequency_residual(2, f2 - nu);
        const Captured c = run_xwf();
        ASSERT_EQ(c.status, 0) << c.out;
        const auto sec = long_lines(section(lines("f_prediction.t"), hdr("P1mP1")));
        ASSERT_EQ(sec.size(), 2u);
        const std::vector<std::string> units = {cs.u1, cs.u2};
        const std::vector<double> fobs = {f1, f2};
        for (int k = 0; k < 2; ++k) {
            const double f = units[k] == "M" ? kMHz : units[k] == "G" ? kGHz : 1.0;
            const DataLine l(sec[static_cast<std::size_t>(k)]);
            EXPECT_NEAR(l.fexp, fobs[k] * f, 1e-6);
            EXPECT_NEAR(l.fcal, nu * f, 2e-6);
            EXPECT_NEAR(l.oc, (fobs[k] - nu) * f * 1000.0, 2e-3);
            EXPECT_NEAR(l.sdexp, 1.0, 1e-6);  // 1.0E-03 in the unit of the line
            EXPECT_NEAR(l.sdtheo, 2.0e-6 * 2 * f * 1000.0, 1e-3);
            EXPECT_EQ(l.code.substr(0, 1), units[k]);
            EXPECT_EQ(l.sub, 2);
            EXPECT_EQ(l.branch, "R ");
        }
        const auto ss = section(lines("f_statistics.t"), hdr("P1mP1"));
        const bool has_note =
            std::find(ss.begin(), ss.end(), "DUE TO ASSIGNMENT MIXED UNITS, STATISTICS UNIT IS CM-1") != ss.end();
        EXPECT_EQ(has_note, cs.note);
        EXPECT_NE(std::find(ss.begin(), ss.end(), "     2 DATA FROM BAND " + kV2 + " <=== " + kV1), ss.end());
        // The J' = 2 line: mean deviation of the two (equal weights) and the theoretical precision, in the
        // statistics unit.
        const auto st = long_lines(ss, 60);
        ASSERT_EQ(st.size(), 3u);  // the two header lines and the J line
        const std::string& l = st[2];
        EXPECT_EQ(num(l, 1, 3), 2);
        EXPECT_EQ(num(l, 4, 8), 2);
        EXPECT_NEAR(num(l, 12, 15), 2.0e-6 * 2 * cs.stat_factor, 1e-6);
        const double mean = ((f1 - nu) + (f2 - nu)) / 2;
        EXPECT_NEAR(num(l, 56, 13), mean * cs.stat_factor, 2e-6);
    }
}

// Ties: equal greatest sublevel percentages give the higher sublevel; equal band totals the lower band.
TEST_F(Xwf, TiesOfPercentagesAndBands) {
    setup({line(0, 1, 1, 1, "1", "0", 1001.0)}, "mix\n2\n");
    frequency_residual(1, 0.0);
    XedFile p0;
    p0.sublevels = {keyed_text("GROUND", kGroundKey)};
    p0.nboph = 1;
    p0.blocks.push_back({0, 1, 1, {{0.0, {0.0}, {100}}}});
    XedFile p1;
    p1.sublevels = {keyed_text("NU1", kV1), keyed_text("NU2", kV2)};
    p1.nboph = 3;
    p1.blocks.push_back({1, 1, 1, {{1001.0, {2.0, 1.0, 0.5}, {50, 50}}}});
    xed_['0'] = p0;
    xed_['1'] = p1;
    const Captured c = run_xwf();
    ASSERT_EQ(c.status, 0) << c.out;
    const auto sec = long_lines(section(lines("f_prediction.t"), hdr("P1mP0")));
    ASSERT_EQ(sec.size(), 1u);
    EXPECT_EQ(DataLine(sec[0]).sub, 2);
    EXPECT_EQ(DataLine(sec[0]).pct, 50);
    const auto ms = section(lines("f_prediction_mix.t"), hdr("P1mP0"));
    EXPECT_NE(std::find(ms.begin(), ms.end(), "             2  50%   1  50%"), ms.end());
    EXPECT_NE(std::find(ms.begin(), ms.end(), "   2 GREATEST VIBRATIONAL PERCENTAGE(S)"), ms.end());
    const auto ss = section(lines("f_statistics.t"), hdr("P1mP0"));
    EXPECT_NE(std::find(ss.begin(), ss.end(), "     1 DATA FROM BAND " + kV1 + " <=== " + kGroundKey), ss.end());
}

// A band key that comes back after another key opens a new band: three bands for keys A, B, A, the
// same key printed for two band pairs. A mix count of 0: sublevel and percentage 0, an empty pair line.
TEST_F(Xwf, ReturningKeyAndNoMixCount) {
    setup({line(0, 1, 1, 1, "1", "0", 1001.0), line(2, 1, 1, 2, "1", "0", 999.0)}, "mix\n0\n");
    frequency_residual(1, 0.001);
    frequency_residual(2, 0.002);
    XedFile p0;
    p0.sublevels = {keyed_text("GROUND", kGroundKey)};
    p0.nboph = 1;
    p0.blocks.push_back({0, 1, 1, {{0.0, {0.0}, {100}}}});
    p0.blocks.push_back({2, 1, 1, {{3.0, {6.0}, {100}}}});
    XedFile p1;
    p1.sublevels = {keyed_text("A", kV1), keyed_text("B", kV2), keyed_text("A AGAIN", kV1)};
    p1.nboph = 3;
    p1.blocks.push_back({1, 1, 1, {{1001.0, {2.0, 1.0, 0.0}, {90, 10, 0}}, {1002.0, {2.0, 1.0, 0.0}, {0, 10, 90}}}});
    xed_['0'] = p0;
    xed_['1'] = p1;
    const Captured c = run_xwf();
    ASSERT_EQ(c.status, 0) << c.out;
    const auto ss = section(lines("f_statistics.t"), hdr("P1mP0"));
    std::vector<std::string> bands;
    for (const auto& l : ss)
        if (l.find("DATA FROM BAND") != std::string::npos) bands.push_back(l);
    EXPECT_EQ(bands, (std::vector<std::string>{"     1 DATA FROM BAND " + kV1 + " <=== " + kGroundKey,
                                               "     1 DATA FROM BAND " + kV1 + " <=== " + kGroundKey}));
    const auto sec = long_lines(section(lines("f_prediction.t"), hdr("P1mP0")));
    ASSERT_EQ(sec.size(), 2u);
    EXPECT_EQ(DataLine(sec[0]).sub, 0);
    EXPECT_EQ(DataLine(sec[0]).pct, 0);
    const auto ms = section(lines("f_prediction_mix.t"), hdr("P1mP0"));
    EXPECT_NE(std::find(ms.begin(), ms.end(), "   0 GREATEST VIBRATIONAL PERCENTAGE(S)"), ms.end());
    ASSERT_GE(ms.size(), 7u);
    EXPECT_EQ(ms[6], "");  // the pair line of the first datum
    EXPECT_EQ(lines("debug.t").back(), "XWF    => MXNIV= 1");
}

// Statistics: one datum gives mean d and partial = cumulative = |d|; two data of one J the weighted mean;
// data at upper J 199 and 200 have their lines.
TEST_F(Xwf, StatisticsLines) {
    std::vector<Assignment> data = {line(197, 1, 198, 1, "0", "0", 198.0), line(198, 1, 199, 1, "0", "0", 199.0),
                                    line(199, 1, 200, 1, "0", "0", 200.0), line(199, 1, 200, 1, "0", "0", 200.0)};
    data[3].code = "L0002";
    setup(data, "", 200, 0, true);
    const std::vector<double> d = {-0.003, 0.004, 0.001, -0.002};
    const std::vector<double> w = {1000.0, 500.0, 1000.0, 2000.0};
    for (int k = 1; k <= 4; ++k) {
        m().xfonc.ZWGT(m().xassi.IFOBZ(k)) = w[static_cast<std::size_t>(k - 1)];
        frequency_residual(k, d[static_cast<std::size_t>(k - 1)]);
    }
    XedFile p0;
    p0.sublevels = {keyed_text("GROUND", kGroundKey)};
    p0.nboph = 1;
    for (int j = 197; j <= 200; ++j) p0.blocks.push_back({j, 1, 1, {{e0(j), {0.0}, {100}}}});
    xed_['0'] = p0;
    const Captured c = run_xwf();
    ASSERT_EQ(c.status, 0) << c.out;
    const auto ss = section(lines("f_statistics.t"), hdr("P0mP0"));
    std::vector<std::string> st;
    for (const auto& l : ss)
        if (l.size() == 81 && l.find('.') != std::string::npos && l.find("DATA") == std::string::npos) st.push_back(l);
    ASSERT_EQ(st.size(), 3u);
    struct Expect {
        int j, n, cum;
        double partial, mean, cumsd;
    };
    const double mean200 = (1e6 * 0.001 + 4e6 * -0.002) / 5e6;
    const double part200 = std::sqrt((1e6 * 1e-6 + 4e6 * 4e-6) / 5e6);
    const double cum200 = std::sqrt((1e6 * 9e-6 + 2.5e5 * 16e-6 + 1e6 * 1e-6 + 4e6 * 4e-6) / (1e6 + 2.5e5 + 5e6));
    const double cum199 = std::sqrt((1e6 * 9e-6 + 2.5e5 * 16e-6) / (1e6 + 2.5e5));
    const std::vector<Expect> ex = {{198, 1, 1, 0.003, -0.003, 0.003},
                                    {199, 1, 2, 0.004, 0.004, cum199},
                                    {200, 2, 4, part200, mean200, cum200}};
    for (std::size_t i = 0; i < ex.size(); ++i) {
        SCOPED_TRACE(ex[i].j);
        const std::string& l = st[i];
        EXPECT_EQ(num(l, 1, 3), ex[i].j);
        EXPECT_EQ(num(l, 4, 8), ex[i].n);
        EXPECT_NEAR(num(l, 12, 15), 2.0e-6 * ex[i].j, 1e-6);
        EXPECT_EQ(num(l, 33, 6), ex[i].cum);
        EXPECT_NEAR(num(l, 43, 13), ex[i].partial, 1e-6);
        EXPECT_NEAR(num(l, 56, 13), ex[i].mean, 1e-6);
        EXPECT_NEAR(num(l, 69, 13), ex[i].cumsd, 1e-6);
    }
}

// Every stop of the frequency listings: the message, the stop line, an empty line; no listing is left.
TEST_F(Xwf, EveryStop) {
    const std::string stop = " !!! XWF    : STOP ON ERROR\n\n";
    const std::string opened = " >> f_prediction_mix.t\n >> f_statistics.t\n >> f_prediction.t\n";
    XedFile good1;
    good1.sublevels = {keyed_text("NU1", kV1)};
    good1.nboph = 3;
    good1.blocks.push_back({1, 1, 1, {{1001.0, {0.0, 0.0, 0.0}, {100}}}});
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"assignment's upper level missing from the level file",
         [&] {
             XedFile p1 = good1;
             p1.blocks[0].j = 3;
             this->xed_['1'] = p1;
         },
         opened + " !!! " + hdr("P1mP0") + "\n !!! INCOMPATIBLE NUMBERS OF\n !!!   LOWER POLYAD LEVELS     :     1\n"
                  " !!!   UPPER POLYAD LEVELS     :     0\n !!!            AND TRANSITIONS:     1\n"},
        {"short HA_ header", [this] { write_records(this->path("HA_P0_D4_"), RecordPlan(3)); },
         opened + " !!! UNEXPECTED EOF IN HA_P0_D4_\n"},
        {"missing HA_", [this] { fs::remove(this->path("HA_P1_D44_")); },
         opened + " !!! ERROR OPENING MATRIX ELEMENT FILE : " + pad("HA_P1_D44_", 120) + "\n"},
        {"short level file header",
         [&] {
             this->xed_['1'] = good1;
             this->cut_ = 0;
         },
         opened + " !!! UNEXPECTED EOF IN XED_P1_\n"},
        {"level file ending inside a level",
         [&] {
             this->xed_['1'] = good1;
             this->cut_ = 5;
         },
         opened + " !!! UPPER LEVEL FILE => UNEXPECTED EOF\n"},
        {"adjusted file missing", [this] { fs::remove(this->path("h.par_adj")); },
         opened + " !!! ERROR OPENING PARAMETER FILE : " + pad("h.par_adj", 120) + "\n"},
        {"adjusted file ending in its header", [this] { this->cut_adjusted("h.par_adj"); },
         opened + " !!! UNEXPECTED EOF IN IOAAS\n"},
        {"a directory in place of a listing", [this] { fs::create_directory(this->path("f_statistics.t")); },
         " >> f_prediction_mix.t\n >> f_statistics.t\n !!! ERROR OPENING f_statistics.t FILE\n"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        clear_directory();
        xed_.clear();
        cut_ = -1;
        setup({line(0, 1, 1, 1, "1", "0", 1001.0)});
        frequency_residual(1, 0.0);
        cs.spoil();
        const Captured c = run_xwf();
        EXPECT_EQ(c.status, 1);
        EXPECT_EQ(c.out, cs.out + stop);
        EXPECT_FALSE(fs::exists(path("f_prediction.t")));
    }
}

}  // namespace
}  // namespace vorn::test
