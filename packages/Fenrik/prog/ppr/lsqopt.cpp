// lsqopt: least-squares fit of the Hamiltonian or transition-moment parameters of a D2h molecule to
// assigned line positions and intensities.
//
// Main sequence: create the arrays; read the control file (polyads, transitions, parameter files,
// options); build the parameter list from the parameter files and the parameter control file; check the
// kind of run against what is fitted; then read the assignments, evaluate, fit and report.
#include <string>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/fit_control.hpp"
#include "packages/Fenrik/prog/ssp/fit_parameters.hpp"
#include "packages/Fenrik/prog/ssp/fit_run.hpp"

namespace {

using vorn::fenrik::FitRun;
using vorn::fenrik::mod_main_lsqopt;

class Lsqopt {
public:
    int run() {
        m_.alloc_all();
        start();
        vorn::fenrik::read_fit_control(run_, control_);
        vorn::fenrik::read_fit_parameters(run_);
        run_kind();
        // The assignments, the evaluations and the fit itself are not built yet: the run stops here
        // rather than end as if it had fitted.
        run_.fail("(' !!! FIT NOT AVAILABLE IN THIS BUILD: ASSIGNMENTS AND ADJUSTMENT MISSING')");
    }

private:
    void start() {
        if (!control_.open("control")) run_.fail("(' !!! ERROR OPENING CONTROL FILE')");
        std::string& fdate = vorn::mod_com_fdate::FDATE;
        fdate.assign(vorn::mod_com_fdate::kFdateLength, ' ');
        if (fio::read(control_, "(A)", fdate) != fio::ReadStatus::Ok) {
            control_.close();
            run_.fail("(' !!! UNEXPECTED EOF OF CONTROL FILE')");
        }
        fio::print("(/,              'LSQOPT : ',A)", fdate);
    }

    // A T run needs fitted T parameters.
    void run_kind() {
        const auto& xp = m_.xpara;
        if (run_.trun && xp.NBXOP == xp.NBXOHT.at(0))
            run_.fail(
                "(' !!! T TYPE TRANSITION(S) AND NO T OPERATORS TO FIT',/,   '     IN CONTROL FILE : ',A                             )",
                fio::trim(run_.fpctl));
    }

    mod_main_lsqopt m_;
    FitRun run_{m_};
    fio::TextReader control_;
};

int body() {
    Lsqopt l;
    return l.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
