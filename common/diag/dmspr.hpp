// dmspr_: eigenvalues and eigenvectors of a real symmetric matrix by the cyclic threshold Jacobi method.
//
// The matrix is held as its packed upper triangle, column by column: element (i, j), i <= j, 1-based, is
// A(i + j(j-1)/2), here a[i - 1 + j(j-1)/2]. The eigenvector array R is N x N, column by column, leading
// dimension N: r[(i-1) + (j-1)N] is component i of the eigenvector of the eigenvalue left in the j-th
// diagonal position of A.
//
//     std::vector<double> a = {2, -1, 2, 0, -1, 2}, r(9);   // tridiag(-1, 2, -1), packed
//     if (!vorn::dmspr_(a.data(), r.data(), 3, 0, 1.0e-16)) ...  // NaN or infinity in a
//     // a[0], a[2], a[5]: the eigenvalues, in rotation order (not sorted)
//
// The method: S, the sum of squares of the strict upper triangle; none of it when S <= eps. Otherwise the
// running threshold starts at sqrt(2S) and is divided by N before each round of sweeps; a sweep visits the
// pairs (L, M), L = 1..N-1, M = L+1..N, and rotates every pair whose element is not below the threshold;
// sweeps repeat at one threshold while any pair rotates, and the rounds end once a sweep at a threshold not
// above sqrt(2S) eps / N rotates nothing. The rotation angle takes the sign of the coupling unless the
// half difference of the two diagonal elements is at least eps. mv = 1 computes no eigenvectors (r is not
// touched); any other mv starts r from the identity and applies every rotation to it.
//
// A matrix with a NaN or an infinity (on or off the diagonal) would rotate for ever: dmspr_ then changes
// nothing and returns false; the caller stops the run naming its block. Otherwise it returns true.
#pragma once

#include <cstdint>

namespace vorn {

[[nodiscard]] bool dmspr_(double* a, double* r, std::int32_t n, std::int32_t mv, double eps);

}  // namespace vorn
