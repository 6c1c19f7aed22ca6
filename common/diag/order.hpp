// order_: the permutation that lists n reals in ascending order, the one an insertion with binary search
// builds (computed by one sort in n log n; values with a NaN among them go through the insertion itself).
// order_integers: the same for integers.
//
// e[0..n-1] holds E(1..N) (not changed); k[0..n-1] receives K(1..N), 1-based positions of E, so that
// E(K(1)) <= E(K(2)) <= ... Ties: a value equal to or below the current first one goes in front of it;
// any other value goes after every placed value that it equals or exceeds. K(1) = 1 is set even for
// n < 2, so k must hold at least one entry.
//
//     vorn::order_(nfb, egvc.HD.data(), egvc.K.data());   // HD(K(1)) is the lowest level
#pragma once

#include <cstdint>

namespace vorn {

void order_(std::int32_t n, const double* e, std::int32_t* k);
void order_integers(std::int32_t n, const std::int32_t* e, std::int32_t* k);

}  // namespace vorn
