// xwfa_: the dipole and polarizability prediction listings of every allowed line (see fit_listings.hpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/frame/run.hpp"
#include "common/names/file_names.hpp"
#include "packages/Fenrik/prog/mod/mod_com_sy.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_listings.hpp"

namespace vorn::fenrik {

namespace {

using namespace listing;

class Xwfa {
public:
    Xwfa(mod_main_lsqopt& m, const ListingCalls& calls) : m_(m), calls_(calls) {}

    void run() {
        const auto& xt = m_.xtran;
        bool dip = m_.xvari.ladip != 0, pol = m_.xvari.lapol != 0;
        // A true ISRAM marks a polarizability entry, so the conditional picks which flag to raise.
        // For example, with NTR=2, ISRAM(1)=true and ISRAM(2)=false, both listings are written
        // even if ladip and lapol are zero.
        for (std::int32_t t = 1; t <= xt.NTR; ++t) (xt.ISRAM(t) ? pol : dip) = true;
        if (!dip && !pol) stop_({" !!! NOR DIP NOR POL TRANSITION DEFINED"});
        if (dip) listing(false);
        if (pol) listing(true);
    }

private:
    void listing(bool pol) {
        // For example, a dipole listing is written to f_prediction_dip.t. The file receives, in
        // order: the adjusted Hamiltonian, the polyad blocks, the date, the position header, and
        // then one section per entry.
        const std::string name = std::string("f_prediction_") + (pol ? "pol" : "dip") + ".t";
        open_listing(out_, name, stop_);
        copy_adjusted_hamiltonian(m_, out_, stop_, true);
        for (std::int32_t p = 1; p <= m_.xpoly.nbpol; ++p) {
            write_polyad_block(out_, m_.xpoly.cpol[static_cast<std::size_t>(p)], read_polyad_head(m_, p, stop_));
            // The eigenvector files are written only with intensity data: asked for here for every call.
            const bool none = m_.xfonc.NBSOBZ == 0;
            // NBSOBZ is lifted to -1 only when it is zero, and restored to 0 right after xeigvl,
            // so a nonzero count is never touched.
            if (none) m_.xfonc.NBSOBZ = -1;
            calls_.xeigvl(p);
            if (none) m_.xfonc.NBSOBZ = 0;
        }
        fio::write(out_, "(A)", mod_com_fdate::FDATE);
        write_position_header(out_);
        fio::write(out_, "()");
        // The fitted list: the Hamiltonian parameters with a control state above 1.
        cov_.build(m_, 0);
        auto& xa = m_.xwfa;
        const auto& listed = cov_.listed();
        // IXCL is 1-based, so IXCL(1) receives listed[0]. It keeps the same order as
        // cov_.listed(), which the variance in entry relies on.
        for (std::size_t a = 0; a < listed.size(); ++a) xa.IXCL(static_cast<std::int32_t>(a) + 1) = listed[a];
        for (std::int32_t t = 1; t <= m_.xtran.NTR; ++t) entry(t, pol);
        close_listing(out_, stop_);
    }

    void entry(std::int32_t t, bool pol) {
        auto& xt = m_.xtran;
        // An entry is listed when its kind matches the listing, or when the listing's own flag
        // (lapol or ladip) is set, in which case every entry is listed. An unlisted entry still
        // reads its files but writes no line.
        const bool listed = xt.ISRAM(t) == pol || (pol ? m_.xvari.lapol != 0 : m_.xvari.ladip != 0);
        if (listed)
            write_transition_header(out_, transition_label(m_, t, pol, xt.POLST(t).view()), xt.NBFTR(t));
        // An entry without development order has no moment file: its header alone.
        if (fio::trim(xt.CDVO(t).view()) == "-") return;

        // The upper (INPS) and lower (INPI) polyad characters name the energy-derivative files of
        // the two levels.
        const std::size_t iu = static_cast<std::size_t>(xt.INPS(t));
        const char cu = m_.xpoly.cpol[iu];
        const char cl = m_.xpoly.cpol[static_cast<std::size_t>(xt.INPI(t))];
        LevelFile up(stop_, " !!! UPPER LEVEL FILE => UNEXPECTED EOF");
        LevelFile low(stop_, " !!! LOWER LEVEL FILE => UNEXPECTED EOF");
        up.open(names::fit_energy_derivatives(cu));
        low.open(names::fit_energy_derivatives(cl));
        up.head();
        // MXSNV is grown to the upper file's sublevel count before any percentages are stored.
        m_.grow_to(Limit::MXSNV, up.nsv());
        // The percentage count is clamped to [0, nsv]. For example, lpcmax=3 and nsv=2 give 2, and
        // a negative lpcmax gives 0.
        const std::int32_t n = std::max(0, std::min(m_.xvari.lpcmax, up.nsv()));
        if (listed) write_percentage_count(out_, n);
        low.head();
        // When both polyads share one character, the two files hold the same operators, so the
        // upper count is reused.
        const std::int32_t nbu = up.nboph(), nbl = cu == cl ? nbu : low.nboph();
        while (std::max(nbu, nbl) > mod_par_qzr.mxoph) m_.resize_mxoph();

        // The block pairs of the listing's selection rules.
        const bool isram = xt.ISRAM(t);
        const std::int32_t jmax = m_.xpoly.jmax[iu];
        // ISRAM(t) and, for a polarizability listing of a dipole entry, jmax of the upper polyad
        // (lowered by one) are changed only around xmomc. Both are restored before anything else
        // reads them.
        xt.ISRAM(t) = pol;
        if (pol && !isram) m_.xpoly.jmax[iu] = jmax - 1;
        calls_.xmomc(t);
        xt.ISRAM(t) = isram;
        m_.xpoly.jmax[iu] = jmax;
        MomentFile mom(stop_);
        mom.open(names::fit_moments(xt.CTR(t).view()));

        // Every lower level.
        auto& xa = m_.xwfa;
        std::int32_t neni = 0, j = 0, c = 0, p = 0, nn = 0;
        std::vector<std::int32_t> pct;
        // The vector has at least one slot, so data() stays usable when nbl is 0.
        std::vector<double> deri(static_cast<std::size_t>(std::max(nbl, 1)));
        while (low.block(j, c, p, nn))
            for (std::int32_t r = 1; r <= nn; ++r) {
                ++neni;
                if (neni > mod_par_qzr.mxeni) m_.resize(Limit::MXENI);
                // The code of (J,C,P) lets first_lower find this block's levels among the neni
                // levels held.
                xa.JIC(neni) = level_code(j, c, p);
                xa.ENINFA(neni) = low.level(deri.data(), pct);
                for (std::int32_t op = 1; op <= nbl; ++op) xa.DERINFA(op, neni) = deri[static_cast<std::size_t>(op - 1)];
            }
        low.close();
        debug_("XWFA   => MXENI=", neni);

        const std::int32_t nboh = m_.xpara.NBOHT(0);
        // Slots past nbu stay zero. For example, with nboh=8, nbu=5 and nbl=3, slots 1–3 hold
        // upper minus lower, 4–5 hold the upper value alone, and 6–8 hold 0.
        std::vector<double> derv(static_cast<std::size_t>(std::max(nboh, std::max(nbu, 1))), 0.0);
        std::vector<double> d(cov_.listed().size());
        std::int32_t h[8];
        while (mom.pair_header(h)) {
            const std::int32_t ju = h[0], cuu = h[1], pu = h[2], nu = h[3], jl = h[4], cll = h[5], pl = h[6], nl = h[7];
            // All nu*nl moment records of the pair are consumed first, because only the block
            // positions are used here. The 64-bit product keeps a large count from overflowing.
            for (std::int64_t k = 0; k < static_cast<std::int64_t>(nu) * nl; ++k) mom.pair();
            if (nu == 0) continue;
            // The search only reads forward from the current position of the upper file.
            find_block(up, ju, cuu, pu);
            const std::int32_t k0 = first_lower(neni, jl, cll, pl, nl);
            for (std::int32_t ru = 1; ru <= nu; ++ru) {
                const double eu = up.level(&xa.DERSUPA(1), pct);
                if (n >= 1) greatest(pct, n, &xa.NUSVSUA(1), &xa.IPCSNA(1));
                for (std::int32_t rl = 1; rl <= nl; ++rl) {
                    const std::int32_t k = k0 + rl - 1;
                    const double el = xa.ENINFA(k);
                    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(derv.size()); ++i) {
                        double v = 0.0;
                        if (i <= nbl && i <= nbu)
                            v = xa.DERSUPA(i) - xa.DERINFA(i, k);
                        else if (i <= nbu)
                            v = xa.DERSUPA(i);
                        derv[static_cast<std::size_t>(i - 1)] = v;
                    }
                    for (std::size_t a = 0; a < d.size(); ++a) {
                        const std::int32_t i = cov_.listed()[a];
                        // A listed operator number beyond the derivative vector gets a zero
                        // derivative.
                        d[a] = i <= static_cast<std::int32_t>(derv.size()) ? derv[static_cast<std::size_t>(i - 1)] : 0.0;
                    }
                    // fabs keeps a slightly negative rounded variance from making sqrt return NaN.
                    // The factor 1000 matches the scaling of the other precision columns.
                    const double sd = 1000.0 * std::sqrt(std::fabs(cov_.variance(m_, d)));
                    bool assigned = false;
                    // assignments returns true on any match even for an unlisted entry, which is
                    // what stops the calculated line below.
                    if (xt.NBFTR(t) > 0 && m_.xassi.NBOBS > 0) assigned = assignments(t, listed, n, eu, ju, cuu, pu, ru, jl, cll, pl, rl);
                    // A calculated line is written only for an unassigned, listed pair whose upper
                    // energy exceeds the lower one.
                    if (!assigned && listed && eu - el > 0.0) calculated(t, n, eu, el, sd, ju, cuu, pu, ru, jl, cll, pl, rl);
                }
            }
            // The upper file is stepped back 3*nu+1 records (nu=2 gives 7), so a later pair header
            // naming this upper block can reach it again by reading forward.
            up.back(3LL * nu + 1);
        }
        up.close();
        mom.close();
    }

    // Reads block headers of the upper file forward to the block (J, C, P).
    void find_block(LevelFile& up, std::int32_t j, std::int32_t c, std::int32_t p) {
        std::int32_t bj = 0, bc = 0, bp = 0, bn = 0;
        for (;;) {
            if (!up.block(bj, bc, bp, bn)) stop_({" !!! UPPER LEVEL FILE => UNEXPECTED EOF"});
            if (bj == j && bc == c && bp == p) return;
            up.skip_levels(bn);
        }
    }

    // The first lower level of block (J'', C'', P''), whose N'' levels must all be held.
    std::int32_t first_lower(std::int32_t neni, std::int32_t j, std::int32_t c, std::int32_t p, std::int32_t nl) {
        const auto& xa = m_.xwfa;
        const std::int32_t code = level_code(j, c, p);
        std::int32_t k0 = 0;
        for (std::int32_t k = 1; k <= neni; ++k)
            if (xa.JIC(k) == code) {
                k0 = k;
                break;
            }
        // Every one of the nl levels from k0 on must carry the same code. For example, k0=4, nl=3
        // and neni=5 fail the bound.
        bool whole = k0 > 0 && k0 + nl - 1 <= neni;
        for (std::int32_t k = k0; whole && k < k0 + nl; ++k) whole = xa.JIC(k) == code;
        if (!whole) {
            // The message decodes the last stored code as hundreds, tens and units. For example,
            // 523 prints J=5, C=2, P=3.
            const std::int32_t last = neni > 0 ? xa.JIC(neni) : 0;
            stop_({" !!! INCOMPATIBLE", fio::format("(' !!!     TRANSITION MOMENT        JCP:',3I4)", j, c, p),
                   fio::format("(' !!! AND LOWER POLYAD HAMILTONIAN JCP:',3I4)", last / 100, last / 10 % 10, last % 10)});
        }
        return k0;
    }

    bool assignments(std::int32_t t, bool listed, std::int32_t n, double eu, std::int32_t ju, std::int32_t cu,
                     std::int32_t pu, std::int32_t ru, std::int32_t jl, std::int32_t cl, std::int32_t pl, std::int32_t rl) {
        const auto& xa = m_.xassi;
        const auto& f = m_.xfonc;
        bool any = false;
        for (std::int32_t k = 1; k <= xa.NBOBS; ++k) {
            // Only observations of this entry whose flag starts with '+' and whose lower and upper
            // J, C, P and rank all match are taken.
            if (xa.JTR(k) != t || m_.cas.FASOT(k).view()[0] != '+') continue;
            if (xa.JIOBS(k) != jl || xa.ICIOBS(k) != cl || xa.IPIOBS(k) != pl || xa.NIOBS(k) != rl) continue;
            if (xa.JSOBS(k) != ju || xa.ICSOBS(k) != cu || xa.IPSOBS(k) != pu || xa.NSOBS(k) != ru) continue;
            any = true;
            if (!listed) continue;
            const std::int32_t i = xa.IFOBZ(k);
            const bool has = i >= 1 && i <= f.NBFOBZ;
            // A datum outside the frequency fit gets d=0, so its calculated column equals FOBS.
            const double d = has ? f.FOMC(i) / f.ZWGT(i) : 0.0;
            const double sdz = has ? f.SDZCAL(i) : 0.0;
            const std::string ispt(m_.cas.ISPT(k).view());
            // The scale factor comes from the first character of the datum's ISPT code.
            const double fac = unit_factor(ispt[0]);
            write_line(xa.FOBS(k) * fac, std::string(m_.cas.FASOT(k).view()), ispt + std::string(m_.cas.NUOT(k).view()),
                       xa.SDFOBS(k) * fac * 1000.0, theoretical(m_, t, ju) * fac * 1000.0, capped(d * fac * 1000.0),
                       (xa.FOBS(k) - d) * fac, capped(sdz * fac * 1000.0), n, eu, ju, cu, pu, ru, jl, cl, pl, rl);
        }
        return any;
    }

    void calculated(std::int32_t t, std::int32_t n, double eu, double el, double sd, std::int32_t ju, std::int32_t cu,
                    std::int32_t pu, std::int32_t ru, std::int32_t jl, std::int32_t cl, std::int32_t pl, std::int32_t rl) {
        // A calculated line has zero observed fields, the code "C     " and kCap in place of the
        // observed-minus-calculated value.
        write_line(0.0, " ", "C     ", 0.0, theoretical(m_, t, ju) * 1000.0, kCap, eu - el, capped(sd), n, eu, ju, cu, pu, ru,
                   jl, cl, pl, rl);
    }

    void write_line(double fexp, const std::string& flag, const std::string& code, double sdexp, double sdtheo, double oc,
                    double fcal, double sdcal, std::int32_t n, double eu, std::int32_t ju, std::int32_t cu, std::int32_t pu,
                    std::int32_t ru, std::int32_t jl, std::int32_t cl, std::int32_t pl, std::int32_t rl) {
        const auto& xa = m_.xwfa;
        const std::string su(mod_com_sy::sym(cu)), qu(mod_com_sy::par(pu)), sl(mod_com_sy::sym(cl)), ql(mod_com_sy::par(pl));
        // Positions and precisions in MHz or GHz keep their columns (fio::fitted), giving up decimals.
        fio::write(out_, kDataLine, fio::fitted(fexp), flag, code, fio::fitted(sdexp), fio::fitted(sdtheo),
                   fio::fitted(oc), fio::fitted(fcal), fio::fitted(sdcal), ju, su, qu, ru, eu,
                   n >= 1 ? xa.NUSVSUA(1) : 0, n >= 1 ? xa.IPCSNA(1) : 0, std::string(mod_com_branch::branch(ju - jl)), jl,
                   sl, ql, rl, ju, su, qu, ru);
    }

    mod_main_lsqopt& m_;
    const ListingCalls& calls_;
    const Stop stop_{"XWFA"};
    fio::TextWriter out_;
    ListedCovariance cov_;
};

}  // namespace

void xwfa_(mod_main_lsqopt& m, const ListingCalls& calls) { Xwfa(m, calls).run(); }

}  // namespace vorn::fenrik
