// The normal equations of one datum: weight w, residual r (observed minus calculated) and derivatives
// d(1..n) with respect to the n fitted parameters:
//
//     YS(k) += w r d(k),   AS(m, k) += w d(k) d(m)   for k = 1..n, m = k..n
//
// (the part of the symmetric matrix on and below the diagonal, column by column).
//
//     vorn::normal::add_datum(nq.AS, nq.YS, d.data(), nbfit, w, r);   // d[1..nbfit], d[0] unused
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"

namespace vorn::normal {

inline void add_datum(GArray<double, 2>& as, GArray<double, 1>& ys, const double* d, std::int32_t n, double w,
                      double r) {
    for (std::int32_t k = 1; k <= n; ++k) {
        const double dk = d[k];
        ys(k) += w * r * dk;
        const double wdk = w * dk;
        double* col = &as(k, k);
        const double* dm = d + k;
        const std::int32_t len = n - k + 1;
        for (std::int32_t i = 0; i < len; ++i) col[i] += wdk * dm[i];
    }
}

}  // namespace vorn::normal
