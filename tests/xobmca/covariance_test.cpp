// Covariance and statistics of the fit: the Gauss-Jordan inversion against A C = I, the covariance and
// the freedom of one and of two fitted parameters on the rigid-rotor job (whose Jacobian columns for B
// and nu are known exactly), the weights of two entries of one polyad pair, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "packages/Fenrik/prog/ssp/fit/fit_covariance.hpp"
#include "tests/xobmca/rigid_fit.hpp"

namespace vorn::test {
namespace {

// ---- minvrt_

class Inversion : public ::testing::Test {
protected:
    void SetUp() override {
        mod_par_qzr.reset();
        m_ = std::make_unique<fenrik::mod_main_lsqopt>();
        m_->alloc_all();
        run_ = std::make_unique<fenrik::FitRun>(*m_);
    }
    void TearDown() override { mod_par_qzr.reset(); }
    void room(std::int32_t n) {
        while (m_->x.MXOP < n) m_->resize_mxoph();
    }
    // C = A^-1 with A given by rows.
    std::vector<double> invert(const std::vector<std::vector<double>>& a) {
        const auto n = static_cast<std::int32_t>(a.size());
        const std::int32_t ld = m_->x.MXOP;
        std::vector<double> am(static_cast<std::size_t>(ld * ld), 0.0), c(static_cast<std::size_t>(ld * ld), 0.0);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) am[static_cast<std::size_t>(j * ld + i)] = a[i][j];
        fenrik::minvrt_(*run_, n, am.data(), c.data());
        return c;
    }
    std::unique_ptr<fenrik::mod_main_lsqopt> m_;
    std::unique_ptr<fenrik::FitRun> run_;
};

TEST_F(Inversion, RandomSymmetricPositiveDefinite) {
    std::mt19937 gen(43);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int n : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE(n);
        room(n);
        std::vector<std::vector<double>> b(n, std::vector<double>(n)), a(n, std::vector<double>(n, 0.0));
        for (auto& row : b)
            for (double& v : row) v = u(gen);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < n; ++k) a[i][j] += b[k][i] * b[k][j];
                if (i == j) a[i][j] += 0.1;
            }
        const std::vector<double> c = invert(a);
        const std::int32_t ld = m_->x.MXOP;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double s = 0;
                for (int k = 0; k < n; ++k) s += a[i][k] * c[static_cast<std::size_t>(j * ld + k)];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-10) << i << "," << j;
            }
    }
}

// A zero pivot with a non-zero element below it: the rows are exchanged and the inversion goes on.
TEST_F(Inversion, ZeroPivotExchangesRows) {
    const std::vector<double> c = invert({{0.0, 1.0}, {1.0, 0.0}});
    const std::int32_t ld = m_->x.MXOP;
    EXPECT_EQ(c[0], 0.0);
    EXPECT_EQ(c[1], 1.0);
    EXPECT_EQ(c[static_cast<std::size_t>(ld)], 1.0);
    EXPECT_EQ(c[static_cast<std::size_t>(ld + 1)], 0.0);
    room(3);
    const std::vector<double> d = invert({{0.0, 2.0, 0.0}, {0.0, 0.0, 4.0}, {8.0, 0.0, 0.0}});
    const std::int32_t l3 = m_->x.MXOP;
    EXPECT_EQ(d[static_cast<std::size_t>(0 * l3 + 1)], 0.5);   // C(2,1)
    EXPECT_EQ(d[static_cast<std::size_t>(1 * l3 + 2)], 0.25);  // C(3,2)
    EXPECT_EQ(d[static_cast<std::size_t>(2 * l3 + 0)], 0.125); // C(1,3)
}

TEST_F(Inversion, Stops) {
    EXPECT_EQ(stop_output([&] { invert({{1.0, 2.0}, {2.0, 4.0}}); }),
              " !!! THE MATRIX IS SINGULAR TO WORKING PRECISION\n !!! LSQOPT : STOP ON ERROR\n\n");
    EXPECT_EQ(stop_output([&] { invert({{0.0, 0.0}, {0.0, 1.0}}); }),
              " !!! THE MATRIX IS SINGULAR TO WORKING PRECISION\n !!! LSQOPT : STOP ON ERROR\n\n");
    EXPECT_EQ(m_->x.MXOP, 2);
    EXPECT_EQ(stop_output([&] {
                  std::vector<double> a(9, 1.0), c(9);
                  fenrik::minvrt_(*run_, 3, a.data(), c.data());
              }),
              " !!! DIMENSION =    3 EXCEEDING MXOP =        2\n !!! LSQOPT : STOP ON ERROR\n\n");
}

// ---- xpfitc_

class Statistics : public RigidFit {
protected:
    // The residuals at the fitted vector into FOMC (as the fit function leaves them), then xpfitc_.
    void statistics() {
        auto& f = m().xfonc;
        fenrik::xobmca_(*ev_, f.NBOBZ, &f.FOMC(1), 1);
        m().lsqopt.NFEV = 17;
        fenrik::xpfitc_(*ev_, f.NBOBZ, m().xpara.NBXOP, &m().lsqopt.FJAC(1, 1), m().x.MXOBZ);
    }
    // Sums over the frequency data of w^2 (dx)^p, dx = J'(J'+1) - J''(J''+1).
    double moment(int p) const {
        const auto& f = m_->xfonc;
        const auto& a = m_->xassi;
        double s = 0;
        for (std::int32_t i = 1; i <= f.NBFOBZ; ++i) {
            const std::int32_t k = f.INDOBS(i);
            const double dx = RigidRotor::x(a.JSOBS(k)) - RigidRotor::x(a.JIOBS(k));
            s += f.ZWGT(i) * f.ZWGT(i) * std::pow(dx, p);
        }
        return s;
    }
};

// nu alone: its column is -w (every level of P1 moves with nu), so A = sum w^2, cov = 1/A, LIB 1000.
TEST_F(Statistics, OneParameter) {
    h_run("14111");
    m().xassi.FOBS(3) += 0.002;  // one residual, for the norm and the RMS
    statistics();
    const auto& xp = m().xpara;
    const auto& post = m().postf;
    EXPECT_NEAR(xp.COV(1, 1) * moment(0), 1.0, 1e-12);
    EXPECT_EQ(xp.LIB(1), 0);
    EXPECT_EQ(xp.LIB(2), 1000);
    for (std::int32_t p = 3; p <= 5; ++p) EXPECT_EQ(xp.LIB(p), 0);
    const std::int32_t i = m().xassi.IFOBZ(3);
    EXPECT_NEAR(post.fnormf, 0.002 * m().xfonc.ZWGT(i), 1e-9 * m().xfonc.ZWGT(i));
    EXPECT_NEAR(post.stdf, post.fnormf / std::sqrt(22.0), 1e-12);
    EXPECT_NEAR(post.rmshf, 0.002 / std::sqrt(22.0), 1e-12);
    EXPECT_EQ(post.rmstf, 0.0);
    EXPECT_EQ(m().xvari.nbiter, 17);
    // One trans entry, only frequency data: POIDF = s * sum of the squared column, POIDS 0.
    const double s = 0.002 * 0.002 / (22 - 1);
    EXPECT_NEAR(xp.POIDF(1, 1), s * moment(0), 1e-9 * s * moment(0));
    EXPECT_EQ(xp.POIDS(1, 1), 0.0);
}

// B and nu: columns -dx w and -w; with rho = A12 / sqrt(A11 A22), LIB = nint(1000 sqrt(1 - rho^2)) for
// both and cov the closed-form inverse.
TEST_F(Statistics, TwoCorrelatedParameters) {
    h_run("44111");
    statistics();
    const auto& xp = m().xpara;
    const double a11 = moment(2), a12 = moment(1), a22 = moment(0), det = a11 * a22 - a12 * a12;
    EXPECT_NEAR(xp.COV(1, 1), a22 / det, 1e-9 * a22 / det);
    EXPECT_NEAR(xp.COV(2, 2), a11 / det, 1e-9 * a11 / det);
    EXPECT_NEAR(xp.COV(1, 2), -a12 / det, 1e-9 * std::abs(a12 / det));
    EXPECT_NEAR(xp.COV(2, 1), xp.COV(1, 2), 1e-9 * std::abs(a12 / det));
    const double rho = a12 / std::sqrt(a11 * a22);
    const auto lib = static_cast<std::int32_t>(std::lround(1000.0 * std::sqrt(1.0 - rho * rho)));
    EXPECT_GT(lib, 0);
    EXPECT_LT(lib, 1000);
    EXPECT_EQ(xp.LIB(1), lib);
    EXPECT_EQ(xp.LIB(2), lib);
}

// A dipole and a polarizability entry of P1mP0: the data are matched to an entry by its polyad digits,
// so both entries get the same weights; POIDS is s times the sum of squares over the intensity rows.
TEST_F(Statistics, TwoEntriesOfOnePolyadPair) {
    t_run("44144");
    m().xassi.SOBS(m().xfonc.INDOBS(m().xfonc.NBFOBZ + 2)) *= 1.1;
    m().xassi.SOBS(m().xfonc.INDOBS(m().xfonc.NBFOBZ + 5)) *= 3.0;  // rejected: left out of the RMS
    statistics();
    const auto& xp = m().xpara;
    const auto& f = m().xfonc;
    double s = 0;
    for (std::int32_t i = 1; i <= f.NBROBZ; ++i) s += std::pow(f.FOMC(i) / f.ZWGT(i), 2);
    s /= f.NBROBZ - xp.NBXOP;
    for (std::int32_t j = 1; j <= xp.NBXOP; ++j) {
        EXPECT_EQ(xp.POIDF(j, 1), xp.POIDF(j, 2)) << j;
        EXPECT_EQ(xp.POIDS(j, 1), xp.POIDS(j, 2)) << j;
        double sf = 0, ss = 0;
        for (std::int32_t i = 1; i <= f.NBFOBZ; ++i) sf += std::pow(m().lsqopt.FJAC(i, j), 2);
        for (std::int32_t i = f.NBFOBZ + 1; i <= f.NBROBZ; ++i) ss += std::pow(m().lsqopt.FJAC(i, j), 2);
        EXPECT_NEAR(xp.POIDF(j, 1), s * sf, 1e-12 * s * sf) << j;
        EXPECT_NEAR(xp.POIDS(j, 1), s * ss, 1e-12 * s * ss) << j;
        EXPECT_GT(ss, 0.0) << j;
        EXPECT_EQ(sf == 0.0, j > xp.NBXOHT(0)) << j;  // T columns have no frequency entry
    }
    EXPECT_EQ(f.SASOZ(5).view(), "-");
    EXPECT_NEAR(m().postf.rmstf, 0.1 / std::sqrt(43.0), 1e-9);
}

TEST_F(Statistics, NotEnoughData) {
    t_run("11111");
    auto& f = m().xfonc;
    fenrik::xobmca_(*ev_, f.NBOBZ, &f.FOMC(1), 1);
    for (std::int32_t r = 1; r <= f.NBSOBZ; ++r) f.SASOZ(r) = "-";
    EXPECT_EQ(stop_output([&] {
                  fenrik::xpfitc_(*ev_, f.NBOBZ, m().xpara.NBXOP, &m().lsqopt.FJAC(1, 1), m().x.MXOBZ);
              }),
              " !!! NOT ENOUGH MEANINGFULL DATA AFTER FIT : \n           44 DATA PRESELECTED\n           44 DATA UNSELECTED "
              "DUE TO RMXOMC\n");
}

}  // namespace
}  // namespace vorn::test
