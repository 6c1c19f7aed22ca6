// jobl: writes the control files of a whole chain of programs from the job description control_argu and
// the scheme line of the job's parameter file (Kalt widths), ending with the control file of bandc.
#include "common/frame/stop.hpp"
#include "packages/Kalt/prog/ssp/job_chain.hpp"

namespace {
int body() { return vorn::kalt::run_job_chain(vorn::kalt::ChainEnd::Bandc); }
}  // namespace

int main() { return vorn::run_program(body); }
