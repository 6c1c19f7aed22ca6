// xws_: the intensity prediction, mixing and statistics listings of a fit (see fit_listings.hpp).
//
// The calculated intensity of an assigned dipole line takes the coefficient that the fit used for that
// datum (its own temperature and vibrational partition function), so that SCAL and %EXP-CALC show what
// the fit minimised; a predicted line takes K296 = 30.959956985684677 / Q(296 K).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/run.hpp"
#include "common/names/file_names.hpp"
#include "common/normal/frequency_listings.hpp"
#include "common/fit/fit_tables.hpp"
#include "common/param/param_block.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Fenrik/prog/mod/mod_com_spin.hpp"
#include "packages/Fenrik/prog/mod/mod_com_sy.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_listings.hpp"

namespace vorn::fenrik {

namespace {

using namespace listing;

// run divides this by the partition function at 296 K to give the coefficient of predicted dipole
// lines.
constexpr double kCoefficient296 = units::kIntensityPerAtm / 296.0;
constexpr std::string_view kStrengthLine =
    "(E13.4,2X,2A,F7.3,'%',F6.3,'%',F10.3,'%',E12.4,F8.3,'%',I4,1X,2A,I3,F13.6,I3,I4,'%')";
constexpr std::string_view kMixLine = "(2A,3F11.4,2E13.4,F6.1,'% ',A,2(I3,1X,2A,I3,1X))";
constexpr std::string_view kStatLine = "(I3,I8,F15.6,6X,I6,4X,3(F11.2,1X,'%'))";
constexpr std::string_view kReading = "(' !!! ERROR READING ',A)";

// One level of a line: J, C, P, rank.
struct Lev {
    // Both levels of a pair use this struct, whose n is the rank within the (J,C,P) block.
    std::int32_t j = 0, c = 0, p = 0, n = 0;
};

// Writes, in parallel, the prediction listing, the mixing listing and the statistics listing of
// every entry. It accumulates per-J and per-sublevel statistics in m_.stats for the entry being
// processed.
class Xws {
public:
    Xws(mod_main_lsqopt& m, const ListingCalls& calls) : m_(m), calls_(calls) {}

    void run() {
        auto& xt = m_.xtran;
        for (std::int32_t i = 1; i <= xt.NTR; ++i) {
            // The DIPPOLS and POLSTC of each entry are set before the first label is built, since
            // labels read POLSTC.
            m_.xws.DIPPOLS(i) = xt.ISRAM(i) ? "pol" : "   ";
            xt.POLSTC(i) = xt.ISRAM(i) ? xt.POLST(i).view() : std::string_view("    ");
        }
        k296_ = kCoefficient296 / mod_com_fp::fpart(296.0, 296.0);
        open_listing(pred_, "s_prediction.t", stop_);
        open_listing(mix_, "s_prediction_mix.t", stop_);
        open_listing(stat_, "s_statistics.t", stop_);
        fitted_parameters();
        write_polyad_blocks(m_, {&pred_, &stat_, &mix_}, calls_, stop_);
        fio::write(pred_, "(A)", mod_com_fdate::FDATE);
        fio::write(stat_, "(A)", mod_com_fdate::FDATE);
        write_position_header(pred_);
        fio::write(pred_, "(A)", "* STRENGTH :");
        fio::write(pred_, "(A)",
                   std::string("      SEXP       CODE  %SDEXP %SDTHEO %EXP-CALC      ") +
                       "SCAL     %SDCAL  ( J C    N      E  )INF");
        for (std::int32_t i = 1; i <= xt.NTR; ++i) {
            // All three files get a header for every entry. An entry whose development order is
            // "-" gets nothing more.
            for (fio::TextWriter* w : {&pred_, &stat_, &mix_}) write_transition_header(*w, label(i), xt.NBSTR(i));
            if (fio::trim(xt.CDVO(i).view()) == "-") continue;
            transition(i);
        }
        close_listing(pred_, stop_);
        close_listing(mix_, stop_);
        close_listing(stat_, stop_);
    }

private:
    std::string label(std::int32_t i) const {
        return transition_label(m_, i, m_.xtran.ISRAM(i), m_.xtran.POLSTC(i).view());
    }

    // Besides the adjusted Hamiltonian, each transition type is listed under its reference entry's
    // label, followed by the labels of its other entries and its adjusted parameter file, copied
    // through param::ioaax_.
    void fitted_parameters() {
        const auto& xt = m_.xtran;
        fio::write(pred_, "()");
        fio::write(pred_, "(A)", std::string(15, ' ') + "HAMILTONIAN FITTED OPERATOR(S) ******************************");
        fio::write(pred_, "()");
        copy_adjusted_hamiltonian(m_, pred_, stop_, false);
        fio::write(pred_, "()");
        for (std::int32_t t = 1; t <= xt.NTRT; ++t) {
            const std::int32_t i = xt.ITRHT(t);
            fio::write(pred_, "()");
            fio::write(pred_, "(A)", label(i) + " TRANSITION  FITTED OPERATOR(S) ******************************");
            fio::write(pred_, "()");
            for (std::int32_t j = 1; j <= xt.NTR; ++j)
                if (j != i && xt.INTRT(j) == t) fio::write(pred_, "(A)", label(j));
            const std::string name = adjusted_name(m_, i);
            fio::TextReader in;
            if (!in.open(std::string(fio::trim(name))))
                stop_.print("(' !!! ERROR OPENING PARAMETER FILE : ',A)", name);
            param::ioaax_(in, pred_, t, m_.xpara, param::Shape::of(param::Layout::of(Package::Fenrik)), stop_);
            in.close();
        }
        fio::write(pred_, "()");
    }

    void transition(std::int32_t i) {
        auto& xt = m_.xtran;
        const std::int32_t nbstr = xt.NBSTR(i);
        // The statistics tables stop at kStatisticsJmax, so higher upper J values are never
        // accumulated.
        js_ = std::min(m_.xpoly.jmax[static_cast<std::size_t>(xt.INPS(i))], kStatisticsJmax);
        const char cu = m_.xpoly.cpol[static_cast<std::size_t>(xt.INPS(i))];
        const char cl = m_.xpoly.cpol[static_cast<std::size_t>(xt.INPI(i))];
        LevelFile up(stop_, " !!! UPPER LEVEL FILE   => UNEXPECTED EOF");
        LevelFile low(stop_, " !!! LOWER LEVEL FILE   => UNEXPECTED EOF");
        up.open(names::fit_energy_derivatives(cu));
        low.open(names::fit_energy_derivatives(cl));
        low.head();
        up.head();
        m_.grow_to(Limit::MXSNV, std::max(up.nsv(), low.nsv()));
        nsvu_ = up.nsv();
        // For example, lpcmax=2 with nsvu_=5 gives 2.
        n_ = std::max(0, std::min(m_.xvari.lpcmax, nsvu_));
        write_percentage_count(pred_, n_);
        // The statistics and mixing files get their percentage count only when the entry has
        // intensity data.
        if (nbstr != 0) {
            write_percentage_count(stat_, n_);
            write_percentage_count(mix_, n_);
        }
        // The moment-derivative file is written by xtro before it is opened here. The open returns
        // its operator count, and a negative count stops the run.
        calls_.xtro(i);
        MomentFile mom(stop_);
        const std::string tro = names::fit_moment_derivatives(xt.CTR(i).view());
        nbopt_ = mom.open(tro);
        if (nbopt_ < 0) stop_.print(kReading, tro);
        while (nbopt_ > mod_par_qzr.mxopt) m_.resize_mxopt();
        for (fio::TextWriter* w : {&pred_, &stat_, &mix_}) {
            if (w != &pred_ && nbstr == 0) continue;
            fio::write(*w, "(11X,I3,' TRANSITION OPERATOR(S)',//)", nbopt_);
        }

        auto& st = m_.stats;
        // Column 0 of the tables holds the global statistics and columns 1 onward hold the upper
        // sublevels. All are cleared for each entry.
        for (std::int32_t j = 0; j <= kStatisticsJmax; ++j)
            for (std::int32_t s = 0; s <= mod_par_qzr.mxsnv; ++s) {
                st.NFJS(j, s) = 0;
                st.SMJS(j, s) = 0.0;
                st.SPOIS(j, s) = 0.0;
                st.SPRORS(j, s) = 0.0;
            }
        st.NCU0.fill(0);
        st.SPCU0.fill(0.0);
        st.ECU0.fill(0.0);

        // The covariance is taken over the operators of this entry's transition type, so the
        // listed numbers index DERT and DERS.
        cov_.build(m_, xt.INTRT(i));
        for (std::size_t a = 0; a < cov_.listed().size(); ++a) m_.xws.IXCLS(static_cast<std::int32_t>(a) + 1) = cov_.listed()[a];

        // The lower-level table.
        auto& xw = m_.xws;
        std::int32_t neni = 0, j = 0, c = 0, p = 0, nn = 0;
        std::vector<std::int32_t> pct;
        while (low.block(j, c, p, nn))
            for (std::int32_t r = 1; r <= nn; ++r) {
                ++neni;
                if (neni > mod_par_qzr.mxeni) m_.resize(Limit::MXENI);
                // The codes are kept in m_.xwfa.JIC, the table first_lower searches.
                m_.xwfa.JIC(neni) = level_code(j, c, p);
                // No derivatives are read for the lower levels here: only the energy and the
                // dominant sublevel with its percentage, or 0 and 0 when there are no percentages.
                xw.ENINFC(neni) = low.level(nullptr, pct);
                std::int32_t s = 0, pc = 0;
                greatest(pct, pct.empty() ? 0 : 1, &s, &pc);
                xw.JCENTI(1, neni) = s;
                xw.JCENTI(2, neni) = pc;
            }
        low.close();
        debug_("XWS    => MXENI=", neni);

        std::int32_t listed = 0;
        std::int32_t h[8];
        while (mom.pair_header(h)) {
            const Lev lu{h[0], h[1], h[2], 0};
            const std::int32_t nu = h[3], nl = h[7];
            // A pair with no levels on one side still has its records consumed, so the moment file
            // stays aligned.
            if (nu == 0 || nl == 0) {
                for (std::int64_t k = 0; k < static_cast<std::int64_t>(nu) * nl; ++k) mom.pair();
                continue;
            }
            find_block(up, lu);
            const std::int32_t k0 = first_lower(neni, h[4], h[5], h[6], nl);
            for (std::int32_t ru = 1; ru <= nu; ++ru) {
                const double eu = up.level(nullptr, pct);
                std::int32_t dom = 0, dpc = 0;
                greatest(pct, pct.empty() ? 0 : 1, &dom, &dpc);
                if (n_ >= 1) greatest(pct, n_, &xw.NUSVSUS(1), &xw.IPCSUPS(1));
                sub_ = n_ >= 1 ? xw.NUSVSUS(1) : 0;
                pct1_ = n_ >= 1 ? xw.IPCSUPS(1) : 0;
                // With no percentages asked for, the statistics still need a sublevel column, so
                // the dominant upper sublevel is used.
                stat_sub_ = n_ >= 1 ? xw.NUSVSUS(1) : dom;
                for (std::int32_t rl = 1; rl <= nl; ++rl) {
                    fio::Record& r = mom.pair();
                    const double mu = reading_or(
                        [&] {
                            // The first eight fields are skipped. The moment and then nbopt_
                            // derivatives follow, and a failed read stops the run.
                            r.skip(8);
                            const double v = r.f64();
                            for (std::int32_t op = 1; op <= nbopt_; ++op) xw.DERT(op) = r.f64();
                            return v;
                        },
                        [&] { stop_.print(kReading, tro); });
                    const std::int32_t k = k0 + rl - 1;
                    // The count of listed assignments is checked against NBSTR after the last
                    // pair.
                    listed += pair(i, Lev{lu.j, lu.c, lu.p, ru}, Lev{h[4], h[5], h[6], rl}, eu, xw.ENINFC(k), mu, k);
                }
            }
            // The upper file steps back so a later pair naming this upper block can find it by
            // reading forward.
            up.back(3LL * nu + 1);
        }
        if (listed != nbstr)
            stop_.print("(' !!! ',I8,' INTENSITY ASSIGNMENT SOLVED, ',I8,' EXPECTED',/,   ' !!! FOR TRANSITION MOMENT FILE : ',A                       )",
                        listed, nbstr, name_field(tro));
        up.close();
        mom.close();
        if (nbstr != 0) statistics();
    }

    void find_block(LevelFile& up, const Lev& l) {
        std::int32_t bj = 0, bc = 0, bp = 0, bn = 0;
        for (;;) {
            if (!up.block(bj, bc, bp, bn)) stop_({" !!! UPPER LEVEL FILE   => UNEXPECTED EOF"});
            if (bj == l.j && bc == l.c && bp == l.p) return;
            up.skip_levels(bn);
        }
    }

    std::int32_t first_lower(std::int32_t neni, std::int32_t j, std::int32_t c, std::int32_t p, std::int32_t nl) {
        const auto& jic = m_.xwfa.JIC;
        const std::int32_t code = level_code(j, c, p);
        std::int32_t k0 = 0;
        for (std::int32_t k = 1; k <= neni; ++k)
            if (jic(k) == code) {
                k0 = k;
                break;
            }
        bool whole = k0 > 0 && k0 + nl - 1 <= neni;
        for (std::int32_t k = k0; whole && k < k0 + nl; ++k) whole = jic(k) == code;
        if (!whole) {
            const std::int32_t last = neni > 0 ? jic(neni) : 0;
            stop_({" !!! INCOMPATIBLE", fio::format("(' !!!     TRANSITION MOMENT        JCP:',3I4)", j, c, p),
                   fio::format("(' !!! AND LOWER POLYAD HAMILTONIAN JCP:',3I4)", last / 100, last / 10 % 10, last % 10)});
        }
        return k0;
    }

    // Boltzmann factor with the spin weight of the lower block's symmetry.
    static double boltzmann(std::int32_t c, double el, double temp) {
        // Symmetries outside 1–4 get a spin weight of 0, which makes the strength 0.
        const double spin = c >= 1 && c <= 4 ? mod_com_spin::spin[static_cast<std::size_t>(c - 1)] : 0.0;
        return spin * std::exp(-(units::kC2 * el) / temp);
    }

    // The lines of one level pair; the number of assignments listed.
    std::int32_t pair(std::int32_t i, const Lev& u, const Lev& l, double eu, double el, double mu, std::int32_t kl) {
        const auto& xa = m_.xassi;
        const auto& f = m_.xfonc;
        const bool ram = m_.xtran.ISRAM(i);
        std::int32_t count = 0;
        // The assigned search is made only when the entry has intensity data and assignments
        // exist.
        if (m_.xtran.NBSTR(i) != 0 && xa.NBOBS >= 1)
            for (std::int32_t k = 1; k <= xa.NBOBS; ++k) {
                if (xa.JTR(k) != i || m_.cas.SASOT(k).view()[0] != '+') continue;
                if (xa.JIOBS(k) != l.j || xa.ICIOBS(k) != l.c || xa.IPIOBS(k) != l.p || xa.NIOBS(k) != l.n) continue;
                if (xa.JSOBS(k) != u.j || xa.ICSOBS(k) != u.c || xa.IPSOBS(k) != u.p || xa.NSOBS(k) != u.n) continue;
                ++count;
                const std::int32_t r = xa.IFOBZ(k);
                // A datum inside the frequency fit takes its calculated position from FOBS minus
                // FOMC/ZWGT. Otherwise the position is taken from the level energies.
                const bool freq = r >= 1 && r <= f.NBFOBZ;
                double nu = 0.0, dd = 0.0, sdc = 0.0;
                if (freq) {
                    dd = f.FOMC(r) / f.ZWGT(r);
                    nu = xa.FOBS(k) - dd;
                    sdc = f.SDZCAL(r);
                } else {
                    nu = eu - el;
                    dd = xa.FOBS(k) - nu;
                }
                const double temp = xa.TEMP(k);
                double s = boltzmann(l.c, el, temp) * mu * mu;
                // A dipole line is scaled further by (1-exp(-C2*nu/T)), the datum's own COEF and
                // nu. A polarizability line keeps the Boltzmann factor times mu squared.
                if (!ram) s *= (1.0 - std::exp(-(nu * units::kC2) / temp)) * xa.COEF(k) * nu;
                const std::int32_t q = xa.ISOBZ(k);
                const bool has_q = q >= 1 && q <= f.NBOBZ;
                double x = kRelativeCap, y = kRelativeCap;
                // With s zero, both percentages stay at the cap instead of dividing by zero.
                if (s != 0.0) {
                    x = capped(100.0 * (xa.SOBS(k) - s) / s, kRelativeCap);
                    y = capped(100.0 * (has_q ? f.SDZCAL(q) : 0.0) / s, kRelativeCap);
                }
                // A datum enters the statistics only within RMXOMC, with a fit index, and with an
                // upper J from 0 to js_. Each one is added to its sublevel column and to column 0
                // with weight w squared.
                if (std::fabs(x) <= m_.xassi.RMXOMC && has_q && u.j >= 0 && u.j <= js_) {
                    const double w = f.ZWGT(q);
                    auto& st = m_.stats;
                    for (std::int32_t sv : {stat_sub_, 0}) {
                        st.NFJS(u.j, sv) += 1;
                        st.SMJS(u.j, sv) += w * w * x;
                        st.SPOIS(u.j, sv) += w * w;
                        st.SPRORS(u.j, sv) += w * w * x * x;
                    }
                }
                const std::string ispt(m_.cas.ISPT(k).view());
                const double fac = unit_factor(ispt[0]);
                const std::string code = ispt + std::string(m_.cas.NUOT(k).view());
                // The observed-minus-calculated position and its deviation exist only for data in
                // the frequency fit. Other data print kCap.
                const double oc = freq ? capped(dd * fac * 1000.0) : kCap;
                const double sdcal = freq ? capped(sdc * fac * 1000.0) : kCap;
                // The mark is taken from SASOZ only for intensity data, whose fit index lies past
                // NBFOBZ.
                const std::string mark = has_q && q > f.NBFOBZ ? std::string(f.SASOZ(q - f.NBFOBZ).view()) : " ";
                position(xa.FOBS(k) * fac, std::string(m_.cas.FASOT(k).view()), code, xa.SDFOBS(k) * fac * 1000.0,
                         theoretical(m_, i, u.j) * fac * 1000.0, oc, nu * fac, sdcal, u, l, eu);
                const std::string su(mod_com_sy::sym(u.c)), qu(mod_com_sy::par(u.p)), sl(mod_com_sy::sym(l.c)),
                    ql(mod_com_sy::par(l.p));
                fio::write(mix_, kMixLine, ispt, mark, fio::fitted(xa.FOBS(k) * fac), fio::fitted(nu * fac),
                           fio::fitted(oc), xa.SOBS(k), s, x,
                           std::string(mod_com_branch::branch(u.j - l.j)), l.j, sl, ql, l.n, u.j, su, qu, u.n);
                std::vector<std::int32_t> pairs;
                for (std::int32_t e = 1; e <= n_; ++e) {
                    pairs.push_back(m_.xws.NUSVSUS(e));
                    pairs.push_back(m_.xws.IPCSUPS(e));
                }
                fio::write(mix_, kPairs, pairs);
                strength(xa.SOBS(k), mark, code, xa.SDSOBS(k), x, s, y, l, el, kl);
            }
        // When any assignment is found, no predicted line is written for the pair.
        if (count > 0) return count;

        // The predicted line at 296 K.
        const double nu = eu - el;
        // Pairs whose upper level is not above the lower one are not predicted.
        if (nu <= 0.0) return 0;
        const double b = boltzmann(l.c, el, 296.0);
        auto& xw = m_.xws;
        double s = 0.0;
        if (ram) {
            s = b * mu * mu;
            // Polarizability strength is linear in mu squared times b, and each operator's
            // derivative is taken as DERT times b.
            for (std::int32_t op = 1; op <= nbopt_; ++op) xw.DERS(op) = xw.DERT(op) * b;
        } else {
            const double g = (1.0 - std::exp(-(nu * units::kC2) / 296.0)) * nu * b * k296_;
            s = mu * mu * g;
            // The dipole strength is mu squared times g, so each derivative is 2*mu*g*DERT.
            for (std::int32_t op = 1; op <= nbopt_; ++op) xw.DERS(op) = xw.DERT(op) * 2.0 * mu * g;
        }
        std::vector<double> d(cov_.listed().size());
        for (std::size_t a = 0; a < d.size(); ++a) {
            const std::int32_t op = cov_.listed()[a];
            // A listed operator beyond the file's operator count gets a zero derivative.
            d[a] = op <= nbopt_ ? xw.DERS(op) : 0.0;
        }
        const double v = cov_.variance(m_, d);
        // The deviation is given as a percentage of s. For example, a variance of 4 with s=50
        // gives 4 %.
        const double sd = s == 0.0 ? kRelativeCap : capped(100.0 * std::sqrt(std::fabs(v)) / s, kRelativeCap);
        position(0.0, " ", "C     ", 0.0, theoretical(m_, i, u.j) * 1000.0, kCap, nu, kCap, u, l, eu);
        strength(0.0, " ", "C     ", 0.0, kRelativeCap, s, sd, l, el, kl);
        return 0;
    }

    void position(double fexp, const std::string& flag, const std::string& code, double sdexp, double sdtheo,
                  double oc, double fcal, double sdcal, const Lev& u, const Lev& l, double eu) {
        const std::string su(mod_com_sy::sym(u.c)), qu(mod_com_sy::par(u.p)), sl(mod_com_sy::sym(l.c)),
            ql(mod_com_sy::par(l.p));
        // Positions and precisions in MHz or GHz keep their columns (fio::fitted), giving up decimals.
        fio::write(pred_, kDataLine, fio::fitted(fexp), flag, code, fio::fitted(sdexp), fio::fitted(sdtheo),
                   fio::fitted(oc), fio::fitted(fcal), fio::fitted(sdcal), u.j, su, qu, u.n, eu, sub_, pct1_,
                   std::string(mod_com_branch::branch(u.j - l.j)), l.j, sl, ql, l.n, u.j, su, qu, u.n);
    }

    void strength(double sexp, const std::string& mark, const std::string& code, double sdsexp, double x, double s,
                  double y, const Lev& l, double el, std::int32_t kl) {
        const auto& xw = m_.xws;
        // The lower level's dominant sublevel and its percentage come from its row kl of JCENTI.
        fio::write(pred_, kStrengthLine, sexp, mark, code, sdsexp, 0.0, x, s, y, l.j, std::string(mod_com_sy::sym(l.c)),
                   std::string(mod_com_sy::par(l.p)), l.n, el, xw.JCENTI(1, kl), xw.JCENTI(2, kl));
    }

    void header() { fio::write(stat_, normal::kStatisticsHeadFmt); }

    void statistics() {
        auto& st = m_.stats;
        fio::write(stat_, "(/)");
        fio::write(stat_, "(A)", " PARTIAL STATISTICS ");
        // Each sublevel's counts and sums are also added into NCU0, SPCU0 and ECU0 over J, for the
        // global table. A sublevel whose cumulated count is zero prints nothing.
        for (std::int32_t s = 1; s <= nsvu_; ++s) {
            for (std::int32_t j = 0; j <= js_; ++j) {
                const std::size_t u = static_cast<std::size_t>(j);
                st.NCU0[u] += st.NFJS(j, s);
                st.SPCU0[u] += st.SPOIS(j, s);
                st.ECU0[u] += st.SPRORS(j, s);
            }
            const std::int32_t nc = st.cumulate_sublevel(s, js_);
            if (nc == 0) continue;
            fio::write(stat_, "(/)");
            fio::write(stat_, "(I6,' DATA REACHING THE UPPER SUBLEVEL ',I3)", nc, s);
            header();
            for (std::int32_t j = 0; j <= js_; ++j) {
                if (st.NFJS(j, s) == 0) continue;
                const std::size_t u = static_cast<std::size_t>(j);
                // SMJS is replaced in place by its weighted mean, so statistics must run only once
                // per entry after the pairs.
                st.SMJS(j, s) = st.SMJS(j, s) / st.SPOIS(j, s);
                // The rms is sqrt(SPRORS/SPOIS). Skipping rows with no data keeps SPOIS from being
                // zero.
                fio::write(stat_, kStatLine, j, st.NFJS(j, s), 0.0, st.NCUS[u], std::sqrt(st.SPRORS(j, s) / st.SPOIS(j, s)),
                           st.SMJS(j, s), std::sqrt(st.ECUS[u] / st.SPCUS[u]));
            }
        }
        for (std::int32_t j = 1; j <= js_; ++j) {
            const std::size_t u = static_cast<std::size_t>(j);
            // This turns the per-J totals into running sums over J. For example, counts 2, 3, 1
            // become 2, 5, 6.
            st.NCU0[u] += st.NCU0[u - 1];
            st.SPCU0[u] += st.SPCU0[u - 1];
            st.ECU0[u] += st.ECU0[u - 1];
        }
        fio::write(stat_, "(/)");
        fio::write(stat_, "(A)", " GLOBAL STATISTICS ");
        header();
        for (std::int32_t j = 0; j <= js_; ++j) {
            if (st.NFJS(j, 0) == 0) continue;
            const std::size_t u = static_cast<std::size_t>(j);
            st.SMJS(j, 0) = st.SMJS(j, 0) / st.SPOIS(j, 0);
            fio::write(stat_, kStatLine, j, st.NFJS(j, 0), 0.0, st.NCU0[u], std::sqrt(st.SPRORS(j, 0) / st.SPOIS(j, 0)),
                       st.SMJS(j, 0), std::sqrt(st.ECU0[u] / st.SPCU0[u]));
        }
    }

    mod_main_lsqopt& m_;
    const ListingCalls& calls_;
    const Stop stop_{"XWS"};
    fio::TextWriter pred_, mix_, stat_;
    ListedCovariance cov_;
    double k296_ = 0.0;
    // These values are set per entry in transition and per upper level in its loop, and they are
    // read by pair, position and statistics.
    std::int32_t js_ = 0, nsvu_ = 0, n_ = 0, nbopt_ = 0, sub_ = 0, pct1_ = 0, stat_sub_ = 0;
};

}  // namespace

void xws_(mod_main_lsqopt& m, const ListingCalls& calls) { Xws(m, calls).run(); }

}  // namespace vorn::fenrik
