// The intensity listings of a fit (xws_): level files and transition-moment derivative files written as
// the fit-time routines leave them, the fit's tables read from its input files; the listings parsed back
// against the intensity formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "tests/fit_listings/listing_fixture.hpp"

namespace vorn::test {
namespace {

using namespace fit;

constexpr double kC2 = 1.43883;

// P0: one level per J = 0..4 in block (J, A, g), E'' = J(J+1), but E''(3) = 5000. P1: two levels per
// J = 0..2 in block (J, A, g), E' = 1000 + J(J+1)/2 + n/2, sublevel percentages (70, 30) and (30, 70).
double e_low(int j) { return j == 3 ? 5000.0 : j * (j + 1.0); }
double e_up(int j, int n) { return 1000.0 + j * (j + 1) / 2.0 + n / 2.0; }

XedFile lower_levels() {
    XedFile f;
    f.sublevels = {keyed_text("GROUND", "000000000000")};
    f.nboph = 1;
    for (int j = 0; j <= 4; ++j) f.blocks.push_back({j, 1, 1, {{e_low(j), {0.0}, {100}}}});
    return f;
}

XedFile upper_levels() {
    XedFile f;
    f.sublevels = {keyed_text("NU1", "100000000000"), keyed_text("NU2", "010000000000")};
    f.nboph = 3;
    for (int j = 0; j <= 2; ++j)
        f.blocks.push_back({j, 1, 1, {{e_up(j, 1), {0.0, 0.0, 0.0}, {70, 30}}, {e_up(j, 2), {0.0, 0.0, 0.0}, {30, 70}}}});
    return f;
}

// The block pairs of an upper polyad of two levels per J' = 0..jmax and a lower polyad of one level
// per J'' = 0..jlow (jl_of: the lower ranks per block), J'' from J' - d to J' + d; moment mu, derivative dert.
RecordPlan derivatives(int jmax, int jlow, int d, int nl, double mu, double dert) {
    std::vector<MomentBlockPair> bps;
    for (int ju = 0; ju <= jmax; ++ju)
        for (int jl = std::max(ju - d, 0); jl <= std::min(ju + d, jlow); ++jl) {
            MomentBlockPair bp{{ju, 1, 1, 2, jl, 1, 1, nl}, {}};
            for (int n = 1; n <= 2; ++n)
                for (int l = 1; l <= nl; ++l) bp.pairs.push_back({n, l, mu, {dert}});
            bps.push_back(bp);
        }
    return xtro_records(1, bps);
}

void ha_header(const fs::path& p, int nsv, int nboph) {
    HaFile f;
    f.nlev = 1;
    f.nsv = nsv;
    f.nboph = nboph;
    write_ha(p, kFenrikForm, f);
}

Assignment datum(int ji, int js, int nu, double inten, const std::string& up = "1", int nl = 1) {
    Assignment a;
    a.fmark = " ";
    a.smark = "+";
    a.inten = inten;
    a.lower = {ji, "A ", "g", nl};
    a.upper = {js, "A ", "g", nu};
    a.upper_polyad = up;
    a.lower_polyad = up == "1" && nl == 2 ? "1" : "0";
    return a;
}

// The columns of a strength line ("(E13.4,2X,2A,F7.3,'%',F6.3,'%',F10.3,'%',E12.4,F8.3,'%',I4,1X,2A,I3,F13.6,
// I3,I4,'%')").
struct StrengthLine {
    double sexp, sdexp, sdtheo, x, scal, y, elow;
    std::string mark, code, lower;
    int sub, pct;
    explicit StrengthLine(const std::string& l)
        : sexp(num(l, 1, 13)),
          sdexp(num(l, 23, 7)),
          sdtheo(num(l, 31, 6)),
          x(num(l, 38, 10)),
          scal(num(l, 49, 12)),
          y(num(l, 61, 8)),
          elow(num(l, 81, 13)),
          mark(col(l, 16, 1)),
          code(col(l, 17, 6)),
          lower(col(l, 70, 11)),
          sub(static_cast<int>(num(l, 94, 3))),
          pct(static_cast<int>(num(l, 97, 4))) {}
};

class Xws : public ListingTest {
protected:
    // T run; `body` the polyad and trans tags; `files` the T parameter files (moment value mu) with
    // their control sections in type order; H parameters fixed.
    void setup(const std::string& body, const std::vector<std::string>& files, const std::vector<Assignment>& data,
               const std::string& options = "") {
        put("control", kStamp + "\n" + body + "end\nctl\n" + options);
        const std::vector<Operator> h = {{"H1 rotation", 0.5}, {"H2 origin", 1000.0}, {"H3 splitting", 0.5}};
        std::string ctl = control_section(controls(h, '1'));
        for (const auto& f : files) {
            write_parameter_file(path(f), h, std::vector<Operator>{{"T1 moment " + f, kMu}}, " 1.0E-03 0");
            ctl += control_section({{"T1 moment " + f, '4'}});
        }
        put("ctl", ctl);
        put("assignments.t", assignments_text(data));
        ha_header(path("HA_P0_D4_"), 1, 1);
        ha_header(path("HA_P1_D44_"), 2, 3);
        const Captured c = load(true);
        if (c.status != 0) throw std::runtime_error("the fit's inputs do not load:\n" + c.out);
        mod_com_fdate::FDATE = kStamp;
        adjusted(files);
        for (std::int32_t r = 1; r <= m().xfonc.NBSOBZ; ++r) m().xfonc.SASOZ(r) = "+";  // as the first evaluation marks them
        xed_['0'] = lower_levels();
        xed_['1'] = upper_levels();
        // The transition-moment derivatives of each entry: dipole J'' = J' -/+ 1, polarizability -/+ 2;
        // lower polyad P0 (one level per block) or P1 (two).
        xtro = [this](std::int32_t t) {
            const bool ram = m().xtran.ISRAM(t);
            const bool within = m().xtran.INPS(t) == m().xtran.INPI(t);
            write_records(path("XTRO_" + std::string(m().xtran.CTR(t).view())),
                          derivatives(2, within ? 2 : 4, ram ? 2 : 1, within ? 2 : 1, kMu, kDert));
        };
    }

    // Intensity of a level pair as the fit forms it for datum k (dipole with its own coefficient).
    double intensity(int k, double el, double nu, bool raman) {
        const double t = m().xassi.TEMP(k);
        double s = std::exp(-(kC2 * el) / t) * kMu * kMu;  // spin weight of species A: 1
        if (!raman) s *= (1.0 - std::exp(-(nu * kC2) / t)) * m().xassi.COEF(k) * nu;
        return s;
    }

    static constexpr double kMu = 0.5, kDert = 2.0;
};

// The vibrational partition function a line's own field gives, and the coefficient of that line.
double coefficient(double temp, double fpvib) {
    auto& fp = fenrik::mod_com_fp::fp;
    const double keep = fp.fpvib;
    fp.fpvib = fpvib;
    const double c = 9164.147267762664 / temp / fenrik::mod_com_fp::fpart(temp, temp);
    fp.fpvib = keep;
    return c;
}

// Dipole intensities at two temperatures with different vibrational partition functions: each line with
// the coefficient of its own datum; two lines at one temperature in the ratio of their Boltzmann and
// frequency factors whatever Q and mu; two assignments of one pair give two line sets and no predicted
// line; an intensity datum without fitted frequency prints 9999.999; predicted lines at 296 K for a
// positive frequency only, with %SDCAL from the covariance.
TEST_F(Xws, DipoleIntensities) {
    std::vector<Assignment> data = {datum(0, 1, 1, 1.0e-3), datum(0, 1, 1, 2.0e-3), datum(1, 2, 1, 1.5e-3),
                                    datum(2, 1, 1, 1.0e-3)};
    data[1].code = "L0002";
    for (int k = 0; k < 3; ++k) data[static_cast<std::size_t>(k)].fpvib = 1.5;
    data[3].temp = 200.0;
    data[3].fpvib = 2.0;
    setup(polyad(0, "4", 4) + polyad(1, "44", 2) + trans("P1mP0", "a.par", "44"), {"a.par"}, data);
    m().xpara.COV(1, 1) = 1.0e-6;
    EXPECT_NEAR(m().xassi.COEF(1), coefficient(296.0, 1.5), 1e-12 * coefficient(296.0, 1.5));
    EXPECT_NEAR(m().xassi.COEF(4), coefficient(200.0, 2.0), 1e-12 * coefficient(200.0, 2.0));
    const Captured c = run_xws();
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out, " >> s_prediction.t\n >> s_prediction_mix.t\n >> s_statistics.t\n");

    const auto sec = long_lines(section(lines("s_prediction.t"), hdr("P1mP0") + " *"));
    std::vector<std::pair<DataLine, StrengthLine>> assigned, predicted;
    std::vector<std::string> assigned_strength;
    for (std::size_t i = 0; i + 1 < sec.size(); i += 2) {
        const DataLine p(sec[i]);
        const StrengthLine s(sec[i + 1]);
        (p.code == "C     " ? predicted : assigned).push_back({p, s});
        if (p.code != "C     ") assigned_strength.push_back(sec[i + 1]);
    }
    ASSERT_EQ(assigned.size(), 4u);
    // In pair order: (0 -> 1, 1) twice, (2 -> 1, 1), then (1 -> 2, 1).
    const int order[] = {1, 2, 4, 3};
    std::vector<double> scal;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int k = order[i];
        const DataLine& p = assigned[static_cast<std::size_t>(i)].first;
        const StrengthLine& s = assigned[static_cast<std::size_t>(i)].second;
        const int jl = m().xassi.JIOBS(k), ju = m().xassi.JSOBS(k);
        const double nu = e_up(ju, 1) - e_low(jl);
        const double expect = intensity(k, e_low(jl), nu, false);
        EXPECT_EQ(col(assigned_strength[static_cast<std::size_t>(i)], 49, 12), fio::format("(E12.4)", expect));
        EXPECT_NEAR(s.x, 100.0 * (m().xassi.SOBS(k) - expect) / expect, 1.5e-3);
        EXPECT_EQ(s.mark, "+");
        EXPECT_EQ(s.sdtheo, 0.0);
        EXPECT_NEAR(s.sdexp, 5.0, 1e-9);
        EXPECT_NEAR(s.elow, e_low(jl), 1e-6);
        EXPECT_EQ(p.oc, 9999.999);
        EXPECT_EQ(p.sdcal, 9999.999);
        EXPECT_NEAR(p.fcal, nu, 1e-6);
        scal.push_back(expect);
    }
    // Lines 1 and 3 (both at 296 K): their ratio without mu or the partition function.
    auto factor = [](int jl, int ju) {
        const double nu = e_up(ju, 1) - e_low(jl);
        return std::exp(-kC2 * e_low(jl) / 296.0) * nu * (1.0 - std::exp(-nu * kC2 / 296.0));
    };
    EXPECT_NEAR(assigned[0].second.scal / assigned[3].second.scal, factor(0, 1) / factor(1, 2), 2e-4);
    // The assigned lines of a pair carry no predicted line; every other pair with a positive frequency
    // does: J' 0: J'' 0, 1; J' 1: J'' 0..2; J' 2: J'' 1..3 (3 below); two upper levels: 14, less the two
    // pairs (0 -> 1, 1), (2 -> 1, 1), (1 -> 2, 1) assigned.
    ASSERT_EQ(predicted.size(), 11u);
    const double q296 = 9164.147267762664 / 296.0 / coefficient(296.0, 2.0);  // fpvib of the last line
    for (const auto& [p, s] : predicted) {
        const int jl = std::stoi(p.lower.substr(0, 3)), nu_rank = std::stoi(p.upper.substr(7, 3));
        const double nu = e_up(p.jup, nu_rank) - e_low(jl);
        EXPECT_GT(nu, 0.0);
        const double g = (1.0 - std::exp(-(nu * kC2) / 296.0)) * nu * std::exp(-(kC2 * e_low(jl)) / 296.0) *
                         (30.959956985684677 / q296);
        EXPECT_EQ(fio::format("(E12.4)", s.scal), fio::format("(E12.4)", kMu * kMu * g));
        EXPECT_NEAR(s.y, 200.0 * kDert * std::sqrt(1.0e-6) / kMu, 1.5e-3);  // 100 sqrt(V) / S
        EXPECT_EQ(s.x, 999.999);
        EXPECT_EQ(s.code, "C     ");
        EXPECT_EQ(p.oc, 9999.999);
        EXPECT_EQ(p.sdcal, 9999.999);
        EXPECT_NEAR(p.sdtheo, 1.0, 1e-9);
    }
    EXPECT_EQ(lines("debug.t").back(), "XWS    => MXENI= 5");
}

// Polarizability entries: S = spin exp(-c2 E''/T) mu^2, no partition function; a transition within one
// polyad reads its lower levels from its own level file. Acceptance: a deviation of exactly rmxomc is
// counted, one above is listed but not counted; a sublevel that no accepted datum reaches prints no block;
// the global statistics of each transition count its own data only.
TEST_F(Xws, PolarizabilityIntensitiesAndStatistics) {
    // P1mP0: E'' = 0 for J'' = 0: S = mu^2 = 0.25 exactly.
    std::vector<Assignment> data = {datum(0, 2, 1, 0.275), datum(0, 2, 2, 0.3), datum(0, 1, 1, 0.26),
                                    datum(0, 2, 1, 0.0, "1", 2)};
    for (auto& a : data) a.dipole = 0, a.state = "R110";
    // Within P1: lower (0, A, g, 2), upper (2, A, g, 1).
    const double s_within = std::exp(-(kC2 * e_up(0, 2)) / 296.0) * kMu * kMu;
    data[3].inten = std::stod(fio::format("(E11.4)", s_within * 1.02));
    setup(polyad(0, "4", 4) + polyad(1, "44", 2) + trans("P1mP0", "b.par", "44", "R110") +
              trans("P1mP1", "c.par", "44", "R110"),
          {"c.par", "b.par"}, data);
    // Type 1 is the transition within P1, type 2 P1mP0.
    ASSERT_EQ(m().xtran.INTRT(1), 2);
    m().xassi.RMXOMC = 100.0 * (m().xassi.SOBS(1) - 0.25) / 0.25;
    const Captured c = run_xws();
    ASSERT_EQ(c.status, 0) << c.out;
    const std::string pol = pad("P1mP0 pol R110", 14) + " TRANSITION *";
    const auto sec = long_lines(section(lines("s_prediction.t"), pol));
    std::vector<StrengthLine> strengths;
    for (const auto& l : sec)
        if (l.size() == 101) strengths.push_back(StrengthLine(l));
    // Assigned (in pair order): (0 -> 1, 1), (0 -> 2, 1), (0 -> 2, 2).
    std::vector<double> x;
    for (const auto& s : strengths)
        if (s.code != "C     ") x.push_back(s.x);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[0], 4.0, 1e-3);
    EXPECT_NEAR(x[1], 10.0, 1e-3);
    EXPECT_NEAR(x[2], 20.0, 1e-3);
    for (const auto& s : strengths)
        if (s.code != "C     ") {
            EXPECT_EQ(s.scal, 0.25);
        }
    const auto within = long_lines(section(lines("s_prediction.t"), pad("P1mP1 pol R110", 14) + " TRANSITION *"));
    bool found = false;
    for (const auto& l : within)
        if (l.size() == 101 && StrengthLine(l).code != "C     ") {
            found = true;
            EXPECT_EQ(col(l, 49, 12), fio::format("(E12.4)", s_within));
            EXPECT_NEAR(StrengthLine(l).elow, e_up(0, 2), 1e-6);
            EXPECT_EQ(StrengthLine(l).sub, 2);  // (30, 70): sublevel 2
        }
    EXPECT_TRUE(found);

    // Statistics of P1mP0: sublevel 1 reached by the data at J' 1 (4 %) and J' 2 (exactly rmxomc); the
    // 20 % datum (sublevel 2) above the limit: no block for sublevel 2.
    const auto st = section(lines("s_statistics.t"), pol);
    std::vector<std::string> heads, rows;
    for (const auto& l : st) {
        if (l.find("DATA REACHING") != std::string::npos || l.find("STATISTICS") != std::string::npos) heads.push_back(l);
        if (l.size() == 81 && l.back() == '%') rows.push_back(l);
    }
    EXPECT_EQ(heads, (std::vector<std::string>{" PARTIAL STATISTICS ", "     2 DATA REACHING THE UPPER SUBLEVEL   1",
                                               " GLOBAL STATISTICS "}));
    ASSERT_EQ(rows.size(), 4u);  // sublevel 1: J' 1, 2; global: J' 1, 2
    const double w1 = m().xfonc.ZWGT(m().xassi.ISOBZ(3)), w2 = m().xfonc.ZWGT(m().xassi.ISOBZ(1));
    const double x1 = x[0], x2 = x[1];
    const double cum = std::sqrt((w1 * w1 * x1 * x1 + w2 * w2 * x2 * x2) / (w1 * w1 + w2 * w2));
    for (int g = 0; g < 2; ++g) {
        const std::string& r1 = rows[static_cast<std::size_t>(2 * g)];
        const std::string& r2 = rows[static_cast<std::size_t>(2 * g + 1)];
        EXPECT_EQ(num(r1, 1, 3), 1);
        EXPECT_EQ(num(r1, 12, 15), 0.0);
        EXPECT_EQ(num(r1, 33, 6), 1);
        EXPECT_NEAR(num(r1, 56, 11), x1, 0.006);
        EXPECT_EQ(num(r2, 1, 3), 2);
        EXPECT_EQ(num(r2, 33, 6), 2);
        EXPECT_NEAR(num(r2, 43, 11), x2, 0.006);
        EXPECT_NEAR(num(r2, 69, 11), cum, 0.006);
    }
    // The transition within P1: its own datum only.
    const auto st2 = section(lines("s_statistics.t"), pad("P1mP1 pol R110", 14) + " TRANSITION *");
    std::vector<std::string> rows2;
    for (const auto& l : st2)
        if (l.size() == 81 && l.back() == '%') rows2.push_back(l);
    ASSERT_EQ(rows2.size(), 2u);
    EXPECT_EQ(num(rows2[1], 33, 6), 1);
    EXPECT_NEAR(num(rows2[1], 56, 11), 100.0 * (m().xassi.SOBS(4) - s_within) / s_within, 0.006);
}

// Stops of the intensity listings: the message, the stop line, an empty line; no listing is left.
TEST_F(Xws, EveryStop) {
    const std::string stop = " !!! XWS    : STOP ON ERROR\n\n";
    const std::string opened = " >> s_prediction.t\n >> s_prediction_mix.t\n >> s_statistics.t\n";
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"short level file header", [this] { cut_ = 2; }, opened + " !!! UNEXPECTED EOF IN XED_P1_\n"},
        {"short HA_ header", [this] { write_records(path("HA_P1_D44_"), RecordPlan(4)); },
         opened + " !!! UNEXPECTED EOF IN HA_P1_D44_\n"},
        {"upper level file ending inside a level", [this] { cut_ = 8; },
         opened + " !!! UPPER LEVEL FILE   => UNEXPECTED EOF\n"},
        {"moment file not written", [this] { xtro = [](std::int32_t) {}; },
         opened + " !!! ERROR OPENING TRANSITION MOMENT FILE : " + pad("XTRO_001", 120) + "\n"},
        {"assignment whose pair is not in the moment file",
         [this] { m().xassi.NIOBS(1) = 2; },
         opened + " !!!        0 INTENSITY ASSIGNMENT SOLVED,        1 EXPECTED\n !!! FOR TRANSITION MOMENT FILE : " +
             pad("XTRO_001", 120) + "\n"},
        {"lower block missing",
         [this] {
             XedFile low = lower_levels();
             low.blocks[0].c = 2;
             xed_['0'] = low;
         },
         opened + " !!! INCOMPATIBLE\n !!!     TRANSITION MOMENT        JCP:   0   1   1\n"
                  " !!! AND LOWER POLYAD HAMILTONIAN JCP:   4   1   1\n"},
        {"a directory in place of a listing", [this] { fs::create_directory(path("s_prediction_mix.t")); },
         " >> s_prediction.t\n >> s_prediction_mix.t\n !!! ERROR OPENING s_prediction_mix.t FILE\n"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        clear_directory();
        cut_ = -1;
        setup(polyad(0, "4", 4) + polyad(1, "44", 2) + trans("P1mP0", "a.par", "44"), {"a.par"}, {datum(0, 1, 1, 1.0e-3)});
        cs.spoil();
        const Captured c = run_xws();
        EXPECT_EQ(c.status, 1);
        EXPECT_EQ(c.out, cs.out + stop);
        EXPECT_FALSE(fs::exists(path("s_prediction.t")));
    }
}

// The copy of the adjusted Hamiltonian parameter file stops under the frequency listings' name, whichever
// listing makes it.
TEST_F(Xws, AdjustedHamiltonianFileEndingEarlyStopsUnderXwf) {
    setup(polyad(0, "4", 4) + polyad(1, "44", 2) + trans("P1mP0", "a.par", "44"), {"a.par"}, {datum(0, 1, 1, 1.0e-3)});
    cut_adjusted("a.par_adj");
    const Captured c = run_xws();
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, " >> s_prediction.t\n >> s_prediction_mix.t\n >> s_statistics.t\n !!! UNEXPECTED EOF IN IOAAS\n"
                     " !!! XWF    : STOP ON ERROR\n\n");
    EXPECT_FALSE(fs::exists(path("s_prediction.t")));
}

}  // namespace
}  // namespace vorn::test
