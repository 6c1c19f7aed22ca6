// Hamiltonian matrix elements of the C4v package.
#include "packages/Tolvan/prog/ssp/elements.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "common/coupling/irder.hpp"
#include "common/cubic/kcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Tolvan/prog/mod/mod_com_sy.hpp"
#include "packages/Tolvan/prog/ssp/c4v.hpp"

namespace vorn::tolvan {

namespace {

using mod_com_sy::DC;
using mod_com_sy::DC4;
using mod_com_sy::PC;
using mod_com_sy::PC4V;

// Factor of the degree of a scalar (K = 0) operator per power of J(J+1): -sqrt(3)/4, kept to the ten
// decimals the operator normalisation was defined with.
constexpr double kScalarFactor = -0.4330127018;

// Coefficients with a magnitude at or below this are not tabulated.
constexpr double kKeepThreshold = 1e-20;

double sign_power(int n) { return n % 2 == 0 ? 1.0 : -1.0; }

double ipow(double x, int n) {
    double r = 1.0;
    for (int k = 0; k < n; ++k) r *= x;
    return r;
}

std::size_t ix(int s) { return static_cast<std::size_t>(s); }

// The isoscalar factor and the recoupling symbol depend only on species numbers 1..5; each value is
// computed on first use and kept (both are pure functions of their arguments).
double akprim_cached(int G, int r1, int r2, int g, int g1, int g2) {
    static std::vector<double> value(5 * 5 * 5 * 5 * 5 * 5, 0.0);
    static std::vector<char> known(value.size(), 0);
    const std::size_t at = ((((ix(G - 1) * 5 + ix(r1 - 1)) * 5 + ix(r2 - 1)) * 5 + ix(g - 1)) * 5 + ix(g1 - 1)) * 5 +
                           ix(g2 - 1);
    if (!known[at]) {
        value[at] = akprim_(G, r1, r2, 1, 1, 1, g, g1, g2);
        known[at] = 1;
    }
    return value[at];
}

double sxc1c4_cached(int a, int b, int c, int d, int e, int f) {
    static std::vector<double> value(5 * 5 * 5 * 5 * 5 * 5, 0.0);
    static std::vector<char> known(value.size(), 0);
    const std::size_t at =
        ((((ix(a - 1) * 5 + ix(b - 1)) * 5 + ix(c - 1)) * 5 + ix(d - 1)) * 5 + ix(e - 1)) * 5 + ix(f - 1);
    if (!known[at]) {
        value[at] = sxc1c4_(a, b, c, d, e, f);
        known[at] = 1;
    }
    return value[at];
}

// The digits of one basis function.
struct Function {
    int s, a, b, c;  // sublevel, two vibrational labels, C4v species
    int m, rho, r;   // multiplicity index, cubic species, C4v species of the rotational function
};

// Code of a rotational function (cubic species rho, multiplicity index m).
std::int64_t rot_code(int rho, int m) { return static_cast<std::int64_t>(m) * 10 + rho; }

// The coefficient table changes with every calk_; the pairs of rotational functions that a class
// connects, each with its coefficient as xkub_ gives it, are read from the table once per class and table.
struct Link {
    std::int64_t bra, ket;  // codes of the bra and ket rotational functions
    double x;               // K-cubic coefficient between them
    bool operator<(const Link& o) const { return bra != o.bra ? bra < o.bra : ket < o.ket; }
};
using Links = std::vector<Link>;  // ascending
long table_generation = 0;
const Links no_links;

const Links& class_links(const mod_com_enelem& e, int K, int G, int n) {
    static thread_local long generation = -1;
    static thread_local std::map<int, Links> cache;
    if (generation != table_generation) {
        cache.clear();
        generation = table_generation;
    }
    const int cls = n * 100 + K * 10 + G;
    auto [it, fresh] = cache.try_emplace(cls);
    if (!fresh) return it->second;
    Links& links = it->second;
    for (int p = 1; p <= e.NBKC; ++p) {
        const int key = e.IKX(p);
        if ((key / 100) % 1000 != cls) continue;
        const int k_ket = key / 10000000, m_bra = (key / 100000) % 100, j_bra = (key / 10) % 10, i_ket = key % 10;
        links.push_back({rot_code(j_bra, m_bra), rot_code(i_ket, k_ket), xkub_(e, K, n, m_bra, k_ket, G, j_bra, i_ket)});
        // Bra and ket exchanged: looked up under the same key when the bra species is the lower one.
        if (j_bra != i_ket)
            links.push_back(
                {rot_code(i_ket, k_ket), rot_code(j_bra, m_bra), xkub_(e, K, n, k_ket, m_bra, G, i_ket, j_bra)});
    }
    std::sort(links.begin(), links.end());
    return links;
}

}  // namespace

std::int64_t kcub_key(int k_ket, int m_bra, int n, int K, int G, int j_bra, int i_ket) {
    return static_cast<std::int64_t>(k_ket) * 10000000 + static_cast<std::int64_t>(m_bra) * 100000 +
           static_cast<std::int64_t>(n) * 10000 + static_cast<std::int64_t>(K) * 1000 + G * 100 + j_bra * 10 +
           i_ket;
}

void calk_(mod_main_enelem& m, int j) {
    mod_com_enelem& e = m.enelem;
    ++table_generation;
    const int nop = e.NBOPH;
    for (int o = 1; o <= nop; ++o) e.ICO(o) = (e.ICODR(o) % 10000) / 10;
    irder_(nop, std::span<const int>(e.ICO.data(), static_cast<std::size_t>(e.ICO.size())),
           std::span<int>(e.IND.data(), static_cast<std::size_t>(e.IND.size())));

    int nbkc = 0;
    bool first = true;
    int previous = 0;
    for (int p = 1; p <= nop; ++p) {
        const int cls = e.ICO(e.IND(p));
        if (!first && cls == previous) continue;
        first = false;
        previous = cls;
        const int K = cls / 100, G = (cls / 10) % 10, n = cls % 10;
        for (int i = 1; i <= 5; ++i) {
            for (int jb = i; jb <= 5; ++jb) {
                if (!cubic::ctr_(G, jb, i)) continue;
                const int ni = nsym1_(j, 1, i), nj = nsym1_(j, 1, jb);
                for (int k = 0; k < ni; ++k) {
                    for (int mb = 0; mb < nj; ++mb) {
                        double v = 0.0;
                        int iph = 0;
                        cubic::kcubu_(K, j, j, 1, 1, 1, n, mb, k, G, jb, i, v, iph);
                        if (std::abs(v) <= kKeepThreshold) continue;
                        ++nbkc;
                        if (nbkc > mod_par_qzr.mxk) m.resize_mxk();
                        e.IKX1(nbkc) = static_cast<std::int32_t>(kcub_key(k, mb, n, K, G, jb, i));
                        e.VK1(nbkc) = v;
                    }
                }
            }
        }
    }
    e.NBKC = nbkc;
    irder_(nbkc, std::span<const int>(e.IKX1.data(), static_cast<std::size_t>(e.IKX1.size())),
           std::span<int>(e.IND1.data(), static_cast<std::size_t>(e.IND1.size())));
    for (int p = 1; p <= nbkc; ++p) {
        e.IKX(p) = e.IKX1(e.IND1(p));
        e.VK(p) = e.VK1(e.IND1(p));
    }
}

double xkub_(const mod_com_enelem& e, int K, int n, int m_bra, int m_ket, int G, int rho_bra, int rho_ket) {
    double s = 1.0;
    if (rho_bra < rho_ket) {
        if (G < 1 || G > 5 || rho_bra < 1 || rho_ket > 5) return 0.0;
        s = PC[ix(G)] * PC[ix(rho_bra)] * PC[ix(rho_ket)] * sign_power(K);
        std::swap(rho_bra, rho_ket);
        std::swap(m_bra, m_ket);
    }
    const std::int64_t key = kcub_key(m_ket, m_bra, n, K, G, rho_bra, rho_ket);
    const int nb = e.NBKC;
    if (nb < 1 || key < e.IKX(1) || key > e.IKX(nb)) return 0.0;
    // Bisection over the ascending keys: lo < hi always brackets the key once both ends are checked.
    if (key == e.IKX(nb)) return s * e.VK(nb);
    if (key == e.IKX(1)) return s * e.VK(1);
    int lo = 1, hi = nb;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const std::int64_t probe = e.IKX(mid);
        if (probe == key) return s * e.VK(mid);
        if (probe < key)
            lo = mid;
        else
            hi = mid;
    }
    return 0.0;
}

namespace {

// The functions of a block grouped by what an operator's selection rules compare, and the columns of a
// row, in ascending order, taken only where those rules can let an element through (the pairs left out
// are exactly pairs that calem_'s tests would reject):
// - a scalar operator connects functions with equal labels (a, b, m, rho);
// - a tensor operator connects the rotational functions (rho, m) whose K-cubic coefficient is in the
//   table of the current J (the links of its class).
class ColumnIndex {
public:
    ColumnIndex(const std::vector<Function>& fn, bool scalar, const Links& links) : scalar_(scalar), links_(links) {
        by_key_.clear();
        for (std::size_t k = 0; k < fn.size(); ++k) by_key_.emplace_back(key(fn[k]), static_cast<int>(k + 1));
        std::sort(by_key_.begin(), by_key_.end());
    }

    // The columns 1..i of row i (function bi) worth computing, in ascending order, each with the K-cubic
    // coefficient of its link (tensor operators; 0 for scalar ones).
    const std::vector<std::pair<int, double>>& columns(int i, const Function& bi) {
        columns_.clear();
        if (scalar_) {
            add_members(key(bi), i, 0.0);
            return columns_;
        }
        const std::int64_t bra = rot_code(bi.rho, bi.m);
        for (auto l = std::lower_bound(links_.begin(), links_.end(), Link{bra, -1, 0.0});
             l != links_.end() && l->bra == bra; ++l)
            add_members(l->ket, i, l->x);
        // Each function has one rotational code, so no column comes twice.
        std::sort(columns_.begin(), columns_.end());
        return columns_;
    }

private:
    std::int64_t key(const Function& f) const {
        if (!scalar_) return rot_code(f.rho, f.m);
        return ((static_cast<std::int64_t>(f.a) * 10 + f.b) * 100000000 + f.m) * 10 + f.rho;
    }
    // The functions of group key, up to function i.
    void add_members(std::int64_t key, int i, double x) {
        for (auto it = std::lower_bound(by_key_.begin(), by_key_.end(), std::make_pair(key, 0));
             it != by_key_.end() && it->first == key && it->second <= i; ++it)
            columns_.emplace_back(it->second, x);
    }

    bool scalar_;
    const Links& links_;
    static thread_local std::vector<std::pair<std::int64_t, int>> by_key_;  // (group key, function)
    static thread_local std::vector<std::pair<int, double>> columns_;
};
thread_local std::vector<std::pair<std::int64_t, int>> ColumnIndex::by_key_;
thread_local std::vector<std::pair<int, double>> ColumnIndex::columns_;

}  // namespace

void calem_(mod_main_enelem& m, int j, int ic, int nfb, int icodr, int igav) {
    mod_com_enelem& e = m.enelem;
    const auto& emrd = m.matri.EMRD;
    e.NBELM = 0;
    if (nfb <= 0) return;

    const int omega = icodr / 10000, K = (icodr / 1000) % 10, G = (icodr / 100) % 10, n = (icodr / 10) % 10,
              gam = icodr % 10;
    double f = 1.0;
    if (K == 0) f = std::sqrt(DC[ix(igav)]) * ipow(kScalarFactor, icodr / 20000);
    const double w = sign_power(j) * emrro_(omega, K, static_cast<double>(j)) / std::sqrt(DC4[ix(gam)]);
    const double pic = PC4V[ix(ic)], pgam = PC4V[ix(gam)];

    static thread_local std::vector<Function> fn;
    fn.resize(static_cast<std::size_t>(nfb));
    for (int k = 1; k <= nfb; ++k) {
        const int v = e.NVCOD(k), r = e.NRCOD(k);
        fn[ix(k - 1)] = Function{v / 1000, (v / 100) % 10, (v / 10) % 10, v % 10, r / 100, (r / 10) % 10, r % 10};
    }
    ColumnIndex index(fn, K == 0, K == 0 ? no_links : class_links(e, K, G, n));

    int nbelm = 0;
    for (int i = 1; i <= nfb; ++i) {
        const Function& bi = fn[ix(i - 1)];
        for (const auto& [jj, coefficient] : index.columns(i, bi)) {
            const Function& kj = fn[ix(jj - 1)];
            const double emr = emrd(bi.s, kj.s);
            if (emr == 0.0) continue;
            // A vanishing isoscalar factor makes the element 0 whatever the rest: test it first.
            const double a = akprim_cached(G, bi.rho, kj.rho, gam, bi.r, kj.r);
            if (a == 0.0) continue;
            double x = 0.0, s = 0.0;
            if (K != 0) {
                s = sxc1c4_cached(bi.r, ic, bi.c, kj.c, gam, kj.r);
                if (s == 0.0) continue;
                if (K == 4 && G == 1 && bi.m != kj.m) continue;
                x = coefficient;  // xkub_(K, n, m_i, m_j, G, rho_i, rho_j), read with the link
            } else {
                if (bi.a != kj.a || bi.b != kj.b || bi.m != kj.m || bi.rho != kj.rho) continue;
                x = sign_power(j) * std::sqrt(DC[ix(bi.rho)] / (2.0 * j + 1.0));
                s = PC4V[ix(bi.r)] * pic * PC4V[ix(bi.c)] / std::sqrt(DC4[ix(kj.r)] * DC4[ix(kj.c)]);
            }
            const double v = x * (emr * w * s * a) * PC4V[ix(bi.c)] * PC4V[ix(kj.r)] * pic * pgam;
            if (v == 0.0) continue;
            ++nbelm;
            if (nbelm > mod_par_qzr.mxelmh) m.resize_mxelmh();
            e.LI(nbelm) = i;
            e.KO(nbelm) = jj;
            e.H(nbelm) = v * f;
        }
    }
    e.NBELM = nbelm;
}

}  // namespace vorn::tolvan
