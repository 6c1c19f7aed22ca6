// xwf_: the frequency prediction, statistics and mixing listings of a fit (see fit_listings.hpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/frame/run.hpp"
#include "common/names/file_names.hpp"
#include "common/normal/frequency_listings.hpp"
#include "packages/Fenrik/prog/mod/mod_com_sy.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_listings.hpp"

namespace vorn::fenrik {

namespace {

using namespace listing;

// A mixing line: unit and assignment flags, the observed and calculated positions, O-C, SOBS, the
// branch, then the lower and upper levels.
constexpr std::string_view kMixLine = "(2A,3F11.4,E13.4,2X,A,2(I3,1X,2A,I3,1X))";
constexpr std::string_view kStatLine = "(I3,I8,F15.6,6X,I6,4X,3F13.6)";
// Printed when the counts of selected assignments differ between the lower level file, the upper
// level file and the listing pass.
constexpr std::string_view kIncompatible =
    "(' !!! ',A,' TRANSITION'              ,/,   ' !!! INCOMPATIBLE NUMBERS OF'       ,/,   ' !!!   LOWER POLYAD LEVELS     :',I6,/,   ' !!!   UPPER POLYAD LEVELS     :',I6,/,   ' !!!            AND TRANSITIONS:',I6   )";

class Xwf {
public:
    Xwf(mod_main_lsqopt& m, const ListingCalls& calls) : m_(m), calls_(calls) {}

    // The order sets the layout. The adjusted Hamiltonian is copied into f_prediction.t only.
    // Every polyad block goes to all three listings, and calls.xeigvl rewrites the level files
    // that transition() reads afterwards. Then come the date, the position header, and one section
    // per trans entry.
    void run() {
        open_listing(mix_, std::string(names::kFitPredictionMix), stop_);
        open_listing(stat_, "f_statistics.t", stop_);
        open_listing(pred_, "f_prediction.t", stop_);
        copy_adjusted_hamiltonian(m_, pred_, stop_, true);
        write_polyad_blocks(m_, {&pred_, &stat_, &mix_}, calls_, stop_);
        fio::write(pred_, "(A)", mod_com_fdate::FDATE);
        fio::write(stat_, "(A)", mod_com_fdate::FDATE);
        write_position_header(pred_);
        fio::write(pred_, "()");
        for (std::int32_t t = 1; t <= m_.xtran.NTR; ++t) transition(t);
        close_listing(mix_, stop_);
        close_listing(stat_, stop_);
        close_listing(pred_, stop_);
    }

private:

    // The bands of a polyad from its sublevel texts: band[s] and the keys, NB of them.
    std::int32_t bands(const std::vector<std::string>& texts, GArray<std::int32_t, 1>& band, GText<1>& keys) {
        // A new band starts whenever a sublevel's key differs from the previous one, so equal keys
        // that are not adjacent get separate numbers. For example, keys A,A,B,A give bands
        // 1,1,2,3. A band count above mxniv grows the arrays before keys(nb) is set.
        std::int32_t nb = 0;
        std::string last;
        for (std::size_t s = 0; s < texts.size(); ++s) {
            const std::string key = band_key(texts[s]);
            if (nb == 0 || key != last) {
                ++nb;
                if (nb > mod_par_qzr.mxniv) m_.resize(Limit::MXNIV);
                keys(nb) = key;
                last = key;
            }
            band(static_cast<std::int32_t>(s) + 1) = nb;
        }
        return nb;
    }

    // The dominant band of a level: the lowest-numbered band with the greatest total (0 when every
    // total is 0).
    std::int32_t dominant(const std::vector<std::int32_t>& pct, const GArray<std::int32_t, 1>& band, std::int32_t nb) {
        // JCENTT sums the percentages of each band. The strict > keeps the lowest band on a tie.
        // For example, pct 40,30,30 with bands 1,2,2 gives totals 40 and 60, so the result is band
        // 2.
        auto& jc = m_.xwf.JCENTT;
        for (std::int32_t b = 1; b <= nb; ++b) jc(b) = 0;
        for (std::size_t s = 0; s < pct.size(); ++s) jc(band(static_cast<std::int32_t>(s) + 1)) += pct[s];
        std::int32_t best = 0, total = 0;
        for (std::int32_t b = 1; b <= nb; ++b)
            if (jc(b) > total) {
                total = jc(b);
                best = b;
            }
        return best;
    }

    bool selected(std::int32_t k, std::int32_t t) const {
        // Only assignments of t whose FASOT flag starts with '+' are used, both in the level
        // passes and in the listing pass.
        return m_.xassi.JTR(k) == t && m_.cas.FASOT(k).view()[0] == '+';
    }

    void transition(std::int32_t t) {
        auto& xt = m_.xtran;
        const std::int32_t nbftr = xt.NBFTR(t);
        const std::string label = transition_label(m_, t, xt.ISRAM(t), xt.POLST(t).view());
        for (fio::TextWriter* w : {&pred_, &stat_, &mix_}) write_transition_header(*w, label, nbftr);
        // An entry with no selected frequency data gets its header and nothing else.
        if (nbftr == 0) return;

        const char cu = m_.xpoly.cpol[static_cast<std::size_t>(xt.INPS(t))];
        const char cl = m_.xpoly.cpol[static_cast<std::size_t>(xt.INPI(t))];
        // Statistics run up to the upper polyad's Jmax, capped at kStatisticsJmax.
        const std::int32_t js = std::min(m_.xpoly.jmax[static_cast<std::size_t>(xt.INPS(t))], kStatisticsJmax);
        LevelFile up(stop_, " !!! UPPER LEVEL FILE => UNEXPECTED EOF");
        LevelFile low(stop_, " !!! LOWER LEVEL FILE => UNEXPECTED EOF");
        up.open(names::fit_energy_derivatives(cu));
        low.open(names::fit_energy_derivatives(cl));
        const bool within = cu == cl;

        up.head();
        m_.grow_to(Limit::MXSNV, up.nsv());
        // n is the number of greatest percentages listed per level: lpcmax, bounded above by the
        // upper NSV and below by 0.
        const std::int32_t n = std::max(0, std::min(m_.xvari.lpcmax, up.nsv()));
        for (fio::TextWriter* w : {&pred_, &stat_, &mix_}) write_percentage_count(*w, n);
        auto& xw = m_.xwf;
        const std::int32_t nbs = bands(up.texts(), xw.NCODNS, xw.CODNS);
        low.head();
        m_.grow_to(Limit::MXSNV, low.nsv());
        std::int32_t nbi = 0;
        if (within) {
            m_.grow_to(Limit::MXNIV, nbs);
            // When both polyads are the same, the lower bands are copied from the upper ones
            // instead of being rebuilt from low's texts.
            for (std::int32_t s = 1; s <= up.nsv(); ++s) xw.NCODNI(s) = xw.NCODNS(s);
            for (std::int32_t b = 1; b <= nbs; ++b) xw.CODNI(b) = xw.CODNS(b).view();
            nbi = nbs;
        } else {
            nbi = bands(low.texts(), xw.NCODNI, xw.CODNI);
        }
        debug_("XWF    => MXNIV=", nbi);

        auto& sf = m_.statf;
        // The sums are zeroed for every J and band pair, including band index 0, which collects
        // levels whose dominant band is 0.
        for (std::int32_t j = 0; j <= js; ++j)
            for (std::int32_t bs = 0; bs <= mod_par_qzr.mxniv; ++bs)
                for (std::int32_t bi = 0; bi <= mod_par_qzr.mxniv; ++bi) {
                    sf.NFJ(j, bs, bi) = 0;
                    sf.SMJ(j, bs, bi) = 0.0;
                    sf.SPOI(j, bs, bi) = 0.0;
                    sf.SPROR(j, bs, bi) = 0.0;
                }

        // Both passes must run before the listing pass, which reads the IPCINF, IPCSUP, ENSUP and
        // percentages they store. The upper file stays open until the end of the transition.
        const std::int32_t nlow = pass(low, t, nbftr, nbi, xw.NCODNI, false, " !!! WRONG NUMBER OF LOWER BANDS", 0);
        low.close();
        const std::int32_t nup = pass(up, t, nbftr, nbs, xw.NCODNS, true, " !!! WRONG NUMBER OF UPPER BANDS", n);

        // Listing pass.
        std::int32_t nlisted = 0;
        char unit = ' ';
        const auto& xa = m_.xassi;
        const auto& f = m_.xfonc;
        // The loop stops after nbftr selected assignments. unit becomes '?' as soon as two of them
        // have different ISPT flags.
        for (std::int32_t k = 1; k <= xa.NBOBS && nlisted < nbftr; ++k) {
            if (!selected(k, t)) continue;
            ++nlisted;
            const char ispt = m_.cas.ISPT(k).view()[0];
            if (nlisted == 1)
                unit = ispt;
            else if (unit != '?' && ispt != unit)
                unit = '?';
            // IFOBZ points to the assignment's fitted frequency datum. Without one, the line is
            // listed with zero residual and zero weight. d is FOMC divided by ZWGT, and the sums
            // weight it by w squared.
            const std::int32_t i = xa.IFOBZ(k);
            const bool has = i >= 1 && i <= f.NBFOBZ;
            const double d = has ? f.FOMC(i) / f.ZWGT(i) : 0.0;
            const double w = has ? f.ZWGT(i) : 0.0;
            const std::int32_t jp = xa.JSOBS(k);
            // Only upper J in 0..js enter the statistics, but every selected assignment is still
            // listed.
            if (jp >= 0 && jp <= js) {
                const std::int32_t bs = xw.IPCSUP(k), bi = xw.IPCINF(k);
                sf.NFJ(jp, bs, bi) += 1;
                sf.SMJ(jp, bs, bi) += w * w * d;
                sf.SPOI(jp, bs, bi) += w * w;
                sf.SPROR(jp, bs, bi) += w * w * d * d;
            }
            write_lines(k, t, n, d, has ? f.SDZCAL(i) : 0.0);
        }
        if (nlow != nup || nup != nlisted) stop_({fio::format(kIncompatible, label, nlow, nup, nlisted)});
        statistics(t, unit, js, nbs, nbi);
        up.close();
    }

    // A pass over one level file: every selected assignment of t whose level (lower or upper) is read
    // takes the level's dominant band, and on the upper side its energy and greatest percentages.
    std::int32_t pass(LevelFile& lf, std::int32_t t, std::int32_t nbftr, std::int32_t nb,
                      const GArray<std::int32_t, 1>& band, bool upper, const char* wrong, std::int32_t n) {
        const auto& xa = m_.xassi;
        auto& xw = m_.xwf;
        std::int32_t count = 0, j = 0, c = 0, p = 0, nn = 0;
        std::vector<std::int32_t> pct;
        std::vector<std::int32_t> nusv(static_cast<std::size_t>(std::max(n, 1))), ipc(nusv.size());
        // Reading stops once nbftr matches are found. Each level r of block (J,C,P) is compared
        // with every selected assignment. On the upper side, the greatest percentages are ranked
        // once per level, however many assignments share that level.
        while (count < nbftr && lf.block(j, c, p, nn)) {
            for (std::int32_t r = 1; r <= nn && count < nbftr; ++r) {
                const double e = lf.level(nullptr, pct);
                // Stops when the band of the level file's last sublevel is not nb.
                if (lf.nsv() > 0 && band(lf.nsv()) != nb) stop_({wrong});
                const std::int32_t dom = dominant(pct, band, nb);
                bool formed = false;
                for (std::int32_t k = 1; k <= xa.NBOBS; ++k) {
                    if (!selected(k, t)) continue;
                    const bool match = upper ? (xa.JSOBS(k) == j && xa.ICSOBS(k) == c && xa.IPSOBS(k) == p && xa.NSOBS(k) == r)
                                             : (xa.JIOBS(k) == j && xa.ICIOBS(k) == c && xa.IPIOBS(k) == p && xa.NIOBS(k) == r);
                    if (!match) continue;
                    ++count;
                    if (!upper) {
                        xw.IPCINF(k) = dom;
                        continue;
                    }
                    m_.en.ENSUP(k) = e;
                    xw.IPCSUP(k) = dom;
                    if (n >= 1) {
                        if (!formed) greatest(pct, n, nusv.data(), ipc.data());
                        formed = true;
                        for (std::int32_t q = 1; q <= n; ++q) {
                            xw.NUSVSU(k, q) = nusv[static_cast<std::size_t>(q - 1)];
                            xw.IPCSN(k, q) = ipc[static_cast<std::size_t>(q - 1)];
                        }
                    }
                }
            }
        }
        return count;
    }

    void write_lines(std::int32_t k, std::int32_t t, std::int32_t n, double d, double sdzcal) {
        const auto& xa = m_.xassi;
        const auto& xw = m_.xwf;
        const std::string ispt(m_.cas.ISPT(k).view());
        const std::string flag(m_.cas.FASOT(k).view());
        const double f = unit_factor(ispt[0]);
        const std::int32_t jp = xa.JSOBS(k), ji = xa.JIOBS(k);
        const std::string cp(mod_com_sy::sym(xa.ICSOBS(k))), pp(mod_com_sy::par(xa.IPSOBS(k)));
        const std::string ci(mod_com_sy::sym(xa.ICIOBS(k))), pi(mod_com_sy::par(xa.IPIOBS(k)));
        const std::string branch(mod_com_branch::branch(jp - ji));
        const std::int32_t sub = n >= 1 ? xw.NUSVSU(k, 1) : 0, pc = n >= 1 ? xw.IPCSN(k, 1) : 0;
        // O-C in thousandths of the printed unit, capped at 9999.999. For example, d = 0.02 cm-1
        // gives 20.000, and a negative value is left unchanged.
        const double oc = capped(d * f * 1000.0);
        // Positions and precisions in MHz or GHz keep their columns (fio::fitted), giving up decimals.
        fio::write(pred_, kDataLine, fio::fitted(xa.FOBS(k) * f), flag, ispt + std::string(m_.cas.NUOT(k).view()),
                   fio::fitted(xa.SDFOBS(k) * f * 1000.0), fio::fitted(theoretical(m_, t, jp) * f * 1000.0),
                   fio::fitted(oc), fio::fitted((xa.FOBS(k) - d) * f), fio::fitted(capped(sdzcal * f * 1000.0)), jp, cp,
                   pp, xa.NSOBS(k), m_.en.ENSUP(k), sub, pc, branch, ji, ci, pi, xa.NIOBS(k), jp, cp, pp, xa.NSOBS(k));
        fio::write(mix_, kMixLine, ispt, flag, fio::fitted(xa.FOBS(k) * f), fio::fitted((xa.FOBS(k) - d) * f),
                   fio::fitted(oc), xa.SOBS(k), branch, ji, ci, pi, xa.NIOBS(k), jp, cp, pp, xa.NSOBS(k));
        // Pairs of sublevel number and percentage for entries 1..n. For n = 0 the pair line is
        // written empty.
        std::vector<std::int32_t> pairs;
        for (std::int32_t q = 1; q <= n; ++q) {
            pairs.push_back(xw.NUSVSU(k, q));
            pairs.push_back(xw.IPCSN(k, q));
        }
        fio::write(mix_, kPairs, pairs);
    }

    // For each band pair, NCU, SPCU and ECU hold running totals over J. Each J line prints its own
    // weighted RMS and mean next to the cumulative RMS up to that J. Band pairs without data print
    // nothing, and mixed units fall back to cm-1 under a notice.
    void statistics(std::int32_t t, char unit, std::int32_t js, std::int32_t nbs, std::int32_t nbi) {
        double factor = unit_factor(unit);
        if (unit == '?') {
            factor = 1.0;
            fio::write(stat_, "()");
            fio::write(stat_, "(A)", "DUE TO ASSIGNMENT MIXED UNITS, STATISTICS UNIT IS CM-1");
        }
        fio::write(stat_, "(A)", " PARTIAL STATISTICS ");
        auto& sf = m_.statf;
        const auto& xw = m_.xwf;
        for (std::int32_t bs = 1; bs <= nbs; ++bs)
            for (std::int32_t bi = 1; bi <= nbi; ++bi) {
                std::int32_t nc = 0;
                double pc = 0.0, ec = 0.0;
                for (std::int32_t j = 0; j <= js; ++j) {
                    nc += sf.NFJ(j, bs, bi);
                    pc += sf.SPOI(j, bs, bi);
                    ec += sf.SPROR(j, bs, bi);
                    sf.NCU[static_cast<std::size_t>(j)] = nc;
                    sf.SPCU[static_cast<std::size_t>(j)] = pc;
                    sf.ECU[static_cast<std::size_t>(j)] = ec;
                }
                if (nc == 0) continue;
                normal::write_band_pair(stat_, nc, xw.CODNS(bs).view().substr(0, 12), xw.CODNI(bi).view().substr(0, 12));
                for (std::int32_t j = 0; j <= js; ++j) {
                    if (sf.NFJ(j, bs, bi) == 0) continue;
                    const std::size_t jj = static_cast<std::size_t>(j);
                    // SMJ is turned from a weighted sum into a weighted mean in place. This relies
                    // on running only once after the zeroing in transition().
                    sf.SMJ(j, bs, bi) = sf.SMJ(j, bs, bi) / sf.SPOI(j, bs, bi);
                    fio::write(stat_, kStatLine, j, sf.NFJ(j, bs, bi), fio::fitted(theoretical(m_, t, j) * factor),
                               sf.NCU[jj], fio::fitted(std::sqrt(sf.SPROR(j, bs, bi) / sf.SPOI(j, bs, bi)) * factor),
                               fio::fitted(sf.SMJ(j, bs, bi) * factor),
                               fio::fitted(std::sqrt(sf.ECU[jj] / sf.SPCU[jj]) * factor));
                }
            }
    }

    mod_main_lsqopt& m_;
    const ListingCalls& calls_;
    // Every stop in this listing prints the XWF stop line through xwf_stop().
    const Stop& stop_ = xwf_stop();
    fio::TextWriter pred_, stat_, mix_;
};

}  // namespace

void xwf_(mod_main_lsqopt& m, const ListingCalls& calls) { Xwf(m, calls).run(); }

}  // namespace vorn::fenrik
