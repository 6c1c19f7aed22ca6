// Test-support writer of the Hamiltonian matrix file ME_ of the D2h package in the form the field-dressed
// diagonalization reads (no program of the suite writes it): per block a header record of five 4-byte
// integers (J, s1, s2, a fourth integer not read, N) and, when N > 0, N(N+1)/2 records of one 8-byte real,
// H(i, j) for i = 1..N (outer), j = i..N (inner). Blocks are written in the order given.
//
//     vorn::test::FenrikMeBlock b{1, 2, 1, 2, {{1.0, 0.1}, {0.1, 2.0}}};   // J = 1, s1 = 2, s2 = 1, N = 2
//     vorn::test::write_fenrik_me(dir / "ME_P2_", {b});
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/fio/records.hpp"

namespace vorn::test {

struct FenrikMeBlock {
    std::int32_t j = 0, s1 = 1, s2 = 1;
    std::int32_t n = 0;
    std::vector<std::vector<double>> h;  // n x n; only the upper triangle is written (empty: zeros)
};

inline void write_fenrik_me(const std::filesystem::path& path, const std::vector<FenrikMeBlock>& blocks) {
    fio::RecordWriter w;
    w.open(path.string());
    for (const FenrikMeBlock& b : blocks) {
        fio::RecordBuilder r;
        w.write(r.i32(b.j).i32(b.s1).i32(b.s2).i32(b.n * (b.n + 1) / 2).i32(b.n));
        for (std::int32_t i = 0; i < b.n; ++i)
            for (std::int32_t k = i; k < b.n; ++k) {
                r.clear();
                w.write(r.f64(b.h.empty() ? 0.0 : b.h[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]));
            }
    }
    w.close();
}

}  // namespace vorn::test
