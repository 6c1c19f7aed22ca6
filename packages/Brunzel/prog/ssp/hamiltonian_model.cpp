/*
 * Builds the effective Hamiltonian model. build walks each pair of levels in every polyad and each
 * pair of their creation and annihilation sublevels. pair enumerates the electronic, vibronic and
 * rotational labels allowed for that pair. vibronic_operator screens each candidate, writes its
 * block of reduced elements and stages its rovibronic codes in the work arrays IDRO .. IDSY.
 * append_pair then copies the staged codes of the pair into the final arrays in rotational order.
 * The counters nvo_, nop_ and noc_ are shared by these calls; noc_ restarts for each sublevel
 * pair.
 */
#include "packages/Brunzel/prog/ssp/hamiltonian_model.hpp"

#include <cmath>

#include "common/coupling/c3v.hpp"
#include "common/coupling/irder.hpp"
#include "common/coupling/o2.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Brunzel/prog/ssp/sublevel_lists.hpp"

namespace vorn::brunzel {

namespace {

// (-1)^(sum of labels); a label -1 (0-) counts as odd.
int parity_sign(int sum) { return (sum % 2 == 0) ? 1 : -1; }

}  // namespace

// mb_ is declared after m_ in the class, so m_ is already bound when mb_ takes it as its growth
// module together with its model block.
HamiltonianBuild::HamiltonianBuild(mod_main_enform& m, model::MhWriter& writer, const Stop& stop,
                                   HamiltonianMarks& marks)
    : m_(m), w_(writer), marks_(marks), mb_{m_, m_.model, stop} {}

// The reduced elements are pure functions of their labels and are met again and again (both signs of an
// operator, every electronic operator on one vibrational pair): each is computed once.
double HamiltonianBuild::vib(const Code& bra, const Code& c, const Code& a, const Code& ket, int omega) {
    // The key holds the codes of bra, c, a and ket, seven entries each, in entries 0..27, followed
    // by omega in entry 28.
    ElmrKey key{};
    for (int k = 0; k < 7; ++k) {
        key[static_cast<std::size_t>(k)] = bra[static_cast<std::size_t>(k)];
        key[static_cast<std::size_t>(7 + k)] = c[static_cast<std::size_t>(k)];
        key[static_cast<std::size_t>(14 + k)] = a[static_cast<std::size_t>(k)];
        key[static_cast<std::size_t>(21 + k)] = ket[static_cast<std::size_t>(k)];
    }
    key[28] = omega;
    const auto it = elmr_cache_.find(key);
    if (it != elmr_cache_.end()) return it->second;
    const double v = elmr(m_, bra, c, a, ket, omega);
    elmr_cache_.emplace(key, v);
    return v;
}

// Same caching as vib, keyed by all nine arguments; on a miss both sublevel codes are split into
// Ke, Kv and K for emrvib_, and value and flag are stored together so that a hit returns both.
void VibronicFactors::get(std::int32_t ci, std::int32_t cj, int ds, int ks, int dl, int kl, int kel, int omega_v,
                          int kve, double& f, int& flag) {
    const std::array<std::int32_t, 9> key{ci, cj, ds, ks, dl, kl, kel, omega_v, kve};
    const auto it = cache_.find(key);
    if (it != cache_.end()) {
        f = it->second.first;
        flag = it->second.second;
        return;
    }
    emrvib_(vibronic_ke(ci), vibronic_kv(ci), vibronic_k(ci), ds, ks, dl, kl, kel, omega_v, kve, vibronic_ke(cj),
            vibronic_kv(cj), vibronic_k(cj), f, flag);
    cache_.emplace(key, std::make_pair(f, flag));
}

// nvo_ and nop_ restart at zero, so each call numbers its blocks and operators from 1; polyad p is
// read at index p + 1 of NVIB.
int HamiltonianBuild::build(const PolyadOrders& po) {
    nvo_ = 0;
    nop_ = 0;
    for (int p = 0; p <= po.n; ++p) {
        const int niv = po.niv[static_cast<std::size_t>(p)];
        for (int iv1 = 1; iv1 <= niv; ++iv1) {
            model::LevelQuanta v1{};
            for (int mo = 0; mo < 6; ++mo) v1[static_cast<std::size_t>(mo)] = m_.enform.NVIB(p + 1, iv1, mo + 1);
            const int nc = list_sublevels(m_, v1, SublevelList::IKVC);
            // iv2 starts at iv1, so each unordered pair of levels of the polyad is visited once.
            for (int iv2 = iv1; iv2 <= niv; ++iv2) {
                model::LevelQuanta v2{};
                int vdeg = 0;
                for (int mo = 0; mo < 6; ++mo) {
                    v2[static_cast<std::size_t>(mo)] = m_.enform.NVIB(p + 1, iv2, mo + 1);
                    // vdeg is the total number of quanta of both levels, e.g. (1,0,0,0,0,0) with
                    // (0,1,0,0,0,0) gives 2; it lowers the rotational budget in pair.
                    vdeg += v1[static_cast<std::size_t>(mo)] + v2[static_cast<std::size_t>(mo)];
                }
                // IKVC, listed once per iv1, stays valid here because only IKVA is refilled for
                // each iv2.
                const int na = list_sublevels(m_, v2, SublevelList::IKVA);
                for (int ic = 1; ic <= nc; ++ic) {
                    // For a level paired with itself ia starts at ic, so the same two sublevels
                    // are not taken in both orders.
                    for (int ia = (iv1 == iv2 ? ic : 1); ia <= na; ++ia) {
                        Code c{}, a{};
                        for (int k = 0; k < 7; ++k) {
                            c[static_cast<std::size_t>(k)] = m_.sigvi.IKVC(k + 1, ic);
                            a[static_cast<std::size_t>(k)] = m_.sigvi.IKVA(k + 1, ia);
                        }
                        pair(po, p, vdeg, c, a);
                    }
                }
            }
        }
    }
    return nvo_;
}

// Every vibronic operator of one (creation, annihilation) sublevel pair.
void HamiltonianBuild::pair(const PolyadOrders& po, int p, int vdeg, const Code& c, const Code& a) {
    ModelBuild& mb = mb_;
    // noc_ counts the codes staged for this sublevel pair; they reach the final arrays only in
    // append_pair.
    noc_ = 0;
    const int kc = total_label(c), ka = total_label(a);
    for (const int omega_v : mulciv_labels(kc, ka)) {
        for (int sign : {1, -1}) {
            // The counter accumulates over every rotational_operators call for this Omega_v and
            // sign, so the test below asks whether any operator built so far has component Kve.
            ComponentCounter counter{};
            mb.electronic_lists(marks_.mxopr_spin, marks_.mxopr_orbital);
            for (int il = 1; il <= 6; ++il) {
                const int orb = m_.model.IELCOL(il);
                const int dl = electronic_degree(orb), kl = electronic_label(orb);
                for (int is = 1; is <= 3; ++is) {
                    const int spin = m_.model.IELCOS(is);
                    const int ds = electronic_degree(spin), ks = electronic_label(spin);
                    // Example: iord 4, vdeg 2, ds 0, dl 1 give budget 3; sign +1 then has parity 1
                    // and Omega = 1, 3, sign -1 parity 0 and Omega = 0, 2.
                    const int budget = po.iord[static_cast<std::size_t>(p)] + 2 - vdeg - ds - dl;
                    const int parity = (sign > 0) ? (ds + dl) % 2 : (ds + dl + 1) % 2;
                    const int minimum = (sign > 0) ? 0 : 1;
                    const bool trivial = ds == 0 && dl == 0 && vdeg == 0;
                    const O2Labels kels = mulciv_labels(kl, ks);
                    bool leave = false;
                    // leave ends the remaining Kel labels of this spin operator, not only the
                    // current Kve loop.
                    for (int ie = 0; ie < kels.count && !leave; ++ie) {
                        const int kel = kels[ie];
                        for (const int kve : mulciv_labels(omega_v, kel)) {
                            // The arguments do not depend on Kve, so each call rebuilds the same
                            // IROCO list while the counter keeps growing.
                            const int nr =
                                mb.rotational_operators(budget, parity, minimum, trivial, kel, counter, marks_.mxopr_rot);
                            // No rotational operator with the component Kve so far for this (Omega_v, sign):
                            // the remaining labels of this spin operator are not tried.
                            if (nr == 0 || kve + 1 < 0 || kve + 1 >= static_cast<int>(counter.size()) ||
                                counter[static_cast<std::size_t>(kve + 1)] == 0) {
                                leave = true;
                                break;
                            }
                            vibronic_operator(sign, c, a, omega_v, il, is, kel, kve, nr, po);
                        }
                    }
                }
            }
        }
    }
    // Called once per sublevel pair, after both signs and all Omega_v, so all codes of the pair
    // are sorted together.
    append_pair();
}

// Screening of one vibronic operator; when kept: its block and its rovibronic operators.
void HamiltonianBuild::vibronic_operator(int sign, const Code& c, const Code& a, int omega_v, int il,
                                         int is, int kel, int kve, int nr, const PolyadOrders& po) {
    const int kc = total_label(c), ka = total_label(a);
    // ph is sign times (-1)^(kc + ka + Omega_v), the weight of the exchanged term.
    const double ph = sign * parity_sign(kc + ka + omega_v);
    // cz is the element of the operator between its own creation and annihilation codes; it
    // normalises every element of the block.
    const double cz = vib(c, c, a, a, omega_v) + ph * vib(c, a, c, a, omega_v);

    const int orb = m_.model.IELCOL(il), spin = m_.model.IELCOS(is);
    const int dl = electronic_degree(orb), kl = electronic_label(orb);
    const int ds = electronic_degree(spin), ks = electronic_label(spin);
    const int nse = po.nse;

    // Electronic and angular factors between all pairs of vibronic sublevels (i <= j), row by row.
    std::vector<double> fac;
    std::vector<int> flg;
    // The triangle holds nse(nse+1)/2 entries in the order (1,1), (1,2), ..., (nse,nse); nse = 3
    // gives 6, and pos below walks the same order.
    fac.reserve(static_cast<std::size_t>(nse) * static_cast<std::size_t>(nse + 1) / 2);
    flg.reserve(fac.capacity());
    double t = 0.0;
    for (int i = 1; i <= nse; ++i) {
        const std::int32_t ci = m_.enform.ICODE(i);
        for (int j = i; j <= nse; ++j) {
            const std::int32_t cj = m_.enform.ICODE(j);
            double f = 0.0;
            int flag = 0;
            factors_.get(ci, cj, ds, ks, dl, kl, kel, omega_v, kve, f, flag);
            fac.push_back(f);
            flg.push_back(flag);
            t += std::fabs(f);
        }
    }
    // The operator is dropped, unnumbered and unwritten, when the summed factors times cz fall
    // below 1e-5; past this test cz is nonzero, so the division below is defined.
    if (std::fabs(t * cz) < 1e-5) return;

    // nvo_ counts retained operators only; it is the block number and the leading part of IDVI.
    ++nvo_;
    w_.block_start(nvo_, sign, c, a, omega_v, spin, orb, kel, kve);

    // Elements between the vibronic sublevels of the top polyad.
    int nem = 0;
    int last_flag = 0;
    std::size_t pos = 0;
    for (int i = 1; i <= nse; ++i) {
        Code b{};
        for (int k = 0; k < 7; ++k) b[static_cast<std::size_t>(k)] = m_.enform.IFF(k + 1, m_.enform.IND(i));
        // pos advances with j even when an element is skipped, keeping it aligned with fac and
        // flg.
        for (int j = i; j <= nse; ++j, ++pos) {
            Code kt{};
            for (int k = 0; k < 7; ++k) kt[static_cast<std::size_t>(k)] = m_.enform.IFF(k + 1, m_.enform.IND(j));
            double v = vib(b, c, a, kt, omega_v) + ph * vib(b, a, c, kt, omega_v);
            if (std::fabs(v) < 1e-10) continue;
            const int flag = flg[pos];
            // Normalised by cz and weighted by the electronic factor; with sign -1 a factor of
            // flag 0 reverses the sign.
            v = v / cz * fac[pos];
            if (sign < 0 && flag == 0) v = -v;
            // last_flag is taken before the second threshold test, so it may come from an element
            // that is then dropped.
            last_flag = flag;
            if (std::fabs(v) < 1e-10) continue;
            ++nem;
            marks_.mxemr.reach(nem);
            if (nem > mod_par_qzr.mxemr) m_.resize(Limit::MXEMR);
            m_.model.EMOP(nem) = v;
            m_.model.IC(nem) = i;
            m_.model.LI(nem) = j;
        }
    }
    // The phase of the whole block follows sign and last_flag, e.g. sign +1 with flag 0 selects
    // AIM[1].
    const bool imaginary = (sign > 0 && last_flag == 0) || (sign < 0 && last_flag == 1);
    std::vector<model::MhElement> el(static_cast<std::size_t>(nem));
    for (int k = 1; k <= nem; ++k) el[static_cast<std::size_t>(k - 1)] = {m_.model.IC(k), m_.model.LI(k), m_.model.EMOP(k)};
    w_.block_elements(mod_com_phase::AIM[imaginary ? 1 : 0], el);
    w_.block_rotational_count(nr);

    // Rovibronic operators: each rotational operator with each invariant label e of k x Kve.
    // Codes written with an operator: every packed label must fit its decimal digit.
    ModelBuild& mb = mb_;
    // Each label + 2 takes one decimal digit: kc 1, ka 0, Omega_v 1 give 300 + 20 + 3 = 323.
    const std::int32_t sym = 100 * (kc + 2) + 10 * (ka + 2) + (omega_v + 2);
    for (int r = 1; r <= nr; ++r) {
        const std::int32_t rot = m_.model.IROCO(r);
        // e runs over the coupled labels of the rotational component and Kve; only those passing
        // kictr_(e, 1) become operators.
        for (const int e : mulciv_labels(rotational_component(rot), kve)) {
            if (!kictr_(e, 1)) continue;
            // Every packed label is checked before the code is staged, so a value outside 0..9
            // stops the run rather than spilling into the next digit.
            mb.check_rotational(r);
            mb.digit("CODE OF THE CREATION LABEL", kc + 2);
            mb.digit("CODE OF THE ANNIHILATION LABEL", ka + 2);
            mb.digit("CODE OF THE LABEL OMEGA_V", omega_v + 2);
            mb.digit("CODE OF THE VIBRONIC OPERATOR LABEL", kve + 2);
            mb.digit("CODE OF THE INVARIANT COUPLING LABEL", e + 2);
            ++noc_;
            marks_.mxocv.reach(noc_);
            if (noc_ > mod_par_qzr.mxocv) m_.resize(Limit::MXOCV);
            m_.model.IDELS(noc_) = spin;
            m_.model.IDELL(noc_) = orb;
            m_.model.IDRO(noc_) = rot;
            m_.model.IDVC(noc_) = model::quanta_code(c);
            m_.model.IDVA(noc_) = model::quanta_code(a);
            m_.model.IDSY(noc_) = sym;
            // Example: nvo_ 5, kc 1, Kve 0, Omega_v 1, e 0 give 50000 + 3000 + 200 + 30 + 2 =
            // 53232.
            m_.model.IDVI(noc_) = nvo_ * 10000 + 1000 * (kc + 2) + 100 * (kve + 2) + 10 * (omega_v + 2) + (e + 2);
        }
    }
}

// The operators of one sublevel pair, sorted by rotational code, appended to the final arrays.
void HamiltonianBuild::append_pair() {
    // Nothing staged: the pair adds no final operator.
    if (noc_ <= 0) return;
    // irder_ fills IRDRE(1..noc_) with the staged indices sorted by rotational code IDRO; the loop
    // copies the staged codes in that order.
    irder_(noc_, std::span<const int>(m_.model.IDRO.data(), static_cast<std::size_t>(noc_)),
           std::span<int>(m_.model.IRDRE.data(), static_cast<std::size_t>(noc_)));
    for (int k = 1; k <= noc_; ++k) {
        const int src = m_.model.IRDRE(k);
        ++nop_;
        marks_.mxoph.reach(nop_);
        // nop_ runs over all pairs; the final arrays grow when it passes MXOPH.
        if (nop_ > mod_par_qzr.mxoph) m_.resize(Limit::MXOPH);
        set_operator_codes(m_.enform, nop_, candidate_codes(m_.model, src));
    }
}

}  // namespace vorn::brunzel
