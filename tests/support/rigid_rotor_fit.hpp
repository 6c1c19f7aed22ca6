// A rigid-rotor fit job whose levels are known in closed form, for the tests of the fit-time evaluation
// and of the fit itself.
//
// Ground polyad P0 (one vibrational level, Jmax kJmax0): one basis function per J in the block (J, A, g),
// energy B J(J+1). Upper polyad P1 (two sublevels, Jmax kJmax1): two basis functions per J in the block
// (J, A, u) with the 2x2 Hamiltonian
//
//     [ nu + (B + B') x        gamma (1 + x / 10)         ]      x = J(J+1)
//     [ gamma (1 + x / 10)     nu + delta + (B + B') x    ]
//
// over the five H operators B, nu, B', gamma, delta (in this order; HA_P0_D0_ carries the first only).
// Its levels are mean -/+ sqrt((delta/2)^2 + off^2), ranked 1 (lower) and 2 (upper).
//
// Transitions P1mP0: every upper level (J', rank n') with J' = J'' +/- 1 from the ground level J''.
// A dipole moment of the pair is  T1 v1(n') (1 + J''/20) + T2 v2(n')  with (v1, v2) the eigenvector of
// the upper level; a polarizability moment  T1 (v1(n') + v2(n')) (1 + J''/10).
//
//     vorn::test::RigidRotor rr;                      // the generating parameters
//     rr.write_ha(dir);                               // HA_P0_D0_, HA_P1_D00_
//     double e = rr.upper(j, 2, h) - rr.ground(j2, h);  // a line position at H parameters h
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ha_writer.hpp"

namespace vorn::test {

struct RigidRotor {
    static constexpr int kJmax0 = 7;  // ground polyad
    static constexpr int kJmax1 = 5;  // upper polyad (dipole: at least one below the ground's; Raman: two)
    // The generating H parameters B, nu, B', gamma, delta.
    std::array<double, 5> h{0.5, 1000.0, -0.005, 0.3, 3.0};

    static double x(int j) { return j * (j + 1.0); }
    static double off_factor(int j) { return 1.0 + x(j) / 10.0; }

    double ground(int j, const std::vector<double>& p) const { return p[0] * x(j); }
    // Energy of rank n (1 lower, 2 upper) of J in P1.
    double upper(int j, int n, const std::vector<double>& p) const {
        const double a = p[1] + (p[0] + p[2]) * x(j), d = a + p[4], c = p[3] * off_factor(j);
        const double mean = (a + d) / 2, half = std::sqrt((a - d) / 2 * (a - d) / 2 + c * c);
        return n == 1 ? mean - half : mean + half;
    }
    // Eigenvector (v1, v2) of rank n of J in P1 (sign arbitrary).
    std::array<double, 2> vector(int j, int n, const std::vector<double>& p) const {
        const double a = p[1] + (p[0] + p[2]) * x(j), d = a + p[4], c = p[3] * off_factor(j);
        const double t = 0.5 * std::atan2(2 * c, a - d);
        return n == 2 ? std::array<double, 2>{std::cos(t), std::sin(t)} : std::array<double, 2>{-std::sin(t), std::cos(t)};
    }
    std::vector<double> hvec() const { return {h.begin(), h.end()}; }

    static double dipole(const std::array<double, 2>& v, int jl, const std::vector<double>& t) {
        return t[0] * v[0] * (1.0 + jl / 20.0) + t[1] * v[1];
    }
    // d(dipole)/dT1, d(dipole)/dT2.
    static std::vector<double> dipole_derivatives(const std::array<double, 2>& v, int jl) {
        return {v[0] * (1.0 + jl / 20.0), v[1]};
    }
    static double polarizability(const std::array<double, 2>& v, int jl, const std::vector<double>& t) {
        return t[0] * (v[0] + v[1]) * (1.0 + jl / 10.0);
    }

    void write_ha(const std::filesystem::path& dir) const {
        HaFile g;
        g.nlev = 1;
        g.nsv = 1;
        g.nboph = 1;
        for (int j = 0; j <= kJmax0; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    HaBlock& b = g.add_block(j, c, p);
                    if (c == 1 && p == 1) b.basis({{100, j}}).op(1, {{1, 1, x(j)}});
                }
        write_ha_file(dir / "HA_P0_D0_", g);
        HaFile u;
        u.nlev = 1;
        u.nsv = 2;
        u.nboph = 5;
        for (int j = 0; j <= kJmax1; ++j)
            for (int c = 1; c <= 4; ++c)
                for (int p = 1; p <= 2; ++p) {
                    HaBlock& b = u.add_block(j, c, p);
                    if (c != 1 || p != 2) continue;
                    b.basis({{100, j}, {200, j}})
                        .op(1, {{1, 1, x(j)}, {2, 2, x(j)}})
                        .op(2, {{1, 1, 1.0}, {2, 2, 1.0}})
                        .op(3, {{1, 1, x(j)}, {2, 2, x(j)}})
                        .op(4, {{2, 1, off_factor(j)}})
                        .op(5, {{2, 2, 1.0}});
                }
        write_ha_file(dir / "HA_P1_D00_", u);
    }

private:
    static void write_ha_file(const std::filesystem::path& p, const HaFile& f) { vorn::test::write_ha(p, kFenrikForm, f); }
};

}  // namespace vorn::test
