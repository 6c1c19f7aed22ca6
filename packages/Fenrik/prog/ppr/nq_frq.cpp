// nq_frq: weighted normal equations of the Hamiltonian parameters of two polyads from assigned line
// positions, with the prediction, mixing and statistics listings (packages/Fenrik/prog/ssp/normal/nq_frq_run.hpp).
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/mod/mod_main_nqfrq.hpp"
#include "packages/Fenrik/prog/ssp/normal/nq_frq_run.hpp"

namespace {

int body() {
    vorn::fenrik::mod_main_nqfrq m;
    m.alloc_all();
    return vorn::fenrik::run_nq_frq(m);
}

}  // namespace

int main() { return vorn::run_program(body); }
