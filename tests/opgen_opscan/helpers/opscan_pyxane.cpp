// opscan reading Pyxane model files and checking a parameter file in the Pyxane widths.
#include "common/frame/stop.hpp"
#include "packages/Kalt/prog/ssp/opscan_run.hpp"

namespace {
int body() { return vorn::opscan::run(vorn::param::OpColumns::pyxane()); }
}  // namespace

int main() { return vorn::run_program(body); }
