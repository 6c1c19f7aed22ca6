#include "packages/Merl/prog/ssp/polarizability_model.hpp"

#include <cmath>
#include <span>
#include <string>

#include "common/coupling/irder.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/fio/format.hpp"
#include "packages/Merl/prog/ssp/oscillator.hpp"
#include "packages/Merl/prog/ssp/sublevels.hpp"

namespace vorn::merl {

namespace {

constexpr double kNormThreshold = 1e-5;
constexpr double kElementThreshold = 1e-10;  // on the square of an element
constexpr int kMaxBlocks = 214747;           // 10000 * block number + 9999 must fit a 32-bit code word

std::vector<Sublevel> columns(const GArray<std::int32_t, 2>& list, int n) {
    std::vector<Sublevel> v;
    for (int i = 1; i <= n; ++i) v.push_back(sublevel_column(list, i));
    return v;
}

int species(const Sublevel& s) { return s[6] % 10; }
int parity(const Sublevel& s) { return s[7] % 10; }

// True when an operator [b x c] can connect bra a with ket d at all: for every mode the quanta that the
// creation part b removes from a must equal those that the annihilation part c removes from d. Any other
// element is 0, so it need not be computed.
bool connects(const Sublevel& a, const Sublevel& b, const Sublevel& c, const Sublevel& d) {
    for (std::size_t k = 0; k < 6; ++k) {
        const int up = a[k] / 10000 - b[k] / 10000;
        if (up < 0 || up != d[k] / 10000 - c[k] / 10000) return false;
    }
    return true;
}

// Element R(a, b, c, d): bra a, creation part b, annihilation part c, ket d, operator species gamma.
double R(const Sublevel& a, const Sublevel& b, const Sublevel& c, const Sublevel& d, int gamma) {
    return connects(a, b, c, d) ? elmr_(a.data(), b.data(), c.data(), d.data(), gamma) : 0.0;
}

int level_code(const std::array<int, 6>& v) { return 10000 * v[0] + 1000 * v[1] + 100 * v[2] + 10 * v[3] + v[4]; }

}  // namespace

PolarizabilityBuild::PolarizabilityBuild(mod_main_alform& m, model::MpWriter& writer, const Stop& stop,
                                         PolarizabilityMarks& marks)
    : m_(m), w_(writer), stop_(stop), marks_(marks) {}

int PolarizabilityBuild::build(const RamanSets& sets, int nsvs, int nsvi) {
    nsvs_ = nsvs;
    nsvi_ = nsvi;
    const int delta = sets.u - sets.l;
    for (int p = 0; p <= sets.l; ++p)
        for (int e = 1; e <= sets.nlev_lower[static_cast<std::size_t>(p)]; ++e) {
            const auto vc = level_quanta(m_.dipomod.NVIBI, p, e);
            // The creation sublevels are copied out of IKVC, which elmr_ may grow while it lists IPK.
            int ncre = 0;
            sigvi_(vc.data(), "IKVC", 0, ncre);
            const std::vector<Sublevel> cres = columns(m_.sigvi.IKVC, ncre);
            for (int ma = 1; ma <= sets.nlev_upper[static_cast<std::size_t>(p + delta)]; ++ma) {
                if (sets.u == sets.l && ma < e) continue;
                level_pair(sets, p, e, ma, vc, cres);
            }
        }
    return nblock_;
}

// Creation level e (quanta vc, sublevels cres) of the lower-set polyad p with annihilation level ma of its
// partner p + (u - l).
void PolarizabilityBuild::level_pair(const RamanSets& sets, int p, int e, int ma, const std::array<int, 6>& vc,
                                     const std::vector<Sublevel>& cres) {
    const int q = p + sets.u - sets.l;
    const auto va = level_quanta(m_.dipomod.NVIBS, q, ma);
    int nann = 0;
    sigvi_(va.data(), "IKVA", 0, nann);
    const std::vector<Sublevel> anns = columns(m_.sigvi.IKVA, nann);

    int quanta = 0;
    for (std::size_t k = 0; k < 6; ++k) quanta += vc[k] + va[k];
    const int omax = sets.orders[static_cast<std::size_t>(p)] + 1 - quanta;
    icodvc_ = level_code(vc);
    icodva_ = level_code(va);
    vc6_ = vc[5];
    va6_ = va[5];

    const int ncre = static_cast<int>(cres.size());
    for (int i = 1; i <= ncre; ++i) {
        // Levels of different polyads are distinct: every sublevel pair is formed then.
        const int j0 = (sets.u == sets.l && e == ma) ? i : 1;
        for (int j = j0; j <= nann; ++j)
            if (!sublevel_pair(cres[static_cast<std::size_t>(i - 1)], anns[static_cast<std::size_t>(j - 1)], omax))
                return;
    }
}

bool PolarizabilityBuild::sublevel_pair(const Sublevel& cre, const Sublevel& ann, int omax) {
    const int ccre = species(cre), cann = species(ann);
    // All sublevels of a level share its parity: a u product rules out the level pair.
    if (cubic::mulgu_(parity(cre), parity(ann)) != 1) return false;
    int ngam = 0;
    std::array<int, 4> gammas{};
    cubic::multd_(ccre, cann, ngam, gammas);
    nocv_ = 0;
    for (int ig = 0; ig < ngam; ++ig) {
        const int gamma = gammas[static_cast<std::size_t>(ig)];
        for (const int comp : {1, 3, 5})
            for (int f = 0; f <= 1 && f <= omax; ++f) {
                const int nrot = rotational_operators(comp, f, omax, gamma);
                if (nrot == 0) continue;
                const double phi = (f + 1 + ccre + cann + gamma) % 2 == 0 ? 1.0 : -1.0;
                const double dn = R(cre, cre, ann, ann, gamma) + phi * R(cre, ann, cre, ann, gamma);
                if (std::abs(dn) < kNormThreshold) continue;
                block(cre, ann, f, gamma, phi, dn, nrot);
            }
    }
    if (nocv_ > 0) append_pair();
    return true;
}

int PolarizabilityBuild::rotational_operators(int comp, int f, int omax, int gamma) {
    auto& md = m_.model;
    const int comp_code = comp + 20 * (comp / 3);
    int nrot = 0;
    for (int omega = f; omega <= omax; omega += 2)
        for (int kr = omega; kr >= 0; kr -= 2)
            for (int c = 1; c <= 5; ++c) {
                const int mult = nsym1_(kr, 1, c);
                if (mult <= 0 || !cubic::ctr_(comp, c, gamma)) continue;
                for (int n = 0; n < mult; ++n) {
                    m_.next(Limit::MXOPR, nrot, marks_.mxopr);
                    md.IROCO(nrot) = 1000 * omega + 100 * kr + 10 * c + n;
                    m_.alform.ICODRA(nrot) = comp_code;
                }
            }
    return nrot;
}

// One vibrational operator [cre x ann] of species gamma and parity f: its block of reduced elements
// (normalised by dn) and the codes of its nrot coupled operators.
void PolarizabilityBuild::block(const Sublevel& cre, const Sublevel& ann, int f, int gamma, double phi, double dn,
                                int nrot) {
    auto& dm = m_.dipomod;
    auto& md = m_.model;
    if (nblock_ >= kMaxBlocks)
        stop_({fio::format("(' !!! MORE THAN ',I0,' VIBRATIONAL OPERATORS')", kMaxBlocks)});
    ++nblock_;
    w_.block_start(nblock_, f == 1, cre, ann, gamma, 1);
    int nemr = 0;
    for (int s = 1; s <= nsvi_; ++s) {
        const Sublevel bra = sublevel_column(dm.IFFI, s);
        for (int t = 1; t <= nsvs_; ++t) {
            const Sublevel ket = sublevel_column(dm.IFFS, t);
            const double x = R(bra, cre, ann, ket, gamma) + phi * R(bra, ann, cre, ket, gamma);
            if (x * x < kElementThreshold) continue;
            m_.next(Limit::MXEMR, nemr, marks_.mxemr);
            md.EMOP(nemr) = f == 0 ? x / dn : -x / dn;
            md.LI(nemr) = t;
            md.IC(nemr) = s;
        }
    }
    std::vector<model::MpElement> elements;
    for (int r = 1; r <= nemr; ++r) elements.push_back({md.IC(r), md.LI(r), md.EMOP(r)});
    w_.block_elements(f == 1, elements);
    w_.block_rotational_count(nrot);

    const int ccre = species(cre), cann = species(ann);
    for (int r = 1; r <= nrot; ++r) {
        m_.next(Limit::MXOCV, nocv_, marks_.mxocv);
        md.IDRO(nocv_) = md.IROCO(r);
        m_.alform.IDANIS(nocv_) = m_.alform.ICODRA(r);
        md.IDVC(nocv_) = icodvc_;
        md.IDVA(nocv_) = icodva_;
        md.IDSY(nocv_) = 10000 * ccre + 1000 * cann + 100 * gamma + 10 * vc6_ + va6_;
        md.IDVI(nocv_) = 10000 * nblock_ + 1000 * cann + 100 * parity(cre) + 10 * parity(ann) + 1;
    }
}

// The operators of the sublevel pair in ascending rotational code, appended to the final list.
void PolarizabilityBuild::append_pair() {
    auto& dm = m_.dipomod;
    auto& md = m_.model;
    irder_(nocv_, std::span<const int>(md.IDRO.data(), static_cast<std::size_t>(nocv_)),
           std::span<int>(md.IRDRE.data(), static_cast<std::size_t>(nocv_)));
    for (int r = 1; r <= nocv_; ++r) {
        const int x = md.IRDRE(r);
        m_.next(Limit::MXOPT, nopt_, marks_.mxopt);
        dm.ICODRO(nopt_) = md.IDRO(x);
        m_.alform.ICODAN(nopt_) = m_.alform.IDANIS(x);
        dm.ICODVC(nopt_) = md.IDVC(x);
        dm.ICODVA(nopt_) = md.IDVA(x);
        dm.ICODSY(nopt_) = md.IDSY(x);
        dm.ICODVI(nopt_) = md.IDVI(x);
    }
}

}  // namespace vorn::merl
