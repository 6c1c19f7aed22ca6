// A pool of pseudo-random derivative vectors for the normal-equation summation benchmarks: `count`
// vectors of n + 1 values (index 0 unused) in [-10, 10], the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<std::vector<double>> derivative_pool(int count, std::size_t n) {
    std::vector<std::vector<double>> pool(static_cast<std::size_t>(count), std::vector<double>(n + 1));
    std::uint64_t x = 88172645463325252ULL;
    for (auto& d : pool)
        for (std::size_t k = 1; k < d.size(); ++k) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            d[k] = static_cast<double>(x % 20001) / 1000.0 - 10.0;
        }
    return pool;
}
