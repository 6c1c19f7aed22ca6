// The fixed matrices whose eigenvalues and eigenvectors are committed bit for bit (dmspr_golden.inc).
#pragma once

#include <string>
#include <vector>

#include "tests/diag/matrices.hpp"

namespace vorn::test {

struct FixedMatrix {
    std::string name;
    int n;
    std::vector<double> full;  // n x n, column by column
};

inline std::vector<FixedMatrix> fixed_matrices() {
    std::vector<FixedMatrix> v;
    auto make = [&v](std::string name, int n, auto element) {
        std::vector<double> h(static_cast<std::size_t>(n) * n);
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) h[(i - 1) + static_cast<std::size_t>(j - 1) * n] = element(i, j);
        v.push_back({std::move(name), n, std::move(h)});
    };
    make("tridiag3", 3, [](int i, int j) { return i == j ? 2.0 : (i - j == 1 || j - i == 1) ? -1.0 : 0.0; });
    make("hilbert5", 5, [](int i, int j) { return 1.0 / (i + j - 1); });
    // Eigenvalues 1 (three times) and 5.
    make("degenerate4", 4, [](int i, int j) { return i == j ? 2.0 : 1.0; });
    // Levels spread over a wide range with weak couplings, as in a rovibrational block.
    make("levels7", 7, [](int i, int j) {
        return i == j ? 1000.0 * i + 0.37 * i * i : 0.05 * ((3 * i + 5 * j) % 7 - 3) / (i + j);
    });
    v.push_back({"random12", 12, random_symmetric(12, 12)});
    v.push_back({"spread30", 30, random_symmetric(30, 30, 2.5)});
    return v;
}

}  // namespace vorn::test
