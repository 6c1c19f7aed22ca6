// Rovibronic basis functions of a polyad for one (J, C) block: each vibronic sublevel (half-integer
// vibronic label Kv) coupled with every half-integer rotational label K <= J; a product label k that
// contains species C of the C3v double group gives one function.
//
//     mod_main_qnsets m;  ...  IAV, IKE, ICV of every sublevel set
//     int n = inb_(m, 2.5, 3, nsv);   // NVCOD(1..n), NRCOD(1..n), NRVCOD(1..n) of block J = 5/2, C = 3
#pragma once

#include "packages/Brunzel/prog/mod/mod_main_qnsets.hpp"

namespace vorn::brunzel {

// The functions of one sublevel whose vibronic label has code icv (label + 50.5), in the order K
// ascending, then the product labels in product order: NCR(1..N) = K + 1/2, NCRV(1..N) = k + 2.
// Returns N; raises NB_SUP to it; grows MXNCR as needed.
int inlig_(mod_main_qnsets& m, double j, int c, int icv);

// Sizes the block: NFSB(isv) and IMIN(isv) for every sublevel; returns the block dimension (MXDIMS grown
// while it exceeds the limit).
int pladi_(mod_main_qnsets& m, double j, int c, int nsv);

// Sizes the block and fills the codes of its functions:
// NVCOD = isv 10^6 + IKE 10^4 + ICV 100 + IAV, NRCOD = K + 1/2, NRVCOD = k + 2.
int inb_(mod_main_qnsets& m, double j, int c, int nsv);

}  // namespace vorn::brunzel
