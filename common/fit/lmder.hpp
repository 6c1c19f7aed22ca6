// The Levenberg-Marquardt driver of the fit: lmder_ minimises the sum of squares of m functions of n
// variables with a user Jacobian, step for step as MINPACK's lmder (QR factorisation with column
// pivoting, the Levenberg-Marquardt parameter, trust-region step bound, tests info 1..8), on MINPACK's
// building blocks qrfac, lmpar, enorm and dpmpar. lmder1_ is the simple entry with one tolerance and a
// caller's limit on the number of residual evaluations.
//
// One addition to MINPACK: after a successful iteration that did not end the fit, and when the caller
// gives an estimates routine, the driver tests the trigger file lsqopt_PARESTIM; when it exists it is
// deleted, and the estimates routine writes the statistics and para_estimates.t of the current point
// between two console lines. The next Jacobian evaluation then overwrites whatever it left in fjac.
//
// Arrays are 0-based and column-major: fjac(i,j) is fjac[i + j*ldfjac]; ipvt holds 1-based column
// numbers, as MINPACK's.
//
//     vorn::fit::LmFcn f = [](int m, int n, double* x, double* fvec, double* fjac, int ld, int& iflag) {
//         if (iflag == 1) ... residuals at x into fvec(0..m-1)
//         else if (iflag == 2) ... Jacobian at x into fjac
//     };
//     std::vector<double> wa(5 * n + m);
//     std::vector<int> ipvt(n);
//     int info = 0;
//     vorn::fit::lmder1_(f, m, n, x, fvec, fjac, m, std::sqrt(dpmpar(1)), info, ipvt.data(), wa.data(),
//                           5 * n + m, 0);
//
// Stops (inside the estimates hook only): lsqopt_PARESTIM that cannot be opened or deleted prints its
// " !!! ERROR ... lsqopt_PARESTIM file" line, " !!! LMDER  : STOP ON ERROR" and an empty line.
#pragma once

#include <functional>

namespace vorn::fit {

// The function routine, MINPACK's convention for lmder: iflag 1 puts the functions at x into fvec,
// iflag 2 the Jacobian at x into fjac, iflag 0 (when nprint > 0) prints. A negative iflag ends the fit.
using LmFcn = std::function<void(int m, int n, double* x, double* fvec, double* fjac, int ldfjac, int& iflag)>;
// The intermediate estimates of the current point (fjac may be overwritten).
using LmEstimates = std::function<void(int m, int n, double* fjac, int ldfjac)>;

// The trigger file of the intermediate estimates.
inline constexpr const char* kParestimFile = "lsqopt_PARESTIM";

// The limit on residual evaluations: 100(n+1), or maxcall when 0 < maxcall < 100(n+1).
int evaluation_limit(int maxcall, int n);

void lmder_(const LmFcn& fcn, int m, int n, double* x, double* fvec, double* fjac, int ldfjac, double ftol,
            double xtol, double gtol, int maxfev, double* diag, int mode, double factor, int nprint, int& info,
            int& nfev, int& njev, int* ipvt, double* qtf, double* wa1, double* wa2, double* wa3, double* wa4,
            const LmEstimates& estimates = {});

// info 0 without evaluating on n <= 0, m < n, ldfjac < m, tol < 0 or lwa < 5n + m; info 8 is reported
// as 4. wa holds diag, qtf, wa1, wa2, wa3 (n each) and wa4 (m).
void lmder1_(const LmFcn& fcn, int m, int n, double* x, double* fvec, double* fjac, int ldfjac, double tol,
             int& info, int* ipvt, double* wa, int lwa, int maxcall, const LmEstimates& estimates = {});

}  // namespace vorn::fit
