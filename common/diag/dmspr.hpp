// dmspr_: eigenvalues and eigenvectors of a real symmetric matrix by the cyclic threshold Jacobi method.
//
// The matrix is held as its packed upper triangle, column by column: element (i, j), i <= j, 1-based, is
// A(i + j(j-1)/2), here a[i - 1 + j(j-1)/2]. The eigenvector array R is N x N, column by column, leading
// dimension N: r[(i-1) + (j-1)N] is component i of the eigenvector of the eigenvalue left in the j-th
// diagonal position of A.
//
//     std::vector<double> a = {2, -1, 2, 0, -1, 2}, r(9);   // tridiag(-1, 2, -1), packed
//     if (const vorn::JacobiOutcome o = vorn::dmspr_(a.data(), r.data(), 3, 0, 1.0e-16); !o) ...  // refused
//     // a[0], a[2], a[5]: the eigenvalues, in rotation order (not sorted)
//
// The method: S, the sum of squares of the strict upper triangle; no rotation when S <= eps (with mv != 1,
// r is still set to the identity). Otherwise the running threshold starts at sqrt(2S) and is divided by N
// before each round of sweeps; a sweep visits the pairs (L, M), L = 1..N-1, M = L+1..N, and rotates every
// pair whose element is not below the threshold; sweeps repeat at one threshold while any pair rotates, and
// the rounds end once a sweep at a threshold not above sqrt(2S) eps / N rotates nothing. The rotation angle
// takes the sign of the coupling unless the half difference of the two diagonal elements is at least eps.
// mv = 1 computes no eigenvectors (r is not touched); any other mv starts r from the identity and applies
// every rotation to it. eps > 0.
//
// Matrices the sweeps can not finish are refused before any rotation, A and R unchanged:
// - NonFinite: an element (on or off the diagonal) is a NaN or an infinity; the first one in packed order.
// - TooLarge: rotations are needed (S > eps) and the squares of the whole matrix, sum over i, j of
//   A(i, j)^2 = diagonal squares + 2 S, overflow. The value is the element of largest magnitude.
// And a round that reaches jacobi_sweep_limit(N) sweeps at one threshold ends the method (SweepLimit; A
// and R are then partly rotated). No matrix that passes the two checks reaches it (see dmspr.cpp).
// The caller stops the run with refused_block (diago.hpp), naming its block and file.
#pragma once

#include <cstdint>

namespace vorn {

struct JacobiOutcome {
    enum class Kind { Diagonalized, NonFinite, TooLarge, SweepLimit };
    Kind kind = Kind::Diagonalized;
    double value = 0.0;                // NonFinite, TooLarge: the element refused
    std::int32_t row = 0, column = 0;  // its position (row <= column), 1-based
    // The most sweeps made at one threshold (SweepLimit: the limit reached).
    std::int64_t sweeps = 0;
    explicit operator bool() const { return kind == Kind::Diagonalized; }
};

// The number of sweeps at one threshold that ends the method for a matrix of order n.
std::int64_t jacobi_sweep_limit(std::int32_t n);

[[nodiscard]] JacobiOutcome dmspr_(double* a, double* r, std::int32_t n, std::int32_t mv, double eps);

}  // namespace vorn
