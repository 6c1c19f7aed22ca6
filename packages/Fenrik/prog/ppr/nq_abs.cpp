// nq_abs: weighted normal equations of the transition-moment parameters of one transition from assigned
// line intensities, with the intensity prediction, mixing and statistics listings
// (packages/Fenrik/prog/ssp/normal/nq_abs_run.hpp).
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/mod/mod_main_nqabs.hpp"
#include "packages/Fenrik/prog/ssp/normal/nq_abs_run.hpp"

namespace {

int body() {
    vorn::fenrik::mod_main_nqabs m;
    m.alloc_all();
    return vorn::fenrik::run_nq_abs(m);
}

}  // namespace

int main() { return vorn::run_program(body); }
