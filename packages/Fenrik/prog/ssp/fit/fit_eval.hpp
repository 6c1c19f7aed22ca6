// The fit-time model evaluation of the least-squares fit: the weighted residual vector (xobmca_) and its
// Jacobian with respect to the fitted parameters (xfjac_).
//
// xobmca_ diagonalizes every polyad (energies only), matches the level energies to the lower and upper
// levels of every observation, forms the frequency residuals (observed minus calculated, times the
// weight), then for every transition with intensity data computes the transition moments, forms the
// intensities of the matched level pairs and their residuals, rejecting a datum whose relative deviation
// exceeds RMXOMC percent (marked "-" by a first evaluation, iflag 1), and appends one row per bound
// parameter, (VALAT - PARA) / PRAT.
//
// xfjac_ fills the Jacobian: frequency rows analytic from the energy derivatives (Hellmann-Feynman),
// intensity rows for the Hamiltonian parameters by forward differences (one residual evaluation per
// fitted H parameter, with iflag 3 and the frequency part switched off), intensity rows for the
// transition parameters analytic from the moment derivatives, constant rows for the bound parameters.
// The analytic columns include what a parameter contributes through the dependent (state 5) parameters
// that depend on it, so they agree with the difference columns whenever dependents are used.
//
// The level and moment files are produced through the hooks of FitEval: by default the fit-time
// diagonalization (xegv_, xeigvl_) and the fit-time transition moments (xmomc_, xtro_); a test or a
// benchmark may put its own producers in their place.
//
//     vorn::fenrik::FitEval ev{run};
//     std::int32_t iflag = 1;
//     vorn::fenrik::xobmca_(ev, m.xfonc.NBOBZ, &m.xfonc.FOMC(1), iflag);
//     vorn::fenrik::xfjac_(ev, nbobz, nbxop, &m.xpara.XPARA(1), &m.xfonc.FOMC(1), &m.lsqopt.FJAC(1, 1), m.x.MXOBZ);
//
// Stops: " !!! XOBMCA : STOP ON ERROR" and " !!! XFJAC  : STOP ON ERROR" after their " !!! " lines (a level
// or moment file that cannot be opened or ends early, a count of found data that differs from the
// selected count, a selected frequency datum whose upper or lower level is not among the computed levels).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_run.hpp"

namespace vorn::fenrik {

struct FitEval {
    // The default producers: xegv_ / xeigvl_ of polyad ip, xmomc_ / xtro_ of trans entry itr.
    explicit FitEval(FitRun& r);

    FitRun& run;
    std::function<void(std::int32_t ip)> energies;              // rewrites XEN_P<c>_
    std::function<void(std::int32_t ip)> derivatives;           // rewrites XED_P<c>_
    std::function<void(std::int32_t itr)> moments;              // rewrites XMOMC_<ctr>
    std::function<void(std::int32_t itr)> moment_derivatives;   // rewrites XTRO_<ctr>

    // Polyad ip of the polyad table as the diagonalization takes it, and what the diagonalization reads.
    FitPolyad polyad(std::int32_t ip) const;
    FitDiag diag() const;
};

// fvec(1..NBOBZ) (1-based positions fvec[i-1]); m is not used. iflag 1: a first evaluation at a point
// (marks reset and set); any other value keeps the marks.
void xobmca_(FitEval& ev, std::int32_t m, double* fvec, std::int32_t iflag);

// fjac(1..m, 1..n) column-major with leading dimension ldfjac; x(1..n) is changed during the call and
// restored; fvec holds the residuals at x.
void xfjac_(FitEval& ev, std::int32_t m, std::int32_t n, double* x, const double* fvec, double* fjac,
            std::int32_t ldfjac);

// The fitted values x(1..NBXOP) copied into PARA (parameters in state 2 or 4, in list order), then every
// dependent (state 5) parameter recomputed from its dependency row, H first, then type by type, in
// increasing order.
void set_parameters(mod_main_lsqopt& m, const double* x);

// Adds to g(j), for every parameter j of the part (0: H, t: transition type t), what it contributes
// through the dependents: g(j) += ctrib(i, j) * g(i) for every dependent i, the dependents taken from
// the highest down. g holds the derivatives of one residual with respect to the parameters of the part,
// g[0] belonging to the part's first parameter.
void chain_dependents(const mod_main_lsqopt& m, std::int32_t part, double* g);

}  // namespace vorn::fenrik

namespace vorn::fenrik::detail {

// Observations by the level they name: for one polyad, the observations whose lower (upper) level has a
// given level code J*100+C*10+P and rank, in increasing observation order.
class LevelMatch {
public:
    LevelMatch(const mod_com_xassi& a, char cpol);
    // Calls f(k) for every observation k whose lower level is (code, n); g(k) for the upper ones.
    template <class F, class G>
    void each(std::int32_t code, std::int32_t n, F&& f, G&& g) const {
        const std::int64_t key = pack(code, n);
        for (auto it = lower_bound(inf_, key); it != inf_.end() && it->first == key; ++it) f(it->second);
        for (auto it = lower_bound(sup_, key); it != sup_.end() && it->first == key; ++it) g(it->second);
    }
    static std::int64_t pack(std::int32_t code, std::int32_t n) {
        return (static_cast<std::int64_t>(code) << 32) | static_cast<std::uint32_t>(n);
    }

private:
    using Entries = std::vector<std::pair<std::int64_t, std::int32_t>>;
    static Entries::const_iterator lower_bound(const Entries& v, std::int64_t key);
    Entries inf_, sup_;
};

// The selected intensity observations of one trans entry by the level pair they name (upper code, upper
// rank, lower code, lower rank), in increasing observation order.
class PairMatch {
public:
    PairMatch(const mod_main_lsqopt& m, std::int32_t itr);
    using Key = std::array<std::int32_t, 4>;
    template <class F>
    bool each(const Key& key, F&& f) const {  // f returns false to stop
        auto it = std::lower_bound(v_.begin(), v_.end(), std::make_pair(key, std::int32_t{0}));
        for (; it != v_.end() && it->first == key; ++it)
            if (!f(it->second)) return false;
        return true;
    }
    bool empty() const { return v_.empty(); }

private:
    std::vector<std::pair<Key, std::int32_t>> v_;
};

// A fit transition-moment file of trans entry itr (XMOMC_<ctr> or XTRO_<ctr>, `name`) read for the selected
// intensity observations of the entry. count(nbopt), when given, takes the operator count of the first
// record and returns the number of derivatives that follow the moment in each level-pair record (none
// without it). Then, per block-pair
// header (J', C', P', N', J'', C'', P'', N''), its N' x N'' level-pair records (two integers not used, the
// moment mu, the derivatives), upper rank outer: each(k, C'', mu, derivatives) for every observation k
// that names the record's level pair, in increasing observation order; reading ends when each returns
// false or at the end of the file. A file without its first record is read as empty. The file that cannot
// be opened, a record missing inside a block pair, a record that cannot be read and a matched pair whose
// lower symmetry is not 1..4 print their " !!! " line (the name in 120 characters) and stop with `stop`.
void read_moment_pairs(const mod_main_lsqopt& m, std::int32_t itr, const std::string& name, const Stop& stop,
                       const std::function<std::int32_t(std::int32_t nbopt)>& count,
                       const std::function<bool(std::int32_t k, std::int32_t cl, double mu,
                                                const std::vector<double>& derivatives)>& each);

}  // namespace vorn::fenrik::detail
