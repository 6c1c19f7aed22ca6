// opgen reading Kalt model files and writing a parameter file in the Kalt widths.
#include "common/frame/stop.hpp"
#include "packages/Pyxane/prog/ssp/opgen_run.hpp"

namespace {
int body() { return vorn::opgen::run(vorn::param::OpColumns::kalt()); }
}  // namespace

int main() { return vorn::run_program(body); }
