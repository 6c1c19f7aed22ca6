// The Jacobi solver written out plainly, one statement per step of the method, packed positions computed
// element by element: the oracle against which the shared dmspr_ (whose loops are arranged for speed)
// must agree bit for bit, and the generator of the committed hexadecimal cases.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorn::test {

// Runs the cyclic Jacobi method in place on the packed upper triangle A. With MV other than 1 it
// also builds the rotations into R; with MV 1 it never touches R.
inline void dmspr_plain(double* A, double* R, std::int32_t N, std::int32_t MV, double EPS) {
    auto a = [A](std::int64_t k) -> double& { return A[k - 1]; };
    auto r = [R, N](std::int64_t i, std::int64_t j) -> double& { return R[(i - 1) + (j - 1) * std::int64_t{N}]; };
    // Upper triangle packed column by column, symmetric in i and j: (1,1)→1, (1,2)→2, (2,2)→3,
    // (1,3)→4.
    auto pos = [](std::int64_t i, std::int64_t j) { return i <= j ? i + j * (j - 1) / 2 : j + i * (i - 1) / 2; };
    if (N <= 0) return;
    // R starts as the identity, so each rotation accumulates eigenvectors into its columns.
    if (MV != 1)
        for (std::int64_t j = 1; j <= N; ++j)
            for (std::int64_t i = 1; i <= N; ++i) r(i, j) = i == j ? 1.0 : 0.0;
    double S = 0.0;
    for (std::int64_t j = 2; j <= N; ++j)
        for (std::int64_t i = 1; i < j; ++i) S = S + a(pos(i, j)) * a(pos(i, j));
    // Off-diagonal sum of squares at or below EPS: A is left exactly as given.
    if (S <= EPS) return;
    // Norm of the whole off-diagonal part, both triangles, hence the factor 2.
    const double ANORM = std::sqrt(2.0 * S);
    const double ANRMX = ANORM * EPS / N;
    double THR = ANORM;
    for (;;) {
        // Each round lowers the threshold by a factor N and repeats sweeps until a full sweep
        // finds no pair at or above it.
        THR = THR / N;
        bool IND;
        do {
            IND = false;
            for (std::int64_t L = 1; L <= N - 1; ++L)
                for (std::int64_t M = L + 1; M <= N; ++M) {
                    const std::int64_t LM = L + M * (M - 1) / 2;
                    if (std::fabs(a(LM)) < THR) continue;
                    IND = true;
                    const std::int64_t LL = L + L * (L - 1) / 2, MM = M + M * (M - 1) / 2;
                    const double X = 0.5 * (a(LL) - a(MM));
                    double Y = a(LM) / std::sqrt(a(LM) * a(LM) + X * X);
                    if (X >= EPS) Y = -Y;
                    // The clamp keeps 1 - YY from going negative through rounding.
                    const double YY = std::min(1.0, Y * Y);
                    const double SINX = Y / std::sqrt(2.0 * (1.0 + std::sqrt(1.0 - YY)));
                    const double COSX = std::sqrt(1.0 - SINX * SINX);
                    const double C2 = COSX * COSX, S2 = SINX * SINX, SC = SINX * COSX;
                    for (std::int64_t i = 1; i <= N; ++i) {
                        // Rows L and M are updated separately at 59–63 from values saved before
                        // any change.
                        if (i == L || i == M) continue;
                        const std::int64_t IL = pos(i, L), IM = pos(i, M);
                        const double XL = a(IL), XM = a(IM);
                        a(IL) = XL * COSX - XM * SINX;
                        a(IM) = XL * SINX + XM * COSX;
                    }
                    if (MV != 1)
                        for (std::int64_t i = 1; i <= N; ++i) {
                            const double XL = r(i, L), XM = r(i, M);
                            r(i, L) = XL * COSX - XM * SINX;
                            r(i, M) = XL * SINX + XM * COSX;
                        }
                    const double ALL = a(LL), AMM = a(MM), ALM = a(LM);
                    const double W = 2.0 * ALM * SC;
                    a(LL) = ALL * C2 + AMM * S2 - W;
                    a(MM) = ALL * S2 + AMM * C2 + W;
                    a(LM) = (ALL - AMM) * SC + ALM * (C2 - S2);
                }
        } while (IND);
        // Written as a negation, so a NaN threshold also ends the method.
        if (!(THR > ANRMX)) return;
    }
}

}  // namespace vorn::test
