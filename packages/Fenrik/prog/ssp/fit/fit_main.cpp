#include "packages/Fenrik/prog/ssp/fit/fit_main.hpp"

// Main sequence of lsqopt: create the arrays; read the control file (polyads, transitions, parameter files,
// options); build the parameter list from the parameter files and the parameter control file; check the
// kind of run against what is fitted; read the assignments and their data; delete the trigger files;
// print the operator summary; evaluate the model once at the starting point; count and check the data;
// fit with the Levenberg-Marquardt driver; compute the covariance and the statistics; write
// para_estimates.t and the adjusted parameter files; give every datum its calculated standard deviation;
// write the prediction, mixing and statistics listings.
#include <cminpack.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/output.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_assignments.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_control.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_covariance.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_function.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_listings.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_parameters.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_report.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_rms.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_run.hpp"
#include "common/fit/triggers.hpp"
#include "common/fit/lmder.hpp"

namespace vorn::fenrik {

namespace {

constexpr const char* kStatistics =
    "('    L2 NORM OF THE RESIDUALS ='   ,D18.11     ,/,   '    Standard Deviation       =',7X,F11.3      ,/,   '    Frequency RMS            =',7X,D11.4,' mk',/,   '    Intensity RMS            ='   ,F18.3,'  %'   )";

class Lsqopt {
public:
    Lsqopt(mod_main_lsqopt& m, const std::function<void(FitEval&)>& setup) : m_(m) {
        if (setup) setup(ev_);
    }

    // The program's stop.
    const Stop& stop() const { return run_.stop; }

    int run() {
        m_.alloc_all();
        start();
        read_fit_control(run_, run_.frame.control());
        read_fit_parameters(run_);
        run_kind();
        fio::print("(' <  ',A)", kAssignmentsFile);
        read_assignments(run_);
        remove_trigger(fit::kBreaknowFile, "(' !!! ERROR OPENING  lsqopt_BREAKNOW file')",
                       "(' !!! ERROR DELETING lsqopt_BREAKNOW file')");
        remove_trigger(fit::kParestimFile, "(' !!! ERROR OPENING  lsqopt_PARESTIM file')",
                       "(' !!! ERROR DELETING lsqopt_PARESTIM file')");
        operator_summary();
        first_evaluation();
        data_checks();
        initial_statistics();
        const int info = fit();
        xpfitc_(ev_, m_.xfonc.NBOBZ, m_.xpara.NBXOP, &m_.lsqopt.FJAC(1, 1), m_.x.MXOBZ);
        report_statistics(info);
        xwpaes_(m_, run_.stop);
        xwpafi_(m_);
        calculated_deviations();
        listings();
        commit();
        fio::print("(A)", "");
        return 0;
    }

private:
    void start() {
        run_.frame.open_control();
        std::string& fdate = vorn::mod_com_fdate::FDATE;
        fdate.assign(vorn::mod_com_fdate::kFdateLength, ' ');
        if (fio::read(run_.frame.control(), "(A)", fdate) != fio::ReadStatus::Ok)
            run_.stop.print("(' !!! UNEXPECTED EOF OF CONTROL FILE')");
        run_.frame.banner();
    }

    // A T run needs fitted T parameters.
    void run_kind() {
        const auto& xp = m_.xpara;
        if (run_.trun && xp.NBXOP == xp.NBXOHT.at(0))
            run_.stop.print(
                "(' !!! T TYPE TRANSITION(S) AND NO T OPERATORS TO FIT',/,   '     IN CONTROL FILE : ',A                             )",
                fio::trim(run_.fpctl));
    }

    // The normal end: every file of the run takes its name; one that cannot is reported as a write error.
    void commit() {
        if (fio::commit_outputs()) return;
        std::vector<std::string> lines;
        for (const std::string& name : fio::failed_outputs())
            lines.push_back(fio::format("(' !!! ERROR WRITING ',A)", fio::trim(name)));
        run_.stop.lines(lines);
    }

    // A trigger file made before this point has no effect: it is created when absent, then deleted.
    void remove_trigger(const char* name, std::string_view opening, std::string_view deleting) {
        switch (fit::delete_trigger(name)) {
            case fit::TriggerDelete::OpenFailed: run_.stop.print(opening);
            case fit::TriggerDelete::DeleteFailed: run_.stop.print(deleting);
            case fit::TriggerDelete::Done: break;
        }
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

    // The function routine at x with iflag 1 or 2; remembers where the residuals were last evaluated.
    void fcn(int m, int n, double* x, double* fvec, double* fjac, int ldfjac, int& iflag) {
        if (iflag == 1) last_x_.assign(x, x + n);
        fcn_(ev_, m, n, x, fvec, fjac, ldfjac, iflag);
    }

    // The initial residuals (and the rejection marks of the intensity data) at the starting point.
    void first_evaluation() {
        m_.xvari.ionly = 0;
        int iflag = 1;
        fcn(m_.xfonc.NBOBZ, m_.xpara.NBXOP, &m_.xpara.XPARA(1), &m_.xfonc.FOMC(1), &m_.lsqopt.FJAC(1, 1),
            m_.x.MXOBZ, iflag);
    }

    // The data summary and the checks that enough data are left to fit.
    void data_checks() {
        const auto& f = m_.xfonc;
        unselected_ = unselected_intensities(m_);
        meaningful_ = f.NBROBZ - unselected_;
        fio::print(
            "(/,                                                               'NB OF OBSERVED DATA    : ',I8                             ,/,   'NB OF DATA SELECTED BEFORE FIT'                           ,/,   'FREQUENCY              : ',I8                             ,/,   'INTENSITY              : ',I8,' (',I8,' PRESELECTED) (',I8,     ' UNSELECTED DUE TO RMXOMC)'                               ,/,   'VIRTUAL    (TYPE 2)    : ',I8                             ,/,   'TOTAL                  : ',I8                             ,/ )",
            m_.xassi.NBOBS, f.NBFOBZ, f.NBSOBZ - unselected_, f.NBSOBZ, unselected_, f.NBOBZ - f.NBROBZ, meaningful_);
        if (meaningful_ <= m_.xpara.NBXOP)
            run_.stop.print(
                "(' !!! NOT ENOUGH MEANINGFULL DATA BEFORE FIT : ',/,                 5X,I8,' DATA'                                   ,/,                 5X,I8,' OPERATORS TO FIT'                          )",
                meaningful_, m_.xpara.NBXOP);
        xwpart_(m_);
        std::int32_t nt = 0;
        for (std::int32_t t = 1; t <= m_.xtran.NTRT; ++t) nt += m_.xpara.NBXOHT.at(t);
        if (nt > 0 && f.NBSOBZ - unselected_ <= nt)
            run_.stop.print(
                "(' !!! NOT ENOUGH MEANINGFULL DATA BEFORE FIT : ',/,                 5X,I8,' INTENSITY DATA'                         ,/,                 5X,I8,' TRANSITION OPERATORS TO FIT'               )",
                f.NBSOBZ - unselected_, nt);
    }

    void initial_statistics() {
        auto& f = m_.xfonc;
        auto& s = m_.postf;
        s.fnormi = enorm(f.NBOBZ, &f.FOMC(1));
        s.stdi = s.fnormi / std::sqrt(static_cast<double>(meaningful_));
        const FitRms rms = rms_all(f, m_.xassi, m_.lsqopt.ISEL);
        s.rmshi = rms.frequency;
        s.rmsti = rms.intensity;
    }

    // The Levenberg-Marquardt fit from XPARA. When the driver stops right after a rejected trial, the
    // residuals are evaluated once more at the accepted parameters, so that everything reported after the
    // fit describes them.
    int fit() {
        auto& l = m_.lsqopt;
        l.NFEV = 0;
        l.NJEV = 0;
        const int m = m_.xfonc.NBOBZ, n = m_.xpara.NBXOP;
        const double tol = std::sqrt(dpmpar(1));
        int info = 0;
        double* x = &m_.xpara.XPARA(1);
        fit::LmFcn f = [this](int mm, int nn, double* xx, double* fv, double* fj, int ld, int& iflag) {
            fcn(mm, nn, xx, fv, fj, ld, iflag);
        };
        // Intermediate estimates are for reading while the fit goes on: they take their name at once.
        fit::LmEstimates estimates = [this](int mm, int nn, double* fj, int ld) {
            xpfitc_(ev_, mm, nn, fj, ld);
            xwpaes_(m_, run_.stop);
            if (!fio::commit_output(std::string(kEstimatesFile)))
                run_.stop.print("(' !!! ERROR WRITING ',A)", kEstimatesFile);
        };
        fit::lmder1_(f, m, n, x, &m_.xfonc.FOMC(1), &l.FJAC(1, 1), m_.x.MXOBZ, tol, info, &l.IPVT(1),
                              &l.WA(1), m_.x.LWA, run_.mxiter, estimates);
        if (n > 0 && std::memcmp(last_x_.data(), x, sizeof(double) * static_cast<std::size_t>(n)) != 0) {
            int iflag = 1;
            fcn(m, n, x, &m_.xfonc.FOMC(1), &l.FJAC(1, 1), m_.x.MXOBZ, iflag);
        }
        return info;
    }

    void report_statistics(int info) {
        const auto& s = m_.postf;
        fio::print("(/,          'INITIAL')");
        // The standard deviations keep their F11.3 column: a fit in MHz far from its data runs to tens of
        // millions.
        fio::print(kStatistics, s.fnormi, fio::fitted(s.stdi), 1000.0 * s.rmshi, 100.0 * s.rmsti);
        fio::print("('FINAL')");
        fio::print(kStatistics, s.fnormf, fio::fitted(s.stdf), 1000.0 * s.rmshf, 100.0 * s.rmstf);
        fio::print(
            "('NUMBER OF FUNCTION EVALUATIONS  ',I10,/,   'NUMBER OF JACOBIAN EVALUATIONS  ',I10,/,   'EXIT PARAMETER                  ',I10   )",
            m_.lsqopt.NFEV, m_.lsqopt.NJEV, info);
    }

    // The prediction, mixing and statistics listings of the fitted data: frequencies (with the moment
    // listings under allcal, alldip or allpol) and intensities.
    void listings() {
        const ListingCalls calls{ev_.derivatives, ev_.moments, ev_.moment_derivatives};
        if (m_.xfonc.NBFOBZ > 0) {
            xwf_(m_, calls);
            if (run_.allcal || m_.xvari.ladip == 1 || m_.xvari.lapol == 1) xwfa_(m_, calls);
        }
        if (m_.xfonc.NBSOBZ > 0) xws_(m_, calls);
    }

    // The calculated standard deviation of every datum from the covariance of the fitted parameters; the
    // datum's own precision is that of its weight, 1/ZWGT (which for a frequency datum includes the
    // model's precision PNEG).
    void calculated_deviations() {
        auto& f = m_.xfonc;
        const auto& fj = m_.lsqopt.FJAC;
        const auto& cov = m_.xpara.COV;
        const std::int32_t n = m_.xpara.NBXOP;
        for (std::int32_t i = 1; i <= f.NBOBZ; ++i) {
            const double sd = 1.0 / f.ZWGT(i), sd2 = sd * sd;
            double sum = 0.0;
            for (std::int32_t j = 1; j <= n; ++j)
                for (std::int32_t k = 1; k <= n; ++k) sum += fj(i, j) * sd2 * fj(i, k) * cov(k, j);
            f.SDZCAL(i) = std::sqrt(sum);
        }
    }

    mod_main_lsqopt& m_;
    FitRun run_{m_};
    FitEval ev_{run_};
    std::vector<double> last_x_;
    std::int32_t unselected_ = 0, meaningful_ = 0;
};

}  // namespace

int lsqopt_run(mod_main_lsqopt& m, const std::function<void(FitEval&)>& setup) {
    Lsqopt l(m, setup);
    try {
        return l.run();
    } catch (const std::logic_error& e) {
        // A piece of the evaluation that this build does not have (a producer of the transition moments):
        // a stop that names it, not a crash.
        l.stop().print("(' !!! ',A)", std::string(e.what()));
    }
}

}  // namespace vorn::fenrik
