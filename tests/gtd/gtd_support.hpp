// Shared pieces of the G-coefficient table tests: where the generated data lies, the species content of
// each J from the characters of O, the entries a section must hold, Wigner's d(pi/2) by its own
// recursion, and the functions rebuilt through the lookup.
#pragma once


#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/cubic/gcoef.hpp"
#include "tests/support/scratch.hpp"

#ifndef VORN_GTD_DATA
#define VORN_GTD_DATA "data"
#endif

namespace gtdtest {

constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4, F2 = 5;
constexpr int kDim[6] = {0, 1, 1, 2, 3, 3};
constexpr int kJmax = 199;
constexpr int kEntries = 1333500;

inline std::string data_folder(const char* package) { return std::string(VORN_GTD_DATA) + "/" + package; }

// Multiplicity of each species (index 1..5) in the representation D^J of O, from the characters:
// classes E, 8 C3, 3 C2 (= C4^2), 6 C4, 6 C2'; chi_J(E) = 2J+1, chi_J(C3) = 1, 0, -1 for J mod 3 =
// 0, 1, 2; chi_J(C2) = chi_J(C2') = (-1)^J; chi_J(C4) = 1, 1, -1, -1 for J mod 4 = 0..3.
inline std::array<int, 6> multiplicities(int j) {
    static constexpr int kChar[6][5] = {
        {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {1, 1, 1, -1, -1}, {2, -1, 2, 0, 0}, {3, 0, -1, 1, -1}, {3, 0, -1, -1, 1}};
    static constexpr int kSize[5] = {1, 8, 3, 6, 6};
    const int chi[5] = {2 * j + 1, (j % 3 == 0) ? 1 : (j % 3 == 1) ? 0 : -1, (j % 2 == 0) ? 1 : -1,
                        (j % 4 < 2) ? 1 : -1, (j % 2 == 0) ? 1 : -1};
    std::array<int, 6> n{};
    for (int c = 1; c <= 5; ++c) {
        int s = 0;
        for (int k = 0; k < 5; ++k) s += kSize[k] * chi[k] * kChar[c][k];
        n[static_cast<std::size_t>(c)] = s / 24;
    }
    return n;
}

// True when component sigma of species c lives on projections of this |M| (the residue rules).
inline bool lives_on(int c, int sigma, int am) {
    const int r = am % 4;
    switch (c) {
        case A1: return r == 0;
        case A2: return r == 2;
        case E: return sigma == 1 ? r == 0 : r == 2;
        case F1: return sigma == 3 ? r == 0 : am % 2 == 1;
        case F2: return sigma == 3 ? r == 2 : am % 2 == 1;
        default: return false;
    }
}

// The coefficient of a species is imaginary for A1, A2, E with J odd and F1, F2 with J even; there the
// value at M = 0 vanishes and has no entry.
inline bool imaginary(int j, int c) { return (c <= E) == (j % 2 == 1); }

// Whether the table holds an entry for (J, species, |M|): some component lives on |M|, and |M| = 0 only
// where the coefficient is real.
inline bool has_entry(int j, int c, int am) {
    if (am == 0 && imaginary(j, c)) return false;
    for (int s = 1; s <= kDim[c]; ++s)
        if (lives_on(c, s, am)) return true;
    return false;
}

// One 12-byte record of the value file.
struct Record {
    std::int32_t key;
    double value;
};

inline std::vector<Record> read_values(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Record> out(bytes.size() / 12);
    for (std::size_t r = 0; r < out.size(); ++r) {
        const unsigned char* p = bytes.data() + 12 * r;
        std::uint32_t k = 0;
        std::uint64_t v = 0;
        for (int b = 3; b >= 0; --b) k = (k << 8) | p[b];
        for (int b = 11; b >= 4; --b) v = (v << 8) | p[b];
        out[r].key = static_cast<std::int32_t>(k);
        std::memcpy(&out[r].value, &v, sizeof v);
    }
    return out;
}

inline std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return lines;
}

// Loads the generated Merl tables into the lookup once per test program.
inline void load_tables() {
    static bool loaded = false;
    if (!loaded) {
        vorn::cubic::mod_com_lg::lectg(kJmax, data_folder("Merl"), vorn::Stop());
        loaded = true;
    }
}

// Wigner's d^j(pi/2) for j = 0, 1/2, 1, ... built by coupling one spin 1/2 at a time:
// d^j(m', m) = sum_{a, b = +-1/2} c(j, m', a) c(j, m, b) d^(j-1/2)(m' - a, m - b) d^(1/2)(a, b), with the
// stretched coupling coefficients c(j, m, +1/2) = sqrt((j + m)/2j), c(j, m, -1/2) = sqrt((j - m)/2j).
// Indices are doubled (tj = 2j, tm = 2m); element (tm', tm) at [((tm' + tj)/2) (tj + 1) + (tm + tj)/2].
class HalfStepD {
public:
    HalfStepD() : tj_(0), d_{1.0} {}
    int tj() const { return tj_; }
    // Advances to j + 1/2.
    void step() {
        const int tj = tj_ + 1, n = tj + 1, no = tj_ + 1;
        const double h = 1.0 / std::sqrt(2.0);
        // d^(1/2)(pi/2): (+,+) = (-,-) = cos(pi/4), (+,-) = -sin(pi/4), (-,+) = sin(pi/4).
        auto dhalf = [h](int ta, int tb) { return (ta == tb) ? h : (ta > tb ? -h : h); };
        std::vector<double> nd(static_cast<std::size_t>(n) * n, 0.0);
        for (int tmp = -tj; tmp <= tj; tmp += 2) {
            for (int tm = -tj; tm <= tj; tm += 2) {
                double s = 0.0;
                for (int ta = -1; ta <= 1; ta += 2) {
                    const int top = tmp - ta;
                    if (top < -tj_ || top > tj_) continue;
                    const double ca = std::sqrt((tj + ta * tmp) / (2.0 * tj));
                    for (int tb = -1; tb <= 1; tb += 2) {
                        const int tom = tm - tb;
                        if (tom < -tj_ || tom > tj_) continue;
                        const double cb = std::sqrt((tj + tb * tm) / (2.0 * tj));
                        s += ca * cb * d_[static_cast<std::size_t>((top + tj_) / 2) * no + (tom + tj_) / 2] * dhalf(ta, tb);
                    }
                }
                nd[static_cast<std::size_t>((tmp + tj) / 2) * n + (tm + tj) / 2] = s;
            }
        }
        d_ = std::move(nd);
        tj_ = tj;
    }
    // For integer j = tj/2: d(m', m), and the row of m' (element m at [m + j]).
    double operator()(int mp, int m) const { return row(mp)[m + tj_ / 2]; }
    const double* row(int mp) const { return d_.data() + static_cast<std::size_t>(mp + tj_ / 2) * (tj_ + 1); }

private:
    int tj_;
    std::vector<double> d_;
};

// One function of the tables: species, multiplicity index, component, and its coefficients over
// M = -J..J as read through gjcms_ (phase i^iph, real part in re).
struct Function {
    int c = 0, n = 0, sigma = 0;
    int iph = -1;                   // the common phase of the non-zero coefficients (-1: none, 9: mixed)
    std::vector<double> re;         // coefficient / i^iph
};

inline std::vector<Function> functions_of(int j) {
    const auto mult = multiplicities(j);
    std::vector<Function> out;
    for (int c = 1; c <= 5; ++c) {
        for (int n = 0; n < mult[static_cast<std::size_t>(c)]; ++n) {
            for (int s = 1; s <= kDim[c]; ++s) {
                Function f;
                f.c = c;
                f.n = n;
                f.sigma = s;
                f.re.assign(static_cast<std::size_t>(2 * j + 1), 0.0);
                for (int m = -j; m <= j; ++m) {
                    double g = 0.0;
                    int iph = -1;
                    vorn::cubic::gjcms_(j, m, n, c, s, g, iph);
                    if (iph < 0 || g == 0.0) continue;
                    if (f.iph < 0) f.iph = iph;
                    if (f.iph != iph) f.iph = 9;
                    f.re[static_cast<std::size_t>(m + j)] = g;
                }
                out.push_back(std::move(f));
            }
        }
    }
    return out;
}

using vorn::test::ScratchDir;

}  // namespace gtdtest
