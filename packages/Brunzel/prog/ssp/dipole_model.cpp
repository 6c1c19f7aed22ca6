#include "packages/Brunzel/prog/ssp/dipole_model.hpp"

#include <cmath>
#include <cstdlib>
#include <span>

#include "common/coupling/c3v.hpp"
#include "common/coupling/irder.hpp"
#include "common/coupling/o2.hpp"
#include "common/reduced/elmr.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Brunzel/prog/ssp/hamiltonian_model.hpp"
#include "packages/Brunzel/prog/ssp/sigvi_muform.hpp"

namespace vorn::brunzel {

namespace {

model::SublevelCode column(const GArray<std::int32_t, 2>& list, int n) {
    model::SublevelCode s{};
    for (int k = 0; k < 7; ++k) s[static_cast<std::size_t>(k)] = list(k + 1, n);
    return s;
}

model::LevelQuanta level(const GArray<std::int32_t, 3>& nvib, int ip, int n) {
    model::LevelQuanta q{};
    for (int k = 0; k < 6; ++k) q[static_cast<std::size_t>(k)] = nvib(ip, n, k + 1);
    return q;
}

}  // namespace

// One pair of a creation sublevel C (lower set) and an annihilation sublevel A (upper set) at one
// vibrational operator label Omega_v: the phase, the normalisation T and the vibrational elements
// between the vibrational sublevels of Pl and Pu, computed when first needed.
struct DipoleBuild::Pair {
    Code c{}, a{};
    int kc = 0, ka = 0, omega_v = 0;
    double ph = 1.0;
    double t = 0.0;
    int nsvi = 0, nsvs = 0;
    std::vector<double> tab;
    std::vector<char> known;
};

DipoleBuild::DipoleBuild(mod_main_muform& m, model::MdWriter& writer, const Stop& stop, DipoleMarks& marks)
    : m_(m), w_(writer), marks_(marks), mb_{m_, m_.model, stop} {}

int DipoleBuild::build(const DipoleSets& s) {
    nv_ = 0;
    nop_ = 0;
    sums_.clear();
    factors_.clear();
    // The electronic operator tables: spin IELCOS = 2, 111, 113; orbital IELCOL = 2, 111, 113, 222, 223, 224.
    HighWater spin_len, orbital_len;
    mb_.electronic_lists(spin_len, orbital_len);

    for (int mpl = 0; mpl <= s.l; ++mpl) {
        const int mpu = mpl + s.u - s.l;
        const int order = s.orders[static_cast<std::size_t>(mpl)];
        const int nlow = s.nivi[static_cast<std::size_t>(mpl)], nup = s.nivs[static_cast<std::size_t>(mpu)];
        for (int il = 1; il <= nlow; ++il) {
            const model::LevelQuanta vc = level(m_.dipomod.NVIBI, mpl + 1, il);
            int nc = 0;
            sigvi_muform(m_, vc, "IKVC", 0, nc);
            for (int iu = 1; iu <= nup; ++iu) {
                // Within one polyad pair (u = l) each pair of levels is taken once.
                if (s.u == s.l && iu < il) continue;
                const model::LevelQuanta va = level(m_.dipomod.NVIBS, mpu + 1, iu);
                int na = 0;
                sigvi_muform(m_, va, "IKVA", 0, na);
                int q = 0;
                for (int k = 0; k < 6; ++k) q += vc[static_cast<std::size_t>(k)] + va[static_cast<std::size_t>(k)];
                for (int i = 1; i <= nc; ++i) {
                    // The sublevels of one level paired with themselves are taken once (j >= i); the
                    // levels of two different polyads (u != l) give every sublevel pair.
                    const int j0 = (s.u == s.l && iu == il) ? i : 1;
                    for (int j = j0; j <= na; ++j) {
                        pair(s, order, q, column(m_.sigvi.IKVC, i), column(m_.sigvi.IKVA, j));
                    }
                }
            }
        }
    }
    return nv_;
}

// Every vibronic operator of one (creation, annihilation) sublevel pair; its rovibronic operators are
// appended to the operator arrays sorted by rotational code.
void DipoleBuild::pair(const DipoleSets& s, int order, int q, const Code& c, const Code& a) {
    noc_ = 0;
    Pair p;
    p.c = c;
    p.a = a;
    p.kc = total_label(c);
    p.ka = total_label(a);
    p.nsvi = s.nsvi;
    p.nsvs = s.nsvs;
    for (const int omega_v : mulciv_labels(p.kc, p.ka)) {
        p.omega_v = omega_v;
        p.ph = (std::abs(p.kc + p.ka + p.omega_v) % 2 == 0) ? 1.0 : -1.0;
        p.t = elmr_(c, c, a, a, p.omega_v, m_.upper) + p.ph * elmr_(c, a, c, a, p.omega_v, m_.upper);
        p.tab.assign(static_cast<std::size_t>(p.nsvi) * static_cast<std::size_t>(p.nsvs), 0.0);
        p.known.assign(p.tab.size(), 0);
        for (int sign = 1; sign <= 2; ++sign) {
            for (int o = 1; o <= 6; ++o) {
                const int orb = m_.model.IELCOL(o);
                const int dl = electronic_degree(orb), kl = electronic_label(orb);
                for (int t = 1; t <= 3; ++t) {
                    const int spin = m_.model.IELCOS(t);
                    const int ds = electronic_degree(spin), ks = electronic_label(spin);
                    const int parity = (ds + dl + sign - 1) % 2;
                    const int omega_max = order + 1 - q - ds - dl;
                    const int minimum = (sign == 2) ? 1 : 0;
                    const bool trivial = ds == 0 && dl == 0 && q == 0;
                    if (omega_max < parity || omega_max < minimum) continue;
                    const O2Labels kels = mulciv_labels(kl, ks);
                    bool leave = false;
                    for (int ie = 0; ie < kels.count && !leave; ++ie) {
                        const int kel = kels[ie];
                        for (const int kve : mulciv_labels(p.omega_v, kel)) {
                            counter_ = {};
                            const int nr = mb_.rotational_operators(omega_max, parity, minimum, trivial, kel, counter_,
                                                                    marks_.mxopr);
                            // A candidate without rotational operator, or one that fails the test, ends
                            // the spin operator: its remaining labels Kel and Kve are not tried.
                            if (nr == 0 || !candidate(s, p, sign, o, t, kel, kve, nr)) {
                                leave = true;
                                break;
                            }
                        }
                    }
                }
            }
        }
    }
    append_pair();
}

// Sum of |E| over all pairs of a lower vibronic sublevel a and an upper vibronic sublevel b.
double DipoleBuild::sum_factors(const DipoleSets& s, int ds, int ks, int dl, int kl, int kel, int omega_v, int kve) {
    const auto key = std::make_tuple(ds, ks, dl, kl, kel, omega_v, kve);
    const auto it = sums_.find(key);
    if (it != sums_.end()) return it->second;
    double sum = 0.0;
    for (int ia = 1; ia <= s.nsevi; ++ia) {
        const std::int32_t ci = m_.dipomod.ICODEI(ia);
        for (int ib = 1; ib <= s.nsevs; ++ib) {
            const std::int32_t cs = m_.dipomod.ICODES(ib);
            double e = 0.0;
            int flag = 0;
            factors_.get(ci, cs, ds, ks, dl, kl, kel, omega_v, kve, e, flag);
            sum += std::fabs(e);
        }
    }
    sums_.emplace(key, sum);
    return sum;
}

// One candidate: the rotational operators IROCO(1..nr) built with the electronic operator label kel are
// recoded with the vibronic operator label kve; the vibronic operator is tested and, when accepted,
// numbered and written with its RMEs, and its rovibronic operators are collected. false when the test
// fails.
bool DipoleBuild::candidate(const DipoleSets& s, Pair& p, int sign, int o, int t, int kel, int kve, int nr) {
    const int orb = m_.model.IELCOL(o), spin = m_.model.IELCOS(t);
    const int dl = electronic_degree(orb), kl = electronic_label(orb);
    const int ds = electronic_degree(spin), ks = electronic_label(spin);

    // Rotational code 10000 Omega + 1000 K + 100 (k + 2) + 10 (Kve + 2) + (Kel + 2).
    for (int r = 1; r <= nr; ++r) {
        const auto& [rank, comp] = mb_.parts.at(static_cast<std::size_t>(r - 1));
        const std::int32_t code = m_.model.IROCO(r);
        const int omega = (code - 100 * rank - 10 * (comp + 2) - (kel + 2)) / 1000;
        m_.model.IROCO(r) = 10000 * omega + 1000 * rank + 100 * (comp + 2) + 10 * (kve + 2) + (kel + 2);
    }

    const double sum = sum_factors(s, ds, ks, dl, kl, kel, p.omega_v, kve);
    if (std::fabs(sum * p.t) < 1e-5) return false;

    ++nv_;
    w_.block_start(nv_, sign == 1 ? 1 : -1, p.c, p.a, p.omega_v, spin, orb, kel, kve);

    // RMEs between the lower (a) and upper (b) vibronic sublevels.
    int nem = 0;
    int mark = 0;
    for (int ia = 1; ia <= s.nsevi; ++ia) {
        const int wi = m_.dipomod.INDI(ia);
        const std::int32_t ci = m_.dipomod.ICODEI(ia);
        for (int ib = 1; ib <= s.nsevs; ++ib) {
            const int ws = m_.dipomod.INDS(ib);
            const std::size_t at = static_cast<std::size_t>(wi - 1) * static_cast<std::size_t>(p.nsvs) +
                                   static_cast<std::size_t>(ws - 1);
            if (!p.known[at]) {
                const Code bra = column(m_.dipomod.IFFI, wi), ket = column(m_.dipomod.IFFS, ws);
                p.tab[at] = elmr_(bra, p.c, p.a, ket, p.omega_v, m_.upper) +
                            p.ph * elmr_(bra, p.a, p.c, ket, p.omega_v, m_.upper);
                p.known[at] = 1;
            }
            const double tab = p.tab[at];
            if (tab * tab < 1e-10) continue;
            const std::int32_t cs = m_.dipomod.ICODES(ib);
            double e = 0.0;
            int flag = 0;
            factors_.get(ci, cs, ds, ks, dl, kl, kel, p.omega_v, kve, e, flag);
            double value = e * tab / p.t;
            if (sign == 1) {
                mark = (flag == 1) ? 0 : 1;
            } else {
                if (flag == 0) value = -value;
                mark = (flag == 0) ? 0 : 1;
            }
            if (std::fabs(value) < 1e-10) continue;
            ++nem;
            marks_.mxemr.reach(nem);
            if (nem > mod_par_qzr.mxemr) m_.resize_mxemr();
            m_.model.IC(nem) = ia;
            m_.model.LI(nem) = ib;
            m_.model.EMOP(nem) = value;
        }
    }
    std::vector<model::MhElement> el(static_cast<std::size_t>(nem));
    for (int k = 1; k <= nem; ++k)
        el[static_cast<std::size_t>(k - 1)] = {m_.model.IC(k), m_.model.LI(k), m_.model.EMOP(k)};
    w_.block_elements(mod_com_phase::AIM[static_cast<std::size_t>(mark)], el);
    w_.block_rotational_count(nr);

    // Rovibronic operators: rotational operator r (label k) coupled with Kve to L, L with the rank-one
    // dipole factor c (0- or 1) to p; kept when p contains A2 (p is 0- or a positive multiple of 3).
    const std::int32_t sym = 100 * (p.kc + 2) + 10 * (p.ka + 2) + (p.omega_v + 2);
    for (int r = 1; r <= nr; ++r) {
        const std::int32_t rot = m_.model.IROCO(r);
        const int k = (rot / 100) % 10 - 2;
        for (const int lab : mulciv_labels(k, kve)) {
            for (int c : {-1, 1}) {
                for (const int pl : mulciv_labels(lab, c)) {
                    if (!kictr_(pl, 2)) continue;
                    // Every packed label must fit its decimal digit for the codes to decode.
                    mb_.check_rotational(r);
                    mb_.digit("CODE OF THE VIBRONIC OPERATOR LABEL", kve + 2);
                    mb_.digit("CODE OF THE LABEL OMEGA_V", p.omega_v + 2);
                    mb_.digit("CODE OF THE LABEL L", lab + 2);
                    mb_.digit("CODE OF THE TOTAL LABEL", pl + 2);
                    ++noc_;
                    marks_.mxocv.reach(noc_);
                    if (noc_ > mod_par_qzr.mxocv) m_.resize_mxocv();
                    m_.model.IDELS(noc_) = spin;
                    m_.model.IDELL(noc_) = orb;
                    m_.model.IDRO(noc_) = rot;
                    m_.model.IDVC(noc_) = model::quanta_code(p.c);
                    m_.model.IDVA(noc_) = model::quanta_code(p.a);
                    m_.model.IDSY(noc_) = sym;
                    m_.model.IDVI(noc_) = nv_ * 10000 + 1000 * (p.omega_v + 2) + 100 * (lab + 2) + 10 * (c + 2) + (pl + 2);
                }
            }
        }
    }
    return true;
}

// The operators of one sublevel pair, sorted by rotational code, appended to the operator arrays.
void DipoleBuild::append_pair() {
    if (noc_ <= 0) return;
    irder_(noc_, std::span<const int>(m_.model.IDRO.data(), static_cast<std::size_t>(noc_)),
           std::span<int>(m_.model.IRDRE.data(), static_cast<std::size_t>(noc_)));
    for (int k = 1; k <= noc_; ++k) {
        const int src = m_.model.IRDRE(k);
        ++nop_;
        marks_.mxopt.reach(nop_);
        if (nop_ > mod_par_qzr.mxopt) m_.resize_mxopt();
        set_operator_codes(m_.dipomod, nop_, candidate_codes(m_.model, src));
    }
}

}  // namespace vorn::brunzel
