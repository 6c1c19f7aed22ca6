// The transition-moment prediction listings of a fit (xwfa_): level files written as the fit-time
// diagonalization leaves them, moment files as the fit-time moment routine leaves them, the fit's
// tables read from its input files; the listings parsed back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/fit_listings/listing_fixture.hpp"

namespace vorn::test {
namespace {

using namespace fit;

// P0: one level per J = 0..3 in block (J, A, g), E'' = J(J+1) but E''(3) = 5000 (above every upper
// level), dE''/dH1 = J(J+1). P1: two levels per J = 0..2 in block (J, A, g), E' = 1000 + J(J+1)/2 + n/2,
// derivatives (J(J+1) + n/10, 1, n - 1).
double e_low(int j) { return j == 3 ? 5000.0 : j * (j + 1.0); }
double e_up(int j, int n) { return 1000.0 + j * (j + 1) / 2.0 + n / 2.0; }
std::vector<double> d_up(int j, int n) { return {j * (j + 1.0) + n / 10.0, 1.0, n - 1.0}; }

XedFile lower_levels() {
    XedFile f;
    f.sublevels = {keyed_text("GROUND", "000000000000")};
    f.nboph = 1;
    for (int j = 0; j <= 3; ++j) f.blocks.push_back({j, 1, 1, {{e_low(j), {j * (j + 1.0)}, {100}}}});
    return f;
}

XedFile upper_levels() {
    XedFile f;
    f.sublevels = {keyed_text("NU1", "100000000000"), keyed_text("NU2", "010000000000")};
    f.nboph = 3;
    for (int j = 0; j <= 2; ++j)
        f.blocks.push_back({j, 1, 1, {{e_up(j, 1), d_up(j, 1), {70, 30}}, {e_up(j, 2), d_up(j, 2), {30, 70}}}});
    return f;
}

// The dipole block pairs of P1 (J' <= jmax) and P0: J'' = J'-1..J'+1 within 0..3.
RecordPlan moments(int jmax) {
    std::vector<MomentBlockPair> bps;
    for (int ju = 0; ju <= jmax; ++ju)
        for (int jl = std::max(ju - 1, 0); jl <= std::min(ju + 1, 3); ++jl) {
            MomentBlockPair bp{{ju, 1, 1, 2, jl, 1, 1, 1}, {}};
            for (int n = 1; n <= 2; ++n) bp.pairs.push_back({n, 1, 0.1, {}});
            bps.push_back(bp);
        }
    RecordPlan r;
    r.push_back(rec_ints({1}));
    append_moment_pairs(r, bps);
    return r;
}

void ha_header(const fs::path& p, int nsv, int nboph) {
    HaFile f;
    f.nlev = 1;
    f.nsv = nsv;
    f.nboph = nboph;
    write_ha(p, kFenrikForm, f);
}

class Xwfa : public ListingTest {
protected:
    // T run: P1mP0 dipole with development order 44; H states `states`, the T parameter free.
    void setup(const std::vector<Assignment>& data, const std::vector<Control>& h, const std::string& options = "") {
        put("control", kStamp + "\n" + polyad(0, "4", 3) + polyad(1, "44", 2) + trans("P1mP0", "t.par", "44") +
                           "end\nctl\n" + options);
        write_parameter_file(path("t.par"), {{"H1 rotation", 0.5}, {"H2 origin", 1000.0}, {"H3 splitting", 0.5}},
                             std::vector<Operator>{{"T1 moment", 0.1}}, " 1.0E-03 0");
        put("ctl", control_section(h) + control_section({{"T1 moment", '1'}}));
        put("assignments.t", assignments_text(data));
        ha_header(path("HA_P0_D4_"), 1, 1);
        ha_header(path("HA_P1_D44_"), 2, 3);
        const Captured c = load(true);
        if (c.status != 0) throw std::runtime_error("the fit's inputs do not load:\n" + c.out);
        mod_com_fdate::FDATE = kStamp;
        adjusted({"t.par"});
        xed_['0'] = lower_levels();
        xed_['1'] = upper_levels();
        xmomc = [this](std::int32_t t) {
            calls_.push_back({m().xtran.ISRAM(t), m().xpoly.jmax[2]});
            write_records(path("XMOMC_" + std::string(m().xtran.CTR(t).view())), moments(m().xpoly.jmax[2]));
        };
    }
    std::vector<std::pair<bool, int>> calls_;  // ISRAM and upper Jmax at each moment call
};

Assignment datum(int ji, int js, int nu, double freq) {
    Assignment a;
    a.freq = freq;
    a.lower = {ji, "A ", "g", 1};
    a.upper = {js, "A ", "g", nu};
    a.upper_polyad = "1";
    a.lower_polyad = "0";
    return a;
}

// An assignment of a pair whose upper level lies below its lower one: listed all the same.
Assignment below() { return datum(3, 2, 1, 100.0); }

// Calculated lines: every allowed level pair with E' > E'' and no assignment, at the difference of the
// energies, 9999.999 for EXP-CALC, code "C"; the assigned pair as in the frequency listing.
TEST_F(Xwfa, CalculatedLinesOfEveryAllowedPair) {
    setup({datum(0, 1, 1, e_up(1, 1) - e_low(0) + 0.001)}, {{"H1 rotation", '4'}, {"H2 origin", '1'}, {"H3 splitting", '1'}});
    frequency_residual(1, 0.001, 0.0002);
    const Captured c = run_xwfa();
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out, " >> f_prediction_dip.t\n");
    EXPECT_FALSE(fs::exists(path("f_prediction_pol.t")));
    const auto sec = long_lines(section(lines("f_prediction_dip.t"), hdr("P1mP0")));
    // Pairs: J' 0: J'' 0,1; J' 1: J'' 0..2; J' 2: J'' 1..3; two upper levels each: 16, of which the two
    // with J'' = 3 lie below their lower level.
    ASSERT_EQ(sec.size(), 14u);
    int calculated = 0;
    for (const auto& l : sec) {
        const DataLine d(l);
        const int jl = std::stoi(d.lower.substr(0, 3)), ju = d.jup, nu = std::stoi(d.upper.substr(7, 3));
        EXPECT_NE(jl, 3);
        EXPECT_NEAR(d.eup, e_up(ju, nu), 1e-6);
        if (d.code == "C     ") {
            ++calculated;
            EXPECT_EQ(d.fexp, 0.0);
            EXPECT_EQ(d.flag, " ");
            EXPECT_NEAR(d.fcal, e_up(ju, nu) - e_low(jl), 1e-6);
            EXPECT_NEAR(d.oc, 9999.999, 1e-9);
            EXPECT_NEAR(d.sdtheo, 1.0, 1e-9);
            EXPECT_EQ(d.sub, nu);
            EXPECT_EQ(d.pct, 70);
        } else {
            EXPECT_EQ(d.code, " L0001");
            EXPECT_EQ(std::make_pair(jl, ju), std::make_pair(0, 1));
            EXPECT_NEAR(d.oc, 1.0, 1e-9);
            EXPECT_NEAR(d.fcal, e_up(1, 1) - e_low(0), 1e-6);
            EXPECT_NEAR(d.sdcal, 0.2, 1e-9);
        }
    }
    EXPECT_EQ(calculated, 13);
    EXPECT_EQ(lines("debug.t").back(), "XWFA   => MXENI= 4");
    // One moment call, with the entry's own kind and Jmax.
    EXPECT_EQ(calls_, (std::vector<std::pair<bool, int>>{{false, 2}}));
}

// SDCAL of a calculated line: with one fitted parameter 1000 |d| sqrt(cov); with a dependent parameter
// listed before two fitted ones, the chain rule: H1 = 2 H2 gives dE/dH2 = d2 + 2 d1.
TEST_F(Xwfa, CalculatedPrecisionFromTheCovariance) {
    struct Case {
        std::string name;
        std::vector<Control> h;
        std::vector<std::vector<double>> cov;
        std::function<double(const std::vector<double>&)> sd;  // from d = (d1, d2, d3)
    };
    const std::vector<Case> cases = {
        {"one fitted parameter",
         {{"H1 rotation", '4'}, {"H2 origin", '1'}, {"H3 splitting", '1'}},
         {{4.0e-8}},
         [](const std::vector<double>& d) { return 1000.0 * std::fabs(d[0]) * std::sqrt(4.0e-8); }},
        {"dependent before fitted",
         {{"H1 rotation", '5', 0.0, 0.0, {"2.0*2 -1.0*1"}}, {"H2 origin", '4'}, {"H3 splitting", '4'}},
         {{4.0e-8, 1.0e-8}, {1.0e-8, 9.0e-8}},
         [](const std::vector<double>& d) {
             const double g1 = d[1] + 2.0 * d[0], g2 = d[2];
             return 1000.0 * std::sqrt(g1 * g1 * 4.0e-8 + g2 * g2 * 9.0e-8 + 2.0 * g1 * g2 * 1.0e-8);
         }},
        {"nothing fitted", {{"H1 rotation", '1'}, {"H2 origin", '1'}, {"H3 splitting", '1'}}, {},
         [](const std::vector<double>&) { return 0.0; }},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        clear_directory();
        calls_.clear();
        setup({below()}, cs.h, "allcal\n");
        for (std::size_t r = 0; r < cs.cov.size(); ++r)
            for (std::size_t s = 0; s < cs.cov.size(); ++s)
                m().xpara.COV(static_cast<int>(r) + 1, static_cast<int>(s) + 1) = cs.cov[r][s];
        const Captured c = run_xwfa();
        ASSERT_EQ(c.status, 0) << c.out;
        const auto sec = long_lines(section(lines("f_prediction_dip.t"), hdr("P1mP0")));
        int calculated = 0;
        for (const auto& l : sec) {
            const DataLine d(l);
            if (d.code != "C     ") continue;
            ++calculated;
            const int jl = std::stoi(d.lower.substr(0, 3)), ju = d.jup, nu = std::stoi(d.upper.substr(7, 3));
            const std::vector<double> du = d_up(ju, nu);
            const std::vector<double> dd = {du[0] - jl * (jl + 1.0), du[1], du[2]};
            EXPECT_NEAR(d.sdcal, std::round(cs.sd(dd) * 1000.0) / 1000.0, 1.5e-3) << l;
        }
        EXPECT_EQ(calculated, 14);
    }
}

// Options: "allpol" adds the polarizability listing in which the dipole entry is listed with "pol" and
// its state, its moments computed with ISRAM set and the upper Jmax one less, both restored after; an
// H run with "alldip" lists its entries without development order by their header alone; no listing due
// stops.
TEST_F(Xwfa, ListingsDueAndTheirEntries) {
    setup({below()}, {{"H1 rotation", '4'}, {"H2 origin", '1'}, {"H3 splitting", '1'}}, "allpol\n");
    Captured c = run_xwfa();
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out, " >> f_prediction_dip.t\n >> f_prediction_pol.t\n");
    EXPECT_EQ(calls_, (std::vector<std::pair<bool, int>>{{false, 2}, {true, 1}}));
    EXPECT_FALSE(m().xtran.ISRAM(1));
    EXPECT_EQ(m().xpoly.jmax[2], 2);
    const auto pol = lines("f_prediction_pol.t");
    const auto sec = long_lines(section(pol, "P1mP0 pol R111 TRANSITION"));
    // J' <= 1: J' 0: J'' 0,1; J' 1: J'' 0..2: ten pairs, all above their lower level.
    EXPECT_EQ(sec.size(), 10u);
    EXPECT_EQ(m().xfonc.NBSOBZ, 0);

    // An H run: P1mP0 without development order, alldip.
    clear_directory();
    put("control", kStamp + "\n" + polyad(0, "4", 3) + polyad(1, "44", 2) + trans("P1mP0", "h.par") + "end\nctl\nalldip\n");
    write_parameter_file(path("h.par"), {{"H1 rotation", 0.5}});
    put("ctl", control_section({{"H1 rotation", '4'}}));
    put("assignments.t", assignments_text({datum(0, 1, 1, 1001.0)}));
    ha_header(path("HA_P0_D4_"), 1, 1);
    ha_header(path("HA_P1_D44_"), 2, 3);
    ASSERT_EQ(load(true).status, 0);
    adjusted({"h.par"});
    calls_.clear();
    c = run_xwfa();
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out, " >> f_prediction_dip.t\n");
    EXPECT_TRUE(calls_.empty());
    const auto dip = lines("f_prediction_dip.t");
    const auto tail = section(dip, hdr("P1mP0"));
    EXPECT_EQ(tail, (std::vector<std::string>{"", "       1 ASSIGNMENTS FOR THIS TRANSITION", ""}));

    // A listing that cannot be opened: a directory of its name.
    fs::remove(path("f_prediction_dip.t"));
    fs::create_directory(path("f_prediction_dip.t"));
    c = run_xwfa();
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, " >> f_prediction_dip.t\n !!! ERROR OPENING f_prediction_dip.t FILE\n !!! XWFA   : STOP ON ERROR\n\n");
    fs::remove(path("f_prediction_dip.t"));

    // No listing due: no entry of either kind and neither option.
    m().xtran.NTR = 0;
    m().xvari.ladip = 0;
    c = run_xwfa();
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, " !!! NOR DIP NOR POL TRANSITION DEFINED\n !!! XWFA   : STOP ON ERROR\n\n");
}

// A block pair whose lower block is not among the lower levels: the three lines naming the block pair's
// lower block and the last lower level's block, then the stop.
TEST_F(Xwfa, IncompatibleLowerBlock) {
    setup({below()}, {{"H1 rotation", '4'}, {"H2 origin", '1'}, {"H3 splitting", '1'}});
    XedFile low = lower_levels();
    low.blocks[0].c = 2;  // (0, B1, g) in place of (0, A, g)
    xed_['0'] = low;
    const Captured c = run_xwfa();
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, " >> f_prediction_dip.t\n !!! INCOMPATIBLE\n !!!     TRANSITION MOMENT        JCP:   0   1   1\n"
                     " !!! AND LOWER POLYAD HAMILTONIAN JCP:   3   1   1\n !!! XWFA   : STOP ON ERROR\n\n");
    EXPECT_FALSE(fs::exists(path("f_prediction_dip.t")));
}

// The copy of the adjusted Hamiltonian parameter file stops under the frequency listings' name.
TEST_F(Xwfa, AdjustedHamiltonianFileEndingEarlyStopsUnderXwf) {
    setup({below()}, {{"H1 rotation", '4'}, {"H2 origin", '1'}, {"H3 splitting", '1'}});
    cut_adjusted("t.par_adj");
    const Captured c = run_xwfa();
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, " >> f_prediction_dip.t\n !!! UNEXPECTED EOF IN IOAAS\n !!! XWF    : STOP ON ERROR\n\n");
    EXPECT_FALSE(fs::exists(path("f_prediction_dip.t")));
}

}  // namespace
}  // namespace vorn::test
