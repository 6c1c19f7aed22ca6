// Orthogonal test matrices: the n x n identity turned by plane rotations of neighbouring columns, the
// k-th rotation (k = 0, 1, ...) by angles[k] in columns k mod (n - 1) and k mod (n - 1) + 1. Rows of the
// result are the rows of the turned identity (m[row][column]); for n below 2 the identity.
//
//     const auto t = vorn::test::plane_rotations(3, {0.3, 1.1, -0.4});
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace vorn::test {

inline std::vector<std::vector<double>> plane_rotations(int n, const std::vector<double>& angles) {
    std::vector<std::vector<double>> t(static_cast<std::size_t>(n),
                                       std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0;
    if (n < 2) return t;
    for (std::size_t k = 0; k < angles.size(); ++k) {
        const std::size_t a = k % static_cast<std::size_t>(n - 1), b = a + 1;
        const double c = std::cos(angles[k]), s = std::sin(angles[k]);
        for (auto& row : t) {
            const double x = row[a], y = row[b];
            row[a] = c * x - s * y;
            row[b] = s * x + c * y;
        }
    }
    return t;
}

}  // namespace vorn::test
