// enform: the Hamiltonian model file of a polyad of a C3v molecule in a doubly degenerate electronic
// state with spin 1/2.
//
// Control file: title; "P" and the top polyad number n; then for each polyad P0..Pn: "N" and its
// number of levels (two digits), "D" and its development order (one digit), and six lines per level
// with v1..v6. Output: MH_P<n>_D<orders>, the vibrational levels and vibronic sublevels of Pn, one block
// per retained vibronic operator, and the rovibronic operators with their codes; high-water marks in
// debug.t.
#include <array>
#include <string>
#include <vector>

#include "common/coupling/facto.hpp"
#include "common/coupling/o2.hpp"
#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/model/mh_file.hpp"
#include "common/names/file_names.hpp"
#include "packages/Brunzel/prog/mod/mod_main_enform.hpp"
#include "packages/Brunzel/prog/ssp/hamiltonian_model.hpp"
#include "packages/Brunzel/prog/ssp/sublevel_lists.hpp"

namespace {

using namespace vorn;
using namespace vorn::brunzel;

// One control line read with a fixed-column format; a negative value or one above `max` stops the run
// with a line naming the control line and the value.
std::int32_t control_value(RunFrame& run, std::string_view fmt, std::string_view what, std::int32_t max) {
    std::int32_t v = 0;
    run.read_control(fmt, v);
    if (v < 0 || v > max) {
        const long line = run.control().line_number();
        run.stop({fio::format("(' !!! BAD ',A,' IN CONTROL LINE ',I0,' : ',I0)", what, line, v)});
    }
    return v;
}

int body() {
    mod_main_enform m;
    m.alloc_all();
    HighWater mark_snb, mark_snv, mark_niv, mark_snev;
    HamiltonianMarks marks;

    RunFrame run("ENFORM");
    run.start();

    // Top polyad and, per polyad, its levels and order.
    PolyadOrders po;
    po.n = control_value(run, "(1X,I1)", "POLYAD NUMBER", 9);
    std::vector<int> orders;
    for (int p = 0; p <= po.n; ++p) {
        const std::size_t ip = static_cast<std::size_t>(p);
        po.niv[ip] = control_value(run, "(1X,I2)", "NUMBER OF LEVELS", 99);
        mark_niv.reach(po.niv[ip]);
        m.grow_to(Limit::MXNIV, po.niv[ip]);
        po.iord[ip] = control_value(run, "(1X,I1)", "DEVELOPMENT ORDER", 9);
        orders.push_back(po.iord[ip]);
        for (int k = 1; k <= po.niv[ip]; ++k)
            for (int mo = 1; mo <= 6; ++mo) m.enform.NVIB(p + 1, k, mo) = control_value(run, "(I1)", "QUANTUM NUMBER", 9);
    }
    run.close_control();

    const std::string name = names::hamiltonian_model(names::polyad_label(po.n), names::order_label(orders));
    run.output_file(name);
    facto_();
    fio::TextWriter out;
    if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
    const Stop& stop = run.stopper();
    model::MhWriter mh(out, stop);

    const int top = po.n + 1;
    const std::size_t itop = static_cast<std::size_t>(po.n);
    std::vector<model::LevelQuanta> levels;
    for (int k = 1; k <= po.niv[itop]; ++k) {
        model::LevelQuanta q{};
        for (int mo = 0; mo < 6; ++mo) q[static_cast<std::size_t>(mo)] = m.enform.NVIB(top, k, mo + 1);
        levels.push_back(q);
    }
    mh.head(mod_com_fdate::FDATE, po.n, levels);

    // Vibrational sublevels of the top polyad.
    int ns = 0;
    for (const model::LevelQuanta& q : levels) {
        const int nb = list_top_sublevels(m, q, ns);
        mark_snb.reach(nb);
        ns += nb;
        mark_snv.reach(ns);
    }

    // Vibronic sublevels: each vibrational sublevel with Ke = 1/2, 3/2 and every K of Kv x Ke.
    const std::array<double, 2> kes = {0.5, 1.5};
    int nse = 0;
    for (int s = 1; s <= ns; ++s) {
        const int kv = m.enform.IFF(7, s) % 10 - 2;
        for (double ke : kes) {
            int cnt = 0;
            std::array<double, 3> lab{};
            mulciv_(kv, ke, cnt, lab);
            nse += cnt;
        }
    }
    mh.sublevel_count(nse);
    int i = 0;
    for (int s = 1; s <= ns; ++s) {
        model::SublevelCode code{};
        for (int k = 0; k < 7; ++k) code[static_cast<std::size_t>(k)] = m.enform.IFF(k + 1, s);
        const int kv = code[6] % 10 - 2;
        for (double ke : kes) {
            int cnt = 0;
            std::array<double, 3> lab{};
            mulciv_(kv, ke, cnt, lab);
            for (int l = 0; l < cnt; ++l) {
                const double kk = lab[static_cast<std::size_t>(l)];
                m.next(Limit::MXSNEV, i, mark_snev);
                m.enform.IND(i) = s;
                mh.sublevel_line(i, code, ke, kk);
                m.enform.ICODE(i) = vibronic_code(ke, kk, kv);
            }
        }
    }
    mh.order_line(orders);

    // Operators: the vibronic-operator blocks and the final operator codes.
    po.nse = nse;
    HamiltonianBuild hb(m, mh, stop, marks);
    const int nvo = hb.build(po);
    debug_("ENFORM => MXOPVH=", nvo);

    std::vector<model::MhOperator> ops(static_cast<std::size_t>(hb.nop()));
    for (int k = 1; k <= hb.nop(); ++k) ops[static_cast<std::size_t>(k - 1)] = operator_codes(m.enform, k);
    mh.operator_list(ops);
    out.close();

    debug_("ENFORM => MXSNB=", mark_snb.value);
    debug_("ENFORM => MXSNV=", mark_snv.value);
    debug_("ENFORM => MXEMR=", marks.mxemr.value);
    debug_("ENFORM => MXOCV=", marks.mxocv.value);
    debug_("ENFORM => MXOPH=", marks.mxoph.value);
    debug_("ENFORM => MXOPR=", marks.mxopr_spin.value);
    debug_("ENFORM => MXOPR=", marks.mxopr_orbital.value);
    debug_("ENFORM => MXOPR=", marks.mxopr_rot.value);
    debug_("ENFORM => MXNIV=", mark_niv.value);
    debug_("ENFORM => MXSNEV=", mark_snev.value);
    return run.finish();
}

}  // namespace

int main() { return vorn::run_program(body); }
