// The orderings as they were built by binary insertion with a block move per key (n^2 moves): the
// references that irder_ (integer codes) and order_ (reals) must reproduce exactly, in their tests and
// beside them in the benchmarks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn::test {

// The order of reals: k[0..n-1] receives K(1..N), 1-based positions of e, K(1) = 1 even for n < 2. A value
// not above the current first goes in front of it; any other goes after the last placed value that it
// equals or exceeds, found by binary search (with a NaN among the values, the comparisons the search makes
// decide the result).
inline void order_by_insertion(std::int32_t n, const double* e, std::int32_t* k) {
    k[0] = 1;
    for (std::int32_t i = 2; i <= n; ++i) {
        const double v = e[i - 1];
        std::int32_t pos = 1;
        if (!(v <= e[k[0] - 1])) {
            std::int32_t lo = 1, hi = i;
            while (hi - lo != 1) {
                const std::int32_t mid = (lo + hi) / 2;
                if (v >= e[k[mid - 1] - 1])
                    lo = mid;
                else
                    hi = mid;
            }
            pos = hi;
        }
        for (std::int32_t q = i - 1; q >= pos; --q) k[q] = k[q - 1];
        k[pos - 1] = i;
    }
}

inline std::vector<std::int32_t> order_by_insertion(const std::vector<double>& e) {
    std::vector<std::int32_t> k(e.empty() ? 1 : e.size(), -9);
    order_by_insertion(static_cast<std::int32_t>(e.size()), e.data(), k.data());
    return k;
}

// The order of integer codes (irder_): IORD(1..N) of the same rule, 1-based positions of key.

inline std::vector<int> irder_by_insertion(const std::vector<int>& key) {
    const int n = static_cast<int>(key.size());
    std::vector<int> iord(std::max<std::size_t>(key.size(), 1), -7);
    iord[0] = 1;
    auto key_at = [&](int i) { return key[static_cast<std::size_t>(iord[static_cast<std::size_t>(i - 1)] - 1)]; };
    for (int m = 2; m <= n; ++m) {
        const int v = key[static_cast<std::size_t>(m - 1)];
        int p;
        if (v <= key_at(1)) {
            p = 1;
        } else {
            // Invariant: KEY(IORD(hi)) <= v < KEY(IORD(lo)), lo = m standing after the last entry.
            int hi = 1, lo = m;
            for (;;) {
                const int mid = (lo + hi) / 2;
                if (v < key_at(mid)) {
                    if (mid == hi + 1) {
                        p = mid;
                        break;
                    }
                    lo = mid;
                } else {
                    if (lo - mid == 1) {
                        p = lo;
                        break;
                    }
                    hi = mid;
                }
            }
        }
        for (int i = m - 1; i >= p; --i) iord[static_cast<std::size_t>(i)] = iord[static_cast<std::size_t>(i - 1)];
        iord[static_cast<std::size_t>(p - 1)] = m;
    }
    return iord;
}

}  // namespace vorn::test
