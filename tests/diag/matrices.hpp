// Test matrices for the diagonalization: seeded random symmetric matrices (the same on every platform:
// the 64-bit Mersenne twister is fixed by the standard, and its draws are turned into reals here, not by a
// library distribution), and packing to the upper triangle.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace vorn::test {

// Full symmetric n x n matrix, column by column, elements uniform in [-1, 1) and diagonal shifted by
// spread * i (spread 0: a dense random matrix; spread > 0: levels spread like a rovibrational block).
inline std::vector<double> random_symmetric(int n, std::uint64_t seed, double spread = 0.0) {
    std::mt19937_64 gen(seed);
    auto draw = [&gen] { return static_cast<double>(gen() >> 11) * 0x1p-52 - 1.0; };
    std::vector<double> h(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i) {
            const double v = draw() + (i == j ? spread * i : 0.0);
            h[i + static_cast<std::size_t>(j) * n] = v;
            h[j + static_cast<std::size_t>(i) * n] = v;
        }
    return h;
}

// The packed upper triangle of a full n x n matrix held column by column.
inline std::vector<double> pack(const std::vector<double>& h, int n) {
    std::vector<double> a;
    a.reserve(static_cast<std::size_t>(n) * (n + 1) / 2);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i) a.push_back(h[i + static_cast<std::size_t>(j) * n]);
    return a;
}

// Diagonal element i (0-based) of a packed triangle.
inline double packed_diagonal(const std::vector<double>& a, int i) { return a[(i + 1) * (i + 2) / 2 - 1]; }

}  // namespace vorn::test
