#include "packages/Fenrik/prog/ssp/fit/fit_function.hpp"

#include <cminpack.h>

#include <cmath>

#include "common/fio/textfile.hpp"
#include "common/fit/triggers.hpp"

namespace vorn::fenrik {

std::int32_t unselected_intensities(const mod_main_lsqopt& m) {
    std::int32_t u = 0;
    for (std::int32_t r = 1; r <= m.xfonc.NBSOBZ; ++r)
        if (m.xfonc.SASOZ(r).view() == "-") ++u;
    return u;
}

void fcn_(FitEval& ev, int m, int n, double* x, double* fvec, double* fjac, int ldfjac, int& iflag) {
    mod_main_lsqopt& mm = ev.run.m;
    if (iflag == 1) ++mm.lsqopt.NFEV;
    if (iflag == 2) ++mm.lsqopt.NJEV;

    // The trial values into the parameter list, then the dependent parameters; a trial point of the fit
    // (iflag 1) also into PARAR.
    set_parameters(mm, x);
    if (iflag == 1) {
        auto& xp = mm.xpara;
        for (std::int32_t p = 1; p <= xp.NBOP; ++p) {
            const std::int32_t s = xp.ICNTRL(p);
            if (s == 2 || s == 4 || s == 5) xp.PARAR(p) = xp.PARA(p);
        }
    }

    if (iflag == 2) {
        xfjac_(ev, m, n, x, fvec, fjac, ldfjac);
        fio::print("('                               FCN jacobian call')");
        return;
    }

    xobmca_(ev, m, fvec, iflag);
    if (iflag != 1) return;
    // Without any datum (every parameter fixed selects none) the residual vector is empty: its standard
    // deviation is shown as 0, not as the quotient 0/0.
    const double s = m > 0 ? enorm(m, fvec) / std::sqrt(static_cast<double>(m)) : 0.0;
    if (mm.xtran.NTRT == 0)
        fio::print("('Standard deviation for current FCN function call : ',D18.11)", s);
    else
        fio::print(
            "('Standard deviation for current FCN function call : ',D18.11,5X,   '(INTENSITY :',I8,' UNSELECTED DUE TO RMXOMC)'                  )",
            s, unselected_intensities(mm));
    double* fomc = &mm.xfonc.FOMC(1);
    if (fomc != fvec)
        for (int i = 0; i < m; ++i) fomc[i] = fvec[i];
    if (fit::trigger_exists(fit::kBreaknowFile, "(' !!! ERROR TESTING lsqopt_BREAKNOW file')")) iflag = -1;
}

}  // namespace vorn::fenrik
