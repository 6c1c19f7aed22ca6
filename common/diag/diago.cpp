/*
 * Diagonalizes the current block: the upper triangle of H is packed column by column, dmspr_
 * rotates it with eigenvectors, and the eigenvalues then return to H's diagonal and the
 * eigenvectors to T's columns. refused_block turns an outcome that dmspr_ refused into the
 * caller's stop line.
 */
#include "common/diag/diago.hpp"

#include <cstddef>
#include <memory>

#include "common/diag/dmspr.hpp"
#include "common/fio/format.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn {

JacobiOutcome diago_(mod_com_pgdh& pgdh, std::int32_t n_in) {
    using Index = std::ptrdiff_t;
    const Index mx = mod_par_qzr.mxdims;
    // Both work arrays are sized by MXDIMS, not by n, and are left uninitialized; only their
    // leading parts for n are filled and read.
    const auto a = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>((mx * mx + mx) / 2));
    const auto r = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(mx * mx));
    const Index n = n_in;
    if (n <= 0) return {};

    auto& h = pgdh.H;
    // Only the upper triangle of H is read: (i, j), i <= j, goes to a[i-1 + j(j-1)/2]; for
    // example, (2, 3) lands at index 4.
    for (Index j = 1; j <= n; ++j)
        for (Index i = 1; i <= j; ++i) a[i - 1 + j * (j - 1) / 2] = h(i, j);
    const JacobiOutcome outcome = dmspr_(a.get(), r.get(), n_in, 0, kDiagoThreshold);
    // On any refusal H and T are not written back.
    if (!outcome) return outcome;

    auto& t = pgdh.T;
    for (Index i = 1; i <= n; ++i) {
        for (Index j = 1; j <= n; ++j) {
            // The r array has leading dimension n, not mx, so column i starts at (i-1)n.
            t(j, i) = r[j - 1 + (i - 1) * n];
            if (j != i) h(i, j) = 0.0;
        }
        // Diagonal (i, i) sits at i-1 + i(i-1)/2 = i(i+1)/2 - 1; for example, i = 3 gives index 5.
        h(i, i) = a[i * (i + 1) / 2 - 1];
    }
    return outcome;
}

std::string refused_block(const JacobiOutcome& outcome, std::string_view block, std::string_view files) {
    using Kind = JacobiOutcome::Kind;
    if (outcome.kind == Kind::SweepLimit)
        return fio::format("(' !!! NO CONVERGENCE AFTER ',I0,' SWEEPS AT ONE THRESHOLD IN BLOCK ',A,' OF ',A)",
                           outcome.sweeps, block, files);
    const std::string_view what = outcome.kind == Kind::NonFinite ? "NON-FINITE MATRIX ELEMENT"
                                                                  : "MATRIX ELEMENTS TOO LARGE TO DIAGONALIZE";
    return fio::format("(' !!! ',A,' IN BLOCK ',A,' OF ',A,' : H(',I0,',',I0,') = ',1PE14.6E3)", what, block,
                       files, outcome.row, outcome.column, outcome.value);
}

}  // namespace vorn
