// opscan: checks a parameter file against its model files and skeleton (Kalt model files and widths).
#include "common/frame/stop.hpp"
#include "packages/Kalt/prog/ssp/opscan_run.hpp"

namespace {
int body() { return vorn::opscan::run(vorn::param::OpColumns::kalt()); }
}  // namespace

int main() { return vorn::run_program(body); }
