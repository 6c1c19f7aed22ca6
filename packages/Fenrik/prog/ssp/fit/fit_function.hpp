// The function routine of the fit (fcn_), between the Levenberg-Marquardt driver and the model: it copies
// the driver's vector into the parameter list, recomputes the dependent parameters, and evaluates either
// the weighted residuals (iflag 1, and the finite differences' iflag 3) or the Jacobian (iflag 2).
//
// A residual evaluation with iflag 1 counts in NFEV, is a trial point of the fit (the values also go to
// PARAR), prints the standard deviation of its residuals (enorm / sqrt(m), the virtual data included)
// with, when transition types exist, the count of intensity data rejected by RMXOMC, is copied into
// FOMC, and ends the fit (iflag -1) when the trigger file lsqopt_BREAKNOW exists. A Jacobian evaluation
// counts in NJEV and prints "FCN jacobian call".
//
//     vorn::fenrik::FitEval ev{run};
//     std::int32_t iflag = 1;
//     vorn::fenrik::fcn_(ev, m.xfonc.NBOBZ, m.xpara.NBXOP, &m.xpara.XPARA(1), &m.xfonc.FOMC(1),
//                        &m.lsqopt.FJAC(1, 1), m.x.MXOBZ, iflag);
#pragma once

#include <cstdint>

#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"

namespace vorn::fenrik {

void fcn_(FitEval& ev, int m, int n, double* x, double* fvec, double* fjac, int ldfjac, int& iflag);

// The number of intensity data marked "-" (rejected by RMXOMC at the last first evaluation).
std::int32_t unselected_intensities(const mod_main_lsqopt& m);

}  // namespace vorn::fenrik
