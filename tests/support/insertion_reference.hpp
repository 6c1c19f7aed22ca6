// The ordering of integer codes as it was built by binary insertion with a block move per key (n^2
// moves): the reference that irder_ must reproduce exactly, in its tests and beside it in the benchmarks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vorn::test {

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
