// muform: the dipole model file of a band system of a C3v molecule in a doubly degenerate electronic
// state with spin 1/2, between an upper polyad Pu and a lower polyad Pl.
//
// Control file: title; "P" and the upper polyad number u; for each polyad P0..Pu of the upper set "N" and
// its number of levels (two digits) and six lines per level with v1..v6; "P" and the lower polyad number
// l and the lower set in the same way; "D" followed by one development-order digit per lower polyad
// P0..Pl. Output: MD_P<u>mP<l>_D<orders>, the levels and vibronic sublevels of Pu and Pl, one block per
// vibronic operator and the rovibronic dipole operators with their codes; high-water marks in debug.t.
#include <array>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/coupling/o2.hpp"
#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/model/md_file.hpp"
#include "common/names/file_names.hpp"
#include "packages/Brunzel/prog/mod/mod_main_muform.hpp"
#include "packages/Brunzel/prog/ssp/dipole_model.hpp"
#include "packages/Brunzel/prog/ssp/hamiltonian_model.hpp"
#include "packages/Brunzel/prog/ssp/sigvi_muform.hpp"

namespace {

using namespace vorn;
using namespace vorn::brunzel;

// A value read from the control line just read that lies outside 0..max stops the run with a line naming
// the control line and the value.
void check_value(RunFrame& run, std::string_view what, std::int32_t v, std::int32_t max) {
    if (v >= 0 && v <= max) return;
    const long line = run.control().line_number();
    run.stop({fio::format("(' !!! BAD ',A,' IN CONTROL LINE ',I0,' : ',I0)", what, line, v)});
}

std::int32_t control_value(RunFrame& run, std::string_view fmt, std::string_view what, std::int32_t max) {
    std::int32_t v = 0;
    run.read_control(fmt, v);
    check_value(run, what, v, max);
    return v;
}

// The levels of the polyads P0..Ptop of one set into nvib(ip, n, 1..6); the level counts into niv.
void read_set(RunFrame& run, mod_main_muform& m, GArray<std::int32_t, 3>& nvib, int top, std::array<int, 10>& niv,
              HighWater& mark_niv) {
    for (int ip = 0; ip <= top; ++ip) {
        const int n = control_value(run, "(1X,I2)", "NUMBER OF LEVELS", 99);
        niv[static_cast<std::size_t>(ip)] = n;
        mark_niv.reach(n);
        m.grow_to(Limit::MXNIV, n);
        for (int k = 1; k <= n; ++k)
            for (int mo = 1; mo <= 6; ++mo) nvib(ip + 1, k, mo) = control_value(run, "(I1)", "QUANTUM NUMBER", 9);
    }
}

// The vibrational sublevels of the levels of one top polyad appended to IFFS or IFFI; returns their
// number.
int list_polyad(mod_main_muform& m, const std::vector<model::LevelQuanta>& levels, std::string_view list,
                HighWater* mark_snb, HighWater* mark_snv) {
    int ns = 0;
    for (const model::LevelQuanta& q : levels) {
        int nb = 0;
        sigvi_muform(m, q, list, ns, nb);
        ns += nb;
        if (mark_snb) mark_snb->reach(nb);
        if (mark_snv) mark_snv->reach(ns);
    }
    return ns;
}

// The vibronic sublevels of one top polyad: each vibrational sublevel W (column of iff) with Ke = 1/2,
// then 3/2, and each K of Kv x Ke in product order; numbered from 1, with their codes and columns, and
// one sublevel line each after the count record. Returns their number.
int vibronic_sublevels(mod_main_muform& m, model::MdWriter& md, bool upper, int ns, HighWater& mark_snev) {
    GArray<std::int32_t, 2>& iff = upper ? m.dipomod.IFFS : m.dipomod.IFFI;
    GArray<std::int32_t, 1>& icode = upper ? m.dipomod.ICODES : m.dipomod.ICODEI;
    GArray<std::int32_t, 1>& ind = upper ? m.dipomod.INDS : m.dipomod.INDI;
    // The electronic labels: the O(2) product of the orbital label 1 and the spin 1/2.
    constexpr std::array<double, 2> kes = {0.5, 1.5};
    int count = 0;
    for (int w = 1; w <= ns; ++w) {
        const int kv = iff(7, w) % 10 - 2;
        for (double ke : kes) {
            int cnt = 0;
            std::array<double, 3> lab{};
            mulciv_(kv, ke, cnt, lab);
            count += cnt;
        }
    }
    md.sublevel_count(upper, count);
    int i = 0;
    for (int w = 1; w <= ns; ++w) {
        model::SublevelCode code{};
        for (int k = 0; k < 7; ++k) code[static_cast<std::size_t>(k)] = iff(k + 1, w);
        const int kv = code[6] % 10 - 2;
        for (double ke : kes) {
            int cnt = 0;
            std::array<double, 3> lab{};
            mulciv_(kv, ke, cnt, lab);
            for (int k = 0; k < cnt; ++k) {
                const double kk = lab[static_cast<std::size_t>(k)];
                m.next(Limit::MXSNEV, i, mark_snev);
                ind(i) = w;
                icode(i) = vibronic_code(ke, kk, kv);
                md.sublevel_line(i, code, ke, kk);
            }
        }
    }
    return count;
}

std::vector<model::LevelQuanta> levels_of(const GArray<std::int32_t, 3>& nvib, int ip, int n) {
    std::vector<model::LevelQuanta> out;
    for (int k = 1; k <= n; ++k) {
        model::LevelQuanta q{};
        for (int mo = 0; mo < 6; ++mo) q[static_cast<std::size_t>(mo)] = nvib(ip, k, mo + 1);
        out.push_back(q);
    }
    return out;
}

int body() {
    mod_main_muform m;
    m.alloc_all();
    HighWater mark_snb, mark_snv, mark_niv, mark_snev_upper, mark_snev_lower;
    DipoleMarks marks;

    RunFrame run("MUFORM");
    run.start();

    DipoleSets sets;
    sets.u = control_value(run, "(1X,I1)", "POLYAD NUMBER", 9);
    read_set(run, m, m.dipomod.NVIBS, sets.u, sets.nivs, mark_niv);
    sets.l = control_value(run, "(1X,I1)", "POLYAD NUMBER", 9);
    // The lower set pairs its polyad Pm with the upper polyad Pm+u-l: an upper polyad below the lower
    // one would need upper polyads below P0.
    if (sets.u < sets.l) run.stop({" !!! INCOMPATIBLE ARGUMENTS"});
    read_set(run, m, m.dipomod.NVIBI, sets.l, sets.nivi, mark_niv);

    // Development orders: "D" and one digit per lower polyad P0..Pl.
    const std::string label = fio::pad(run.control_line(), 11);
    if (fio::len_trim(label) != sets.l + 2) run.stop({" !!! INCOMPATIBLE ARGUMENTS"});
    std::vector<int> orders;
    for (int k = 0; k <= sets.l; ++k) {
        std::int32_t d = 0;
        if (fio::read_str(label.substr(static_cast<std::size_t>(k) + 1, 1), "(I1)", d) != fio::ReadStatus::Ok)
            run.stop_read_error("control", run.control().line_number());
        check_value(run, "DEVELOPMENT ORDER", d, 9);
        sets.orders[static_cast<std::size_t>(k)] = d;
        orders.push_back(d);
    }

    const std::string name = names::moment_model(names::Operator::dipole, names::polyad_label(sets.u),
                                                 names::polyad_label(sets.l), names::order_label(orders));
    run.close_control();
    run.output_file(name);
    facto_();
    fio::TextWriter out;
    if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
    const Stop& stop = run.stopper();
    model::MdWriter md(out, stop);

    const std::vector<model::LevelQuanta> upper =
        levels_of(m.dipomod.NVIBS, sets.u + 1, sets.nivs[static_cast<std::size_t>(sets.u)]);
    const std::vector<model::LevelQuanta> lower =
        levels_of(m.dipomod.NVIBI, sets.l + 1, sets.nivi[static_cast<std::size_t>(sets.l)]);
    md.head(mod_com_fdate::FDATE, sets.u, sets.l, upper, lower);

    sets.nsvs = list_polyad(m, upper, "IFFS", &mark_snb, &mark_snv);
    sets.nsevs = vibronic_sublevels(m, md, true, sets.nsvs, mark_snev_upper);
    sets.nsvi = list_polyad(m, lower, "IFFI", nullptr, nullptr);
    sets.nsevi = vibronic_sublevels(m, md, false, sets.nsvi, mark_snev_lower);
    md.order_line(orders);

    DipoleBuild db(m, md, stop, marks);
    const int nv = db.build(sets);
    debug_("MUFORM => MXOPVT=", nv);

    std::vector<model::MdOperator> ops(static_cast<std::size_t>(db.nop()));
    for (int k = 1; k <= db.nop(); ++k) ops[static_cast<std::size_t>(k - 1)] = operator_codes(m.dipomod, k);
    md.operator_list(ops);

    debug_("MUFORM => MXSNB=", mark_snb.value);
    debug_("MUFORM => MXSNV=", mark_snv.value);
    debug_("MUFORM => MXEMR=", marks.mxemr.value);
    debug_("MUFORM => MXOCV=", marks.mxocv.value);
    debug_("MUFORM => MXOPT=", marks.mxopt.value);
    debug_("MUFORM => MXOPR=", marks.mxopr.value);
    debug_("MUFORM => MXNIV=", mark_niv.value);
    debug_("MUFORM => MXSNEV=", mark_snev_upper.value);
    debug_("MUFORM => MXSNEV=", mark_snev_lower.value);
    out.close();
    return run.finish();
}

}  // namespace

int main() { return vorn::run_program(body); }
