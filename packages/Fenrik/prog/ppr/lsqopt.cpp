// lsqopt: least-squares fit of the Hamiltonian or transition-moment parameters of a D2h molecule to
// assigned line positions and intensities.
//
// Main sequence: create the arrays; read the control file (polyads, transitions, parameter files,
// options); build the parameter list from the parameter files and the parameter control file; check the
// kind of run against what is fitted; read the assignments and their data; delete the trigger files;
// print the operator summary; then evaluate, fit and report.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/fit_assignments.hpp"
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
        fio::print("(' <  ',A)", vorn::fenrik::kAssignmentsFile);
        vorn::fenrik::read_assignments(run_);
        delete_trigger("lsqopt_BREAKNOW", "(' !!! ERROR OPENING  lsqopt_BREAKNOW file')",
                       "(' !!! ERROR DELETING lsqopt_BREAKNOW file')");
        delete_trigger("lsqopt_PARESTIM", "(' !!! ERROR OPENING  lsqopt_PARESTIM file')",
                       "(' !!! ERROR DELETING lsqopt_PARESTIM file')");
        operator_summary();
        // Next: the first evaluation (fcn_ with iflag 1, which diagonalizes every polyad through the
        // residual vector), the data summary and checks, the fit, the statistics, the adjusted files and
        // the listings. They are not built yet: the run stops here rather than end as if it had fitted.
        run_.fail("(' !!! FIT NOT AVAILABLE IN THIS BUILD: EVALUATION AND ADJUSTMENT MISSING')");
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

    // A trigger file made before this point has no effect: it is created when absent, then deleted.
    void delete_trigger(const char* name, std::string_view opening, std::string_view deleting) {
        std::FILE* f = std::fopen(name, "a");
        if (f == nullptr) run_.fail(opening);
        std::fclose(f);
        if (std::remove(name) != 0) run_.fail(deleting);
    }

    // Fittable and fitted operators of each part.
    void operator_summary() {
        const auto& xp = m_.xpara;
        const std::int32_t ntrt = m_.xtran.NTRT;
        std::vector<std::int32_t> nt, nxt;
        for (std::int32_t t = 1; t <= ntrt; ++t) {
            nt.push_back(xp.NBOHT.at(t));
            nxt.push_back(xp.NBXOHT.at(t));
        }
        if (ntrt == 0) {
            nt.push_back(0);
            nxt.push_back(0);
        }
        fio::print(
            "(/,                                                     'NB OF FITTABLE HAMILTONIAN OPERATORS : ',I5     ,/,   'NB OF FITTABLE TRANSITION  OPERATORS : ',(100I5)   )",
            xp.NBOHT.at(0), nt);
        fio::print("('TOTAL NB OF FITTABLE       OPERATORS : ',I5)", xp.NBOP);
        fio::print(
            "(/,                                                     'NB OF FITTED   HAMILTONIAN OPERATORS : ',I5     ,/,   'NB OF FITTED   TRANSITION  OPERATORS : ',(100I5)   )",
            xp.NBXOHT.at(0), nxt);
        fio::print("('TOTAL NB OF         FITTED OPERATORS : ',I5)", xp.NBXOP);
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
