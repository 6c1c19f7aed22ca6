// diago_: diagonalization of the current (J, C) block held in mod_com_pgdh.
//
// On entry H(1..n, 1..n) holds the symmetric block matrix. On return H(i, i) is the i-th eigenvalue in
// the order dmspr_ leaves them (not sorted: order_ gives the ascending order), H(i, j) = 0 for i != j, and
// column i of T (rows 1..n) is the normalized eigenvector of H(i, i). Elements outside the leading n x n
// part are left as they were. The work arrays (packed triangle and eigenvectors) are sized by the current
// MXDIMS and released on return; n <= 0 does nothing else.
//
//     if (!vorn::diago_(pgdh, nfb)) run.stop({vorn::non_finite_block(j, c)});
//     for (int i = 1; i <= nfb; ++i) egvc.HD(i) = pgdh.H(i, i);
//     vorn::order_(nfb, egvc.HD.data(), egvc.K.data());
//
// A block whose matrix holds a NaN or an infinity is left untouched and diago_ returns false: the caller
// stops the run with non_finite_block naming the block, then its own stop line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/diag/mod_com_pgdh.hpp"

namespace vorn {

// The threshold of the level programs' diagonalization.
inline constexpr double kDiagoThreshold = 1.0e-16;

[[nodiscard]] bool diago_(mod_com_pgdh& pgdh, std::int32_t n);

// " !!! NON-FINITE MATRIX ELEMENT IN BLOCK J = <j> C = <c>"
std::string non_finite_block(std::int32_t j, std::int32_t c);
// " !!! NON-FINITE MATRIX ELEMENT IN BLOCK <block>", for blocks labelled otherwise (half-integer J, field
// blocks): the caller writes the label.
std::string non_finite_block(std::string_view block);

}  // namespace vorn
