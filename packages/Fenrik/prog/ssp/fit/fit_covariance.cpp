// xpfitc_ and minvrt_: covariance and statistics of the fit.
#include "packages/Fenrik/prog/ssp/fit/fit_covariance.hpp"

#include <cminpack.h>

#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_assignments.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_rms.hpp"

namespace vorn::fenrik {

namespace {

constexpr std::string_view kNotEnough =
    "(' !!! NOT ENOUGH MEANINGFULL DATA AFTER FIT : ',/,                 5X,I8,' DATA PRESELECTED'                      ,/,                 5X,I8,' DATA UNSELECTED DUE TO RMXOMC'            )";
constexpr std::string_view kDimension = "(' !!! DIMENSION = ',I4,' EXCEEDING MXOP = ',I8)";
constexpr std::string_view kSingular = "(' !!! THE MATRIX IS SINGULAR TO WORKING PRECISION')";
constexpr std::string_view kNegativeVariance = "(' !!! VARIANCE OF PARAMETER ',I0,' (',A,') BELOW ZERO : ',1PE13.6)";

bool fitted(std::int32_t state) { return state == 2 || state == 4; }

std::size_t idx(std::int32_t i, std::int32_t j, std::int32_t ld) {
    return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1);
}

}  // namespace

void minvrt_(FitRun& run, std::int32_t n, const double* a, double* c) {
    mod_main_lsqopt& m = run.m;
    const std::int32_t mxop = m.x.MXOP;
    if (n > mxop) run.stop.print(kDimension, n, mxop);
    auto& aiy = m.lsqopt.AIY;
    const std::int32_t last = 2 * n + 1;
    for (std::int32_t j = 1; j <= last; ++j)
        for (std::int32_t i = 1; i <= n; ++i)
            aiy(i, j) = j <= n ? a[idx(i, j, mxop)] : (j - n == i ? 1.0 : 0.0);
    for (std::int32_t j = 1; j <= n; ++j) {
        std::int32_t k = j;
        while (k <= n && aiy(k, j) == 0.0) ++k;
        if (k > n) run.stop.print(kSingular);
        if (k != j)
            for (std::int32_t q = j; q <= last; ++q) std::swap(aiy(j, q), aiy(k, q));
        const double pivot = aiy(j, j);
        for (std::int32_t q = j; q <= last; ++q) aiy(j, q) /= pivot;
        for (std::int32_t l = 1; l <= n; ++l) {
            if (l == j) continue;
            const double factor = aiy(l, j);
            if (factor == 0.0) continue;
            for (std::int32_t q = j; q <= last; ++q) aiy(l, q) -= factor * aiy(j, q);
        }
    }
    for (std::int32_t k = 1; k <= n; ++k)
        for (std::int32_t i = 1; i <= n; ++i) c[idx(i, k, mxop)] = aiy(i, n + k);
}

void xpfitc_(FitEval& ev, std::int32_t m, std::int32_t n, double* fjac, std::int32_t ldfjac) {
    mod_main_lsqopt& mm = ev.run.m;
    auto& f = mm.xfonc;
    auto& xp = mm.xpara;
    auto& post = mm.postf;
    // The norm of the weighted residuals and the standard deviation (the norm includes the virtual data,
    // N, the real data less those unselected, does not).
    post.fnormf = enorm(m, &f.FOMC(1));
    const std::int32_t unsel = nunsel_(mm);
    const std::int32_t nmean = f.NBROBZ - unsel;
    if (nmean < 1) {
        fio::print(kNotEnough, f.NBROBZ, unsel);
        Stop::message_only()();
    }
    post.stdf = post.fnormf / std::sqrt(static_cast<double>(nmean));
    // The RMS values of the frequency and of the intensity data.
    const FitRms rms = rms_all(f, mm.xassi, mm.lsqopt.ISEL);
    post.rmshf = rms.frequency;
    post.rmstf = rms.intensity;
    mm.xvari.nbiter = mm.lsqopt.NFEV;
    // The Jacobian at the parameters of the last evaluation.
    xfjac_(ev, m, n, &xp.XPARA(1), &f.FOMC(1), fjac, ldfjac);
    // The normal matrix, the products of the Jacobian's columns.
    const std::int32_t mxop = mm.x.MXOP;
    std::vector<double> a(static_cast<std::size_t>(mxop) * static_cast<std::size_t>(mxop), 0.0);
    for (std::int32_t j = 1; j <= n; ++j)
        for (std::int32_t i = 1; i <= j; ++i) {
            const double* ci = fjac + idx(1, i, ldfjac);
            const double* cj = fjac + idx(1, j, ldfjac);
            double s = 0.0;
            for (std::int32_t k = 0; k < m; ++k) s += ci[k] * cj[k];
            a[idx(i, j, mxop)] = s;
            a[idx(j, i, mxop)] = s;
        }
    // The covariance: the inverse of the normal matrix.
    minvrt_(ev.run, n, a.data(), &xp.COV(1, 1));
    // Parameters redundant to working precision leave a normal matrix whose inverse, all rounding, can hold
    // a variance below zero: no standard deviation for the estimates and the adjusted files, which later
    // runs read as parameter files. Singular as a zero pivot is, and stopped the same way, naming the
    // first such parameter.
    for (std::int32_t p = 1, j = 0; p <= xp.NBOP; ++p) {
        if (!fitted(xp.ICNTRL(p))) continue;
        ++j;
        if (xp.COV(j, j) >= 0.0) continue;
        ev.run.stop.lines({fio::format(kSingular),
                           fio::format(kNegativeVariance, p,
                                       fio::trim(xp.COPAJ(p).view().substr(0, kLsqoptDescriptorWidth)), xp.COV(j, j))});
    }
    // The freedom of every parameter: 1000 / sqrt(C(j,j) A(j,j)) rounded for the j-th fitted one, C the
    // covariance and A the normal matrix; 0 for a parameter not fitted.
    std::int32_t j = 0;
    for (std::int32_t p = 1; p <= xp.NBOP; ++p) {
        if (!fitted(xp.ICNTRL(p))) {
            xp.LIB(p) = 0;
            continue;
        }
        ++j;
        const double v = 1000.0 / std::sqrt(xp.COV(j, j) * a[idx(j, j, mxop)]);
        // The variances are not negative here (a negative one stopped above), nor is A(j,j), a sum of
        // squares: a product of 0, or no product (0 times an infinity), leaves no finite freedom: 0 then.
        xp.LIB(p) = std::isfinite(v) ? static_cast<std::int32_t>(std::lround(v)) : 0;
    }
    // The mean square of the unweighted residuals of the real data, per degree of freedom.
    double s = 0.0;
    for (std::int32_t i = 1; i <= f.NBROBZ; ++i) {
        const double r = f.FOMC(i) / f.ZWGT(i);
        s += r * r;
    }
    s /= static_cast<double>(f.NBROBZ - n);
    // The weights of every trans entry's data in every fitted parameter.
    const auto& xt = mm.xtran;
    const auto& xa = mm.xassi;
    if (xt.NTR <= 0 || n <= 0) return;
    std::vector<std::int32_t> rows;
    for (std::int32_t t = 1; t <= xt.NTR; ++t) {
        const char up = mm.xpoly.cpol.at(static_cast<std::size_t>(xt.INPS(t)));
        const char lo = mm.xpoly.cpol.at(static_cast<std::size_t>(xt.INPI(t)));
        auto matches = [&](std::int32_t i) {
            const std::int32_t k = f.INDOBS(i);
            return xa.CPOLS(k).view()[0] == up && xa.CPOLI(k).view()[0] == lo;
        };
        for (int part = 0; part < 2; ++part) {
            rows.clear();
            const std::int32_t from = part == 0 ? 1 : f.NBFOBZ + 1, to = part == 0 ? f.NBFOBZ : f.NBROBZ;
            for (std::int32_t i = from; i <= to; ++i)
                if (matches(i)) rows.push_back(i);
            for (std::int32_t c = 1; c <= n; ++c) {
                const double* col = fjac + idx(1, c, ldfjac);
                double sum = 0.0;
                for (std::int32_t i : rows) sum += col[i - 1] * col[i - 1];
                (part == 0 ? xp.POIDF(c, t) : xp.POIDS(c, t)) = s * sum;
            }
        }
    }
}

}  // namespace vorn::fenrik
