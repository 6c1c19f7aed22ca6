// xfjac_: the Jacobian of the fit's weighted residuals with respect to the fitted parameters.
#include <cminpack.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/mod/mod_com_spin.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"

namespace vorn::fenrik {

namespace {

constexpr std::string_view kOpenEnergy = "(' !!! ERROR OPENING ENERGY FILE : ',A)";
constexpr std::string_view kEof = "(' !!! UNEXPECTED EOF FOR : ',A)";
constexpr std::string_view kReadError = "(' !!! ERROR READING ',A)";
// The field name, its value and the file name padded to the fit's record width; used when the
// NBOPH of a level file or the NBOPT of a moment file is out of range.
constexpr std::string_view kBadHeader = "(' !!! BAD ',A,' ',I0,' IN : ',A)";

// Only parameters in states 2 and 4 own a Jacobian column; a dependent (state 5) parameter has
// none and reaches the columns only through chain_dependents.
bool fitted(std::int32_t state) { return state == 2 || state == 4; }

class Jacobian {
public:
    Jacobian(FitEval& ev, std::int32_t m, std::int32_t n, double* x, const double* fvec, double* fjac,
             std::int32_t ldfjac)
        : ev_(ev), m_(ev.run.m), rows_(m), cols_(n), x_(x), fvec_(fvec), fjac_(fjac), ld_(ldfjac), stop_("XFJAC") {}

    // The order matters: clear comes first because a row that no later step writes, such as a
    // rejected intensity datum, must stay zero, and level_derivatives must fill DERINF/DERSUP and
    // ENINF/ENSUP before frequency_rows and the moment rows read them.
    void run() {
        clear();
        level_derivatives();
        frequency_rows();
        if (m_.xfonc.NBSOBZ > 0) hamiltonian_differences();
        transition_rows();
        bound_rows();
    }

private:
    // Column-major and 1-based as the driver stores it: with ld 10, element (3, 2) is fjac_[12].
    double& at(std::int32_t i, std::int32_t c) {
        return fjac_[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ld_) + static_cast<std::size_t>(i - 1)];
    }

    // A message naming a file in the fit's 120-character field.
    [[noreturn]] void fail(std::string_view fmt, const std::string& name) const {
        stop_.print(fmt, fio::pad(name, kFitRecord));
    }

    // The Jacobian and the level derivatives of the Hamiltonian parameters cleared.
    void clear() {
        // Observations that match no computed level keep zero derivatives, so their frequency rows
        // come out zero rather than stale.
        for (std::int32_t c = 1; c <= cols_; ++c)
            for (std::int32_t i = 1; i <= rows_; ++i) at(i, c) = 0.0;
        const std::int32_t nboh = m_.xpara.NBOHT.at(0);
        for (std::int32_t op = 1; op <= nboh; ++op)
            for (std::int32_t k = 1; k <= m_.xassi.NBOBS; ++k) {
                m_.der.DERINF(k, op) = 0.0;
                m_.der.DERSUP(k, op) = 0.0;
            }
    }

    // Every polyad diagonalized with derivatives; energies and derivatives matched to the levels.
    void level_derivatives() {
        // Each polyad's derivatives hook runs before its file is opened, so the file read is the
        // one written at the current parameters.
        for (std::int32_t ip = 1; ip <= m_.xpoly.nbpol; ++ip) {
            ev_.derivatives(ip);
            const char cpol = m_.xpoly.cpol.at(static_cast<std::size_t>(ip));
            const std::string name = names::fit_energy_derivatives(cpol);
            fio::RecordReader in;
            if (!in.open(name)) fail(kOpenEnergy, name);
            const detail::LevelMatch match(m_.xassi, cpol);
            reading_or([&] { polyad_derivatives(in, name, match); }, [&] { fail(kReadError, name); });
            in.close();
        }
    }

    // One polyad's level file: its header (NSV, the sublevel texts, NBOPH), then per block a header
    // (J, C, P, N) and per level the energy, its derivatives and the percentages.
    void polyad_derivatives(fio::RecordReader& in, const std::string& name, const detail::LevelMatch& match) {
        auto& en = m_.en;
        auto& der = m_.der;
        auto& derv = m_.derv.DERV;
        fio::Record r;
        if (!in.next(r)) fail(kEof, name);
        // NSV counts the sublevel text records that follow; they are skipped.
        const std::int32_t nsv = r.i32();
        for (std::int32_t s = 0; s < nsv; ++s)
            if (!in.next(r)) fail(kEof, name);
        if (!in.next(r)) fail(kEof, name);
        const std::int32_t nboph = r.i32();
        // A count above mxoph would overrun DERV, which holds one level's derivatives.
        if (nboph < 0 || nboph > mod_par_qzr.mxoph) stop_.print(kBadHeader, "NBOPH", nboph, fio::pad(name, kFitRecord));
        // End of file is expected between blocks; inside a block's N levels it is reported as an
        // early end.
        while (in.next(r)) {
            const std::int32_t j = r.i32(), c = r.i32(), p = r.i32(), n = r.i32();
            // The same code LevelMatch is keyed on: J 3, C 2, P 1 gives 321, with the level's rank
            // l inside the block.
            const std::int32_t code = j * 100 + c * 10 + p;
            for (std::int32_t l = 1; l <= n; ++l) {
                if (!in.next(r)) fail(kEof, name);
                const double e = r.f64();
                if (!in.next(r)) fail(kEof, name);
                for (std::int32_t op = 1; op <= nboph; ++op) derv(op) = r.f64();
                if (!in.next(r)) fail(kEof, name);  // the percentages
                // One level may be the lower level of some observations and the upper level of
                // others; every one of them gets a copy of the energy and the derivatives.
                match.each(
                    code, l,
                    [&](std::int32_t k) {
                        en.ENINF(k) = e;
                        for (std::int32_t op = 1; op <= nboph; ++op) der.DERINF(k, op) = derv(op);
                    },
                    [&](std::int32_t k) {
                        en.ENSUP(k) = e;
                        for (std::int32_t op = 1; op <= nboph; ++op) der.DERSUP(k, op) = derv(op);
                    });
            }
        }
    }

    // Writes the derivatives g(1..NBOHT(t)) of row i with respect to the parameters of part t, after the
    // chain through the dependents, into the columns of the fitted ones.
    void put_row(std::int32_t i, std::int32_t t, std::vector<double>& g) {
        // The chain runs first so that each fitted column includes what the parameter contributes
        // through its dependents. The fitted parameters of part t take consecutive columns after
        // INXPHT(t): with states 2, 1, 4 and INXPHT 5, g[0] goes to column 6 and g[2] to column 7.
        const auto& xp = m_.xpara;
        chain_dependents(m_, t, g.data());
        const std::int32_t b = xp.INPHT.at(t);
        std::int32_t c = xp.INXPHT.at(t);
        for (std::int32_t p = 1; p <= xp.NBOHT.at(t); ++p)
            if (fitted(xp.ICNTRL(b + p))) at(i, ++c) = g[static_cast<std::size_t>(p - 1)];
    }

    // The frequency rows, -(dE'/dp - dE''/dp) * weight.
    void frequency_rows() {
        const auto& f = m_.xfonc;
        const std::int32_t nboh = m_.xpara.NBOHT.at(0);
        // At least one element, so that g.data() points to storage even when there are no H
        // parameters.
        std::vector<double> g(static_cast<std::size_t>(std::max(nboh, 1)));
        for (std::int32_t i = 1; i <= f.NBFOBZ; ++i) {
            const std::int32_t k = f.INDOBS(i);
            for (std::int32_t j = 1; j <= nboh; ++j)
                g[static_cast<std::size_t>(j - 1)] = -(m_.der.DERSUP(k, j) - m_.der.DERINF(k, j)) * f.ZWGT(i);
            put_row(i, 0, g);
        }
    }

    // The intensity rows for the Hamiltonian parameters by forward differences.
    void hamiltonian_differences() {
        const auto& f = m_.xfonc;
        double* wb = &m_.xfjac.WB(1);
        // The step is |x| * sqrt(eps), or sqrt(eps) itself for a zero x: with x 4 and eps about
        // 2.2e-16 it is about 6e-8.
        const double eps = dpmpar(1);
        const double root = std::sqrt(eps);
        // With ionly set, xobmca_ skips the frequency part; it is reset at the end of the loop.
        m_.xvari.ionly = 1;
        // The first NBXOHT(0) columns are taken to be those of the fitted H parameters.
        for (std::int32_t c = 1; c <= m_.xpara.NBXOHT.at(0); ++c) {
            const double keep = x_[c - 1];
            double h = std::abs(keep) * root;
            if (h == 0.0) h = root;
            x_[c - 1] = keep + h;
            set_parameters(m_, x_);
            xobmca_(ev_, rows_, wb, 3);
            x_[c - 1] = keep;
            // Only the intensity rows are differenced; the frequency rows keep their analytic
            // values.
            for (std::int32_t i = f.NBFOBZ + 1; i <= f.NBFOBZ + f.NBSOBZ; ++i) at(i, c) = (wb[i - 1] - fvec_[i - 1]) / h;
        }
        m_.xvari.ionly = 0;
    }

    // The intensity rows for the transition parameters, from the moment derivatives.
    void transition_rows() {
        const auto& xt = m_.xtran;
        // Only trans entries with selected intensity data are read.
        for (std::int32_t t = 1; t <= xt.NTR; ++t)
            if (xt.NBSTR(t) > 0) moment_derivatives(t);
    }

    void moment_derivatives(std::int32_t t) {
        const auto& a = m_.xassi;
        const auto& f = m_.xfonc;
        const auto& xt = m_.xtran;
        const std::int32_t type = xt.INTRT(t);
        const std::int32_t nbt = m_.xpara.NBOHT.at(type);
        const bool raman = xt.ISRAM(t);
        ev_.moment_derivatives(t);
        const std::string name = names::fit_moment_derivatives(xt.CTR(t).str());
        std::vector<double> g(static_cast<std::size_t>(std::max(nbt, 1)));
        std::int32_t found = 0;
        // NBOPT is checked against the part's parameter count because g has only that many slots.
        auto count = [&](std::int32_t nbopt) {
            if (nbopt < 0 || nbopt > nbt) stop_.print(kBadHeader, "NBOPT", nbopt, fio::pad(name, kFitRecord));
            return nbopt;
        };
        detail::read_moment_pairs(
            m_, t, name, stop_, count, [&](std::int32_t k, std::int32_t cl, double mu, const std::vector<double>& deri) {
                const double el = m_.en.ENINF(k), temp = a.TEMP(k);
                // The lower-level population: the spin weight of the lower symmetry cl (1..4,
                // checked while reading) times the Boltzmann factor exp(-c2 E''/T).
                const double b = mod_com_spin::spin[static_cast<std::size_t>(cl - 1)] * std::exp(-units::kC2 * el / temp);
                double s = 0.0, gs = 0.0;
                if (!raman) {
                    const double nu = m_.en.ENSUP(k) - el;
                    const double fac = a.COEF(k) * nu * (1.0 - std::exp(-units::kC2 * nu / temp));
                    // The absorption intensity mu^2 * b * COEF * nu * (1 - exp(-c2 nu/T)); gs is
                    // its derivative with respect to mu.
                    s = mu * mu * b * fac;
                    gs = 2.0 * mu * b * fac;
                } else {
                    s = mu * mu * b;
                    gs = b;
                }
                // The RMXOMC test recomputed from the current intensity: SOBS 1.1 against s 1.0
                // deviates by 10%, so with RMXOMC 5 the row stays zero.
                if (std::abs(100.0 * (a.SOBS(k) - s) / s) <= a.RMXOMC) {
                    const std::int32_t row = a.ISOBZ(k);
                    std::fill(g.begin(), g.end(), 0.0);
                    // Derivatives beyond those in the record stay zero; the sign follows the
                    // residual (SOBS - s) times the weight.
                    for (std::size_t p = 0; p < deri.size(); ++p) g[p] = -deri[p] * gs * f.ZWGT(row);
                    put_row(row, type, g);
                }
                // Reading stops once as many matches as the entry's selected data count NBSTR(t)
                // have been seen.
                return ++found != xt.NBSTR(t);
            });
    }

    // The rows of the bound parameters, -1/PRAT in their own column.
    void bound_rows() {
        const auto& f = m_.xfonc;
        const auto& xp = m_.xpara;
        // NBOBZ equal to NBROBZ means there are no bound-parameter rows.
        if (f.NBOBZ == f.NBROBZ) return;
        // Bound rows follow the NBROBZ data rows; c walks the fitted columns and only state 2
        // parameters add a row. The residual (VALAT - PARA) / PRAT gives -1/PRAT: PRAT 0.5 puts -2
        // on the diagonal.
        std::int32_t c = 0, r = f.NBROBZ;
        for (std::int32_t j = 1; j <= xp.NBOP; ++j) {
            if (!fitted(xp.ICNTRL(j))) continue;
            ++c;
            if (xp.ICNTRL(j) == 2) at(++r, c) = -1.0 / xp.PRAT(j);
        }
    }

    FitEval& ev_;
    mod_main_lsqopt& m_;
    std::int32_t rows_, cols_;
    double* x_;
    const double* fvec_;
    double* fjac_;
    std::int32_t ld_;
    Stop stop_;
};

}  // namespace

void xfjac_(FitEval& ev, std::int32_t m, std::int32_t n, double* x, const double* fvec, double* fjac,
            std::int32_t ldfjac) {
    Jacobian(ev, m, n, x, fvec, fjac, ldfjac).run();
}

}  // namespace vorn::fenrik
