// alform: the effective polarizability operator of a Raman transition between an upper polyad Pu and a
// lower polyad Pl of an octahedral XY6 molecule, written as the model file MP_P<u>mP<l>_D<orders>.
//
// Control file: title; "P" and u; for each upper-set polyad P0..Pu an "N" line with the number of levels
// and six one-digit lines (v1..v6) per level; "P" and l; the lower-set polyads P0..Pl the same way; "D" and
// one development-order digit per lower-set polyad.
//
// Every lower-set polyad Pp is paired with the upper-set polyad Pp+(u-l). For each pair of levels (creation
// level of Pp, annihilation level of Pp+(u-l)) and each pair of their sublevels, the vibrational operators
// [creation x annihilation] of every species are coupled with the rotational operators of degree
// Omega <= dp + 1 - (quanta of both levels) whose product carries a component of the polarizability (A1 of
// rank 0, E or F2 of rank 2); each coupled operator is one parameter of the model.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/coupling/irder.hpp"
#include "common/cubic/gcoef.hpp"
#include "common/cubic/kcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/model/mp_file.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Merl/prog/mod/mod_main_alform.hpp"
#include "packages/Merl/prog/ssp/oscillator.hpp"
#include "packages/Merl/prog/ssp/sublevels.hpp"

namespace {

using namespace vorn;
using namespace vorn::merl;
using Sublevel = std::array<std::int32_t, 8>;

constexpr int kControlWidth = 10;   // only the first ten characters of a control line count
constexpr int kGTableJ = 10;        // G-coefficient tables loaded up to this J
constexpr int kMaxOmega = 9;        // Omega and K are single digits in the codes and operator lines
constexpr double kNormThreshold = 1e-5;
constexpr double kElementThreshold = 1e-10;  // on the square of an element
constexpr int kMaxBlocks = 214747;           // 10000 * block number + 9999 must fit a 32-bit code word

// The next control line, cut and blank-padded to its ten significant characters.
std::string control_text(RunFrame& run) {
    std::string l = run.control_line();
    l.resize(kControlWidth, ' ');
    return l;
}

// An unsigned number in the given columns (from 1) of a control line: digits, blanks read as nothing
// (an all-blank field is 0). Any other character stops the run as a read error of the control file.
int field(RunFrame& run, const std::string& line, int first, int width) {
    const std::string f = line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width));
    std::int32_t v = 0;
    if (f.find_first_not_of(" 0123456789") != std::string::npos ||
        fio::read_str(f, "(I" + std::to_string(width) + ")", v) != fio::ReadStatus::Ok)
        run.stop_read_error("control", run.control().line_number());
    return v;
}

Sublevel column(const GArray<std::int32_t, 2>& list, int i) {
    Sublevel s{};
    for (int w = 1; w <= 8; ++w) s[static_cast<std::size_t>(w - 1)] = list(w, i);
    return s;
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

int body() {
    mod_main_alform m;
    m.alloc_all();
    auto& dm = m.dipomod;
    auto& md = m.model;
    auto& al = m.alform;
    HighWater mark_snb, mark_snv, mark_emr, mark_ocv, mark_opt, mark_opr, mark_niv;
    int nblock = 0;

    RunFrame run("ALFORM");
    run.start();

    // Control file: the upper polyad set, then the lower one, then the development orders.
    int jmaxk = 0;
    std::array<int, 10> nlev_upper{}, nlev_lower{};
    auto read_set = [&](int top, std::array<int, 10>& nlev, GArray<std::int32_t, 3>& nvib) {
        for (int p = 0; p <= top; ++p) {
            const std::string nline = control_text(run);
            const int n = field(run, nline, 2, 2);
            mark_niv.reach(n);
            m.grow_to(Limit::MXNIV, n);
            nlev[static_cast<std::size_t>(p)] = n;
            for (int t = 1; t <= n; ++t)
                for (int k = 1; k <= 6; ++k) {
                    const int v = field(run, control_text(run), 1, 1);
                    nvib(p + 1, t, k) = v;
                    if (k >= 3 && v > jmaxk) jmaxk = v;
                }
        }
    };
    const std::string upper_line = control_text(run);
    const int u = field(run, upper_line, 2, 1);
    read_set(u, nlev_upper, dm.NVIBS);
    const std::string lower_line = control_text(run);
    const int l = field(run, lower_line, 2, 1);
    // The upper-set polyad paired with the lower-set polyad p is p + u - l: u below l has no partner.
    if (u < l) run.stop({" !!! INCOMPATIBLE ARGUMENTS"});
    read_set(l, nlev_lower, dm.NVIBI);
    const std::string dline = control_text(run);
    const auto dend = dline.find_last_not_of(' ');
    const int dlen = dend == std::string::npos ? 0 : static_cast<int>(dend) + 1;
    if (dlen != l + 2) run.stop({" !!! INCOMPATIBLE ARGUMENTS"});
    std::vector<int> orders;
    for (int p = 0; p <= l; ++p) orders.push_back(field(run, dline, p + 2, 1));

    // A development order that allows Omega = 10 (order 9 for two levels without quanta) cannot be coded.
    const int delta = u - l;
    for (int p = 0; p <= l; ++p)
        for (int e = 1; e <= nlev_lower[static_cast<std::size_t>(p)]; ++e)
            for (int a = 1; a <= nlev_upper[static_cast<std::size_t>(p + delta)]; ++a) {
                int quanta = 0;
                for (int k = 1; k <= 6; ++k) quanta += dm.NVIBI(p + 1, e, k) + dm.NVIBS(p + delta + 1, a, k);
                if (orders[static_cast<std::size_t>(p)] + 1 - quanta > kMaxOmega)
                    run.stop({fio::format("(' !!! DEVELOPMENT ORDER TOO LARGE : D',I1,' = ',I1)", p,
                                          orders[static_cast<std::size_t>(p)])});
            }

    const std::string name = model::mp_file_name(u, l, orders);
    run.close_control();
    run.output_file(name);

    // Coupling tables.
    cubic::mod_com_lg::lectg(kGTableJ, Package::Merl);
    facto_();
    cubic::cal6c_();
    cubic::calkm_(jmaxk, m.ckmo, m);
    set_kcoef_lookup(cubic::xmkub_);
    bind_sigvi_lists({&dm.IFFS, &dm.IFFI, &m.sigvi.IKVC, &m.sigvi.IKVA, &m.sigvi.IPK,
                      [&m](Limit lim) { m.resize(lim); }});

    auto level = [](const GArray<std::int32_t, 3>& nvib, int p, int t) {
        std::array<int, 6> v{};
        for (int k = 1; k <= 6; ++k) v[static_cast<std::size_t>(k - 1)] = nvib(p + 1, t, k);
        return v;
    };

    fio::TextWriter w;
    if (!w.open(name)) run.stop({" !!! ERROR OPENING " + name});
    model::MpWriter mp(w);
    {
        std::vector<model::MpLevel> up, lo;
        for (int t = 1; t <= nlev_upper[static_cast<std::size_t>(u)]; ++t) up.push_back(level(dm.NVIBS, u, t));
        for (int t = 1; t <= nlev_lower[static_cast<std::size_t>(l)]; ++t) lo.push_back(level(dm.NVIBI, l, t));
        mp.head(mod_com_fdate::FDATE, u, l, up, lo);
    }

    // Sublevels of Pu (IFFS) and Pl (IFFI).
    int nsvs = 0, nsvi = 0;
    for (int t = 1; t <= nlev_upper[static_cast<std::size_t>(u)]; ++t) {
        const auto v = level(dm.NVIBS, u, t);
        int count = 0;
        sigvi_(v.data(), "IFFS", nsvs, count);
        mark_snb.reach(count);
        nsvs += count;
        mark_snv.reach(nsvs);
    }
    mp.sublevel_count(true, nsvs);
    for (int i = 1; i <= nsvs; ++i) mp.sublevel_line(i, column(dm.IFFS, i));
    for (int t = 1; t <= nlev_lower[static_cast<std::size_t>(l)]; ++t) {
        const auto v = level(dm.NVIBI, l, t);
        int count = 0;
        sigvi_(v.data(), "IFFI", nsvi, count);
        nsvi += count;
    }
    mp.sublevel_count(false, nsvi);
    for (int i = 1; i <= nsvi; ++i) mp.sublevel_line(i, column(dm.IFFI, i));
    mp.order_line(orders);

    // Element R(a, b, c, d): bra a, creation part b, annihilation part c, ket d, operator species gamma.
    auto R = [](const Sublevel& a, const Sublevel& b, const Sublevel& c, const Sublevel& d, int gamma) {
        return connects(a, b, c, d) ? elmr_(a.data(), b.data(), c.data(), d.data(), gamma) : 0.0;
    };

    int nopt = 0;
    for (int p = 0; p <= l; ++p) {
        const int q = p + delta;
        const int dp = orders[static_cast<std::size_t>(p)];
        for (int e = 1; e <= nlev_lower[static_cast<std::size_t>(p)]; ++e) {
            const auto vc = level(dm.NVIBI, p, e);
            int ncre = 0;
            sigvi_(vc.data(), "IKVC", 0, ncre);
            // Creation sublevels, kept apart from IKVC (which elmr_ may grow while it lists IPK).
            std::vector<Sublevel> cres;
            for (int i = 1; i <= ncre; ++i) cres.push_back(column(m.sigvi.IKVC, i));
            for (int ma = 1; ma <= nlev_upper[static_cast<std::size_t>(q)]; ++ma) {
                if (u == l && ma < e) continue;
                const auto va = level(dm.NVIBS, q, ma);
                int nann = 0;
                sigvi_(va.data(), "IKVA", 0, nann);
                std::vector<Sublevel> anns;
                for (int j = 1; j <= nann; ++j) anns.push_back(column(m.sigvi.IKVA, j));
                int quanta = 0;
                for (int k = 0; k < 6; ++k) quanta += vc[static_cast<std::size_t>(k)] + va[static_cast<std::size_t>(k)];
                const int omax = dp + 1 - quanta;
                const int icodvc = 10000 * vc[0] + 1000 * vc[1] + 100 * vc[2] + 10 * vc[3] + vc[4];
                const int icodva = 10000 * va[0] + 1000 * va[1] + 100 * va[2] + 10 * va[3] + va[4];

                bool abandoned = false;
                for (int i = 1; i <= ncre && !abandoned; ++i) {
                    const Sublevel& cre = cres[static_cast<std::size_t>(i - 1)];
                    // Levels of different polyads are distinct: every sublevel pair is formed then.
                    const int j0 = (u == l && e == ma) ? i : 1;
                    for (int j = j0; j <= nann; ++j) {
                        const Sublevel& ann = anns[static_cast<std::size_t>(j - 1)];
                        const int ccre = species(cre), cann = species(ann);
                        const int pcre = parity(cre), pann = parity(ann);
                        // All sublevels of a level share its parity: a u product rules out the level pair.
                        if (cubic::mulgu_(pcre, pann) != 1) {
                            abandoned = true;
                            break;
                        }
                        int ngam = 0;
                        std::array<int, 4> gammas{};
                        cubic::multd_(ccre, cann, ngam, gammas);
                        int nocv = 0;
                        for (int ig = 0; ig < ngam; ++ig) {
                            const int gamma = gammas[static_cast<std::size_t>(ig)];
                            for (const int comp : {1, 3, 5}) {
                                const int comp_code = comp + 20 * (comp / 3);
                                for (int f = 0; f <= 1 && f <= omax; ++f) {
                                    // Rotational operators of parity f that carry the component with gamma.
                                    int nrot = 0;
                                    for (int omega = f; omega <= omax; omega += 2)
                                        for (int kr = omega; kr >= 0; kr -= 2)
                                            for (int c = 1; c <= 5; ++c) {
                                                const int mult = vorn::nsym1_(kr, 1, c);
                                                if (mult <= 0 || !cubic::ctr_(comp, c, gamma)) continue;
                                                for (int n = 0; n < mult; ++n) {
                                                    m.next(Limit::MXOPR, nrot, mark_opr);
                                                    md.IROCO(nrot) = 1000 * omega + 100 * kr + 10 * c + n;
                                                    al.ICODRA(nrot) = comp_code;
                                                }
                                            }
                                    if (nrot == 0) continue;

                                    const double phi = (f + 1 + ccre + cann + gamma) % 2 == 0 ? 1.0 : -1.0;
                                    const double dn = R(cre, cre, ann, ann, gamma) + phi * R(cre, ann, cre, ann, gamma);
                                    if (std::abs(dn) < kNormThreshold) continue;

                                    if (nblock >= kMaxBlocks)
                                        run.stop({fio::format("(' !!! MORE THAN ',I0,' VIBRATIONAL OPERATORS')",
                                                              kMaxBlocks)});
                                    ++nblock;
                                    mp.block_start(nblock, f == 1, cre, ann, gamma, 1);
                                    int nemr = 0;
                                    for (int s = 1; s <= nsvi; ++s) {
                                        const Sublevel bra = column(dm.IFFI, s);
                                        for (int t = 1; t <= nsvs; ++t) {
                                            const Sublevel ket = column(dm.IFFS, t);
                                            const double x =
                                                R(bra, cre, ann, ket, gamma) + phi * R(bra, ann, cre, ket, gamma);
                                            if (x * x < kElementThreshold) continue;
                                            m.next(Limit::MXEMR, nemr, mark_emr);
                                            md.EMOP(nemr) = f == 0 ? x / dn : -x / dn;
                                            md.LI(nemr) = t;
                                            md.IC(nemr) = s;
                                        }
                                    }
                                    std::vector<model::MpElement> elements;
                                    for (int r = 1; r <= nemr; ++r)
                                        elements.push_back({md.IC(r), md.LI(r), md.EMOP(r)});
                                    mp.block_elements(f == 1, elements);
                                    mp.block_rotational_count(nrot);

                                    for (int r = 1; r <= nrot; ++r) {
                                        m.next(Limit::MXOCV, nocv, mark_ocv);
                                        md.IDRO(nocv) = md.IROCO(r);
                                        al.IDANIS(nocv) = al.ICODRA(r);
                                        md.IDVC(nocv) = icodvc;
                                        md.IDVA(nocv) = icodva;
                                        md.IDSY(nocv) = 10000 * ccre + 1000 * cann + 100 * gamma + 10 * vc[5] + va[5];
                                        md.IDVI(nocv) = 10000 * nblock + 1000 * cann + 100 * pcre + 10 * pann + 1;
                                    }
                                }
                            }
                        }
                        if (nocv == 0) continue;
                        // The operators of the sublevel pair in ascending rotational code.
                        irder_(nocv, std::span<const int>(md.IDRO.data(), static_cast<std::size_t>(nocv)),
                               std::span<int>(md.IRDRE.data(), static_cast<std::size_t>(nocv)));
                        for (int r = 1; r <= nocv; ++r) {
                            const int x = md.IRDRE(r);
                            m.next(Limit::MXOPT, nopt, mark_opt);
                            dm.ICODRO(nopt) = md.IDRO(x);
                            al.ICODAN(nopt) = al.IDANIS(x);
                            dm.ICODVC(nopt) = md.IDVC(x);
                            dm.ICODVA(nopt) = md.IDVA(x);
                            dm.ICODSY(nopt) = md.IDSY(x);
                            dm.ICODVI(nopt) = md.IDVI(x);
                        }
                    }
                }
            }
        }
    }

    debug_("ALFORM => MXOPVT=", nblock);
    std::vector<model::MpOperator> ops;
    ops.reserve(static_cast<std::size_t>(nopt));
    for (int k = 1; k <= nopt; ++k)
        ops.push_back({dm.ICODRO(k), al.ICODAN(k), dm.ICODVC(k), dm.ICODVA(k), dm.ICODSY(k), dm.ICODVI(k)});
    mp.operator_list(ops);

    debug_("ALFORM => MXSNB=", mark_snb.value);
    debug_("ALFORM => MXSNV=", mark_snv.value);
    debug_("ALFORM => MXEMR=", mark_emr.value);
    debug_("ALFORM => MXOCV=", mark_ocv.value);
    debug_("ALFORM => MXOPT=", mark_opt.value);
    debug_("ALFORM => MXOPR=", mark_opr.value);
    debug_("ALFORM => MXNIV=", mark_niv.value);
    if (!w.flush_ok()) run.stop({" !!! ERROR WRITING " + name});
    w.close();
    return run.finish();
}

}  // namespace

int main() { return vorn::run_program(body); }
