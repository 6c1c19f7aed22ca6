// The statistics of a fit at its last evaluated point (xpfitc_): norm and standard deviation of the
// weighted residuals, RMS of the frequency and of the relative intensity residuals, the Jacobian there,
// the covariance of the fitted parameters as the inverse of the normal matrix (minvrt_, Gauss-Jordan
// elimination without pivot search: rows are exchanged only at an exact zero pivot), the freedom LIB of
// each fitted parameter (1000 for a parameter uncorrelated with the others, towards 0 as it is determined
// by them), and per fitted parameter and trans entry the weights POIDF / POIDS of the entry's frequency
// and intensity data (data matched to the entry by its two polyad digits).
//
//     vorn::fenrik::FitEval ev{run};
//     vorn::fenrik::xpfitc_(ev, m.xfonc.NBOBZ, m.xpara.NBXOP, &m.lsqopt.FJAC(1, 1), m.x.MXOBZ);
//     // m.postf.stdf, m.xpara.COV(i, j), m.xpara.LIB(p), m.xpara.POIDF(j, t)
//
// Stops: fewer than one meaningful datum (" !!! NOT ENOUGH MEANINGFULL DATA AFTER FIT : " and the counts,
// no stop line); in minvrt_ a dimension above MXOP or a singular matrix (" !!! LSQOPT : STOP ON ERROR").
#pragma once

#include <cstdint>

#include "packages/Fenrik/prog/ssp/fit/fit_eval.hpp"

namespace vorn::fenrik {

void xpfitc_(FitEval& ev, std::int32_t m, std::int32_t n, double* fjac, std::int32_t ldfjac);

// C = A^-1 for the n x n matrix A; A and C column-major with leading dimension MXOP; AIY is the work
// storage of the elimination.
void minvrt_(FitRun& run, std::int32_t n, const double* a, double* c);

}  // namespace vorn::fenrik
