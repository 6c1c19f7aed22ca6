// profls: profl for the Stark line lists (frequency, intensity as bandsz writes them).
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/ssp/profile/profl_run.hpp"

namespace {
int body() { return vorn::fenrik::profl_run(vorn::fenrik::kProfls); }
}  // namespace

int main() { return vorn::run_program(body); }
