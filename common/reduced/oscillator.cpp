#include "common/reduced/oscillator.hpp"

#include <algorithm>
#include <cmath>

#include "common/coupling/c3v.hpp"
#include "common/coupling/facto.hpp"
#include "common/coupling/o2.hpp"

namespace vorn {

namespace {

const double kSqrt2 = std::sqrt(2.0);

// Phase of C3v species 1..3 (A1, A2, E).
int pc(int c) { return mod_com_sy::PC[static_cast<std::size_t>(c - 1)]; }

double six6k(double k1, double k2, double k3, double k4, double k5, double k6) {
    double v = 0.0;
    int f = 0;
    six6k_(k1, k2, k3, k4, k5, k6, v, f);
    return v;
}

double nf9k(double k1, double k2, double k3, double k4, double k5, double k6, double k7, double k8,
            double k9) {
    double v = 0.0;
    int f = 0;
    nf9k_(k1, k2, k3, k4, k5, k6, k7, k8, k9, v, f);
    return v;
}

double sign_of_parity(int n) { return (n % 2 == 0) ? 1.0 : -1.0; }

// Integer labels of the O(2) product a x b, in product order.
// Coupled element of two factors: sqrt(d(k)) * sum over the intermediate labels l that the second
// factor (rank k2) reaches from the ket of (-1)^(k1 + k2 + l1 + l2) {k1 k2 k; l2 l1 l} <v1 l1||A||v l>
// <v l||B||v2 l2>, the intermediate states being those of v quanta.
template <class First, class Second>
double couple_two(int l1, int k, int k1, int k2, int v, int l2, First first, Second second) {
    double sum = 0.0;
    for (int l : mulciv_labels(l2, k2)) {
        if (!ipsik_(2, v, l)) continue;
        const double w = six6k(k1, k2, k, l2, l1, l);
        if (w == 0.0) continue;
        sum += sign_of_parity(k1 + k2 + l1 + l2) * w * first(l) * second(l);
    }
    return std::sqrt(static_cast<double>(idimk_(k))) * sum;
}

}  // namespace

void vlnc_(int code, int& v, int& l) {
    v = code / 10;
    l = code % 10;
}

void v1to6_(int code, std::array<int, 6>& d) {
    int c = code;
    for (int i = 5; i >= 0; --i) {
        d[static_cast<std::size_t>(i)] = c % 10;
        c /= 10;
    }
}

void tcube_(int i, int v, int& count, std::vector<int>& codes) {
    codes.clear();
    count = 0;
    if (v < 0) return;
    if (i < 4) {
        codes.push_back(10 * v);
    } else {
        for (int l = v; l >= 0; l -= 2) codes.push_back(10 * v + l);
    }
    count = static_cast<int>(codes.size());
}

bool ipsik_(int i, int v, int l) {
    if ((i != 1 && i != 2) || v < 0 || l < 0) return false;
    if (i == 1) return l == 0;
    return l <= v && (v - l) % 2 == 0;
}

std::array<int, 5> nbjc_(int j, int p) {
    // Cubic species A1 A2 E F1 F2 of J = 12q + r, r = 0..11.
    static const int kTable[12][5] = {{1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 1, 0, 1}, {0, 1, 0, 1, 1},
                                      {1, 0, 1, 1, 1}, {0, 0, 1, 2, 1}, {1, 1, 1, 1, 2}, {0, 1, 1, 2, 2},
                                      {1, 0, 2, 2, 2}, {1, 1, 1, 3, 2}, {1, 1, 2, 2, 3}, {0, 1, 2, 3, 3}};
    std::array<int, 5> n{};
    if (j < 0) return n;
    const int q = j / 12, r = j % 12;
    for (int s = 0; s < 5; ++s) n[static_cast<std::size_t>(s)] = kTable[r][s];
    n[0] += q;
    n[1] += q;
    n[2] += 2 * q;
    n[3] += 3 * q;
    n[4] += 3 * q;
    if (p > 1) {
        std::swap(n[0], n[1]);
        std::swap(n[3], n[4]);
    }
    return n;
}

int nsym1_(int j, int p, int c) {
    if (c < 1 || c > 5) return 0;
    return nbjc_(j, p)[static_cast<std::size_t>(c - 1)];
}

bool ipsi_(int i, int v, int l, int n, int c) {
    if (i < 1 || i > 3 || v < 0 || l < 0) return false;
    if (i == 1) return l == 0 && n == 0 && c == 1;
    if (l > v || (v - l) % 2 != 0) return false;
    if (i == 2) {
        if (l == 0) return n == 0 && c == 1;
        if (l % 3 == 0) return c == 1 || c == 2;
        return c == 3;
    }
    return n >= 0 && n < nsym1_(l, l % 2 == 0 ? 1 : 2, c);
}

double a1n_(int eps, int v1, int v2, int n) {
    if (n != (v1 - v2) * eps) return 0.0;
    const int m = std::max(v1, v2);
    double prod = 1.0;  // m (m - 1) ... (m - n + 1), exact in double for every reachable m
    for (int f = m; f > m - n; --f) {
        if (f <= 0) return 0.0;
        prod *= f;
    }
    return std::sqrt(prod);
}

double a21_(int eps, int v1, int l1, int c1, int v2, int l2, int c2) {
    int vl, ll, cl, vu, lu, cu;
    if (eps == -1) {
        vl = v1, ll = l1, cl = c1, vu = v2, lu = l2, cu = c2;
    } else if (eps == 1) {
        vl = v2, ll = l2, cl = c2, vu = v1, lu = l1, cu = c1;
    } else {
        return 0.0;
    }
    if (vu != vl + 1 || std::abs(lu - ll) != 1) return 0.0;
    if (!ipsi_(2, vl, ll, 0, cl) || !ipsi_(2, vu, lu, 0, cu)) return 0.0;
    const double a = std::sqrt(0.5 * (vu + lu));
    const double b = std::sqrt(0.5 * (vu - lu));
    double r;
    if (lu == 0) {
        r = -kSqrt2 * a;
    } else if (ll == 0) {
        r = kSqrt2 * a;
    } else {
        const bool up = ll - lu == 1;  // the state with fewer quanta has the larger l
        // Between two E states (lL, lU = 1 and 2, 4 and 5, ... modulo 6) the signs of the entries
        // lU mod 6 = 1 and 4 with lL = lU + 1, and the creation sign below, make the creation and
        // annihilation elements one consistent set of O(2) reduced elements: with them the coupled
        // number operator [a+ x a]^0 is proportional to v in every state, and the two intermediate
        // paths of [a+ x a+]^0 add up instead of cancelling.
        switch (lu % 6) {
            case 0: r = up ? -pc(cu) * b : -a; break;
            case 1: r = up ? -kSqrt2 * b : a; break;
            case 2: r = up ? b : -kSqrt2 * a; break;
            case 3: r = up ? b : -pc(cu) * a; break;
            case 4: r = up ? kSqrt2 * b : -pc(cl) * a; break;
            default: r = up ? pc(cl) * b : kSqrt2 * a; break;
        }
    }
    if (eps == 1) {
        r *= pc(cu) * pc(cl);
        if (cu == 3 && cl == 3) r = -r;  // creation between two E states: the adjoint of annihilation
    }
    return r;
}

double a21k_(int eps, int v1, int l1, int v2, int l2) {
    for (int c2 = 1; c2 <= 3; ++c2) {
        for (int c1 = 1; c1 <= 3; ++c1) {
            double v = 0.0;
            int f = 0;
            kiv3c_(1.0, l2, l1, 3, c2, c1, v, f);
            if (v != 0.0)
                return a21_(eps, v1, l1, c1, v2, l2, c2) / v *
                       std::sqrt(idimk_(l1) / dimic_(c1));
        }
    }
    return 0.0;
}

namespace {
// The labels l2 x 1 that one quantum reaches from l2 (l2 - 1 and l2 + 1, or 1 from 0); returns their count.
int one_quantum_labels(int l2, int (&ls)[2]) {
    if (l2 > 0) {
        ls[0] = l2 - 1;
        ls[1] = l2 + 1;
        return 2;
    }
    ls[0] = 1;
    return 1;
}
}  // namespace

double a22_(int eps, int v1, int l1, int k, int v2, int l2) {
    if ((k != 0 && k != 2) || (v1 - v2) * eps != 2) return 0.0;
    const int v = v2 + eps;
    int ls[2];
    const int nl = one_quantum_labels(l2, ls);
    double sum = 0.0;
    for (int i = 0; i < nl; ++i) {
        const int l = ls[i];
        if (!ipsik_(2, v, l)) break;
        sum += sign_of_parity(l1 + l2) * std::sqrt(static_cast<double>(idimk_(k))) *
               six6k(1, 1, k, l2, l1, l) * a21k_(eps, v1, l1, v, l) * a21k_(eps, v, l, v2, l2);
    }
    return sum;
}

double a23_(int eps, int v1, int l1, int k, int v2, int l2) {
    if (!ipsik_(2, 3, k) || (v1 - v2) * eps != 3) return 0.0;
    const int v = v2 + eps;
    int ls[2];
    const int nl = one_quantum_labels(l2, ls);
    double sum = 0.0;
    for (int i = 0; i < nl; ++i) {
        const int l = ls[i];
        if (!ipsik_(2, v, l)) continue;
        const double p = a22_(eps, v1, l1, k - 1, v, l) * a21k_(eps, v, l, v2, l2);
        if (p == 0.0) continue;
        sum += sign_of_parity(l1 + l2 + k - 1) * six6k(k - 1, 1, k, l2, l1, l) * p;
    }
    return std::sqrt(static_cast<double>(idimk_(k))) * sum;
}

// Four quanta: the rank-k part of (a+)^4 (or a^4) as the coupled product of two lower operators,
// [T(2, k) x T(2, 0+)]^k for k = 0+ and 2 (intermediate states v2 + 2 eps, l = l2), and
// [T(3, 3) x a]^4 for k = 4 (intermediate states v2 + eps, l in l2 x 1). Each term carries
// (-1)^(k' + k'' + l1 + l2) {k' k'' k; l2 l1 l}, the sum sqrt(d(k)).
double a24_(int eps, int v1, int l1, int k, int v2, int l2) {
    if ((k != 0 && k != 2 && k != 4) || (v1 - v2) * eps != 4) return 0.0;
    if (k == 4) {
        const int v = v2 + eps;
        return couple_two(
            l1, k, 3, 1, v, l2, [&](int l) { return a23_(eps, v1, l1, 3, v, l); },
            [&](int l) { return a21k_(eps, v, l, v2, l2); });
    }
    const int v = v2 + 2 * eps;
    return couple_two(
        l1, k, k, 0, v, l2, [&](int l) { return a22_(eps, v1, l1, k, v, l); },
        [&](int l) { return a22_(eps, v, l, 0, v2, l2); });
}

double emrva_(int i, int v1, int l1, int eps, int n, int k, int v2, int l2) {
    if (!ipsik_(i, v1, l1) || !ipsik_(i, v2, l2) || !ipsik_(i, n, k)) return 0.0;
    if ((v1 - v2) * eps != n) return 0.0;
    if (n == 0) return l1 == l2 ? std::sqrt(static_cast<double>(idimk_(l2))) : 0.0;
    if (i == 1) return a1n_(eps, v1, v2, n);
    if (i != 2) return 0.0;
    switch (n) {
        case 1: return a21k_(eps, v1, l1, v2, l2);
        case 2: return a22_(eps, v1, l1, k, v2, l2);
        case 3: return a23_(eps, v1, l1, k, v2, l2);
        case 4: return a24_(eps, v1, l1, k, v2, l2);
        default: return 0.0;
    }
}

namespace {

struct Mode {
    int v, l;
};

Mode mode(const SublevelCode& c, int m) {
    Mode r{};
    vlnc_(c[static_cast<std::size_t>(m - 1)], r.v, r.l);
    return r;
}

double emrva_mode(int i, int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket,
                  int m) {
    const Mode b = mode(bra, m), o = mode(op, m), k = mode(ket, m);
    return emrva_(i, b.v, b.l, eps, o.v, o.l, k.v, k.l);
}

double sqrt_dims(int a, int b, int c) {
    return std::sqrt(static_cast<double>(idimk_(a) * idimk_(b) * idimk_(c)));
}

// K45 and Ktot of a sublevel code.
int k45(const SublevelCode& c) { return c[6] / 10 - 2; }
int ktot(const SublevelCode& c) { return c[6] % 10 - 2; }

}  // namespace

double e1to3_(int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket) {
    double r = 1.0;
    for (int m = 1; m <= 3; ++m) r *= emrva_mode(1, eps, bra, op, ket, m);
    return r;
}

double e1to4_(int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket) {
    const int b = mode(bra, 4).l, o = mode(op, 4).l, k = mode(ket, 4).l;
    const double e = emrva_mode(2, eps, bra, op, ket, 4);
    if (e == 0.0) return 0.0;
    return sqrt_dims(b, o, k) * nf9k(0, b, b, 0, o, o, 0, k, k) * e * e1to3_(eps, bra, op, ket);
}

double e1to5_(int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket) {
    const int kb = k45(bra), ko = k45(op), kk = k45(ket);
    const double e = emrva_mode(2, eps, bra, op, ket, 5);
    if (e == 0.0) return 0.0;
    return sqrt_dims(kb, ko, kk) *
           nf9k(mode(bra, 4).l, mode(bra, 5).l, kb, mode(op, 4).l, mode(op, 5).l, ko, mode(ket, 4).l,
                mode(ket, 5).l, kk) *
           e * e1to4_(eps, bra, op, ket);
}

double e1to6_(int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket) {
    const int kb = ktot(bra), ko = ktot(op), kk = ktot(ket);
    const double e = emrva_mode(2, eps, bra, op, ket, 6);
    if (e == 0.0) return 0.0;
    return sqrt_dims(kb, ko, kk) *
           nf9k(k45(bra), mode(bra, 6).l, kb, k45(op), mode(op, 6).l, ko, k45(ket), mode(ket, 6).l, kk) * e *
           e1to5_(eps, bra, op, ket);
}

double emrro_(int omega, int k, double j) {
    const int twoj = coupling::nint(2.0 * j);
    if (k < 0 || twoj - k < 0) return 0.0;
    // K! (2J + K + 1)! / ((2K - 1)!! (2J - K)!), with K!/(2K - 1)!! = K! K! 2^K / (2K)!, as mantissa
    // and decimal exponent.
    double r = 1.0;
    int e = 0;
    auto mul = [&](int n) {
        if (n > 1) {
            r *= mod_com_fa::FACT(n);
            e += mod_com_fa::KFAC(n);
        }
    };
    auto div = [&](int n) {
        if (n > 1) {
            r /= mod_com_fa::FACT(n);
            e -= mod_com_fa::KFAC(n);
        }
    };
    mul(twoj + k + 1);
    div(twoj - k);
    if (k > 1) {
        mul(k);
        mul(k);
        div(2 * k);
        r *= std::ldexp(1.0, k);
    }
    // e is a multiple of 4: the halved exponent is exact.
    double value = std::sqrt(r) * std::pow(10.0, e / 2);
    if (k % 2 != 0) value = -value;
    if (omega - k >= 2) {
        const double base = -4.0 * j * (j + 1.0) / std::sqrt(3.0);
        value *= std::pow(base, (omega - k) / 2);
    }
    return value;
}

void emrvib_(double ke, int kv, double k, int oms, int ks, int oml, int kl, int keop, int kvop, int kop,
             double ke2, int kv2, double k2, double& value, int& flag) {
    value = 0.0;
    flag = 0;
    double is = 0.0, il = 0.0;
    int fs = 0, fl = 0;
    ksu2cv_(oms, 0.5, 0.5, ks, 0.5, 0.5, is, fs);
    ksu2cv_(oml, 1.0, 1.0, kl, 1.0, 1.0, il, fl);
    const double n1 = nf9k(0.5, 1.0, ke, ks, kl, keop, 0.5, 1.0, ke2);
    const double n2 = nf9k(ke, kv, k, keop, kvop, kop, ke2, kv2, k2);
    const double dims = std::sqrt(static_cast<double>(idimk_(k) * idimk_(k2) * idimk_(kop)) *
                                  static_cast<double>(idimk_(ke) * idimk_(ke2) * idimk_(keop)));
    value = is * il * dims * std::sqrt(2.0 / 3.0) * emrro_(oms, oms, 0.5) * emrro_(oml, oml, 1.0) * n1 * n2;
    if (fs + fl == 2) value = -value;
    if (fs + fl == 1) flag = 1;
}

}  // namespace vorn
