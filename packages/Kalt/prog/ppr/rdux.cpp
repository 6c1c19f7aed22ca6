// rdux: pruned copies of a polyad's Hamiltonian model file and parameter file without the operators whose
// value is exactly zero (packages/Kalt/prog/ssp/rdux_run.hpp describes the run).
#include "common/frame/stop.hpp"
#include "packages/Kalt/prog/ssp/rdux_run.hpp"

namespace {
int body() { return vorn::kalt::rdux::run(); }
}  // namespace

int main() { return vorn::run_program(body); }
