// The numerical three-dimensional isotropic oscillator of the tests: functions |v l m> built from
// Cartesian number states as ([a+ a+](0))^k (a+_{+1})^l |0>, normalised and lowered with L-, and the
// coupled products of the spherical creation operators.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "fock.hpp"

namespace osc3d {

using fock::cplx;
using V = fock::Vec<3>;
using Op = fock::Op<3>;
using Family = std::vector<Op>;  // components m = -l..l at index m + l

inline const double kR2 = std::sqrt(0.5);
inline const cplx kI(0.0, 1.0);

// Spherical creation operator a+_q.
inline Op spherical(int q) {
    std::array<cplx, 3> u{};
    if (q == 1) u = {-kR2, -kR2 * kI, 0.0};
    if (q == 0) u = {0.0, 0.0, 1.0};
    if (q == -1) u = {kR2, -kR2 * kI, 0.0};
    return {{1.0, {u}}};
}

inline Family one_quantum() { return {spherical(-1), spherical(0), spherical(1)}; }

// [A(la) x B(lb)](l), components from Clebsch-Gordan coefficients.
inline Family couple(const Family& a, int la, const Family& b, int lb, int l) {
    Family out;
    for (int m = -l; m <= l; ++m) {
        Op op;
        for (int ma = -la; ma <= la; ++ma) {
            const int mb = m - ma;
            if (mb < -lb || mb > lb) continue;
            const double c = fock::cg(la, ma, lb, mb, l, m);
            if (c == 0.0) continue;
            op = fock::plus<3>(op, fock::times<3>(a[static_cast<std::size_t>(ma + la)],
                                                  b[static_cast<std::size_t>(mb + lb)]), c);
        }
        out.push_back(op);
    }
    return out;
}

inline Family pair(int l) { return couple(one_quantum(), 1, one_quantum(), 1, l); }

// The functions |v l m>, m = -l..l.
inline std::vector<V> functions(int v, int l) {
    const Op scalar_pair = pair(0)[0];
    V top = fock::vacuum<3>();
    for (int i = 0; i < (v - l) / 2; ++i) top = fock::apply<3>(scalar_pair, top);
    for (int i = 0; i < l; ++i) top = fock::apply<3>(spherical(1), top);
    fock::normalize<3>(top);
    std::vector<V> out(static_cast<std::size_t>(2 * l + 1));
    out[static_cast<std::size_t>(2 * l)] = top;
    V cur = top;
    for (int m = l - 1; m >= -l; --m) {
        // L- = Lx - i Ly, Lx = -i(a+_y a_z - a+_z a_y), Ly = -i(a+_z a_x - a+_x a_z)
        V lx = fock::axpy<3>(-1.0, fock::hop<3>(cur, 2, 1), fock::hop<3>(cur, 1, 2));
        V ly = fock::axpy<3>(-1.0, fock::hop<3>(cur, 0, 2), fock::hop<3>(cur, 2, 0));
        V next = fock::axpy<3>(-kI, lx, V(cur.size(), 0.0));
        next = fock::axpy<3>(-1.0, ly, next);
        fock::normalize<3>(next);
        out[static_cast<std::size_t>(m + l)] = next;
        cur = next;
    }
    return out;
}

inline const std::vector<V>& cached(int v, int l) {
    static std::map<std::pair<int, int>, std::vector<V>> cache;
    auto it = cache.find({v, l});
    if (it == cache.end()) it = cache.emplace(std::make_pair(v, l), functions(v, l)).first;
    return it->second;
}


inline Family f31() { return one_quantum(); }
inline Family f32_0() { return pair(0); }
inline Family f32_1() { return pair(1); }
inline Family f32_2() { return pair(2); }
inline Family f33_1() { return couple(pair(0), 0, one_quantum(), 1, 1); }
inline Family f33_3() { return couple(pair(2), 2, one_quantum(), 1, 3); }
inline Family f34_0() { return couple(pair(0), 0, pair(0), 0, 0); }
inline Family f34_2() { return couple(pair(0), 0, pair(2), 2, 2); }
inline Family f34_4() { return couple(couple(pair(2), 2, one_quantum(), 1, 3), 3, one_quantum(), 1, 4); }

}  // namespace osc3d
