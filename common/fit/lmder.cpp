/*
 * Minimises the sum of squares through a function routine called with iflag 1 for residuals, 2 for
 * the Jacobian and 0 for printing. The outer loop refreshes the Jacobian, factorises it, forms Q
 * transposed times fvec and tests the gradient. The inner loop tries steps from lmpar until one
 * reduces the norm enough. The wa arrays change meaning between phases. Every exit passes through
 * the label done, which turns a negative iflag into info and makes the last print call.
 */
#include "common/fit/lmder.hpp"

#include <cminpack.h>

#include <algorithm>
#include <cmath>

#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"
#include "common/fit/triggers.hpp"

namespace vorn::fit {

namespace {

// Named constants of the step-bound and test rules: 0.25 and 0.75 bound the ratio, and 1e-4 is the
// least ratio that accepts a step.
constexpr double kOne = 1.0, kP1 = 0.1, kP5 = 0.5, kP25 = 0.25, kP75 = 0.75, kP0001 = 1.0e-4, kZero = 0.0;

// After a successful iteration: intermediate estimates when lsqopt_PARESTIM exists.
void intermediate_estimates(const LmEstimates& estimates, int m, int n, double* fjac, int ldfjac) {
    // A failed existence test prints its line and counts as no trigger, so the fit goes on without
    // estimates.
    if (!trigger_exists(kParestimFile, "(' !!! ERROR TESTING  lsqopt_PARESTIM file')")) return;
    const Stop lmder("LMDER");
    switch (delete_trigger(kParestimFile)) {
        case TriggerDelete::OpenFailed: lmder.print("(' !!! ERROR OPENING  lsqopt_PARESTIM file')");
        case TriggerDelete::DeleteFailed: lmder.print("(' !!! ERROR DELETING lsqopt_PARESTIM file')");
        case TriggerDelete::Done:
            break;
    }
    fio::print(
        "(/,                                                    '**** creating intermediate para_estimates.t ****',   '*********************************'                )");
    // The estimates routine gets the current fjac to work in; the next iflag 2 call refills it.
    estimates(m, n, fjac, ldfjac);
    fio::print(
        "('**** intermediate para_estimates.t created  ****',    '*********************************'               ,/)");
}

}  // namespace

// Example with n = 3: full is 400, so maxcall 0 gives 400, maxcall 50 gives 50 and maxcall 1000
// gives 400.
int evaluation_limit(int maxcall, int n) {
    const int full = 100 * (n + 1);
    return maxcall <= 0 ? full : std::min(maxcall, full);
}

void lmder_(const LmFcn& fcn, int m, int n, double* x, double* fvec, double* fjac, int ldfjac, double ftol,
            double xtol, double gtol, int maxfev, double* diag, int mode, double factor, int nprint, int& info,
            int& nfev, int& njev, int* ipvt, double* qtf, double* wa1, double* wa2, double* wa3, double* wa4,
            const LmEstimates& estimates) {
    // Column-major accessor; i and j are 0-based.
    auto jac = [fjac, ldfjac](int i, int j) -> double& { return fjac[i + j * ldfjac]; };
    // dpmpar(1) is the machine precision, used by the stringent tests for info 6 to 8.
    const double epsmch = dpmpar(1);

    info = 0;
    int iflag = 0;
    nfev = 0;
    njev = 0;

    double fnorm = 0.0, xnorm = 0.0, delta = 0.0, par = 0.0, gnorm = 0.0;
    int iter = 1;

    // Argument checks.
    bool bad = n <= 0 || m < n || ldfjac < m || ftol < kZero || xtol < kZero || gtol < kZero || maxfev <= 0 ||
               factor <= kZero;
    if (!bad && mode == 2)
        for (int j = 0; j < n; ++j)
            if (diag[j] <= kZero) bad = true;
    // Bad arguments leave info, nfev and njev at 0; done still makes the print call when nprint >
    // 0, because iflag is 0 here.
    if (bad) goto done;

    // The functions at the starting point and their norm.
    iflag = 1;
    fcn(m, n, x, fvec, fjac, ldfjac, iflag);
    nfev = 1;
    if (iflag < 0) goto done;
    fnorm = enorm(m, fvec);

    par = kZero;
    iter = 1;

    // Outer loop: one Jacobian per successful iteration.
    for (;;) {
        iflag = 2;
        fcn(m, n, x, fvec, fjac, ldfjac, iflag);
        ++njev;
        if (iflag < 0) goto done;

        if (nprint > 0) {
            iflag = 0;
            // Prints on iterations 1, 1+nprint, 1+2nprint and so on; nprint 3 prints on iterations
            // 1, 4 and 7.
            if ((iter - 1) % nprint == 0) fcn(m, n, x, fvec, fjac, ldfjac, iflag);
            if (iflag < 0) goto done;
        }

        // QR factorisation of the Jacobian with column pivoting: R above the diagonal of fjac, its diagonal
        // in wa1, the column norms in wa2.
        qrfac(m, n, fjac, ldfjac, 1, ipvt, n, wa1, wa2, wa3);

        // First iteration: scale by the column norms of the initial Jacobian (mode 1), norm of the scaled
        // x and the initial step bound.
        if (iter == 1) {
            // Mode 1 scales by the initial column norms; a zero norm becomes 1 so no variable gets
            // a zero scale.
            if (mode != 2)
                for (int j = 0; j < n; ++j) diag[j] = wa2[j] == kZero ? kOne : wa2[j];
            for (int j = 0; j < n; ++j) wa3[j] = diag[j] * x[j];
            xnorm = enorm(n, wa3);
            delta = factor * xnorm;
            // A zero starting x would give a zero bound, so factor itself becomes the bound.
            if (delta == kZero) delta = factor;
        }

        // Q transposed times fvec, its first n components in qtf.
        for (int i = 0; i < m; ++i) wa4[i] = fvec[i];
        // Applies the Householder reflections that qrfac left below the diagonal to fvec in wa4.
        // It then puts the diagonal of R from wa1 back into fjac.
        for (int j = 0; j < n; ++j) {
            if (jac(j, j) != kZero) {
                double sum = kZero;
                for (int i = j; i < m; ++i) sum += jac(i, j) * wa4[i];
                const double temp = -sum / jac(j, j);
                for (int i = j; i < m; ++i) wa4[i] += jac(i, j) * temp;
            }
            jac(j, j) = wa1[j];
            qtf[j] = wa4[j];
        }

        // Norm of the scaled gradient.
        gnorm = kZero;
        // With a zero residual norm, gnorm stays 0 and the test below ends the fit with info 4 for
        // any gtol >= 0.
        if (fnorm != kZero) {
            for (int j = 0; j < n; ++j) {
                // ipvt maps column j of R to its original column l, whose norm wa2[l] scales the
                // gradient component; zero-norm columns are skipped.
                const int l = ipvt[j] - 1;
                if (wa2[l] != kZero) {
                    double sum = kZero;
                    for (int i = 0; i <= j; ++i) sum += jac(i, j) * (qtf[i] / fnorm);
                    gnorm = std::max(gnorm, std::fabs(sum / wa2[l]));
                }
            }
        }

        if (gnorm <= gtol) info = 4;
        if (info != 0) goto done;

        // Mode 1 never lets a scale shrink; each factor keeps the largest column norm seen so far.
        if (mode != 2)
            for (int j = 0; j < n; ++j) diag[j] = std::max(diag[j], wa2[j]);

        // Inner loop: trial steps until one is successful or a test ends the fit.
        double ratio = kZero;
        do {
            // lmpar updates par and leaves the Gauss-Newton-like solution in wa1; the step p is
            // its negative.
            lmpar(n, fjac, ldfjac, ipvt, diag, qtf, delta, &par, wa1, wa2, wa3, wa4);

            // The direction p, x + p and the norm of the scaled p.
            for (int j = 0; j < n; ++j) {
                wa1[j] = -wa1[j];
                wa2[j] = x[j] + wa1[j];
                wa3[j] = diag[j] * wa1[j];
            }
            const double pnorm = enorm(n, wa3);

            // On the first iteration the bound shrinks to the length of the first step.
            if (iter == 1) delta = std::min(delta, pnorm);

            // The functions at x + p.
            iflag = 1;
            fcn(m, n, wa2, wa4, fjac, ldfjac, iflag);
            ++nfev;
            if (iflag < 0) goto done;
            const double fnorm1 = enorm(m, wa4);

            // Scaled actual reduction.
            double actred = -kOne;
            // When the new norm is ten times the old or more, actred stays -1, which marks the
            // step as a failure.
            if (kP1 * fnorm1 < fnorm) {
                const double d = fnorm1 / fnorm;
                actred = kOne - d * d;
            }

            // Scaled predicted reduction and scaled directional derivative.
            for (int j = 0; j < n; ++j) {
                wa3[j] = kZero;
                const double temp = wa1[ipvt[j] - 1];
                for (int i = 0; i <= j; ++i) wa3[i] += jac(i, j) * temp;
            }
            const double temp1 = enorm(n, wa3) / fnorm;
            const double temp2 = (std::sqrt(par) * pnorm) / fnorm;
            const double prered = temp1 * temp1 + temp2 * temp2 / kP5;
            const double dirder = -(temp1 * temp1 + temp2 * temp2);

            ratio = kZero;
            if (prered != kZero) ratio = actred / prered;

            // Step-bound update.
            if (ratio <= kP25) {
                // Example: actred >= 0 gives temp 0.5, so delta 2 with pnorm 1 becomes 0.5 *
                // min(2, 10) = 1, and par doubles. A norm ten times larger forces temp to 0.1.
                double temp = actred >= kZero ? kP5 : kP5 * dirder / (dirder + kP5 * actred);
                if (kP1 * fnorm1 >= fnorm || temp < kP1) temp = kP1;
                delta = temp * std::min(delta, pnorm / kP1);
                par = par / temp;
            } else if (par == kZero || ratio >= kP75) {
                delta = pnorm / kP5;
                par = kP5 * par;
            }

            // Successful iteration: accept x + p and its functions.
            if (ratio >= kP0001) {
                // wa2 is reused to hold the scaled x, whose norm feeds the xtol test.
                for (int j = 0; j < n; ++j) {
                    x[j] = wa2[j];
                    wa2[j] = diag[j] * x[j];
                }
                for (int i = 0; i < m; ++i) fvec[i] = wa4[i];
                xnorm = enorm(n, wa2);
                fnorm = fnorm1;
                ++iter;
            }

            // Convergence.
            if (std::fabs(actred) <= ftol && prered <= ftol && kP5 * ratio <= kOne) info = 1;
            if (delta <= xtol * xnorm) info = 2;
            // Both the function test and the step test hold, so info 3 replaces 1 or 2.
            if (std::fabs(actred) <= ftol && prered <= ftol && kP5 * ratio <= kOne && info == 2) info = 3;
            if (info != 0) goto done;

            // Termination and stringent tolerances.
            if (nfev >= maxfev) info = 5;
            if (std::fabs(actred) <= epsmch && prered <= epsmch && kP5 * ratio <= kOne) info = 6;
            if (delta <= epsmch * xnorm) info = 7;
            if (gnorm <= epsmch) info = 8;
            if (info != 0) goto done;
        } while (ratio < kP0001);

        // This point is reached only after an accepted step that no test ended.
        if (estimates) intermediate_estimates(estimates, m, n, fjac, ldfjac);
    }

done:
    // A negative iflag from fcn becomes info, so info -1 means the routine asked to stop.
    if (iflag < 0) info = iflag;
    iflag = 0;
    if (nprint > 0) fcn(m, n, x, fvec, fjac, ldfjac, iflag);
}

void lmder1_(const LmFcn& fcn, int m, int n, double* x, double* fvec, double* fjac, int ldfjac, double tol,
             int& info, int* ipvt, double* wa, int lwa, int maxcall, const LmEstimates& estimates) {
    info = 0;
    // Rejected arguments return at once, with info 0 and no call of fcn.
    if (n <= 0 || m < n || ldfjac < m || tol < kZero || lwa < 5 * n + m) return;

    const int maxfev = evaluation_limit(maxcall, n);
    // gtol 0 makes info 4 possible only for a gradient that is exactly zero; mode 1 scales from
    // the Jacobian.
    const double ftol = tol, xtol = tol, gtol = kZero, factor = 100.0;
    const int mode = 1, nprint = 0;
    int nfev = 0, njev = 0;
    // wa is split as diag, qtf, wa1, wa2 and wa3 of n each, then wa4 of m from wa + 5n.
    lmder_(fcn, m, n, x, fvec, fjac, ldfjac, ftol, xtol, gtol, maxfev, wa, mode, factor, nprint, info, nfev, njev,
           ipvt, wa + n, wa + 2 * n, wa + 3 * n, wa + 4 * n, wa + 5 * n, estimates);
    // In MINPACK, info 8 means the gradient fell below machine precision; lmder1_ reports it with
    // the same code as the gradient test.
    if (info == 8) info = 4;
}

}  // namespace vorn::fit
