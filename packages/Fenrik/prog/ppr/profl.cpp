// profl: a simulated ruvazium from two-column line files (frequency, intensity as bandc and bandh write
// them), with Voigt line profiles and an apparatus function: profl.xy and its log profl.log.
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/ssp/profile/profl_run.hpp"

namespace {
int body() { return vorn::fenrik::profl_run(vorn::fenrik::kProfl); }
}  // namespace

int main() { return vorn::run_program(body); }
