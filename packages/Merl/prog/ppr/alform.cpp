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
#include <cstdint>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/cubic/gcoef.hpp"
#include "common/cubic/kcoef.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/model/mp_file.hpp"
#include "common/names/file_names.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Merl/prog/mod/mod_main_alform.hpp"
#include "packages/Merl/prog/ssp/oscillator.hpp"
#include "packages/Merl/prog/ssp/polarizability_model.hpp"
#include "packages/Merl/prog/ssp/sublevels.hpp"

namespace {

using namespace vorn;
using namespace vorn::merl;

constexpr int kControlWidth = 10;   // only the first ten characters of a control line count
constexpr int kGTableJ = 10;        // G-coefficient tables loaded up to this J
constexpr int kMaxOmega = 9;        // Omega and K are single digits in the codes and operator lines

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

// Control file: the upper polyad set, then the lower one, then the development orders. jmaxk receives the
// largest quantum number of the triply degenerate modes (the K coefficients needed).
RamanSets read_control(RunFrame& run, mod_main_alform& m, HighWater& mark_niv, int& jmaxk) {
    auto& dm = m.dipomod;
    RamanSets sets;
    jmaxk = 0;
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
    sets.u = field(run, upper_line, 2, 1);
    read_set(sets.u, sets.nlev_upper, dm.NVIBS);
    const std::string lower_line = control_text(run);
    sets.l = field(run, lower_line, 2, 1);
    // The upper-set polyad paired with the lower-set polyad p is p + u - l: u below l has no partner.
    if (sets.u < sets.l) run.stop({" !!! INCOMPATIBLE ARGUMENTS"});
    read_set(sets.l, sets.nlev_lower, dm.NVIBI);
    const std::string dline = control_text(run);
    if (fio::len_trim(dline) != sets.l + 2) run.stop({" !!! INCOMPATIBLE ARGUMENTS"});
    for (int p = 0; p <= sets.l; ++p) sets.orders.push_back(field(run, dline, p + 2, 1));

    // A development order that allows Omega = 10 (order 9 for two levels without quanta) cannot be coded.
    const int delta = sets.u - sets.l;
    for (int p = 0; p <= sets.l; ++p)
        for (int e = 1; e <= sets.nlev_lower[static_cast<std::size_t>(p)]; ++e)
            for (int a = 1; a <= sets.nlev_upper[static_cast<std::size_t>(p + delta)]; ++a) {
                int quanta = 0;
                for (int k = 1; k <= 6; ++k) quanta += dm.NVIBI(p + 1, e, k) + dm.NVIBS(p + delta + 1, a, k);
                if (sets.orders[static_cast<std::size_t>(p)] + 1 - quanta > kMaxOmega)
                    run.stop({fio::format("(' !!! DEVELOPMENT ORDER TOO LARGE : D',I1,' = ',I1)", p,
                                          sets.orders[static_cast<std::size_t>(p)])});
            }
    return sets;
}

// The sublevels of every level of the top polyad `top` of one set, listed into `list` ("IFFS" or "IFFI");
// returns their number.
int list_sublevels(const GArray<std::int32_t, 3>& nvib, int top, int nlev, const char* list, HighWater* mark_snb,
                   HighWater* mark_snv) {
    int ns = 0;
    for (int t = 1; t <= nlev; ++t) {
        const auto v = level_quanta(nvib, top, t);
        int count = 0;
        sigvi_(v.data(), list, ns, count);
        if (mark_snb != nullptr) mark_snb->reach(count);
        ns += count;
        if (mark_snv != nullptr) mark_snv->reach(ns);
    }
    return ns;
}

int body() {
    mod_main_alform m;
    m.alloc_all();
    auto& dm = m.dipomod;
    HighWater mark_snb, mark_snv, mark_niv;
    PolarizabilityMarks marks;

    RunFrame run("ALFORM");
    run.start();
    int jmaxk = 0;
    const RamanSets sets = read_control(run, m, mark_niv, jmaxk);
    const int u = sets.u, l = sets.l;
    const std::size_t iu = static_cast<std::size_t>(u), il = static_cast<std::size_t>(l);

    const std::string name = names::moment_model(names::Operator::polarizability, names::polyad_label(u),
                                                 names::polyad_label(l), names::order_label(sets.orders));
    run.close_control();
    run.output_file(name);

    // Coupling tables.
    cubic::mod_com_lg::lectg(kGTableJ, Package::Merl, run.stopper());
    facto_();
    cubic::cal6c_();
    cubic::calkm_(jmaxk, m.ckmo, m);
    set_kcoef_lookup(cubic::xmkub_);
    bind_sigvi_lists({&dm.IFFS, &dm.IFFI, &m.sigvi.IKVC, &m.sigvi.IKVA, &m.sigvi.IPK,
                      [&m](Limit lim) { m.resize(lim); }});

    fio::TextWriter w;
    if (!w.open(name)) run.stop({" !!! ERROR OPENING " + name});
    model::MpWriter mp(w);
    {
        std::vector<model::MpLevel> up, lo;
        for (int t = 1; t <= sets.nlev_upper[iu]; ++t) up.push_back(level_quanta(dm.NVIBS, u, t));
        for (int t = 1; t <= sets.nlev_lower[il]; ++t) lo.push_back(level_quanta(dm.NVIBI, l, t));
        mp.head(mod_com_fdate::FDATE, u, l, up, lo);
    }

    // Sublevels of Pu (IFFS) and Pl (IFFI).
    const int nsvs = list_sublevels(dm.NVIBS, u, sets.nlev_upper[iu], "IFFS", &mark_snb, &mark_snv);
    mp.sublevel_count(true, nsvs);
    for (int i = 1; i <= nsvs; ++i) mp.sublevel_line(i, sublevel_column(dm.IFFS, i));
    const int nsvi = list_sublevels(dm.NVIBI, l, sets.nlev_lower[il], "IFFI", nullptr, nullptr);
    mp.sublevel_count(false, nsvi);
    for (int i = 1; i <= nsvi; ++i) mp.sublevel_line(i, sublevel_column(dm.IFFI, i));
    mp.order_line(sets.orders);

    // Operators: the vibrational-operator blocks and the final operator codes.
    PolarizabilityBuild pb(m, mp, run.stopper(), marks);
    const int nblock = pb.build(sets, nsvs, nsvi);

    debug_("ALFORM => MXOPVT=", nblock);
    std::vector<model::MpOperator> ops;
    ops.reserve(static_cast<std::size_t>(pb.nop()));
    for (int k = 1; k <= pb.nop(); ++k)
        ops.push_back({dm.ICODRO(k), m.alform.ICODAN(k), dm.ICODVC(k), dm.ICODVA(k), dm.ICODSY(k), dm.ICODVI(k)});
    mp.operator_list(ops);

    debug_("ALFORM => MXSNB=", mark_snb.value);
    debug_("ALFORM => MXSNV=", mark_snv.value);
    debug_("ALFORM => MXEMR=", marks.mxemr.value);
    debug_("ALFORM => MXOCV=", marks.mxocv.value);
    debug_("ALFORM => MXOPT=", marks.mxopt.value);
    debug_("ALFORM => MXOPR=", marks.mxopr.value);
    debug_("ALFORM => MXNIV=", mark_niv.value);
    if (!w.flush_ok()) run.stop({" !!! ERROR WRITING " + name});
    w.close();
    return run.finish();
}

}  // namespace

int main() { return vorn::run_program(body); }
