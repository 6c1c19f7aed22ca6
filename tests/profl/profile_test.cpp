// The numerical core of the ruvazium simulation: the complex probability function against exact values
// of w(z), the fine step and apparatus tables, the growth of the profile tables, and the values of the
// fine grid and of the drawing points built by hand on small line tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

#include "common/diag/order.hpp"
#include "common/fio/format.hpp"
#include "common/frame/alloc.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_main_profl.hpp"
#include "packages/Fenrik/prog/ssp/profile/profile.hpp"

namespace vorn::fenrik {
namespace {

class Core : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        mod_alloc::fail_allocation("");
    }
    void TearDown() override { mod_par_qzr.reset(); }
};

double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// The extent of a profile table as profl finds it, MXNPV grown to hold the whole table.
std::int32_t whole_table_extent(mod_main_profl& m, double pasu, const Widths& w) {
    const std::int32_t npv = profile_extent(pasu, w, kMaxProfileSteps);
    EXPECT_GT(npv, 0);
    while (mod_par_qzr.mxnpv < npv) m.resize_mxnpv();
    return npv;
}

TEST_F(Core, ComplexProbabilityFunctionMatchesExactValues) {
    const double dawson1 = 0.538079506912768419;  // Dawson's integral F(1)
    struct Case {
        const char* what;
        double x, y;
        bool real;  // compare wr (else wi)
        double exact;
    };
    const std::vector<Case> cases = {
        {"Re w(0) = 1", 0, 0, true, 1.0},
        {"Re w(i) = e erfc(1)", 0, 1, true, std::exp(1.0) * std::erfc(1.0)},
        {"Re w(1) = exp(-1)", 1, 0, true, std::exp(-1.0)},
        {"Im w(1) = 2 F(1) / sqrt(pi)", 1, 0, false, 2 * dawson1 / std::sqrt(M_PI)},
        {"Re w(10i) = exp(100) erfc(10)", 0, 10, true, std::exp(100.0) * std::erfc(10.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double wr = 0, wi = 0;
        cpf12_(c.x, c.y, wr, wi);
        EXPECT_LT(rel(c.real ? wr : wi, c.exact), 1e-6) << (c.real ? wr : wi) << " vs " << c.exact;
    }
    double wr = 0, wi = 0;
    cpf12_(0, 0, wr, wi);
    EXPECT_LT(std::fabs(wi), 1e-6);  // w(0) = 1 exactly: no imaginary part
}

// Far in the wings at y = 0 the second region holds: exp(-x^2) exactly, the correction vanishing with y;
// beyond |x| = 12 the exponential is dropped.
TEST_F(Core, SecondRegionAtZeroY) {
    double wr = 0, wi = 0;
    cpf12_(2, 0, wr, wi);
    EXPECT_EQ(wr, std::exp(-4.0));
    cpf12_(-3, 0, wr, wi);
    EXPECT_EQ(wr, std::exp(-9.0));
    cpf12_(12, 0, wr, wi);
    EXPECT_EQ(wr, 0.0);
    cpf12_(20, 0.01, wr, wi);  // Lorentzian wing: y / (sqrt(pi) x^2)
    EXPECT_LT(rel(wr, 0.01 / std::sqrt(M_PI) / 400), 1e-2);
}

TEST_F(Core, FineStep) {
    double pasu = 0;
    EXPECT_EQ(fine_step(0.1, 0.0, pasu), 5);
    EXPECT_DOUBLE_EQ(pasu, 0.02);
    EXPECT_EQ(fine_step(0.1, 0.2, pasu), 5);  // RES = 2 STEP: still 5 fine steps
    EXPECT_EQ(fine_step(0.1, 0.4, pasu), 3);  // RES = 4 STEP
    EXPECT_DOUBLE_EQ(pasu, 0.1 / 3);
    EXPECT_EQ(fine_step(0.1, 1.0, pasu), 1);  // a tenth of RES is the whole step
    EXPECT_EQ(fine_step(0.1, 100.0, pasu), 1);
    EXPECT_DOUBLE_EQ(pasu, 0.1);
}

TEST_F(Core, ApparatusTablesSumToOneAndAreSymmetric) {
    struct Case {
        Apparatus a;
        double res, pasu;
        std::int64_t nmi;
    };
    const std::vector<Case> cases = {
        {Apparatus::sinc, 0.1, 0.02, 125},   {Apparatus::sinc2, 0.1, 0.02, 125},
        {Apparatus::gauss, 0.06, 0.02, 6},   {Apparatus::gauss, 0.5, 0.01, 92},
        {Apparatus::sinc, 0.013, 0.002, 162}, {Apparatus::sinc2, 0.004, 0.001, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.a));
        SCOPED_TRACE(c.res);
        mod_par_qzr.reset();
        mod_main_profl m;
        m.alloc_all();
        const std::int64_t nmi = apparatus_nmi(c.a, c.res, c.pasu);
        ASSERT_EQ(nmi, c.nmi);
        const auto n = static_cast<std::int32_t>(nmi);
        apparatus_table(m, c.a, n, c.res, c.pasu);
        EXPECT_GE(mod_par_qzr.mxnmi, n);
        double sum = 0;
        for (std::int32_t j = 1; j <= 2 * n + 1; ++j) sum += m.p.FA(j);
        EXPECT_NEAR(sum, 1.0, 1e-13);
        for (std::int32_t k = 1; k <= n; ++k) EXPECT_EQ(m.p.FA(n + 1 - k), m.p.FA(n + 1 + k));
        EXPECT_GT(m.p.FA(n + 1), m.p.FA(n + 2));
    }
    // The values before normalisation: a Gaussian of full width RES at half maximum falls to 1/2 there.
    mod_main_profl m;
    m.alloc_all();
    apparatus_table(m, Apparatus::gauss, 6, 0.06, 0.01);  // k = 3 lies at RES/2
    EXPECT_NEAR(m.p.FA(7 + 3) / m.p.FA(7), 0.5, 1e-14);
    // sinc: the first zero at a = pi, that is k = NMI/25.
    apparatus_table(m, Apparatus::sinc, 250, 0.1, 0.01);
    EXPECT_NEAR(m.p.FA(251 + 10) / m.p.FA(251), 0.0, 1e-13);
    EXPECT_LT(m.p.FA(251 + 15), 0.0);  // a negative lobe
    EXPECT_EQ(apparatus_nmi(Apparatus::sinc, 1e3, 1e-6), -1);  // 2.5e10 fine steps
    // The widest table whose window of 2*NMI+2 values keeps 32-bit indices, and one step more.
    EXPECT_EQ(kMaxApparatusHalfWidth, 1073741822);
    EXPECT_EQ(apparatus_nmi(Apparatus::sinc, 1073741822.0, 25.0), kMaxApparatusHalfWidth);
    EXPECT_EQ(apparatus_nmi(Apparatus::sinc, 1073741823.0, 25.0), -1);
    EXPECT_EQ(apparatus_nmi(Apparatus::dirac, 1e300, 1e-300), 0);
    EXPECT_EQ(apparatus_nmi(Apparatus::gauss, 0.0, 0.02), 0);
}

TEST_F(Core, GaussOfThreeFineStepsTakesSixOnEachSide) {
    EXPECT_EQ(apparatus_nmi(Apparatus::gauss, 3 * 0.02, 0.02), 6);
    // The bytes of its table and window, 2*(2*NMI+1) reals, also for a table beyond the integer range
    // (5e7 cm-1 in 1e-3 steps: NMI 9.1e10) and beyond the range of a real.
    EXPECT_EQ(apparatus_bytes(Apparatus::gauss, 3 * 0.02, 0.02), 16.0 * 13);
    EXPECT_NEAR(apparatus_bytes(Apparatus::gauss, 5e7, 1e-3), 32 * 5e7 * 1.8226 / 1e-3, 32 * 5e7 * 1e-4 / 1e-3);
    EXPECT_EQ(apparatus_bytes(Apparatus::sinc, 0.1, 0.02), 16.0 * 251);
    EXPECT_EQ(apparatus_bytes(Apparatus::dirac, 5.0, 0.02), 16.0);
    EXPECT_EQ(apparatus_bytes(Apparatus::sinc, 1e300, 1e-10), std::numeric_limits<double>::infinity());
}

// The largest apparatus table, 32 MB: sinc in fine steps of 25/1024 cm-1 has NMI = 1024*RES exactly,
// 1048575 steps (33554416 bytes) inside, one more (33554448 bytes) beyond.
TEST_F(Core, LargestApparatusTable) {
    const double pasu = 25.0 / 1024;
    EXPECT_EQ(apparatus_nmi(Apparatus::sinc, 1023.9990234375, pasu), 1048575);
    EXPECT_EQ(apparatus_bytes(Apparatus::sinc, 1023.9990234375, pasu), 33554416.0);
    EXPECT_LE(apparatus_bytes(Apparatus::sinc, 1023.9990234375, pasu), kMaxApparatusBytes);
    EXPECT_EQ(apparatus_bytes(Apparatus::sinc, 1024.0, pasu), 33554448.0);
    EXPECT_GT(apparatus_bytes(Apparatus::sinc, 1024.0, pasu), kMaxApparatusBytes);
}

// The bound in drawing steps per resolution, R: from ten drawing steps on the fine step is the drawing
// step, so NMI is trunc(25 R) for sinc and sinc2 and the next whole number from 1.8226 R for gauss. R at
// the bound keeps a table within 32 MB, one drawing step more passes it; the same at a drawing step of
// 0.002 cm-1, where fine_step sets the fine step.
TEST_F(Core, ApparatusBoundInDrawingSteps) {
    EXPECT_EQ(apparatus_drawing_steps_inside(Apparatus::sinc), 41943);
    EXPECT_EQ(apparatus_drawing_steps_inside(Apparatus::sinc2), 41943);
    EXPECT_EQ(apparatus_drawing_steps_inside(Apparatus::gauss), 575313);
    for (const Apparatus a : {Apparatus::sinc, Apparatus::sinc2, Apparatus::gauss}) {
        SCOPED_TRACE(static_cast<int>(a));
        const auto r = static_cast<double>(apparatus_drawing_steps_inside(a));
        for (const double step : {1.0, 0.002}) {
            double pasu = 0;
            ASSERT_EQ(fine_step(step, r * step, pasu), 1);
            EXPECT_LE(apparatus_bytes(a, r * step, pasu), kMaxApparatusBytes) << step;
            ASSERT_EQ(fine_step(step, (r + 1) * step, pasu), 1);
            EXPECT_GT(apparatus_bytes(a, (r + 1) * step, pasu), kMaxApparatusBytes) << step;
        }
    }
    // Below ten drawing steps the fine step is a fraction of the drawing step: no table comes near.
    double pasu = 0;
    const std::int32_t nsub = fine_step(1.0, 9.99, pasu);
    EXPECT_EQ(nsub, 2);
    EXPECT_LT(apparatus_bytes(Apparatus::gauss, 9.99, pasu), 1e-3 * kMaxApparatusBytes);
    EXPECT_LT(apparatus_bytes(Apparatus::sinc, 9.99, pasu), 1e-3 * kMaxApparatusBytes);
}

TEST_F(Core, ProfileTableLengthKeepsItsForm) {
    mod_main_profl m;
    m.alloc_all();
    std::vector<std::int32_t> seen{mod_par_qzr.mxnpv};
    for (int i = 0; i < 4; ++i) {
        m.resize_mxnpv();
        seen.push_back(mod_par_qzr.mxnpv);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{111, 121, 141, 171, 211}));
    EXPECT_EQ(m.p.PV.extent(1), 211);
    // Grown in either dimension, contents kept by index.
    m.p.PV(200, 1) = 4.5;
    m.resize_mxnlf();
    m.p.PV(3, 2) = 1.5;
    m.resize_mxnpv();
    EXPECT_EQ(m.p.PV(200, 1), 4.5);
    EXPECT_EQ(m.p.PV(3, 2), 1.5);
    EXPECT_EQ(m.p.PV.extent(1), 271);
    EXPECT_EQ(m.p.PV.at(271, 2), 0.0);
}

// A Doppler profile that has fallen below 1e-4 of its peak at 100 fine steps keeps 101 points; a strongly
// pressure-broadened one grows by tens, MXNPV through 121, 141, ... .
TEST_F(Core, ProfileExtent) {
    mod_main_profl m;
    m.alloc_all();
    const Widths doppler = widths_(296, 100, 1000, 0.0, 0, false);
    EXPECT_NEAR(doppler.gd, 3.581097e-4 * std::sqrt(2.96), 1e-15);
    EXPECT_EQ(whole_table_extent(m, 1e-4, doppler), 101);
    EXPECT_EQ(mod_par_qzr.mxnpv, 111);
    const Widths lorentz = widths_(296, 100, 1000, 0.1, 0, false);
    const std::int32_t npv = whole_table_extent(m, 1e-3, lorentz);
    EXPECT_EQ((npv - 101) % 10, 0);
    EXPECT_GT(npv, 211);
    EXPECT_GE(mod_par_qzr.mxnpv, npv);
    EXPECT_EQ((mod_par_qzr.mxnpv - 101) % 10, 0);
    double k0, wr, wi;
    cpf12_(0, lorentz.y, k0, wi);
    cpf12_((npv - 1) * 1e-3 * lorentz.s, lorentz.y, wr, wi);
    EXPECT_LT(wr, 1e-4 * k0);
    cpf12_((npv - 11) * 1e-3 * lorentz.s, lorentz.y, wr, wi);
    EXPECT_GE(wr, 1e-4 * k0);
    // raman: the Doppler width widened by the resolution.
    EXPECT_DOUBLE_EQ(widths_(296, 100, 1000, 0, 0.003, true).gd, std::hypot(doppler.gd, 0.003));
}

// Without a pressure width the search ends where exp(-x^2) falls below 1e-4: doppler_profile_beyond says
// whether that lies beyond a bound as the search itself does, at the bound and one table length below it.
// A pressure width only lengthens the profile (over eleven decades of y), so the Doppler width alone that
// passes a bound takes every profile of that file past it.
TEST_F(Core, DopplerWidthAloneBeyondABound) {
    for (const double pasu : {1e-6, 3.7e-6, 1e-7}) {
        SCOPED_TRACE(pasu);
        const Widths doppler = widths_(296, 100, 1000, 0.0, 0, false);
        const std::int32_t npv = profile_extent(pasu, doppler, kMaxProfileSteps);
        ASSERT_GT(npv, 0);
        EXPECT_FALSE(doppler_profile_beyond(pasu, doppler, npv));
        EXPECT_FALSE(doppler_profile_beyond(pasu, doppler, npv + 9));
        EXPECT_TRUE(doppler_profile_beyond(pasu, doppler, npv - 1));
        EXPECT_EQ(profile_extent(pasu, doppler, npv - 1), 0);
        for (const double gl : {1e-12, 1e-9, 1e-6, 1e-5, 1e-4, 1e-3, 1e-1}) {
            const Widths voigt = widths_(296, 100, 1000, gl, 0, false);
            EXPECT_GE(profile_extent(pasu, voigt, kMaxProfileSteps), npv) << gl;
        }
    }
    // A fine step of 1e-12 cm-1 at 1000 cm-1: the Doppler profile of a molar mass of 100 ends beyond the
    // longest table (2.25e9 fine steps), one of 110 within it (2.14e9), found at once.
    EXPECT_TRUE(doppler_profile_beyond(1e-12, widths_(296, 100, 1000, 0.0, 0, false), kMaxProfileSteps));
    EXPECT_FALSE(doppler_profile_beyond(1e-12, widths_(296, 110, 1000, 0.0, 0, false), kMaxProfileSteps));
    // A fine step so wide that the longest table's last abscissa passes the range of a real: the profile
    // ends at its first length, as the search finds.
    const Widths wide = widths_(296, 100, 1000, 0.0, 0, false);
    EXPECT_FALSE(doppler_profile_beyond(1e300, wide, kMaxProfileSteps));
    EXPECT_EQ(profile_extent(1e300, wide, kMaxProfileSteps), 101);
}

// One line file, lines placed by hand: sorted table with its end marker, profile tables, fine grid.
struct LineTable {
    mod_main_profl m;
    mod_com_profl& p = m.p;
    LineTable(int type, const std::vector<std::pair<double, double>>& lines, double pasu, double gl = 0.0) {
        m.alloc_all();
        (type == 0 ? p.trans : type == 1 ? p.raman : type == 2 ? p.absor : p.coabs) = 1;
        p.nf = 1;
        p.UK(1) = 1;
        p.PPA(1) = 1;
        p.CLEN(1) = 1;
        p.pasu = pasu;
        m.grow_to(Limit::MXNTRA, static_cast<std::int32_t>(lines.size()));
        for (const auto& [f, t] : lines) {
            ++p.ntra;
            p.FREQ(p.ntra) = f;
            p.TINT(p.ntra) = t;
            p.INC(p.ntra) = 1;
        }
        ++p.ntra;
        p.FREQ(p.ntra) = 1.7e38;
        p.INC(p.ntra) = 1;
        order_(p.ntra, p.FREQ.data(), p.K.data());
        const Widths w = widths_(296, 100, 1000, gl, 0, type == 1);
        p.NPV(1) = whole_table_extent(m, pasu, w);
        profile_table(p, 1, w);
    }
};

TEST_F(Core, PureDopplerLineHasUnitArea) {
    LineTable s(3, {{1000.0, 1.0}}, 1e-4);
    ASSERT_EQ(s.p.NPV(1), 101);
    const std::int32_t npt = static_cast<std::int32_t>((1001.0 - 999.0) / 1e-4) + 1;
    EXPECT_EQ(npt, 20001);
    s.m.grow_to(Limit::MXNBES, npt);
    fine_grid_start(s.p, 999.0, 0, s.p.NPV(1));
    drawing_points(s.p, npt, 0, 1);
    double sum = 0, peak = 0;
    for (std::int32_t i = 1; i <= npt; ++i) {
        sum += s.p.YCAL(i) * 1e-4;
        peak = std::max(peak, s.p.YCAL(i));
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
    EXPECT_LT(rel(peak, 762.388), 1e-5);
    // Gaussian peak sqrt(ln 2 / pi) / gD, within the tabulation's normalisation.
    EXPECT_LT(rel(peak, std::sqrt(std::log(2.0) / M_PI) / widths_(296, 100, 1000, 0, 0, false).gd), 1e-5);
    EXPECT_EQ(s.p.YCAL(1), 0.0);  // no line in reach
}

// Where no line is in reach the transmission is exactly 1 and the sums exactly 0.
TEST_F(Core, NoLineInReach) {
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        mod_par_qzr.reset();
        LineTable s(type, {{1000.0, 5.0}}, 1e-3);
        fine_grid_start(s.p, 999.0, 0, s.p.NPV(1));
        const double v = yycal_(s.p);
        if (type == 0 || type == 2) EXPECT_EQ(v, 1.0);
        else EXPECT_EQ(v, 0.0);
    }
}

// A line exactly on a fine abscissa takes PV(1); exactly (npv-1) fine steps away PV(npv) without
// interpolation; one fine step further nothing.
TEST_F(Core, ReachOfAProfile) {
    const double pasu = 1.0 / 1024;  // exact binary steps
    LineTable s(3, {{1000.0, 1.0}}, pasu);
    const std::int32_t npv = s.p.NPV(1);
    fine_grid_start(s.p, 1000.0, 0, npv);
    EXPECT_EQ(yycal_(s.p), s.p.PV(1, 1));
    LineTable t(3, {{1000.0, 1.0}}, pasu);
    fine_grid_start(t.p, 1000.0 - (npv - 1) * pasu, 0, npv);
    EXPECT_EQ(yycal_(t.p), t.p.PV(npv, 1));
    EXPECT_EQ(yycal_(t.p), t.p.PV(npv - 1, 1));
    LineTable u(3, {{1000.0, 1.0}}, pasu);
    fine_grid_start(u.p, 1000.0 - npv * pasu, 0, npv);
    EXPECT_EQ(yycal_(u.p), 0.0);
    // Half-way between two fine points: the mean of the two table values.
    LineTable h(3, {{1000.0 + pasu / 2, 1.0}}, pasu);
    fine_grid_start(h.p, 1000.0, 0, npv);
    EXPECT_DOUBLE_EQ(yycal_(h.p), (h.p.PV(1, 1) + h.p.PV(2, 1)) / 2);
}

// Two line files of different widths, lines in no order with many equal frequencies of different
// intensities (so that the order of the additions within a tie shows in the last bits), ordered by K.
struct TwoFiles {
    mod_main_profl m;
    mod_com_profl& p = m.p;
    explicit TwoFiles(unsigned seed) {
        m.alloc_all();
        p.coabs = 1;
        m.grow_to(Limit::MXNLF, 2);
        p.nf = 2;
        p.pasu = 1e-4;
        const std::int32_t n = 3000;
        m.grow_to(Limit::MXNTRA, n);
        std::mt19937 gen(seed);
        for (std::int32_t i = 1; i <= n; ++i) {
            p.FREQ(i) = 999.99 + 1e-4 * static_cast<double>(gen() % 300) / 3.0;
            p.TINT(i) = std::ldexp(1.0 + static_cast<double>(gen() % 1000) / 7.0, static_cast<int>(gen() % 40) - 20);
            p.INC(i) = 1 + static_cast<std::int32_t>(gen() % 2);
        }
        p.ntra = n + 1;
        p.FREQ(p.ntra) = 1.7e38;
        p.TINT(p.ntra) = 0;
        p.INC(p.ntra) = 1;
        order_(p.ntra, p.FREQ.data(), p.K.data());
        for (std::int32_t f = 1; f <= 2; ++f) {
            p.UK(f) = 1.5 * f;
            p.PPA(f) = 0.25 * f;
            const Widths w = widths_(296, 100, 1000, 2e-4 * (f - 1), 0, false);
            p.NPV(f) = whole_table_extent(m, p.pasu, w);
            profile_table(p, f, w);
        }
    }
    std::vector<double> fine_values() {
        fine_grid_start(p, 999.985, 0, std::max(p.NPV(1), p.NPV(2)));
        std::vector<double> v;
        for (int c = 0; c < 250; ++c) v.push_back(yycal_(p));
        return v;
    }
};

// Moving the lines into their order leaves every fine value the same to the last bit, keeps each line
// with its intensity and file, and leaves the table ascending with K the identity.
TEST_F(Core, LinesInScanOrderGiveTheSameFineValues) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TwoFiles through_k(seed), moved(seed);
        std::vector<std::tuple<double, double, std::int32_t>> want;
        for (std::int32_t j = 1; j <= moved.p.ntra; ++j) {
            const std::int32_t u = moved.p.K(j);
            want.emplace_back(moved.p.FREQ(u), moved.p.TINT(u), moved.p.INC(u));
        }
        lines_in_scan_order(moved.p);
        for (std::int32_t j = 1; j <= moved.p.ntra; ++j) {
            ASSERT_EQ(moved.p.K(j), j);
            ASSERT_EQ(std::make_tuple(moved.p.FREQ(j), moved.p.TINT(j), moved.p.INC(j)), want[static_cast<std::size_t>(j - 1)]) << j;
        }
        const std::vector<double> a = through_k.fine_values(), b = moved.fine_values();
        EXPECT_EQ(a, b) << "seed " << seed;
        EXPECT_GT(std::count_if(a.begin(), a.end(), [](double v) { return v > 0; }), 200);
    }
}

// Each drawing point is the apparatus-weighted sum of the 2*NMI+1 fine values about it, the first weight
// with the oldest value, added from the oldest to the newest. The table is lopsided so that a window read
// backwards or shifted by one shows; the cases take fewer, as many and more fine steps per drawing point
// than the window holds, and a window that slides round its buffer several times.
TEST_F(Core, ConvolutionOfTheFineValues) {
    struct Case {
        std::int32_t nmi, nsub, npt;
    };
    const std::vector<Case> cases = {{3, 2, 40}, {1, 5, 30}, {2, 5, 30}, {4, 1, 60}, {1, 1, 50}, {200, 3, 400}};
    const double pasu = 1.0 / 1024;
    std::vector<std::pair<double, double>> lines;  // every fine value different from its neighbours
    for (int i = 0; i < 90; ++i) lines.emplace_back(999.70 + 0.021 * i, 1.0 + 0.1 * (i % 7));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "nmi " << c.nmi << " nsub " << c.nsub);
        mod_par_qzr.reset();
        LineTable s(3, lines, pasu);
        const std::int32_t nfa = 2 * c.nmi + 1;
        s.m.grow_to(Limit::MXNMI, c.nmi);
        for (std::int32_t j = 1; j <= nfa; ++j) s.p.FA(j) = 1.0 / (j + 0.5);
        s.m.grow_to(Limit::MXNBES, c.npt);
        fine_grid_start(s.p, 999.99, c.nmi, s.p.NPV(1));
        drawing_points(s.p, c.npt, c.nmi, c.nsub);
        // The fine values again, one by one from the same start.
        mod_par_qzr.reset();
        LineTable f(3, lines, pasu);
        fine_grid_start(f.p, 999.99, c.nmi, f.p.NPV(1));
        std::vector<double> fine;
        for (std::int32_t k = 0; k < nfa + (c.npt - 1) * c.nsub; ++k) fine.push_back(yycal_(f.p));
        ASSERT_GT(std::count_if(fine.begin(), fine.end(), [](double v) { return v > 0; }),
                  static_cast<std::ptrdiff_t>(fine.size() * 9 / 10));
        for (std::int32_t pt = 1; pt <= c.npt; ++pt) {
            double v = 0;
            for (std::int32_t j = 1; j <= nfa; ++j) v = v + s.p.FA(j) * fine[static_cast<std::size_t>((pt - 1) * c.nsub + j - 1)];
            ASSERT_EQ(s.p.YCAL(pt), v) << pt;
        }
    }
}

// absor: minus the log of the convolved transmission after rounding it to 12 significant digits. A
// transmission that underflows to 0 without a convolution gives the optical depth of its fine point; a
// convolved one that is not positive the absorbance of the smallest positive real, 1074 ln 2; both are
// counted. A transmission beyond the range of a real gives no absorbance: the points stop there.
TEST_F(Core, AbsorbanceOfTheConvolvedTransmission) {
    const double pasu = 1.0 / 1024;
    LineTable s(2, {{1000.0, 1e-3}}, pasu);
    s.m.grow_to(Limit::MXNBES, 3);
    fine_grid_start(s.p, 1000.0, 0, s.p.NPV(1));
    EXPECT_EQ(drawing_points(s.p, 1, 0, 1).saturated, 0);
    const double t = std::exp(-1e-3 * s.p.PV(1, 1));
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.11e", t);  // 12 significant digits
    const double t12 = std::stod(digits);
    EXPECT_EQ(s.p.YCAL(1), -std::log(t12));

    LineTable z(2, {{1000.0, 1e6}}, pasu);  // exp(-sum) underflows to 0
    z.m.grow_to(Limit::MXNBES, 3);
    fine_grid_start(z.p, 1000.0, 0, z.p.NPV(1));
    const DrawnPoints zd = drawing_points(z.p, 1, 0, 1);
    EXPECT_EQ(zd.saturated, 1);
    EXPECT_EQ(zd.not_finite, 0);
    EXPECT_EQ(z.p.YCAL(1), 1e6 * z.p.PV(1, 1));
    EXPECT_GT(z.p.YCAL(1), 1074 * std::log(2.0));

    LineTable n(2, {{1000.0, 1e-3}}, pasu);
    n.m.grow_to(Limit::MXNBES, 3);
    n.m.grow_to(Limit::MXNMI, 1);
    n.p.FA(1) = 0;
    n.p.FA(2) = -1;  // a table with a negative centre: the convolved transmission is negative
    n.p.FA(3) = 0;
    fine_grid_start(n.p, 1000.0, 1, n.p.NPV(1));
    EXPECT_EQ(drawing_points(n.p, 1, 1, 1).saturated, 1);
    EXPECT_DOUBLE_EQ(n.p.YCAL(1), 1074 * std::log(2.0));
    EXPECT_EQ(n.p.YCAL(1), saturated_absorbance());
    // The smallest positive real survives the 12-digit rounding: no positive transmission has a larger
    // absorbance than the saturated one.
    double back = 0;
    ASSERT_EQ(fio::read_str(fio::format("(E20.12E3)", std::numeric_limits<double>::denorm_min()), "(E20.12E3)", back),
              fio::ReadStatus::Ok);
    EXPECT_EQ(back, std::numeric_limits<double>::denorm_min());

    LineTable g(2, {{1000.0, -1e6}}, pasu);  // a gain: exp(-sum) overflows
    g.m.grow_to(Limit::MXNBES, 3);
    fine_grid_start(g.p, 1000.0, 0, g.p.NPV(1));
    const DrawnPoints gd = drawing_points(g.p, 3, 0, 1);
    EXPECT_EQ(gd.not_finite, 1);
    EXPECT_EQ(strongest_file_in_reach(g.p, 0), 1);
}

// The line file named where a drawing point is beyond the range of a real: the one of the largest line
// contribution in reach, the first of equal ones, and the first line whose contribution is no number
// (NaN), wherever the other file's lines lie in the scan. Two files of the same widths, a transmission.
TEST_F(Core, StrongestFileInReachOfTwoFiles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<std::tuple<double, double, std::int32_t>> lines;  // position, intensity, file
        std::int32_t file;
    };
    const std::vector<Case> cases = {
        {"the larger contribution", {{1000.0, 1.0, 1}, {1000.0005, 3.0, 2}}, 2},
        {"the first of equal contributions", {{1000.0, 2.0, 2}, {1000.0005, 2.0, 1}}, 2},
        {"no number first, a larger line after it", {{1000.0, nan, 1}, {1000.0005, 5.0, 2}}, 1},
        {"a larger line first, no number after it", {{1000.0, 5.0, 1}, {1000.0005, nan, 2}}, 2},
        {"no number in both files: the first", {{1000.0, 1.0, 1}, {1000.0002, nan, 2}, {1000.0005, nan, 1}}, 2},
        {"the larger line out of reach", {{1000.0, 1.0, 2}, {1000.5, 9.0, 1}}, 2},
        {"no line in reach", {{1010.0, 1.0, 2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mod_par_qzr.reset();
        mod_main_profl m;
        mod_com_profl& p = m.p;
        m.alloc_all();
        p.trans = 1;
        m.grow_to(Limit::MXNLF, 2);
        p.nf = 2;
        p.pasu = 1e-4;
        m.grow_to(Limit::MXNTRA, static_cast<std::int32_t>(c.lines.size()));
        for (const auto& [f, t, file] : c.lines) {
            ++p.ntra;
            p.FREQ(p.ntra) = f;
            p.TINT(p.ntra) = t;
            p.INC(p.ntra) = file;
        }
        ++p.ntra;
        p.FREQ(p.ntra) = 1.7e38;
        p.INC(p.ntra) = 1;
        order_(p.ntra, p.FREQ.data(), p.K.data());
        lines_in_scan_order(p);
        const Widths w = widths_(296, 100, 1000, 0, 0, false);
        for (std::int32_t f = 1; f <= 2; ++f) {
            p.UK(f) = 1;
            p.PPA(f) = 1;
            p.CLEN(f) = 1;
            p.NPV(f) = whole_table_extent(m, p.pasu, w);
            profile_table(p, f, w);
        }
        fine_grid_start(p, 1000.0003, 0, p.NPV(1));
        yycal_(p);  // the fine point at 1000.0003 cm-1: lines within 0.0022 cm-1 in reach
        EXPECT_EQ(strongest_file_in_reach(p, 0), c.file);
    }
}

// A table that holds only its first points gives the values of the whole table: the normalisation is
// summed over the whole extent.
TEST_F(Core, HeldPartOfAProfileTable) {
    mod_main_profl m;
    m.alloc_all();
    m.p.nf = 1;
    m.p.pasu = 1e-3;
    const Widths w = widths_(296, 100, 1000, 0.5, 0, false);
    m.p.NPV(1) = whole_table_extent(m, m.p.pasu, w);
    ASSERT_GT(m.p.NPV(1), 10000);
    profile_table(m.p, 1, w);
    std::vector<double> whole(&m.p.PV(1, 1), &m.p.PV(1, 1) + 300);
    for (std::int32_t j = 1; j <= m.p.NPV(1); ++j) m.p.PV(j, 1) = 0;
    profile_table(m.p, 1, w, 300);
    for (std::int32_t j = 1; j <= 300; ++j) ASSERT_EQ(m.p.PV(j, 1), whole[static_cast<std::size_t>(j - 1)]) << j;
    EXPECT_EQ(m.p.PV(301, 1), 0.0);
    // The bounded search: the same length within the bound, 0 beyond it.
    EXPECT_EQ(profile_extent(m.p.pasu, w, m.p.NPV(1)), m.p.NPV(1));
    EXPECT_EQ(profile_extent(m.p.pasu, w, m.p.NPV(1) - 1), 0);
}

}  // namespace
}  // namespace vorn::fenrik
