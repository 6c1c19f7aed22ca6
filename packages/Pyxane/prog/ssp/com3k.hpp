// The O(2) 3K coefficients of the polarizability elements (integer labels): computed once per run for
// every label from -1 (0-) to KMAX into a table sorted by key, then found by bisection.
//
// Entry m holds the coefficient of (k1 u1, k2 u2, k3 u3) under the 64-bit key
//     int(k1 + 1) 10^9 + int(k2 + 1) 10^6 + int(k3 + 1) 1000 + 100 u1 + 10 u2 + u3,
// zeros included. The table is sized by its count (531,724 entries for KMAX = 210).
//
//     vorn::alelem::caltroik_(jmax + 12);             // appends "CALTROIK  => NB3KK=" to debug.t
//     double v; int f;
//     vorn::alelem::troik_(1, 1, 2, 1, 1, 1, v, f);   // 0.7071067811865475, flag 0
//     vorn::alelem::troik1_(1, 1, 2, 1, 1, 1, v, f);  // the same, computed
#pragma once

#include <cstdint>
#include <vector>

namespace vorn::alelem {

struct mod_com_com3k {
    std::int32_t NB3KK = 0;          // entries filled
    std::vector<std::int64_t> I3K;   // keys, strictly ascending
    std::vector<std::int32_t> II3K;  // sign flags (1: the coefficient is imaginary)
    std::vector<double> V3K;         // coefficients
};

// The table of this run.
mod_com_com3k& com3k();

// Key of (k1 u1, k2 u2, k3 u3).
std::int64_t key3k(double k1, double k2, double k3, int u1, int u2, int u3);

// Number of entries that caltroik_(kmax) fills: the component triples of every label triple that ktr_
// allows, labels -1 .. kmax.
std::int64_t count3k(int kmax);

// Fills the table for every label from -1 to kmax (replacing what it held) and appends
// "CALTROIK  => NB3KK=" with the entry count to debug.t.
void caltroik_(int kmax);

// The 3K coefficient and its flag from the table; (0.0, 0) for a key that is not in it.
void troik_(double k1, double k2, double k3, int u1, int u2, int u3, double& value, int& flag);

// The same coefficient, computed: F / sqrt(N) of the SU(2) sums (times sqrt 2 when k3 > 0), flag 1 when
// |k1| + |k2| + |k3| is odd.
void troik1_(double k1, double k2, double k3, int u1, int u2, int u3, double& value, int& flag);

}  // namespace vorn::alelem
