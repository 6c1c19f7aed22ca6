/*
 * Inverts a square column-major matrix and solves one right-hand side in the same pass, by
 * Gauss-Jordan elimination on a row-major work copy of [A | I | y]. The overload without work
 * storage allocates n(2n+1) reals and hands them to the overload that takes them. gaujd_ checks n
 * against MXOPH, passes the module arrays with their leading dimension, and turns a missing pivot
 * into a stop.
 */
#include "packages/Tolvan/prog/ssp/gaujd.hpp"

#include <cstddef>
#include <utility>
#include <vector>

#include "common/fio/format.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn::tolvan {

bool gauss_jordan(int n, const double* a, int lda, const double* y, double* ainv, double* x) {
    if (n <= 0) return true;
    const std::size_t N = static_cast<std::size_t>(n);
    std::vector<double> w(N * (2 * N + 1));
    return gauss_jordan(n, a, lda, y, ainv, x, w.data());
}

bool gauss_jordan(int n, const double* a, int lda, const double* y, double* ainv, double* x, double* w) {
    if (n <= 0) return true;
    const std::size_t N = static_cast<std::size_t>(n), width = 2 * N + 1, ld = static_cast<std::size_t>(lda);
    // The work array [A | I | Y] held by rows, so that the row operations run over contiguous memory.
    auto W = [&](std::size_t r, std::size_t c) -> double& { return w[r * width + c]; };
    for (std::size_t r = 0; r < N; ++r) {
        for (std::size_t c = 0; c < width; ++c) W(r, c) = 0.0;
        // The input is column-major, so a[c*ld + r] is A(r, c); it is stored transposed into row r
        // of the work array.
        for (std::size_t c = 0; c < N; ++c) W(r, c) = a[c * ld + r];
        W(r, N + r) = 1.0;
        W(r, 2 * N) = y[r];
    }
    for (std::size_t j = 0; j < N; ++j) {
        std::size_t r = j;
        while (r < N && W(r, j) == 0.0) ++r;
        if (r == N) return false;
        if (r != j)
            for (std::size_t c = j; c < width; ++c) std::swap(W(r, c), W(j, c));
        const double pivot = W(j, j);
        double* row = &W(j, 0);
        // Columns left of j are already reduced in every row, so each update starts at column j.
        for (std::size_t c = j; c < width; ++c) row[c] /= pivot;
        for (std::size_t l = 0; l < N; ++l) {
            if (l == j) continue;
            double* other = &W(l, 0);
            const double f = other[j];
            for (std::size_t c = j; c < width; ++c) other[c] -= f * row[c];
        }
    }
    for (std::size_t k = 0; k < N; ++k) {
        for (std::size_t l = 0; l < N; ++l) ainv[l * ld + k] = W(k, N + l);
        x[k] = W(k, 2 * N);
    }
    return true;
}

void gaujd_(int n, const GArray<double, 2>& a, const GArray<double, 1>& y, GArray<double, 2>& ainv,
            GArray<double, 1>& x, GArray<double, 2>& aiy, const Stop& stop) {
    if (n > mod_par_qzr.mxoph)
        stop({fio::format("(' !!! DIMENSION = ',I4,' EXCEEDING MXOPH = ',I8)", n, mod_par_qzr.mxoph)});
    if (n <= 0) return;
    const int lda = static_cast<int>(a.extent(1));
    if (!gauss_jordan(n, a.data(), lda, y.data(), ainv.data(), x.data(), aiy.data()))
        stop({" !!! THE MATRIX IS SINGULAR TO WORKING PRECISION"});
}

}  // namespace vorn::tolvan
