#include "common/diag/diago.hpp"

#include <cstddef>
#include <memory>

#include "common/diag/dmspr.hpp"
#include "common/fio/format.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn {

bool diago_(mod_com_pgdh& pgdh, std::int32_t n_in) {
    using Index = std::ptrdiff_t;
    const Index mx = mod_par_qzr.mxdims;
    const auto a = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>((mx * mx + mx) / 2));
    const auto r = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(mx * mx));
    const Index n = n_in;
    if (n <= 0) return true;

    auto& h = pgdh.H;
    for (Index j = 1; j <= n; ++j)
        for (Index i = 1; i <= j; ++i) a[i - 1 + j * (j - 1) / 2] = h(i, j);
    if (!dmspr_(a.get(), r.get(), n_in, 0, kDiagoThreshold)) return false;

    auto& t = pgdh.T;
    for (Index i = 1; i <= n; ++i) {
        for (Index j = 1; j <= n; ++j) {
            t(j, i) = r[j - 1 + (i - 1) * n];
            if (j != i) h(i, j) = 0.0;
        }
        h(i, i) = a[i * (i + 1) / 2 - 1];
    }
    return true;
}

std::string non_finite_block(std::int32_t j, std::int32_t c) {
    return fio::format("(' !!! NON-FINITE MATRIX ELEMENT IN BLOCK J = ',I0,' C = ',I0)", j, c);
}

std::string non_finite_block(std::string_view block) {
    return " !!! NON-FINITE MATRIX ELEMENT IN BLOCK " + std::string(block);
}

}  // namespace vorn
