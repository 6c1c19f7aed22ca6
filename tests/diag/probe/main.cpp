// diag_probe: a tiny level program on the diagonalization, for the diag tests.
//
// Control file:
//   line 1  title stamp
//   line 2  J, C, N (3I4): the block and its dimension; the matrix is tridiag(-1, 2, -1)
//   line 3  I, J, KIND (3I4): element (I, J) and its mirror are set to NaN (KIND 1), +Infinity (2) or
//           -Infinity (3); KIND 0 leaves the matrix as it is
// Prints the energies of the block in ascending order, one line "(I4,F20.12)" each.
#include <cstdint>
#include <limits>

#include "common/diag/diago.hpp"
#include "common/diag/mod_com_egvc.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/diag/order.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/module.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"

namespace {

struct mod_main_probe : vorn::GrowthModule {
    vorn::mod_com_egvc egvc;
    vorn::mod_com_pgdh pgdh;
    mod_main_probe() : GrowthModule(vorn::Package::Pyxane) {
        add(egvc);
        add(pgdh);
    }
};

int body() {
    mod_main_probe m;
    m.alloc_all();
    vorn::RunFrame run("PROBE");
    run.start();
    std::int32_t j = 0, c = 0, n = 0, pi = 0, pj = 0, kind = 0;
    run.read_control("(3I4)", j, c, n);
    run.read_control("(3I4)", pi, pj, kind);
    run.close_control();
    if (n < 0 || n > 500 || (kind != 0 && (pi < 1 || pi > n || pj < 1 || pj > n)))
        run.stop({" !!! BAD PROBE CONTROL"});

    m.grow_to(vorn::Limit::MXDIMS, n);
    auto& h = m.pgdh.H;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t k = 1; k <= n; ++k) h(i, k) = i == k ? 2.0 : (i - k == 1 || k - i == 1) ? -1.0 : 0.0;
    if (kind != 0) {
        const double inf = std::numeric_limits<double>::infinity();
        const double v = kind == 1 ? std::numeric_limits<double>::quiet_NaN() : kind == 2 ? inf : -inf;
        h(pi, pj) = v;
        h(pj, pi) = v;
    }
    if (const vorn::JacobiOutcome o = vorn::diago_(m.pgdh, n); !o)
        run.stop({vorn::refused_block(o, fio::format("('J = ',I0,' C = ',I0)", j, c), "control")});
    for (std::int32_t i = 1; i <= n; ++i) m.egvc.HD(i) = h(i, i);
    vorn::order_(n, m.egvc.HD.data(), m.egvc.K.data());
    for (std::int32_t i = 1; i <= n; ++i) fio::print("(I4,F20.12)", i, m.egvc.HD(m.egvc.K(i)));
    return run.finish();
}

}  // namespace

int main() { return vorn::run_program(body); }
