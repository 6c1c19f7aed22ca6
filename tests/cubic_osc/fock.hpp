// A small numerical boson model for the oscillator tests: N Cartesian modes (N = 2 or 3), states as dense
// complex vectors over the number states |n1 .. nN> with every n at most 9, creation operators along
// arbitrary complex combinations of the Cartesian modes, and exact-enough angular-momentum coupling
// coefficients (long double factorials) written here independently of the library under test.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <vector>

namespace fock {

using cplx = std::complex<double>;

template <int N>
struct Space {
    static constexpr int kMax = 9;
    static constexpr int size() { return N == 2 ? 100 : 1000; }
    static int index(const std::array<int, N>& n) {
        int i = 0, f = 1;
        for (int j = 0; j < N; ++j) {
            i += n[j] * f;
            f *= 10;
        }
        return i;
    }
    static std::array<int, N> occupation(int i) {
        std::array<int, N> n{};
        for (int j = 0; j < N; ++j) {
            n[j] = i % 10;
            i /= 10;
        }
        return n;
    }
};

template <int N>
using Vec = std::vector<cplx>;

// The vacuum.
template <int N>
Vec<N> vacuum() {
    Vec<N> v(Space<N>::size(), 0.0);
    v[0] = 1.0;
    return v;
}

// sum_j u_j a+_j applied to v (occupations above 9 are dropped: callers stay below).
template <int N>
Vec<N> create(const Vec<N>& v, const std::array<cplx, N>& u) {
    Vec<N> out(v.size(), 0.0);
    for (int i = 0; i < Space<N>::size(); ++i) {
        if (v[i] == 0.0) continue;
        auto n = Space<N>::occupation(i);
        for (int j = 0; j < N; ++j) {
            if (u[j] == 0.0 || n[j] >= Space<N>::kMax) continue;
            auto m = n;
            ++m[j];
            out[Space<N>::index(m)] += u[j] * std::sqrt(static_cast<double>(n[j] + 1)) * v[i];
        }
    }
    return out;
}

// a+_j a_k applied to v.
template <int N>
Vec<N> hop(const Vec<N>& v, int j, int k) {
    Vec<N> out(v.size(), 0.0);
    for (int i = 0; i < Space<N>::size(); ++i) {
        if (v[i] == 0.0) continue;
        auto n = Space<N>::occupation(i);
        if (n[k] == 0) continue;
        double f = std::sqrt(static_cast<double>(n[k]));
        --n[k];
        f *= std::sqrt(static_cast<double>(n[j] + 1));
        ++n[j];
        out[Space<N>::index(n)] += f * v[i];
    }
    return out;
}

template <int N>
cplx dot(const Vec<N>& a, const Vec<N>& b) {  // <a|b>
    cplx s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) s += std::conj(a[i]) * b[i];
    return s;
}

template <int N>
void normalize(Vec<N>& v) {
    const double n = std::sqrt(std::real(dot<N>(v, v)));
    for (auto& x : v) x /= n;
}

template <int N>
Vec<N> axpy(cplx a, const Vec<N>& x, const Vec<N>& y) {  // a x + y
    Vec<N> out = y;
    for (std::size_t i = 0; i < x.size(); ++i) out[i] += a * x[i];
    return out;
}

// An operator: a sum of terms, each a coefficient times a product of creation operators (each a
// combination of the Cartesian modes). All creation operators commute, so the order is immaterial.
template <int N>
struct Term {
    cplx coef;
    std::vector<std::array<cplx, N>> factors;
};
template <int N>
using Op = std::vector<Term<N>>;

template <int N>
Vec<N> apply(const Op<N>& op, const Vec<N>& v) {
    Vec<N> out(v.size(), 0.0);
    for (const auto& t : op) {
        Vec<N> w = v;
        for (const auto& f : t.factors) w = create<N>(w, f);
        out = axpy<N>(t.coef, w, out);
    }
    return out;
}

// The product of two operators.
template <int N>
Op<N> times(const Op<N>& a, const Op<N>& b) {
    Op<N> out;
    for (const auto& x : a)
        for (const auto& y : b) {
            Term<N> t{x.coef * y.coef, x.factors};
            t.factors.insert(t.factors.end(), y.factors.begin(), y.factors.end());
            out.push_back(t);
        }
    return out;
}

template <int N>
Op<N> plus(const Op<N>& a, const Op<N>& b, cplx fb = 1.0) {
    Op<N> out = a;
    for (auto t : b) {
        t.coef *= fb;
        out.push_back(t);
    }
    return out;
}

// ---- Angular momentum coefficients (integer arguments) ------------------------------------------------

inline long double fact(int n) {
    long double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// Clebsch-Gordan coefficient <j1 m1 j2 m2 | j m> (Racah's formula).
inline double cg(int j1, int m1, int j2, int m2, int j, int m) {
    if (m1 + m2 != m || std::abs(m1) > j1 || std::abs(m2) > j2 || std::abs(m) > j) return 0.0;
    if (j < std::abs(j1 - j2) || j > j1 + j2) return 0.0;
    const long double pre = std::sqrt((2.0L * j + 1) * fact(j1 + j2 - j) * fact(j1 - j2 + j) * fact(-j1 + j2 + j) /
                                      fact(j1 + j2 + j + 1)) *
                            std::sqrt(fact(j1 + m1) * fact(j1 - m1) * fact(j2 + m2) * fact(j2 - m2) * fact(j + m) *
                                      fact(j - m));
    long double sum = 0;
    for (int k = 0; k <= j1 + j2 - j; ++k) {
        const int a = j1 + j2 - j - k, b = j1 - m1 - k, c = j2 + m2 - k, d = j - j2 + m1 + k, e = j - j1 - m2 + k;
        if (a < 0 || b < 0 || c < 0 || d < 0 || e < 0) continue;
        sum += ((k % 2) ? -1.0L : 1.0L) / (fact(k) * fact(a) * fact(b) * fact(c) * fact(d) * fact(e));
    }
    return static_cast<double>(pre * sum);
}

// Wigner 3j symbol.
inline double wigner3j(int j1, int j2, int j3, int m1, int m2, int m3) {
    if (m1 + m2 + m3 != 0) return 0.0;
    const double s = ((j1 - j2 - m3) % 2 == 0) ? 1.0 : -1.0;
    return s / std::sqrt(2.0 * j3 + 1.0) * cg(j1, m1, j2, m2, j3, -m3);
}

}  // namespace fock
