// The residual vector and the Jacobian of the fit on the rigid-rotor job, whose levels are known in closed
// form: residuals 0 at the generating parameters, the Jacobian against central differences of the
// residuals (frequencies alone, with dependent parameters, with a bound parameter, with intensities of
// mixed levels), the selection marks of the intensity data, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"
#include "tests/xobmca/rigid_fit.hpp"

namespace vorn::test {
namespace {

class Evaluation : public RigidFit {
protected:
    std::vector<double> residuals(std::int32_t iflag) {
        std::vector<double> f(static_cast<std::size_t>(m().x.MXOBZ), -7.0);
        fenrik::xobmca_(*ev_, m().xfonc.NBOBZ, f.data(), iflag);
        return f;
    }
    std::vector<double> x() const {
        const auto& xp = m_->xpara;
        return std::vector<double>(&xp.XPARA(1), &xp.XPARA(1) + xp.NBXOP);
    }
    // The Jacobian at the fitted vector, after a first evaluation there (as the driver asks for it);
    // column-major, leading dimension NBOBZ.
    std::vector<double> jacobian() {
        std::vector<double> xv = x();
        const std::vector<double> f = residuals(1);
        const std::int32_t rows = m().xfonc.NBOBZ, cols = m().xpara.NBXOP;
        std::vector<double> j(static_cast<std::size_t>(rows * cols), 99.0);
        const std::vector<double> keep = xv;
        fenrik::xfjac_(*ev_, rows, cols, xv.data(), f.data(), j.data(), rows);
        EXPECT_EQ(xv, keep);
        EXPECT_EQ(m().xvari.ionly, 0);
        fenrik::set_parameters(m(), keep.data());
        return j;
    }
    // Central differences of the residuals (marks kept), step rel * max(|x|, 1e-2).
    std::vector<double> central(double rel) {
        const std::vector<double> x0 = x();
        const std::int32_t rows = m().xfonc.NBOBZ, cols = m().xpara.NBXOP;
        std::vector<double> j(static_cast<std::size_t>(rows * cols));
        for (std::int32_t c = 0; c < cols; ++c) {
            const double h = rel * std::max(std::abs(x0[static_cast<std::size_t>(c)]), 1e-2);
            std::vector<double> xp = x0, xm = x0;
            xp[static_cast<std::size_t>(c)] += h;
            xm[static_cast<std::size_t>(c)] -= h;
            fenrik::set_parameters(m(), xp.data());
            const std::vector<double> fp = residuals(3);
            fenrik::set_parameters(m(), xm.data());
            const std::vector<double> fm = residuals(3);
            for (std::int32_t i = 0; i < rows; ++i)
                j[static_cast<std::size_t>(c * rows + i)] =
                    (fp[static_cast<std::size_t>(i)] - fm[static_cast<std::size_t>(i)]) / (2 * h);
        }
        fenrik::set_parameters(m(), x0.data());
        return j;
    }
    // The Jacobian against central differences, column by column, relative to the largest entry of the
    // column; forward differences of the H columns in intensity rows carry an error of order h.
    std::vector<double> expect_central(bool intensities) {
        const std::vector<double> j = jacobian();
        const std::vector<double> d = central(1e-5);
        const std::int32_t rows = m().xfonc.NBOBZ, cols = m().xpara.NBXOP;
        for (std::int32_t c = 1; c <= cols; ++c) {
            double scale = 0;
            for (std::int32_t i = 1; i <= rows; ++i) scale = std::max(scale, std::abs(at(d, i, c)));
            EXPECT_GT(scale, 0.0) << "column " << c;
            const double tol = (intensities && c <= m().xpara.NBXOHT(0) ? 1e-5 : 1e-7) * scale;
            for (std::int32_t i = 1; i <= rows; ++i) EXPECT_NEAR(at(j, i, c), at(d, i, c), tol) << i << "," << c;
        }
        return j;
    }
    double at(const std::vector<double>& j, std::int32_t i, std::int32_t c) const {
        return j[static_cast<std::size_t>((c - 1) * m_->xfonc.NBOBZ + (i - 1))];
    }
};

TEST_F(Evaluation, ResidualsVanishAtTheGeneratingParameters) {
    h_run("44444");
    const std::vector<double> f = residuals(1);
    const auto& xf = m().xfonc;
    const auto& a = m().xassi;
    ASSERT_EQ(xf.NBFOBZ, 22);
    ASSERT_EQ(xf.NBOBZ, 22);
    for (std::int32_t i = 1; i <= xf.NBFOBZ; ++i) EXPECT_NEAR(f[i - 1] / xf.ZWGT(i), 0.0, 1e-9) << i;
    EXPECT_EQ(f[22], -7.0);  // past NBOBZ: untouched
    for (std::int32_t k = 1; k <= a.NBOBS; ++k) {
        EXPECT_NEAR(m().en.ENINF(k), rr_.ground(a.JIOBS(k), rr_.hvec()), 1e-10);
        EXPECT_NEAR(m().en.ENSUP(k), rr_.upper(a.JSOBS(k), a.NSOBS(k), rr_.hvec()), 1e-10);
    }
    // Moving nu by 0.125 moves every calculated line by 0.125.
    std::vector<double> xv = x();
    xv[1] += 0.125;
    fenrik::set_parameters(m(), xv.data());
    const std::vector<double> g = residuals(1);
    for (std::int32_t i = 1; i <= xf.NBFOBZ; ++i) EXPECT_NEAR(g[i - 1] / xf.ZWGT(i), -0.125, 1e-9) << i;
}

TEST_F(Evaluation, IntensityResidualsVanishAtTheGeneratingParameters) {
    t_run("11111");
    const std::vector<double> f = residuals(1);
    const auto& xf = m().xfonc;
    ASSERT_EQ(xf.NBFOBZ, 0);  // no H parameter fitted: no frequency data
    ASSERT_EQ(xf.NBSOBZ, 44);
    for (std::int32_t i = 1; i <= xf.NBROBZ; ++i) {
        const double rel = i <= xf.NBFOBZ ? f[i - 1] / xf.ZWGT(i) : f[i - 1] / xf.ZWGT(i) / m().xassi.SOBS(xf.INDOBS(i));
        EXPECT_NEAR(rel, 0.0, 1e-9) << i;
    }
    for (std::int32_t r = 1; r <= xf.NBSOBZ; ++r) EXPECT_EQ(xf.SASOZ(r).view(), "+");
}

// The analytic columns (frequency rows, transition-parameter columns, bound rows) and the difference
// columns against central differences of the residual vector.
TEST_F(Evaluation, JacobianAgainstCentralDifferences) {
    const std::vector<std::vector<std::string>> deps = {{}, {}, {"-0.01*1 -1.0*3"}, {}, {"-600.0*3 -1.0*5"}};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"every H parameter free", "44444"},
        {"B' and delta dependent, delta through B'", "44545"},
        {"nu bound", "42444"},
        {"intensities: H free, B' fixed, T free", "44144"},
    };
    for (const auto& [name, states] : cases) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        const bool inten = name.rfind("intensities", 0) == 0;
        if (inten)
            t_run(states);
        else
            h_run(states, states == "44545" ? deps : std::vector<std::vector<std::string>>{});
        const std::vector<double> j = expect_central(inten);
        const std::int32_t rows = m().xfonc.NBOBZ, cols = m().xpara.NBXOP;
        if (states == "44545") {
            // Column of B: its own derivative -(x' - x'') w, plus B' = -B/100 and delta = 6 B through B'.
            ASSERT_EQ(cols, 3);
            const auto& a = m().xassi;
            const std::int32_t k = m().xfonc.INDOBS(1);
            const double own = -(RigidRotor::x(a.JSOBS(k)) - RigidRotor::x(a.JIOBS(k))) * m().xfonc.ZWGT(1);
            EXPECT_GT(std::abs(at(j, 1, 1) - own), 1e-3 * std::abs(own));
        }
        if (states == "42444") {
            // The virtual datum of nu, (VALAT - PARA) / PRAT: 0 at the start (nu starts at its attached
            // value 1000.5), -1 with nu a quarter above; derivative -1/0.25 in nu's column only.
            const std::int32_t r = m().xfonc.NBROBZ + 1;
            ASSERT_EQ(r, rows);
            EXPECT_EQ(residuals(1)[r - 1], 0.0);
            std::vector<double> xv = x();
            EXPECT_EQ(xv[1], 1000.5);
            xv[1] += 0.25;
            fenrik::set_parameters(m(), xv.data());
            EXPECT_EQ(residuals(1)[r - 1], -1.0);
            for (std::int32_t c = 1; c <= cols; ++c) EXPECT_EQ(at(j, r, c), c == 2 ? -4.0 : 0.0) << c;
            for (std::int32_t i = 1; i < r; ++i) EXPECT_NE(at(j, i, 2), 0.0);
        }
        if (inten) {
            // Transition parameters have no entry in the frequency rows.
            for (std::int32_t c = m().xpara.NBXOHT(0) + 1; c <= cols; ++c)
                for (std::int32_t i = 1; i <= m().xfonc.NBFOBZ; ++i) EXPECT_EQ(at(j, i, c), 0.0);
        }
    }
}

// The moments from the fit's own producers on a dipole matrix-element file of the rigid rotor: residuals 0
// at the generating parameters, and the Jacobian (transition columns from the moment derivatives)
// against central differences.
TEST_F(Evaluation, FitMomentsFromTheDipoleFile) {
    dipole_run("44144");
    const std::vector<double> f = residuals(1);
    const auto& xf = m().xfonc;
    ASSERT_EQ(xf.NBFOBZ, 22);
    ASSERT_EQ(xf.NBSOBZ, 22);
    for (std::int32_t i = 1; i <= xf.NBROBZ; ++i) {
        const double rel = i <= xf.NBFOBZ ? f[i - 1] / xf.ZWGT(i) : f[i - 1] / xf.ZWGT(i) / m().xassi.SOBS(xf.INDOBS(i));
        EXPECT_NEAR(rel, 0.0, 1e-9) << i;
    }
    expect_central(true);
}

// Selection marks: a first evaluation retries a rejected datum; a later one keeps the mark and the 0; a
// datum that crosses the limit at a later evaluation gets 0 without a mark; a zero intensity is always
// rejected; RMXOMC 0 accepts only data reproduced exactly.
TEST_F(Evaluation, SelectionMarks) {
    t_run("11111");
    auto& xf = m().xfonc;
    auto& a = m().xassi;
    const std::int32_t r = 3, row = xf.NBFOBZ + r, k = xf.INDOBS(row);
    const double exact = a.SOBS(k);

    xf.SASOZ(r) = "-";
    EXPECT_EQ(residuals(3)[row - 1], 0.0);
    EXPECT_EQ(xf.SASOZ(r).view(), "-");
    EXPECT_NEAR(residuals(1)[row - 1] / xf.ZWGT(row), 0.0, 1e-9 * exact);
    EXPECT_EQ(xf.SASOZ(r).view(), "+");

    a.SOBS(k) = 2.0 * exact;  // deviation 100 % > 50 %
    EXPECT_EQ(residuals(3)[row - 1], 0.0);
    EXPECT_EQ(xf.SASOZ(r).view(), "+");
    EXPECT_EQ(residuals(1)[row - 1], 0.0);
    EXPECT_EQ(xf.SASOZ(r).view(), "-");
    a.SOBS(k) = 1.4 * exact;  // 40 %: accepted again by a first evaluation only
    EXPECT_EQ(residuals(3)[row - 1], 0.0);
    EXPECT_NEAR(residuals(1)[row - 1], 0.4 * exact * xf.ZWGT(row), 1e-9 * exact * xf.ZWGT(row));
    EXPECT_EQ(xf.SASOZ(r).view(), "+");
    a.SOBS(k) = exact;

    // A zero moment: S = 0, rejected whatever the limit.
    a.RMXOMC = 1e300;
    mu_override_[{a.JSOBS(k), a.NSOBS(k), a.JIOBS(k)}] = 0.0;
    EXPECT_EQ(residuals(1)[row - 1], 0.0);
    EXPECT_EQ(xf.SASOZ(r).view(), "-");
    mu_override_.clear();

    // RMXOMC 0: the datum whose observed value is the calculated one, bit for bit, is kept.
    a.RMXOMC = 0.0;
    residuals(1);
    const double s = intensity(k, m().en.ENINF(k), m().en.ENSUP(k), moment(k, rr_.hvec(), t_values(k)));
    a.SOBS(k) = s;
    EXPECT_EQ(residuals(1)[row - 1], 0.0);
    EXPECT_EQ(xf.SASOZ(r).view(), "+");
    a.SOBS(k) = std::nextafter(s, 1.0);
    EXPECT_EQ(residuals(1)[row - 1], 0.0);
    EXPECT_EQ(xf.SASOZ(r).view(), "-");
}

// A datum rejected at x has 0 in every H column (its perturbed residuals are 0 as well), and 0 in the T
// columns when the rejection test fails on the energies in hand.
TEST_F(Evaluation, RejectedDatumInTheJacobian) {
    t_run("44144");
    auto& xf = m().xfonc;
    const std::int32_t r = 5, row = xf.NBFOBZ + r, k = xf.INDOBS(row);
    m().xassi.SOBS(k) *= 3.0;
    const std::vector<double> j = jacobian();
    EXPECT_EQ(xf.SASOZ(r).view(), "-");
    for (std::int32_t c = 1; c <= m().xpara.NBXOP; ++c) EXPECT_EQ(at(j, row, c), 0.0) << c;
    // Its neighbour (a dipole datum) has entries in the H columns and in the dipole type's columns.
    for (std::int32_t c = 1; c <= m().xpara.NBXOHT(0); ++c) EXPECT_NE(at(j, row + 1, c), 0.0) << c;
    for (std::int32_t c = m().xpara.INXPHT(2) + 1; c <= m().xpara.NBXOP; ++c) EXPECT_NE(at(j, row + 1, c), 0.0) << c;
}

TEST_F(Evaluation, Stops) {
    const std::string stop = " !!! XOBMCA : STOP ON ERROR\n\n";
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"upper level not computed",
         [this] { m().xassi.NSOBS(4) = 3; },
         " !!! UPPER LEVEL OF FREQUENCY ASSIGNMENT 4 (L0004) NOT FOUND : P1 J = 0 C = 1 P = 2 N = 3\n"},
        {"lower level not computed",
         [this] { m().xassi.JIOBS(2) = 9; },
         " !!! LOWER LEVEL OF FREQUENCY ASSIGNMENT 2 (L0002) NOT FOUND : P0 J = 9 C = 1 P = 1 N = 1\n"},
        {"energy file missing",
         [this] { ev_->energies = [](std::int32_t) {}; },
         " !!! ERROR OPENING ENERGY FILE : " + pad("XEN_P0_", 120) + "\n"},
        {"frequency count",
         [this] { m().xtran.NBFTR(1) = 23; },
         " !!!       22 FREQUENCY SOLVED,       23 EXPECTED\n !!! FOR TRANSITION MOMENT FILE : " + pad("XMOMC_001", 120) +
             "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        h_run("44444");
        c.arrange();
        EXPECT_EQ(stop_output([&] { residuals(1); }), c.out + stop);
    }
    // An intensity datum whose level pair is missing from the moment file.
    TearDown();
    SetUp();
    t_run("11111");
    ev_->moments = [this](std::int32_t itr) {
        write_moments(itr, false);
        if (itr == 1) {
            fio::RecordWriter w;
            ASSERT_TRUE(w.open("XMOMC_001"));
            fio::RecordBuilder b;
            w.write(b.i32(2));
        }
    };
    EXPECT_EQ(stop_output([&] { residuals(1); }),
              " !!!        0 INTENSITY SOLVED,       22 EXPECTED\n !!! FOR TRANSITION MOMENT FILE : " + pad("XMOMC_001", 120) +
                  "\n" + stop);
}

// A damaged moment file of the first entry (the dipole, two T parameters): the residuals read XMOMC_, the
// Jacobian XTRO_ (with the residuals' file intact), each stopping under its own name with the same lines.
TEST_F(Evaluation, DamagedMomentFileStops) {
    // The first intensity datum of the entry: the record of its level pair comes last in its block pair.
    auto datum = [this] {
        const auto& a = m().xassi;
        for (std::int32_t k = 1; k <= a.NBOBS; ++k)
            if (a.JTR(k) == 1 && a.ISOBZ(k) > 0) return k;
        return std::int32_t{0};
    };
    // The operator count, then the block pair of datum k with lower symmetry cl and `records` of its
    // N' x N'' level-pair records (all of them when negative), `last` the bytes kept of the final one.
    auto damaged = [this](bool derivatives, std::int32_t nbopt, std::int32_t k, std::int32_t cl, int records,
                          std::size_t last) {
        const auto& a = m().xassi;
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(derivatives ? "XTRO_001" : "XMOMC_001"));
        fio::RecordBuilder b;
        w.write(b.i32(nbopt));
        b.clear();
        w.write(b.i32(a.JSOBS(k)).i32(a.ICSOBS(k)).i32(a.IPSOBS(k)).i32(a.NSOBS(k)).i32(a.JIOBS(k)).i32(cl).i32(a.IPIOBS(k)).i32(
            a.NIOBS(k)));
        const int all = a.NSOBS(k) * a.NIOBS(k), n = records < 0 ? all : records;
        for (int i = 1; i <= n; ++i) {
            b.clear();
            b.i32(1).i32(1).f64(0.5);
            if (derivatives)
                for (int op = 0; op < 2; ++op) b.f64(1.0);
            if (i == n && last > 0) {
                fio::RecordBuilder cut;
                w.write(cut.i32(1).i32(1));  // too short for its moment
                continue;
            }
            w.write(b);
        }
    };
    struct Case {
        std::string name;
        std::function<void(bool derivatives, std::int32_t k)> write;  // the damaged file
        std::string out;                                               // name: "@"
    };
    const std::vector<Case> cases = {
        {"file not written", [](bool, std::int32_t) {}, " !!! ERROR OPENING TRANSITION MOMENT FILE : @\n"},
        {"end inside the block pair",
         [&](bool d, std::int32_t k) { damaged(d, d ? 2 : 0, k, m().xassi.ICIOBS(k), 0, 0); },
         " !!! UNEXPECTED EOF FOR : @\n"},
        {"short level-pair record",
         [&](bool d, std::int32_t k) { damaged(d, d ? 2 : 0, k, m().xassi.ICIOBS(k), 1, 8); },
         " !!! ERROR READING @\n"},
        {"lower symmetry 5 on an assigned pair",
         [&](bool d, std::int32_t k) {
             m().xassi.ICIOBS(k) = 5;
             damaged(d, d ? 2 : 0, k, 5, -1, 0);
         },
         " !!! BAD LOWER SYMMETRY 5 IN : @\n"},
    };
    for (bool derivatives : {false, true}) {
        const std::string file = pad(derivatives ? "XTRO_001" : "XMOMC_001", 120);
        const std::string stop = derivatives ? " !!! XFJAC  : STOP ON ERROR\n\n" : " !!! XOBMCA : STOP ON ERROR\n\n";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (derivatives ? " (XTRO_)" : " (XMOMC_)"));
            TearDown();
            SetUp();
            t_run("11111");
            const std::int32_t k = datum();
            ASSERT_GT(k, 0);
            auto& producer = derivatives ? ev_->moment_derivatives : ev_->moments;
            producer = [&, derivatives, k](std::int32_t itr) {
                if (itr == 1)
                    c.write(derivatives, k);
                else
                    write_moments(itr, derivatives);
            };
            std::string want = c.out;
            want.replace(want.find('@'), 1, file);
            if (derivatives) {
                const std::vector<double> x0 = x();
                const std::vector<double> f = residuals(1);
                const std::int32_t rows = m().xfonc.NBOBZ, cols = m().xpara.NBXOP;
                std::vector<double> j(static_cast<std::size_t>(rows * cols)), xv = x0;
                EXPECT_EQ(stop_output([&] { fenrik::xfjac_(*ev_, rows, cols, xv.data(), f.data(), j.data(), rows); }),
                          want + stop);
            } else {
                EXPECT_EQ(stop_output([&] { residuals(1); }), want + stop);
            }
        }
    }
    // An operator count above the parameters of the entry's type.
    TearDown();
    SetUp();
    t_run("11111");
    ev_->moment_derivatives = [this](std::int32_t itr) {
        write_moments(itr, true);
        if (itr == 1) {
            fio::RecordWriter w;
            ASSERT_TRUE(w.open("XTRO_001"));
            fio::RecordBuilder b;
            w.write(b.i32(3));
        }
    };
    const std::vector<double> f = residuals(1);
    const std::int32_t rows = m().xfonc.NBOBZ, cols = m().xpara.NBXOP;
    std::vector<double> j(static_cast<std::size_t>(rows * cols)), xv = x();
    EXPECT_EQ(stop_output([&] { fenrik::xfjac_(*ev_, rows, cols, xv.data(), f.data(), j.data(), rows); }),
              " !!! BAD NBOPT 3 IN : " + pad("XTRO_001", 120) + "\n !!! XFJAC  : STOP ON ERROR\n\n");
}

}  // namespace
}  // namespace vorn::test
