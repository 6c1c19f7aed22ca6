// diago_: diagonalization of the current (J, C) block held in mod_com_pgdh.
//
// On entry H(1..n, 1..n) holds the symmetric block matrix. On return H(i, i) is the i-th eigenvalue in
// the order dmspr_ leaves them (not sorted: order_ gives the ascending order), H(i, j) = 0 for i != j, and
// column i of T (rows 1..n) is the normalized eigenvector of H(i, i). Elements outside the leading n x n
// part are left as they were. The work arrays (packed triangle and eigenvectors) are sized by the current
// MXDIMS and released on return; n <= 0 does nothing else.
//
//     if (const vorn::JacobiOutcome o = vorn::diago_(pgdh, nfb); !o)
//         run.stop({vorn::refused_block(o, "J = 3 C = 2", "HA_P1_D0_")});
//     for (int i = 1; i <= nfb; ++i) egvc.HD(i) = pgdh.H(i, i);
//     vorn::order_(nfb, egvc.HD.data(), egvc.K.data());
//
// A block dmspr_ refuses (a NaN or an infinity, or elements too large for the rotations) is left untouched
// and diago_ returns what dmspr_ found: the caller stops the run with refused_block naming the block and
// the file it was assembled from, then its own stop line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/diag/dmspr.hpp"
#include "common/diag/mod_com_pgdh.hpp"

namespace vorn {

// The threshold of the level programs' diagonalization.
inline constexpr double kDiagoThreshold = 1.0e-16;

[[nodiscard]] JacobiOutcome diago_(mod_com_pgdh& pgdh, std::int32_t n);

// The stop line for a block dmspr_ refused; block is its label as the caller writes it ("J = 3 C = 2"),
// files the file(s) its matrix was assembled from:
//   " !!! NON-FINITE MATRIX ELEMENT IN BLOCK <block> OF <files> : H(i,j) = <value>"
//   " !!! MATRIX ELEMENTS TOO LARGE TO DIAGONALIZE IN BLOCK <block> OF <files> : H(i,j) = <value>"
//   " !!! NO CONVERGENCE AFTER <n> SWEEPS AT ONE THRESHOLD IN BLOCK <block> OF <files>"
std::string refused_block(const JacobiOutcome& outcome, std::string_view block, std::string_view files);

}  // namespace vorn
