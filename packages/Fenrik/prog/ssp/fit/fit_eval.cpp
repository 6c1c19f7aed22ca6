/*
 * Evaluates the model for the fit and moves parameters between the optimizer's vector and PARA.
 * FitEval binds four callbacks to the level and moment routines, each handed polyad data and a
 * diagonalization context rebuilt from the shared mod_main_lsqopt. set_parameters writes a trial
 * vector and refreshes dependent parameters, and chain_dependents carries their gradients back to
 * the parameters they are built from. LevelMatch and PairMatch sort observations by packed level
 * keys, and read_moment_pairs streams a transition moment file through them to a caller's
 * callback.
 */
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"

#include <string>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "packages/Fenrik/prog/ssp/levels/xmomc.hpp"

namespace vorn::fenrik {

// Each callback captures this, so the FitEval must outlive them and stay at one address.
FitEval::FitEval(FitRun& r) : run(r) {
    energies = [this](std::int32_t ip) { xegv_(polyad(ip), diag()); };
    derivatives = [this](std::int32_t ip) { xeigvl_(polyad(ip), diag()); };
    moments = [this](std::int32_t itr) { xmomc_(run.m, itr); };
    moment_derivatives = [this](std::int32_t itr) { xtro_(run.m, itr); };
}

FitPolyad FitEval::polyad(std::int32_t ip) const {
    const auto& p = run.m.xpoly;
    const auto i = static_cast<std::size_t>(ip);
    return FitPolyad{p.cpol.at(i), p.cdev.at(i), p.nniv.at(i), p.jmax.at(i)};
}

FitDiag FitEval::diag() const {
    mod_main_lsqopt& m = run.m;
    auto grow = [&m](Limit l, std::int32_t n) { m.grow_to(l, n); };
    const auto nboh = static_cast<std::size_t>(m.xpara.NBOHT.at(0));
    // Only the first NBOHT(0) parameters, those of part 0, are handed to the diagonalization,
    // starting at PARA(1).
    return FitDiag{grow, m.pgdh, m.pgde, m.xegvc, {&m.xpara.PARA(1), nboh}, m.xfonc.NBSOBZ};
}

namespace {

bool fitted(std::int32_t state) { return state == 2 || state == 4; }

// Parameter p = b + i of part t recomputed from its dependency row (terms with a zero coefficient skipped).
double dependent_value(const mod_main_lsqopt& m, std::int32_t t, std::int32_t i) {
    const auto& xp = m.xpara;
    const std::int32_t b = xp.INPHT.at(t), nb = xp.NBOHT.at(t);
    double sum = 0.0;
    for (std::int32_t k = 1; k <= nb; ++k) {
        const double c = t == 0 ? xp.CTRIBH(i, k) : xp.CTRIBT(t, i, k);
        if (c != 0.0) sum += c * xp.PARA(b + k);
    }
    return sum;
}

}  // namespace

// x holds only the fitted parameters (state 2 or 4), in increasing parameter order; the dependents
// (state 5) are recomputed afterwards from the values just written.
void set_parameters(mod_main_lsqopt& m, const double* x) {
    auto& xp = m.xpara;
    std::int32_t c = 0;
    for (std::int32_t j = 1; j <= xp.NBOP; ++j)
        if (fitted(xp.ICNTRL(j))) xp.PARA(j) = x[c++];
    for (std::int32_t t = 0; t <= m.xtran.NTRT; ++t) {
        const std::int32_t b = xp.INPHT.at(t), nb = xp.NBOHT.at(t);
        for (std::int32_t i = 1; i <= nb; ++i)
            if (xp.ICNTRL(b + i) == 5) xp.PARA(b + i) = dependent_value(m, t, i);
    }
}

void chain_dependents(const mod_main_lsqopt& m, std::int32_t part, double* g) {
    const auto& xp = m.xpara;
    const std::int32_t b = xp.INPHT.at(part), nb = xp.NBOHT.at(part);
    // By the chain rule each nonzero g_i adds c_ij g_i to every g_j; going from the last index
    // down lets a dependent feed a lower-indexed dependent before that one is propagated in turn.
    for (std::int32_t i = nb; i >= 1; --i) {
        if (xp.ICNTRL(b + i) != 5 || g[i - 1] == 0.0) continue;
        for (std::int32_t j = 1; j <= nb; ++j) {
            if (j == i) continue;
            const double c = part == 0 ? xp.CTRIBH(i, j) : xp.CTRIBT(part, i, j);
            if (c != 0.0) g[j - 1] += c * g[i - 1];
        }
    }
}

namespace detail {

LevelMatch::LevelMatch(const mod_com_xassi& a, char cpol) {
    for (std::int32_t k = 1; k <= a.NBOBS; ++k) {
        if (a.CPOLI(k).view()[0] == cpol)
            inf_.emplace_back(pack(a.JIOBS(k) * 100 + a.ICIOBS(k) * 10 + a.IPIOBS(k), a.NIOBS(k)), k);
        if (a.CPOLS(k).view()[0] == cpol)
            sup_.emplace_back(pack(a.JSOBS(k) * 100 + a.ICSOBS(k) * 10 + a.IPSOBS(k), a.NSOBS(k)), k);
    }
    std::sort(inf_.begin(), inf_.end());
    std::sort(sup_.begin(), sup_.end());
}

LevelMatch::Entries::const_iterator LevelMatch::lower_bound(const Entries& v, std::int64_t key) {
    return std::lower_bound(v.begin(), v.end(), std::make_pair(key, std::int32_t{0}));
}

PairMatch::PairMatch(const mod_main_lsqopt& m, std::int32_t itr) {
    const auto& a = m.xassi;
    for (std::int32_t k = 1; k <= a.NBOBS; ++k) {
        if (a.JTR(k) != itr || m.cas.SASOT(k).view() != "+") continue;
        v_.push_back({Key{a.JSOBS(k) * 100 + a.ICSOBS(k) * 10 + a.IPSOBS(k), a.NSOBS(k),
                          a.JIOBS(k) * 100 + a.ICIOBS(k) * 10 + a.IPIOBS(k), a.NIOBS(k)},
                      k});
    }
    std::sort(v_.begin(), v_.end());
}

void read_moment_pairs(const mod_main_lsqopt& m, std::int32_t itr, const std::string& name, const Stop& stop,
                       const std::function<std::int32_t(std::int32_t nbopt)>& count,
                       const std::function<bool(std::int32_t k, std::int32_t cl, double mu,
                                                const std::vector<double>& derivatives)>& each) {
    const std::string shown = fio::pad(name, kFitRecord);
    fio::RecordReader in;
    if (!in.open(name)) stop.print("(' !!! ERROR OPENING TRANSITION MOMENT FILE : ',A)", shown);
    const PairMatch match(m, itr);
    reading_or(
        [&] {
            std::vector<double> deri;
            fio::Record r;
            if (!in.next(r)) return;
            // The first record's leading integer is passed to count, which sets how many
            // derivatives follow each moment.
            if (count) deri.resize(static_cast<std::size_t>(count(r.i32())));
            bool reading = true;
            while (reading && in.next(r)) {
                const std::int32_t ju = r.i32(), cu = r.i32(), pu = r.i32(), nu = r.i32();
                const std::int32_t jl = r.i32(), cl = r.i32(), pl = r.i32(), nl = r.i32();
                const std::int32_t upper = ju * 100 + cu * 10 + pu, lower = jl * 100 + cl * 10 + pl;
                // The fourth integer on each side is that block's level count, and each
                // upper-lower pair has one record: two skipped integers, the moment, then the
                // derivatives.
                for (std::int32_t iu = 1; reading && iu <= nu; ++iu)
                    for (std::int32_t il = 1; reading && il <= nl; ++il) {
                        if (!in.next(r)) stop.print("(' !!! UNEXPECTED EOF FOR : ',A)", shown);
                        r.i32();
                        r.i32();
                        const double mu = r.f64();
                        for (double& d : deri) d = r.f64();
                        // A false result here ends the reading of the whole file, not just of this
                        // block.
                        reading = match.each({upper, iu, lower, il}, [&](std::int32_t k) {
                            if (cl < 1 || cl > 4) stop.print("(' !!! BAD LOWER SYMMETRY ',I0,' IN : ',A)", cl, shown);
                            return each(k, cl, mu, deri);
                        });
                    }
            }
        },
        [&] { stop.print("(' !!! ERROR READING ',A)", shown); });
    in.close();
}

}  // namespace detail

}  // namespace vorn::fenrik
