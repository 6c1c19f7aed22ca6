// Test-support writer of the basis-function file FN_ of a C3v polyad with integer J (80-character
// sublevel texts), whose sublevels are all totally symmetric: the files the polarizability element
// program reads, for its own tests and for the chains built on its output.
//
//     vorn::test::write_pyxane_fn(dir / "FN_P1_", 1, 2, 4);            // 1 level, 2 sublevels, J 0..4
//     vorn::test::write_pyxane_fn(dir / "FN_P0_", 1, 2, 6, {{1, 3}});  // block (1, 3) left empty
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/model/fn_file.hpp"

namespace vorn::test {

// The functions of block (J, C) of a polyad whose nsv sublevels are all totally symmetric (vibrational
// label 0+): for each sublevel and each O(2) label k of J (0+ for even J or 0- for odd J, then 1 .. J)
// that contains C, one function with rotational and rovibrational label k.
inline std::vector<std::array<std::int32_t, 3>> natural_block(int j, int c, int nsv) {
    std::vector<std::array<std::int32_t, 3>> codes;
    auto contains = [&](int k) {
        if (k == 0) return c == 1;
        if (k == -1) return c == 2;
        return k % 3 == 0 ? (c == 1 || c == 2) : c == 3;
    };
    for (int s = 1; s <= nsv; ++s) {
        std::vector<int> labels{j % 2 == 0 ? 0 : -1};
        for (int k = 1; k <= j; ++k) labels.push_back(k);
        for (int k : labels)
            if (contains(k)) codes.push_back({10 * s + 2, k + 2, k + 2});
    }
    return codes;
}

// Writes FN_<label>_ with blocks J = 0 .. jmax; empty (J, C) blocks where `empty` says. The functions are
// those of code_nsv sublevels when given (a head that announces fewer sublevels than the blocks use).
inline void write_pyxane_fn(const std::string& path, int nlev, int nsv, int jmax,
              const std::vector<std::pair<int, int>>& empty = {}, int code_nsv = 0) {
    model::FnWriter w(model::FnSettings::for_package(Package::Pyxane, 80));
    ASSERT_TRUE(w.open(path));
    model::FnHead h;
    h.header = {" H1", " H2", " H3"};
    h.title = " BASIS";
    for (int k = 0; k < nlev + 4; ++k) h.lines.push_back(" LEVEL");
    h.nsv = nsv;
    h.count_text = " SUBLEVELS";
    h.after_count = "";
    for (int s = 1; s <= nsv; ++s) h.sublevels.push_back(" SUBLEVEL " + std::to_string(s));
    w.head(h);
    for (int j = 0; j <= jmax; ++j)
        for (int c = 1; c <= 3; ++c) {
            model::FnBlock b;
            b.j = j;
            b.c = c;
            bool is_empty = false;
            for (auto [ej, ec] : empty) is_empty = is_empty || (ej == j && ec == c);
            if (!is_empty) b.codes = natural_block(j, c, code_nsv > 0 ? code_nsv : nsv);
            b.n = static_cast<std::int32_t>(b.codes.size());
            b.nelma = b.n * (b.n + 1) / 2;
            w.block(b);
        }
    w.close();
}

}  // namespace vorn::test
