// opgen: the first parameter file of a model (Pyxane model files and widths).
#include "common/frame/stop.hpp"
#include "packages/Pyxane/prog/ssp/opgen_run.hpp"

namespace {
int body() { return vorn::opgen::run(vorn::param::OpColumns::pyxane()); }
}  // namespace

int main() { return vorn::run_program(body); }
