// SU(2) routines of integer angular momenta built on the factorial table.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/coupling/facto.hpp"
#include "common/cubic/octahedral.hpp"

namespace vorn::cubic {

namespace {

// Arguments far beyond the factorial table would overflow the integer sums of the formulas; their
// factorials are outside the table anyway, so such a symbol is 0.
constexpr int kArgLimit = 1000000;

// Each argument must lie strictly inside ±kArgLimit; otherwise the callers return 0 before forming
// any factorial argument.
bool small(std::initializer_list<int> v) {
    return std::all_of(v.begin(), v.end(), [](int x) { return x > -kArgLimit && x < kArgLimit; });
}

// For a negative odd n, n % 2 is -1, which still yields -1.0, so negative exponents get the right
// sign.
double sign_of(int n) { return (n % 2 == 0) ? 1.0 : -1.0; }

double pow10(int e) { return std::pow(10.0, static_cast<double>(e)); }

}  // namespace

void delta_(int a, int b, int c, double& d) {
    d = 0.0;
    if (!small({a, b, c}) || !ntr_(a, b, c)) return;
    const FactProduct p = profb(a + b - c, a - b + c, -a + b + c, 0, 0, 0, 0, a + b + c + 1);
    if (p.r == 0.0) return;
    d = std::sqrt(p.r * pow10(p.e));
}

double troij_(int j1, int j2, int j3, int m1, int m2, int m3) {
    if (!small({j1, j2, j3, m1, m2, m3})) return 0.0;
    if (m1 + m2 + m3 != 0) return 0.0;
    const FactProduct a = profb(j1 + j2 - j3, j1 - j2 + j3, -j1 + j2 + j3, 0, 0, 0, 0, j1 + j2 + j3 + 1);
    const FactProduct b = profb(j1 - m1, j2 - m2, j3 - m3, j1 + m1, j2 + m2, j3 + m3, 0, 1);
    if (a.r == 0.0 || b.r == 0.0) return 0.0;
    // kmin and kmax bound k so that all six factorial arguments in the loop are non-negative. An
    // empty range means the symbol is 0.
    const int kmin = std::max({0, j1 + m2 - j3, j2 - j3 - m1});
    const int kmax = std::min({j2 + m2, j1 + j2 - j3, j1 - m1});
    if (kmax < kmin) return 0.0;
    const double root = std::sqrt(a.r * b.r);
    const int half = (a.e + b.e) / 2;
    double sum = 0.0;
    for (int k = kmin; k <= kmax; ++k) {
        const FactProduct d = profb(k, j1 + j2 - j3 - k, j1 - m1 - k, j3 - j2 + m1 + k, j2 + m2 - k,
                                    j3 - j1 - m2 + k, 0, 1);
        if (d.r == 0.0) continue;
        // Each term is (-1)^(j3+m3+k) times the root over the k-dependent factorials, rescaled by
        // the difference of the decimal exponents.
        sum += sign_of(j3 + m3 + k) * root / d.r * pow10(half - d.e);
    }
    return sum;
}

double sxj_(int a, int b, int c, int d, int e, int f) {
    if (!small({a, b, c, d, e, f})) return 0.0;
    if (!ntr_(a, b, c) || !ntr_(d, e, c) || !ntr_(a, e, f) || !ntr_(d, b, f)) return 0.0;
    double dabc, ddec, ddbf, daef;
    delta_(a, b, c, dabc);
    delta_(d, e, c, ddec);
    delta_(d, b, f, ddbf);
    delta_(a, e, f, daef);
    // Beyond imax one of the first five factorial arguments would turn negative. p and q grow with
    // i, so they are checked term by term instead.
    const int imax = std::min({a + b - c, d + e - c, a + e - f, d + b - f});
    double sum = 0.0;
    for (int i = 0; i <= imax; ++i) {
        const int p = c + f - a - d + i;
        const int q = c + f - b - e + i;
        if (p < 0 || q < 0) continue;
        // 1 / [i! (a+b-c-i)! ... q!] * (a+b+d+e+1-i)! as the inverse of the quotient profb forms.
        const FactProduct t = profb(i, a + b - c - i, d + e - c - i, a + e - f - i, d + b - f - i, p, q,
                                    a + b + d + e + 1 - i);
        if (t.r == 0.0) continue;
        sum += sign_of(i) / t.r * pow10(-t.e);
    }
    // The four triangle coefficients and the phase (-1)^(a+b+d+e) multiply the alternating sum
    // once, after the loop.
    return dabc * ddec * ddbf * daef * sign_of(a + b + d + e) * sum;
}

}  // namespace vorn::cubic
