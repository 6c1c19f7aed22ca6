// lsqopt: least-squares fit of the Hamiltonian or transition-moment parameters of a D2h molecule to
// assigned line positions and intensities (the steps of the run: ssp/fit/fit_main.cpp).
#include "common/frame/run.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_main.hpp"

namespace {

int body() {
    vorn::fenrik::mod_main_lsqopt m;
    return vorn::fenrik::lsqopt_run(m);
}

}  // namespace

int main() { return vorn::run_program(body); }
