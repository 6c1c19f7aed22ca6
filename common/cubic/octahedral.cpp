/*
 * Computes the symbols of the group O from species and components. ctr_ and multd_ give the
 * product rules, and troic_ gives 3C symbols after renge_ has put its three columns in species
 * order. sxc1_ builds a 6C symbol from products of 3C symbols. cal6c_ evaluates sxc1_ once for
 * every allowed key and stores keys and values in mod_com_com6c in ascending order. sxc_ bisects
 * that table and eufc_ sums products of its entries, so both read 0 until cal6c_ has run.
 */
#include "common/cubic/octahedral.hpp"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "common/frame/run.hpp"

namespace vorn::cubic {

using mod_com_sy::DC;
using mod_com_sy::PC;
using species::kO;
using species::species_ok;

namespace {

// Dimension of a valid species as an integer.
int dim(int c) { return static_cast<int>(DC[c]); }

}  // namespace

bool ctr_(int a, int b, int c) {
    if (!species_ok(kO, a) || !species_ok(kO, b) || !species_ok(kO, c)) return false;
    std::array<int, 3> v = {a, b, c};
    int s = 1;
    renge_(v, 3, 1, s);
    // The sort leaves the smallest species in v[0], and p is the product of the two larger ones.
    // For example A2 E E gives 3*3 = 9 and A2 F1 F2 gives 4*5 = 20, both allowed, while E E F1
    // gives 12 and fails.
    const int p = v[1] * v[2];
    switch (v[0]) {
        case 1: return v[1] == v[2];
        case 2: return p == 9 || p == 20;
        case 3: return p == 9 || p > 15;
        case 4:
        case 5: return true;
        default: return false;
    }
}

void multd_(int a, int b, int& n, std::array<int, 4>& l) {
    n = 0;
    l = {0, 0, 0, 0};
    if (!species_ok(kO, a) || !species_ok(kO, b)) return;
    // The cases below assume b <= a, which makes the result symmetric. For example F2 x A2 becomes
    // a = 5, b = 2 and yields F1 (4).
    if (a < b) std::swap(a, b);
    auto set = [&](std::initializer_list<int> s) {
        for (int x : s) l[n++] = x;
    };
    switch (b) {
        case 1: set({a}); break;
        case 2: set({a == 2 ? 1 : a == 3 ? 3 : a == 4 ? 5 : 4}); break;
        case 3:
            if (a == 3) set({1, 2, 3});
            else set({4, 5});
            break;
        default:
            if (a == b) set({1, 3, 4, 5});
            else set({2, 3, 4, 5});
            break;
    }
}

// With g = 1 and u = 2: g g gives 1, g u gives 2, and u u sums to 4 and gives 1.
int mulgu_(int p, int q) { return p + q == 4 ? 1 : p + q - 1; }

bool iugtr_(int a, int b, int c) {
    auto ok = [](int x) { return x == 1 || x == 2; };
    return ok(a) && ok(b) && ok(c) && c == mulgu_(a, b);
}

void renge_(std::span<int> a, int n, int r, int& s) {
    s = 1;
    // Fewer than two columns, no rows or a span shorter than n*r leave a untouched with s = 1.
    if (n < 2 || r < 1 || a.size() < static_cast<std::size_t>(n) * static_cast<std::size_t>(r)) return;
    auto at = [&](int row, int col) -> int& { return a[static_cast<std::size_t>(col - 1) * r + (row - 1)]; };
    // Selection sort: for each column i, the smallest strictly lower key to its right is exchanged
    // in. Each exchange flips s, so s ends as the sign of the permutation.
    for (int i = 1; i < n; ++i) {
        int smallest = at(1, i);
        int pos = 0;
        for (int j = i + 1; j <= n; ++j) {
            if (at(1, j) < smallest) {
                smallest = at(1, j);
                pos = j;
            }
        }
        if (pos != 0) {
            for (int row = 1; row <= r; ++row) std::swap(at(row, i), at(row, pos));
            s = -s;
        }
    }
}

double troic_(int c1, int c2, int c3, int s1, int s2, int s3) {
    if (!ctr_(c1, c2, c3)) return 0.0;
    if (s1 < 1 || s1 > dim(c1) || s2 < 1 || s2 > dim(c2) || s3 < 1 || s3 > dim(c3)) return 0.0;
    std::array<int, 6> col = {c1, s1, c2, s2, c3, s3};
    int sign = 1;
    renge_(col, 3, 2, sign);
    const int a = col[0], b = col[2], c = col[4];
    const int al = col[1], be = col[3], ga = col[5];
    const double p = PC[a] * PC[b] * PC[c];
    // An odd permutation of the columns multiplies a 3C symbol by the product of the three parity
    // characters. The cases below are therefore written only for ascending species order.
    const double d = sign == 1 ? 1.0 : p;

    if (a == 1) return be == ga ? d / std::sqrt(DC[b]) : 0.0;
    if (a == 2 && b == 4) return be == ga ? d / std::sqrt(3.0) : 0.0;
    if (a == 2 && b == 3) {
        if (be == ga) return 0.0;
        return be < ga ? d / std::sqrt(2.0) : -d / std::sqrt(2.0);
    }
    if (a == 3 && b == 3) {  // E E E
        // The sum identifies the component set: 3 is (1,1,1) and 5 is any order of (1,2,2); sums
        // of 4 and 6 give 0.
        const int t = al + be + ga;
        if (t == 3) return -d / 2.0;
        if (t == 5) return d / 2.0;
        return 0.0;
    }
    if (a == 3) {  // E with two F species
        if (be != ga) return 0.0;
        int v;
        if ((b == 4 && c == 4 && al == 1) || (b == 5 && c == 5 && al == 1) || (b == 4 && c == 5 && al == 2)) {
            v = mod_com_sy::T1[be];
            if (al == 2) v = -v;
        } else {
            v = mod_com_sy::T2[be];
        }
        if (std::abs(v) < 1e-6) return 0.0;
        // This equals d times the sign of v over sqrt(|v|).
        return d * std::sqrt(static_cast<double>(std::abs(v))) / v;
    }
    // Three F species: only the permutations of the components (1, 2, 3).
    if (al == be || be == ga || al == ga) return 0.0;
    double v = -d / std::sqrt(6.0);
    // The pairs (be, ga) = (2,1), (3,2) or (1,3) mark one class of orders; for them the sign flips
    // when the parity product p is -1.
    const bool odd = (be - ga == 1) || (be - ga == -2);
    if (p == -1.0 && odd) v = -v;
    return v;
}

double sxc1_(int i, int j, int k, int l, int m, int n) {
    if (!species_ok(kO, i) || !species_ok(kO, j) || !species_ok(kO, k) || !species_ok(kO, l) ||
        !species_ok(kO, m) || !species_ok(kO, n))
        return 0.0;
    // First component triple of (i, j, k) with a non-zero 3C symbol.
    int al = 0, be = 0, ga = 0;
    double t = 0.0;
    // The components of (i, j, k) are fixed at the first triple whose 3C symbol is non-zero.
    // Dividing by that symbol t at the end removes the dependence on this choice.
    for (int a = 1; a <= dim(i) && t == 0.0; ++a)
        for (int b = 1; b <= dim(j) && t == 0.0; ++b)
            for (int c = 1; c <= dim(k) && t == 0.0; ++c) {
                t = troic_(i, j, k, a, b, c);
                if (t != 0.0) {
                    al = a;
                    be = b;
                    ga = c;
                }
            }
    if (t == 0.0) return 0.0;
    double sum = 0.0;
    for (int de = 1; de <= dim(l); ++de)
        for (int ep = 1; ep <= dim(m); ++ep)
            for (int ze = 1; ze <= dim(n); ++ze) {
                const double f2 = troic_(l, m, k, de, ep, ga);
                if (f2 == 0.0) continue;
                const double f1 = troic_(i, m, n, al, ep, ze);
                if (f1 == 0.0) continue;
                const double f3 = troic_(l, j, n, de, be, ze);
                if (f3 == 0.0) continue;
                sum += f1 * f2 * f3;
            }
    return sum / t;
}

void cal6c_() {
    using namespace mod_com_com6c;
    I6C.clear();
    V6C.clear();
    I6C.reserve(NB6C);
    V6C.reserve(NB6C);
    // The loops run in the order of the key digits, so keys are pushed in ascending order, which
    // the bisection in sxc_ needs. The four ctr_ tests are the four triads of the symbol.
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            for (int k = 1; k <= 5; ++k) {
                if (!ctr_(i, j, k)) continue;
                for (int l = 1; l <= 5; ++l)
                    for (int m = 1; m <= 5; ++m) {
                        if (!ctr_(l, m, k)) continue;
                        for (int n = 1; n <= 5; ++n) {
                            if (!ctr_(l, j, n) || !ctr_(i, m, n)) continue;
                            I6C.push_back(i * 100000 + j * 10000 + k * 1000 + l * 100 + m * 10 + n);
                            V6C.push_back(sxc1_(i, j, k, l, m, n));
                        }
                    }
            }
    vorn::debug_("CAL6C  => NB6C=", static_cast<int>(I6C.size()));
}

double sxc_(int i, int j, int k, int l, int m, int n) {
    using namespace mod_com_com6c;
    if (!species_ok(kO, i) || !species_ok(kO, j) || !species_ok(kO, k) || !species_ok(kO, l) ||
        !species_ok(kO, m) || !species_ok(kO, n))
        return 0.0;
    if (I6C.empty()) return 0.0;
    const int key = i * 100000 + j * 10000 + k * 1000 + l * 100 + m * 10 + n;
    // Bisection over the whole table; both ends of the bracket are candidates, so the first and the
    // last key are found as well as every key between.
    std::size_t lo = 0, hi = I6C.size() - 1;
    if (key < I6C[lo] || key > I6C[hi]) return 0.0;
    while (lo <= hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (I6C[mid] == key) return V6C[mid];
        // A larger key at mid == 0 would make the unsigned hi wrap around, so the search stops
        // there instead.
        if (I6C[mid] < key) lo = mid + 1;
        else if (mid == 0) break;
        else hi = mid - 1;
    }
    return 0.0;
}

double eufc_(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
    double sum = 0.0;
    // Each species x is weighted by its dimension DC[x]. A term is dropped as soon as one of its
    // 6C symbols reads 0, which skips the remaining lookups.
    for (int x = 1; x <= 5; ++x) {
        const double s1 = sxc_(a, b, c, f, i, x);
        if (s1 == 0.0) continue;
        const double s2 = sxc_(d, e, f, b, x, h);
        if (s2 == 0.0) continue;
        const double s3 = sxc_(g, h, i, x, a, d);
        if (s3 == 0.0) continue;
        sum += DC[x] * s1 * s2 * s3;
    }
    return sum;
}

bool ntr_(int a, int b, int c) {
    // The differences and sums are formed in long long so that large int arguments cannot
    // overflow.
    const long long d = static_cast<long long>(a) - b;
    return c >= (d < 0 ? -d : d) && static_cast<long long>(a) + b >= c;
}

}  // namespace vorn::cubic
