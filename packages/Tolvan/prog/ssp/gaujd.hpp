// gaujd_: inverse and solution of a linear system by Gauss-Jordan elimination on [A | I | Y], the pivot
// of column j being the first row from j down whose element is not exactly zero (no search for the
// largest element; a pivot of 1e-300 is taken).
//
//     std::vector<double> ainv(n * n), x(n);
//     if (!vorn::tolvan::gauss_jordan(n, a.data(), n, y.data(), ainv.data(), x.data())) ... singular
//     vorn::tolvan::gaujd_(n, m.normls.ACBNS, m.normls.YCBNS, m.normls.VCBNS, m.normls.DPCBN, m.normls.AIY,
//                          run.stopper());
#pragma once

#include "common/frame/garray.hpp"
#include "common/frame/stop.hpp"

namespace vorn::tolvan {

// A (n x n, column-major with leading dimension lda) and y read; ainv (leading dimension lda) and x
// written: A^-1 and A^-1 y. False when a column has no pivot (the matrix is singular); n <= 0 does
// nothing.
bool gauss_jordan(int n, const double* a, int lda, const double* y, double* ainv, double* x);
// The same in the work storage `work` of at least n (2n + 1) reals: [A | I | Y], held there by rows so
// that the row operations run over contiguous memory.
bool gauss_jordan(int n, const double* a, int lda, const double* y, double* ainv, double* x, double* work);

// The same on module arrays of extent MXOPH, in the work array aiy (MXOPH, 2 MXOPH + 1). N > MXOPH:
// " !!! DIMENSION = N EXCEEDING MXOPH = m"; no pivot: " !!! THE MATRIX IS SINGULAR TO WORKING PRECISION";
// each followed by the stop.
void gaujd_(int n, const GArray<double, 2>& a, const GArray<double, 1>& y, GArray<double, 2>& ainv,
            GArray<double, 1>& x, GArray<double, 2>& aiy, const Stop& stop);

}  // namespace vorn::tolvan
