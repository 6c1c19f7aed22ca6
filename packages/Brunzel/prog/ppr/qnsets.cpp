// qnsets: the rovibronic basis-function file FN_<polyad>_ of a polyad, for every half-integer J up to a
// limit and every symmetry block C = 1, 2, 3.
//
// Control file: title; polyad label ("P2"); level-count label ("N" and two digits); order label
// ("D3456"); J limit (free-form real). Input: the model file MH_<polyad>_<order>, whose head gives the
// vibronic sublevels. Output: FN_<polyad>_, the copied head and one header (J, C, N(N+1)/2, N) per block
// with the codes of its N functions.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/coupling/irder.hpp"
#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"
#include "common/model/fn_file.hpp"
#include "packages/Brunzel/prog/mod/mod_main_qnsets.hpp"
#include "packages/Brunzel/prog/ssp/basis_functions.hpp"

namespace {

using namespace vorn;
using namespace vorn::brunzel;

// A label that becomes part of a file name may not leave the working directory.
void check_label(RunFrame& run, const std::string& label) {
    if (fio::leaves_directory(label))
        run.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(fio::trim(label))});
}

// Largest sublevel index whose function code isv 10^6 + IKE 10^4 + ICV 100 + IAV fits 4 bytes.
constexpr int kMaxSublevels = 2146;
// Largest J limit the J line can show (F5.1).
constexpr double kMaxJ = 999.5;

int body() {
    mod_main_qnsets m;
    m.alloc_all();
    mod_com_qnsets& q = m.qnsets;

    RunFrame run("QNSETS");
    run.start();
    const std::string polyad = fio::pad(run.control_line(), 11);
    std::int32_t nlev = 0;
    run.read_control("(1X,I2)", nlev);
    const long nlev_line = run.control().line_number();
    const std::string order = fio::pad(run.control_line(), 11);
    double jmax = 0.0;
    run.read_control_list(named("JMAX", jmax));
    check_label(run, polyad);
    check_label(run, order);
    if (nlev < 0)
        run.stop({fio::format("(' !!! BAD NUMBER OF LEVELS IN CONTROL LINE ',I0,' : ',I0)", nlev_line, nlev)});

    const std::string mh_name = names::hamiltonian_model(polyad, order);
    const std::string fn_name = names::basis(polyad);
    run.close_control();
    run.input_file(mh_name);
    run.output_file(fn_name);

    if (!(jmax >= 0.0)) run.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',F5.1)", jmax)});
    if (jmax > kMaxJ) run.stop({fio::format("(' !!! INCOMPATIBLE JMAX : ',F0.1,' (AT MOST ',F5.1,')')", jmax, kMaxJ)});

    // The head of the model file, read whole before the basis file is replaced.
    fio::TextReader mh;
    if (!mh.open(mh_name)) run.stop({" !!! ERROR OPENING " + mh_name});
    auto line = [&](std::string& rec) {
        if (!mh.next_record(rec)) run.stop({" !!! INCOMPLETE MODEL FILE " + mh_name});
    };
    model::FnHead head;
    for (std::string& l : head.header) line(l);
    line(head.title);
    for (int k = 0; k < nlev + 4; ++k) {
        std::string l;
        line(l);
        head.lines.push_back(l);
    }
    std::string count_line;
    line(count_line);
    head.count_text.assign(140, ' ');
    if (count_line.find(" VIBRATIONIC SUBLEVEL(S) :") == std::string::npos ||
        fio::read_str(count_line, "(I4,A)", head.nsv, head.count_text) != fio::ReadStatus::Ok || head.nsv < 0)
        run.stop_read_error(mh_name, mh.line_number());
    if (head.nsv > kMaxSublevels)
        run.stop({fio::format("(' !!! ',I0,' SUBLEVELS IN ',A,' : AT MOST ',I0,' FIT THE BASIS CODES')", head.nsv,
                              mh_name, kMaxSublevels)});
    line(head.after_count);
    m.grow_to(Limit::MXSNV, head.nsv);
    for (int isv = 1; isv <= head.nsv; ++isv) {
        std::string l;
        line(l);
        l = fio::pad(l, 122);
        head.sublevels.push_back(l);
        // Labels: vibrational (columns 77-79), electronic (110-114) and vibronic (116-120).
        for (int i = 1; i <= 100; ++i) {
            if (i <= 50 && kc_(i) == l.substr(76, 3)) q.IAV(isv) = i;
            if (kce_(i) == l.substr(109, 5)) q.IKE(isv) = i;
            if (kce_(i) == l.substr(115, 5)) q.ICV(isv) = i;
        }
        if (q.IAV(isv) == 0 || q.IKE(isv) == 0 || q.ICV(isv) < 51) run.stop_read_error(mh_name, mh.line_number());
    }
    mh.close();

    model::FnWriter fn(model::FnSettings::brunzel());
    if (!fn.open(fn_name)) run.stop({" !!! ERROR OPENING " + fn_name});
    fn.head(head);

    // Blocks J = 1/2, 3/2, ... while 2J does not exceed the integer part of 2 JMAX; C = 1, 2, 3.
    q.NB_SUP = -1;
    const int twice_jmax = static_cast<int>(2.0 * jmax);
    double last_j = 0.0;
    for (int twice_j = 1; twice_j <= twice_jmax; twice_j += 2) {
        const double j = twice_j / 2.0;
        for (int c = 1; c <= 3; ++c) {
            const int n = inb_(m, j, c, head.nsv);
            const std::int64_t nelma = static_cast<std::int64_t>(n) * (n + 1) / 2;
            if (nelma > std::numeric_limits<std::int32_t>::max())
                run.stop({fio::format("(' !!! BLOCK J = ',F5.1,' C = ',I0,' OF ',I0,' FUNCTIONS TOO LARGE FOR ',A)",
                                      j, c, n, fn_name)});
            model::FnBlock b;
            b.j = j;
            b.c = c;
            b.nelma = static_cast<std::int32_t>(nelma);
            b.n = n;
            b.codes.resize(static_cast<std::size_t>(n));
            for (int f = 1; f <= n; ++f) b.codes[static_cast<std::size_t>(f - 1)] = {q.NVCOD(f), q.NRCOD(f), q.NRVCOD(f)};
            fn.block(b);
        }
        last_j = j;
    }

    debug_("QNSETS => MXNCR=", q.NB_SUP);
    fn.close();
    run.j_line(last_j, jmax);
    return run.finish();
}

}  // namespace

int main() { return vorn::run_program(body); }
