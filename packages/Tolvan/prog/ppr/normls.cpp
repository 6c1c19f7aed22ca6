// normls: sums the normal equations of one or more runs of the frequency or intensity programs, expressed
// in the variables of the parameter dependencies of the fitted-parameter list, applies the bound and
// damping constraints of the list, solves the summed system by Gauss-Jordan elimination and writes the
// adjusted parameters: the parameter variance file, one adjusted parameter file per normal-equations file
// and the parameter estimates listing.
//
// Control file: title; mode "H" (Hamiltonian parameters, list CL_nqfrq, first section adjusted) or "T"
// (transition parameters, list CL_nqabs, second section adjusted); then pairs of lines, the name of a
// normal-equations file and the name of the parameter file it was built from.
//
// Every text and record is read in the widths of this package (texts of 112, name fields of 55
// characters). Every input is read and checked before the first output is opened, so a run that stops
// leaves the working directory as it was.
#include "common/frame/run.hpp"
#include "packages/Tolvan/prog/mod/mod_main_normls.hpp"
#include "packages/Tolvan/prog/ssp/normls/normls.hpp"

namespace {

using namespace vorn;
using namespace vorn::tolvan;

int body() {
    mod_main_normls m;
    m.alloc_all();
    RunFrame run("NORMLS");
    normls::Normls prog(run, m);
    return prog.main();
}

}  // namespace

int main() { return vorn::run_program(body); }
