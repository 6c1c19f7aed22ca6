// xobmca_: the weighted residual vector of the fit at the current parameter values.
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
// Arguments: the count found, the data kind, the count expected, then the entry's moment file.
constexpr std::string_view kCount =
    "(' !!! ',I8,1X,A,' SOLVED, ',I8,' EXPECTED',/,   ' !!! FOR TRANSITION MOMENT FILE : ',A       )";
constexpr std::string_view kReadError = "(' !!! ERROR READING ',A)";
// Arguments: UPPER or LOWER, the assignment number and its NUOT text, then the level's polyad, J,
// C, P and N.
constexpr std::string_view kLevelMissing =
    "(' !!! ',A,' LEVEL OF FREQUENCY ASSIGNMENT ',I0,' (',A,') NOT FOUND : P',A,' J = ',I0,' C = ',I0,"
    "' P = ',I0,' N = ',I0)";

// Fills the residual vector for one evaluation. fvec is 0-based, so row r goes to fvec[r-1].
// Frequency rows, intensity rows and then bound-parameter rows are filled, and only a call with
// iflag 1 may change the intensity rejection marks.
class Residuals {
public:
    Residuals(FitEval& ev, double* fvec, std::int32_t iflag)
        : ev_(ev), m_(ev.run.m), fvec_(fvec), iflag_(iflag), stop_("XOBMCA") {}

    void run() {
        auto& f = m_.xfonc;
        // At iflag 1 every intensity datum is marked '+' again, so each such call decides the
        // rejections anew; other calls keep the marks from the last one.
        if (iflag_ == 1)
            for (std::int32_t r = 1; r <= f.NBSOBZ; ++r) f.SASOZ(r) = "+";
        level_energies();
        if (m_.xvari.ionly == 0) check_frequency_levels();
        for (std::int32_t t = 1; t <= m_.xtran.NTR; ++t) transition(t);
        bound_parameters();
    }

private:
    // A message naming a file in the fit's 120-character field.
    [[noreturn]] void fail(std::string_view fmt, const std::string& name) const {
        stop_.print(fmt, fio::pad(name, kFitRecord));
    }

    // The energies of every polyad, matched to the levels of every observation.
    void level_energies() {
        const auto& a = m_.xassi;
        // The flags are indexed 1..NBOBS, hence NBOBS+1 entries, and are cleared at each
        // evaluation.
        found_inf_.assign(static_cast<std::size_t>(a.NBOBS) + 1, false);
        found_sup_.assign(static_cast<std::size_t>(a.NBOBS) + 1, false);
        for (std::int32_t ip = 1; ip <= m_.xpoly.nbpol; ++ip) {
            // energies produces the polyad's energy file, which is then opened and read here.
            ev_.energies(ip);
            const char cpol = m_.xpoly.cpol.at(static_cast<std::size_t>(ip));
            const std::string name = names::fit_energies(cpol);
            fio::RecordReader in;
            if (!in.open(name)) fail(kOpenEnergy, name);
            const detail::LevelMatch match(a, cpol);
            // A failed read inside polyad_energies becomes the read error naming the file.
            reading_or([&] { polyad_energies(in, name, match); }, [&] { fail(kReadError, name); });
            in.close();
        }
    }

    // The blocks of one polyad's energy file: a header (J, C, P, N), then one energy per level.
    void polyad_energies(fio::RecordReader& in, const std::string& name, const detail::LevelMatch& match) {
        auto& en = m_.en;
        fio::Record r;
        while (in.next(r)) {
            const std::int32_t j = r.i32(), c = r.i32(), p = r.i32(), n = r.i32();
            // The block header packs J, C and P into one key for LevelMatch: J = 12, C = 3, P = 1
            // gives 1231.
            const std::int32_t code = j * 100 + c * 10 + p;
            for (std::int32_t l = 1; l <= n; ++l) {
                if (!in.next(r)) fail(kEof, name);
                const double e = r.f64();
                // Every observation whose lower level is level l of this block gets e as ENINF,
                // and every one whose upper level it is gets ENSUP; both are marked found.
                match.each(
                    code, l,
                    [&](std::int32_t k) {
                        en.ENINF(k) = e;
                        found_inf_[static_cast<std::size_t>(k)] = true;
                    },
                    [&](std::int32_t k) {
                        en.ENSUP(k) = e;
                        found_sup_[static_cast<std::size_t>(k)] = true;
                    });
            }
        }
    }

    // A selected frequency datum whose level was not computed would enter the fit with the energy held
    // before (0 at the first evaluation): the run stops instead, naming the assignment.
    void check_frequency_levels() const {
        const auto& a = m_.xassi;
        for (std::int32_t k = 1; k <= a.NBOBS; ++k) {
            if (a.IFOBZ(k) <= 0 || m_.cas.FASOT(k).view() != "+") continue;
            const auto i = static_cast<std::size_t>(k);
            if (!found_sup_[i]) missing(k, "UPPER", a.CPOLS(k).str(), a.JSOBS(k), a.ICSOBS(k), a.IPSOBS(k), a.NSOBS(k));
            if (!found_inf_[i]) missing(k, "LOWER", a.CPOLI(k).str(), a.JIOBS(k), a.ICIOBS(k), a.IPIOBS(k), a.NIOBS(k));
        }
    }

    [[noreturn]] void missing(std::int32_t k, std::string_view which, const std::string& pol, std::int32_t j,
                              std::int32_t c, std::int32_t p, std::int32_t n) const {
        stop_.print(kLevelMissing, which, k, m_.cas.NUOT(k).str(), pol, j, c, p, n);
    }

    // The residuals of trans entry t: its frequency data, then its intensity data; the counts found must
    // be those the entry announced.
    void transition(std::int32_t t) {
        const auto& a = m_.xassi;
        const auto& f = m_.xfonc;
        const auto& xt = m_.xtran;
        std::int32_t nf = 0, ns = 0;
        // Frequency rows are filled in observation order for the selected ('+') data of entry t,
        // stopping once the announced count is reached.
        if (m_.xvari.ionly == 0 && xt.NBFTR(t) > 0) {
            for (std::int32_t k = 1; k <= a.NBOBS; ++k) {
                if (a.JTR(k) != t || m_.cas.FASOT(k).view() != "+") continue;
                const std::int32_t i = a.IFOBZ(k);
                // The observed minus calculated wavenumber, weighted by the row's ZWGT; IFOBZ(k)
                // gives the datum's row.
                fvec_[i - 1] = (a.FOBS(k) - (m_.en.ENSUP(k) - m_.en.ENINF(k))) * f.ZWGT(i);
                if (++nf == xt.NBFTR(t)) break;
            }
        }
        if (xt.NBSTR(t) > 0) ns = intensities(t);
        const std::string name = names::fit_moments(xt.CTR(t).str());
        if (m_.xvari.ionly == 0 && nf != xt.NBFTR(t))
            stop_.print(kCount, nf, "FREQUENCY", xt.NBFTR(t), fio::pad(name, kFitRecord));
        if (ns != xt.NBSTR(t)) stop_.print(kCount, ns, "INTENSITY", xt.NBSTR(t), fio::pad(name, kFitRecord));
    }

    // The intensity residuals of trans entry t; the number of data found.
    std::int32_t intensities(std::int32_t t) {
        const auto& a = m_.xassi;
        auto& f = m_.xfonc;
        const bool raman = m_.xtran.ISRAM(t);
        const std::int32_t wanted = m_.xtran.NBSTR(t);
        ev_.moments(t);
        std::int32_t ns = 0;
        // The callback returns false once the announced count is reached, which ends the reading.
        detail::read_moment_pairs(m_, t, names::fit_moments(m_.xtran.CTR(t).str()), stop_, {},
                                  [&](std::int32_t k, std::int32_t cl, double mu, const std::vector<double>&) {
                                      const std::int32_t row = a.ISOBZ(k);
                                      // Marks are numbered from the first intensity row, so row
                                      // NBFOBZ+1 uses mark 1.
                                      auto mark = f.SASOZ(row - f.NBFOBZ);
                                      // A rejected datum stays at 0 until the next iflag 1 call
                                      // tests it again.
                                      if (iflag_ == 1 || mark.view() != "-") {
                                          const double s = intensity(k, cl, mu, raman);
                                          const double d = a.SOBS(k) - s;
                                          // A datum is kept only if its deviation is within RMXOMC
                                          // percent of the calculated value. SOBS 1.05 against
                                          // 1.00 is 5%, which is rejected with RMXOMC 3. A zero
                                          // calculated value is always rejected.
                                          if (s != 0.0 && std::abs(100.0 * d / s) <= a.RMXOMC) {
                                              fvec_[row - 1] = d * f.ZWGT(row);
                                          } else {
                                              fvec_[row - 1] = 0.0;
                                              if (iflag_ == 1) mark = "-";
                                          }
                                      } else {
                                          fvec_[row - 1] = 0.0;
                                      }
                                      return ++ns != wanted;
                                  });
        return ns;
    }

    // The calculated intensity of observation k from its moment mu; cl the lower block's symmetry.
    double intensity(std::int32_t k, std::int32_t cl, double mu, bool raman) const {
        const auto& a = m_.xassi;
        const double el = m_.en.ENINF(k), temp = a.TEMP(k);
        // The spin weight of lower symmetry cl (1-based), times the Boltzmann factor of the lower
        // energy at the datum's temperature, times mu squared.
        double s = mod_com_spin::spin[static_cast<std::size_t>(cl - 1)] * std::exp(-units::kC2 * el / temp) * mu * mu;
        if (!raman) {
            const double nu = m_.en.ENSUP(k) - el;
            // A non-Raman datum also takes COEF, the wavenumber and the stimulated-emission factor
            // 1 - exp(-c2 nu / T).
            s *= a.COEF(k) * nu * (1.0 - std::exp(-units::kC2 * nu / temp));
        }
        return s;
    }

    // One row per bound parameter, after the real data: (attached value - value) / PRAT.
    void bound_parameters() {
        const auto& f = m_.xfonc;
        const auto& xp = m_.xpara;
        // Equal counts mean the list has no bound parameter, so no rows are added.
        if (f.NBOBZ == f.NBROBZ) return;
        std::int32_t r = f.NBROBZ;
        for (std::int32_t j = 1; j <= xp.NBOP; ++j)
            if (xp.ICNTRL(j) == 2) {
                ++r;
                // One row per bound parameter in list order, with the bound width acting as the
                // standard deviation of the attached value.
                fvec_[r - 1] = (xp.VALAT(j) - xp.PARA(j)) / xp.PRAT(j);
            }
    }

    FitEval& ev_;
    mod_main_lsqopt& m_;
    double* fvec_;
    std::int32_t iflag_;
    Stop stop_;
    std::vector<bool> found_inf_, found_sup_;
};

}  // namespace

// The row count argument is unused; the rows written are fixed by the counts in the common blocks.
void xobmca_(FitEval& ev, std::int32_t /*m*/, double* fvec, std::int32_t iflag) { Residuals(ev, fvec, iflag).run(); }

}  // namespace vorn::fenrik
