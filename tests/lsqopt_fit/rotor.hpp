// The rigid rotor of the whole-fit tests: the ground and upper polyads of a frequency fit whose answer is
// known in closed form, their Hamiltonian matrix-element files and the lines R(0..4), P(1..6).
#pragma once

#include <array>
#include <vector>

#include "tests/support/ha_writer.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {

inline double x(int j) { return j * (j + 1.0); }

// The rigid rotor: ground polyad P0 ("D2", Jmax 6), one level per J in block (J, A, g) with energy
// B0 J(J+1); upper polyad P1 ("D22", Jmax 5), one level per J with energy nu0 + (B0 + dB) J(J+1). The H
// operators are J(J+1) (both polyads), 1 and J(J+1) (the upper polyad only).
struct Rotor {
    double b0 = 0.5, nu0 = 1000.0, db = -0.01;  // the truth
    std::array<double, 3> start{0.45, 999.0, 0.0};

    struct Line {
        int jl, ju;
    };
    // R(0..4) and P(1..6).
    static std::vector<Line> lines() {
        std::vector<Line> l;
        for (int j = 0; j <= 4; ++j) l.push_back({j, j + 1});
        for (int j = 1; j <= 6; ++j) l.push_back({j, j - 1});
        return l;
    }
    double nu(const Line& l, const std::array<double, 3>& p) const {
        return p[1] + (p[0] + p[2]) * x(l.ju) - p[0] * x(l.jl);
    }
    std::array<double, 3> truth() const { return {b0, nu0, db}; }
    // d nu / d(B0, nu0, dB).
    static std::array<double, 3> gradient(const Line& l) { return {x(l.ju) - x(l.jl), 1.0, x(l.ju)}; }

    // HA_P0_D2_ (B0 J(J+1)) and HA_P1_D22_ (B0 J(J+1), nu0, dB J(J+1)); with `twin`, a fourth upper operator
    // 1 + 1e-6 J(J+1), which nu0 and the other two nearly make up: a pair redundant to working precision.
    static void write_ha(const std::filesystem::path& dir, bool twin = false) {
        HaFile g;
        g.nsv = 1;
        g.nboph = 1;
        for (int j = 0; j <= 6; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    HaBlock& b = g.add_block(j, c, p);
                    if (c == 1 && p == 1) b.basis({{100, j, 0}}).op(1, {{1, 1, x(j)}});
                }
        vorn::test::write_ha(dir / "HA_P0_D2_", kFenrikForm, g);
        HaFile u;
        u.nsv = 1;
        u.nboph = twin ? 4 : 3;
        for (int j = 0; j <= 5; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    HaBlock& b = u.add_block(j, c, p);
                    if (c != 1 || p != 1) continue;
                    b.basis({{100, j, 0}}).op(1, {{1, 1, x(j)}}).op(2, {{1, 1, 1.0}}).op(3, {{1, 1, x(j)}});
                    if (twin) b.op(4, {{1, 1, 1.0 + 1e-6 * x(j)}});
                }
        vorn::test::write_ha(dir / "HA_P1_D22_", kFenrikForm, u);
    }
};

}  // namespace vorn::test
