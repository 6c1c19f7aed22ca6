// One-mode and coupled reduced elements of the octahedral oscillators.
#include "packages/Merl/prog/ssp/oscillator.hpp"

#include <array>
#include <cmath>

#include "common/cubic/octahedral.hpp"

namespace vorn::merl {

namespace {

using cubic::mod_com_sy::DC;
using cubic::mod_com_sy::PC;
using species::kO;
using species::species_ok;

constexpr int A1 = 1, A2 = 2, E = 3, F1 = 4;

KcoefLookup g_kcoef = nullptr;

double sign_of(int n) { return (n % 2 == 0) ? 1.0 : -1.0; }

// Species c times A2 (A1 <-> A2, F1 <-> F2, E stays E); c unchanged outside 1..5.
int times_a2(int c) {
    if (!species_ok(kO, c)) return c;
    int n = 0;
    std::array<int, 4> l{};
    cubic::multd_(c, A2, n, l);
    return l[0];
}

// The first species (1..5) of the intermediate function (v, l, 0, C) of a triply degenerate mode, 0 when
// there is none.
int first_species3(int v, int l) {
    for (int c = 1; c <= 5; ++c)
        if (ipsi_(3, v, l, 0, c)) return c;
    return 0;
}

// One term of the recoupling sums of the doubly degenerate mode, over the intermediate species C' of
// (v', l'): PC(C1) PC(C3) PC(X) PC(Y) {X Y C2; C3 C1 C'} <bra||X||v' l' C'> <v' l' C'||Y||ket>.
template <class Bra, class Ket>
double sum_species2(int c1, int c3, int x, int y, int c2, int vp, int lp, Bra bra, Ket ket) {
    double sum = 0.0;
    if (lp < 0) return sum;
    for (int cp = A1; cp <= E; ++cp) {
        if (!ipsi_(2, vp, lp, 0, cp)) continue;
        const double f = bra(cp) * ket(cp);
        if (f == 0.0) continue;
        sum += PC[c1] * PC[c3] * PC[x] * PC[y] * cubic::sxc_(x, y, c2, c3, c1, cp) * f;
    }
    return sum;
}

}  // namespace

// ---- K coefficients ------------------------------------------------------------------------------------

KcoefLookup set_kcoef_lookup(KcoefLookup f) {
    const KcoefLookup old = g_kcoef;
    g_kcoef = f;
    return old;
}

double kcoef_(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3) {
    if (g_kcoef == nullptr) return 0.0;
    return g_kcoef(j1, j2, j3, g1, g2, g3, n1, n2, n3, c1, c2, c3);
}

// ---- Species content ---------------------------------------------------------------------------------

int nsym1_(int j, int p, int c) {
    // Counts of A1 A2 E F1 F2 in the level J = 12q + r, for r = 0..11; q adds (1, 1, 2, 3, 3).
    static constexpr std::array<std::array<int, 5>, 12> kBase = {{{1, 0, 0, 0, 0},
                                                                   {0, 0, 0, 1, 0},
                                                                   {0, 0, 1, 0, 1},
                                                                   {0, 1, 0, 1, 1},
                                                                   {1, 0, 1, 1, 1},
                                                                   {0, 0, 1, 2, 1},
                                                                   {1, 1, 1, 1, 2},
                                                                   {0, 1, 1, 2, 2},
                                                                   {1, 0, 2, 2, 2},
                                                                   {1, 1, 1, 3, 2},
                                                                   {1, 1, 2, 2, 3},
                                                                   {0, 1, 2, 3, 3}}};
    static constexpr std::array<int, 5> kPerTwelve = {1, 1, 2, 3, 3};
    if (j < 0 || !species_ok(kO, c)) return 0;
    int cc = c;
    if (p > 1) {  // the other parity variant: A1 <-> A2, F1 <-> F2
        static constexpr std::array<int, 6> kSwap = {0, 2, 1, 3, 5, 4};
        cc = kSwap[c];
    }
    const int q = j / 12, r = j % 12;
    return kBase[r][cc - 1] + q * kPerTwelve[cc - 1];
}

// ---- One-mode functions ------------------------------------------------------------------------------

void tcube_(int k, int v, int& count, std::vector<int>& codes, int& parity) {
    count = 0;
    codes.clear();
    parity = 1;
    if (k == 1) {
        codes.push_back(v * 1000 + 1);
        count = 1;
        return;
    }
    if (k < 2 || k > 6 || v < 0 || v > 9) return;
    if (k == 2) {
        for (int l = v % 2; l <= v; l += 2) {
            if (l == 0) {
                codes.push_back(v * 1000 + A1);
            } else if (l % 3 == 0) {
                codes.push_back(v * 1000 + l * 100 + A1);
                codes.push_back(v * 1000 + l * 100 + A2);
            } else {
                codes.push_back(v * 1000 + l * 100 + E);
            }
        }
    } else {
        const bool swap = (k == 5 || k == 6) && v % 2 == 1;
        for (int l = v % 2; l <= v; l += 2)
            for (int c = 1; c <= 5; ++c) {
                const int nc = nsym1_(l, 1, c);
                const int cs = swap ? times_a2(c) : c;
                for (int n = 0; n < nc; ++n) codes.push_back(v * 1000 + l * 100 + n * 10 + cs);
            }
        parity = (k == 5) ? 1 : v % 2 + 1;
    }
    count = static_cast<int>(codes.size());
}

bool ipsi_(int d, int v, int l, int n, int c) {
    if (d < 1 || d > 3 || v < 0 || l < 0 || n < 0) return false;
    if (d == 1) return l == 0 && n == 0 && c == A1;
    if (l > v || (v - l) % 2 != 0) return false;
    if (d == 2) {
        if (n != 0) return false;
        if (l == 0) return c == A1;
        if (l % 3 == 0) return c == A1 || c == A2;
        return c == E;
    }
    return n < nsym1_(l, 1, c);
}

void vlnc_(int code, int& a, int& b, int& c, int& d, int& e) {
    a = code / 10000;
    b = (code % 10000) / 1000;
    c = (code % 1000) / 100;
    d = (code % 100) / 10;
    e = code % 10;
}

// ---- Non-degenerate mode -------------------------------------------------------------------------------

double a1n_(int s, int v1, int v2, int n) {
    if (n < 0 || n != (v1 - v2) * s) return 0.0;
    const int m = v1 > v2 ? v1 : v2;
    double p = 1.0;
    for (int i = 0; i < n; ++i) p *= static_cast<double>(m - i);
    return std::sqrt(p);
}

// ---- Doubly degenerate mode ----------------------------------------------------------------------------

double a21_(int s, int v1, int l1, int c1, int v3, int l3, int c3) {
    if (s != 1 && s != -1) return 0.0;
    // Upper (more quanta) and lower function.
    const bool bra_up = s == 1;
    const int vu = bra_up ? v1 : v3, lu = bra_up ? l1 : l3, cu = bra_up ? c1 : c3;
    const int vl = bra_up ? v3 : v1, ll = bra_up ? l3 : l1, cl = bra_up ? c3 : c1;
    if (vu != vl + 1 || (lu - ll != 1 && ll - lu != 1)) return 0.0;
    if (!ipsi_(2, vu, lu, 0, cu) || !ipsi_(2, vl, ll, 0, cl)) return 0.0;
    const double x = std::sqrt(0.5 * (vu + lu));
    const double y = std::sqrt(0.5 * (vu - lu));
    const double r2 = std::sqrt(2.0);
    double val = 0.0;
    if (lu == 0) {
        val = -std::sqrt(static_cast<double>(vu));
    } else if (ll == 0) {
        val = std::sqrt(static_cast<double>(vu + lu));
    } else {
        const bool up = ll - lu == 1;  // delta = +1
        switch (lu % 6) {
            case 0: val = up ? -y * PC[cu] : -x; break;
            case 1: val = up ? y * r2 : x; break;
            case 2: val = up ? y : -x * r2; break;
            case 3: val = up ? y : -x * PC[cu]; break;
            case 4: val = up ? -y * r2 : -x * PC[cl]; break;
            default: val = up ? y * PC[cl] : x * r2; break;
        }
    }
    if (s == 1) val *= PC[cu] * PC[cl];
    return val;
}

double a22_(int s, int v1, int l1, int c1, int c2, int v3, int l3, int c3) {
    if (c2 != A1 && c2 != E) return 0.0;
    if ((v1 - v3) * s != 2) return 0.0;
    if (!ipsi_(2, v1, l1, 0, c1) || !ipsi_(2, v3, l3, 0, c3)) return 0.0;
    const int vp = v3 + s;
    double sum = 0.0;
    for (const int lp : {l3 - 1, l3 + 1}) {
        if (l1 - lp != 1 && lp - l1 != 1) continue;
        sum += sum_species2(
            c1, c3, E, E, c2, vp, lp, [&](int cp) { return a21_(s, v1, l1, c1, vp, lp, cp); },
            [&](int cp) { return a21_(s, vp, lp, cp, v3, l3, c3); });
    }
    return std::sqrt(DC[c2]) * sum;
}

double a23_(int s, int v1, int l1, int c1, int l2, int c2, int v3, int l3, int c3) {
    if (!ipsi_(2, 3, l2, 0, c2)) return 0.0;
    if ((v1 - v3) * s != 3) return 0.0;
    if (!ipsi_(2, v1, l1, 0, c1) || !ipsi_(2, v3, l3, 0, c3)) return 0.0;
    const int x = (l2 == 1) ? A1 : E;  // the pair: l = 0 (A1) under l2 = 1, l = 2 (E) under l2 = 3
    const int vp = v3 + s;
    double sum = 0.0;
    for (const int lp : {l3 - 1, l3 + 1})
        sum += sum_species2(
            c1, c3, x, E, c2, vp, lp, [&](int cp) { return a22_(s, v1, l1, c1, x, vp, lp, cp); },
            [&](int cp) { return a21_(s, vp, lp, cp, v3, l3, c3); });
    return std::sqrt(DC[c2]) * sum;
}

double a24_(int s, int v1, int l1, int c1, int l2, int c2, int v3, int l3, int c3) {
    if (!ipsi_(2, 4, l2, 0, c2)) return 0.0;
    if ((v1 - v3) * s != 4) return 0.0;
    if (!ipsi_(2, v1, l1, 0, c1) || !ipsi_(2, v3, l3, 0, c3)) return 0.0;
    double sum = 0.0;
    if (l2 == 2 || l2 == 0) {
        // Pair times pair: an A1 pair on the bra side, an E pair (l2 = 2) or an A1 pair (l2 = 0) on the
        // ket side, each factor taken on its own side of the intermediate function.
        const int y = (l2 == 2) ? E : A1;
        const int vp = v3 + 2 * s;
        const std::array<int, 3> lps = {l3 - 2, l3, l3 + 2};
        for (const int lp : lps) {
            if (l2 == 0 && lp != l3) continue;
            sum += sum_species2(
                c1, c3, A1, y, c2, vp, lp, [&](int cp) { return a22_(s, v1, l1, c1, A1, vp, lp, cp); },
                [&](int cp) { return a22_(s, vp, lp, cp, y, v3, l3, c3); });
        }
    } else {
        // Three quanta (l = 3, A1) times one quantum.
        const int vp = v3 + s;
        for (const int lp : {l3 - 1, l3 + 1})
            sum += sum_species2(
                c1, c3, A1, E, c2, vp, lp, [&](int cp) { return a23_(s, v1, l1, c1, 3, A1, vp, lp, cp); },
                [&](int cp) { return a21_(s, vp, lp, cp, v3, l3, c3); });
    }
    return std::sqrt(DC[c2]) * sum;
}

// ---- Triply degenerate modes ---------------------------------------------------------------------------

double a31_(int s, int v1, int l1, int n1, int c1, int v3, int l3, int n3, int c3, int e) {
    if (s != 1 && s != -1) return 0.0;
    const bool bra_up = s == 1;
    const int vu = bra_up ? v1 : v3, lu = bra_up ? l1 : l3, nu = bra_up ? n1 : n3, cu = bra_up ? c1 : c3;
    const int vl = bra_up ? v3 : v1, ll = bra_up ? l3 : l1, nl = bra_up ? n3 : n1, cl = bra_up ? c3 : c1;
    if (vu != vl + 1) return 0.0;
    if (!ipsi_(3, vu, lu, nu, cu) || !ipsi_(3, vl, ll, nl, cl)) return 0.0;
    double r = 0.0;
    if (lu == ll + 1)
        r = std::sqrt(static_cast<double>(lu) * (vu + lu + 1));
    else if (lu == ll - 1)
        r = std::sqrt(static_cast<double>(lu + 1) * (vu - lu));
    else
        return 0.0;
    double val = bra_up ? r : -r;
    if (e != 0) return val;
    val *= sign_of(ll) * kcoef_(1, lu, ll, 1, 1, 1, 0, nu, nl, F1, cu, cl);
    if (s == 1) val *= -PC[cu] * PC[cl];
    return val;
}

namespace {

// The O(3) recoupling sum of a32_ .. a34_: sqrt(2 l2 + 1) sum over l' of
// (-1)^(l1 + l3 + lambda) {la lb l2; l3 l1 l'} <bra||la||v' l'> <v' l'||lb||ket>, the intermediate function
// (v', l', 0, C') taking the first species C' that l' holds.
template <class Bra, class Ket, std::size_t N>
double recouple3(int l1, int l2, int l3, int la, int lb, int lambda, int vp, const std::array<int, N>& lps,
                 Bra bra, Ket ket) {
    double sum = 0.0;
    for (const int lp : lps) {
        if (lp < 0) continue;
        const int cp = first_species3(vp, lp);
        if (cp == 0) continue;
        const double f = bra(lp, cp) * ket(lp, cp);
        if (f == 0.0) continue;
        sum += sign_of(l1 + l3 + lambda) * cubic::sxj_(la, lb, l2, l3, l1, lp) * f;
    }
    return std::sqrt(2.0 * l2 + 1.0) * sum;
}

// The cubic element from the O(3) one: r (-1)^l1 K(l2, l3, l1; g2 = g, g3, g1; 0, n3, n1; C2, C3, C1).
double cubic_from_o3(double r, int l1, int n1, int c1, int l2, int c2, int l3, int n3, int c3, int g3, int g1) {
    return r * sign_of(l1) * kcoef_(l2, l3, l1, 1, g3, g1, 0, n3, n1, c2, c3, c1);
}

}  // namespace

double a32_(int s, int v1, int l1, int n1, int c1, int l2, int c2, int v3, int l3, int n3, int c3, int e) {
    if ((v1 - v3) * s != 2) return 0.0;
    if (e == 0 && !ipsi_(3, 2, l2, 0, c2)) return 0.0;
    const int vp = v3 + s;
    const std::array<int, 2> lps = {l3 - 1, l3 + 1};
    const double r = recouple3(
        l1, l2, l3, 1, 1, 0, vp, lps, [&](int lp, int cp) { return a31_(s, v1, l1, n1, c1, vp, lp, 0, cp, 1); },
        [&](int lp, int cp) { return a31_(s, vp, lp, 0, cp, v3, l3, n3, c3, 1); });
    if (e != 0) return r;
    return cubic_from_o3(r, l1, n1, c1, l2, c2, l3, n3, c3, 1, 1);
}

double a33_(int s, int v1, int l1, int n1, int c1, int l2, int c2, int v3, int l3, int n3, int c3, int e) {
    if ((v1 - v3) * s != 3) return 0.0;
    if (e == 0 && !ipsi_(3, 3, l2, 0, c2)) return 0.0;
    const int la = l2 - 1;
    const int vp = v3 + s;
    const std::array<int, 2> lps = {l3 - 1, l3 + 1};
    // The pair's species is a placeholder (the O(3) element does not test it).
    const double r = recouple3(
        l1, l2, l3, la, 1, l2 + la, vp, lps,
        [&](int lp, int cp) { return a32_(s, v1, l1, n1, c1, la, l2, vp, lp, 0, cp, 1); },
        [&](int lp, int cp) { return a31_(s, vp, lp, 0, cp, v3, l3, n3, c3, 1); });
    if (e != 0) return r;
    return cubic_from_o3(r, l1, n1, c1, l2, c2, l3, n3, c3, 1, 1);
}

double a34_(int s, int v1, int l1, int n1, int c1, int l2, int c2, int v3, int l3, int n3, int c3, int e) {
    if ((v1 - v3) * s != 4) return 0.0;
    if (e == 0 && !ipsi_(3, 4, l2, 0, c2)) return 0.0;
    double r = 0.0;
    if (l2 == 2 || l2 == 0) {
        // Pair times pair: the l = 0 pair on the bra side, the l = l2 pair on the ket side, each factor
        // taken on its own side of the intermediate function.
        const int lb = l2;
        const int vp = v3 + 2 * s;
        if (l2 == 2) {
            const std::array<int, 3> lps = {l3 - 2, l3, l3 + 2};
            r = recouple3(
                l1, l2, l3, 0, lb, lb, vp, lps,
                [&](int lp, int cp) { return a32_(s, v1, l1, n1, c1, 0, A1, vp, lp, 0, cp, 1); },
                [&](int lp, int cp) { return a32_(s, vp, lp, 0, cp, lb, A1, v3, l3, n3, c3, 1); });
        } else {
            const std::array<int, 1> lps = {l3};
            r = recouple3(
                l1, l2, l3, 0, lb, lb, vp, lps,
                [&](int lp, int cp) { return a32_(s, v1, l1, n1, c1, 0, A1, vp, lp, 0, cp, 1); },
                [&](int lp, int cp) { return a32_(s, vp, lp, 0, cp, lb, A1, v3, l3, n3, c3, 1); });
        }
    } else {
        // Three quanta (l = 3) times one quantum.
        const int vp = v3 + s;
        const std::array<int, 2> lps = {l3 - 1, l3 + 1};
        r = recouple3(
            l1, l2, l3, 3, 1, 4, vp, lps,
            [&](int lp, int cp) { return a33_(s, v1, l1, n1, c1, 3, A1, vp, lp, 0, cp, 1); },
            [&](int lp, int cp) { return a31_(s, vp, lp, 0, cp, v3, l3, n3, c3, 1); });
    }
    if (e != 0) return r;
    // The functions carry their rotation-group species (as in a31_ .. a33_), so the K coefficient is the
    // one of that species at parity g for every l: at odd l the u-parity variant of the table holds no such
    // species row (F1 of l = 1, for one, occurs only at parity g) and would lose non-zero elements.
    return cubic_from_o3(r, l1, n1, c1, l2, c2, l3, n3, c3, 1, 1);
}

// ---- One mode ------------------------------------------------------------------------------------------

double emrva_(int k, int v1, int l1, int n1, int c1, int s, int v2, int l2, int c2, int v3, int l3, int n3,
              int c3) {
    if (k < 1 || k > 6) return 0.0;
    const int d = k <= 3 ? k : 3;
    // Rotation-group species of the three functions, and the A1/A2 factor that separates them from the
    // stored species (modes 5 and 6 with an odd number of quanta).
    const bool shifted = k == 5 || k == 6;
    const bool odd1 = shifted && v1 % 2 != 0, odd2 = shifted && v2 % 2 != 0, odd3 = shifted && v3 % 2 != 0;
    const int c1r = odd1 ? times_a2(c1) : c1, c2r = odd2 ? times_a2(c2) : c2, c3r = odd3 ? times_a2(c3) : c3;
    if (!ipsi_(d, v1, l1, n1, c1r) || !ipsi_(d, v3, l3, n3, c3r) || !ipsi_(d, v2, l2, 0, c2r)) return 0.0;
    const int dq = (v1 - v3) * s;
    if (dq != v2 || dq < 0) return 0.0;
    if (dq == 0) return (l1 == l3 && n1 == n3 && c1 == c3) ? std::sqrt(DC[c3]) : 0.0;
    if (d == 1) return a1n_(s, v1, v3, v2);
    if (d == 2) {
        switch (dq) {
            case 1: return a21_(s, v1, l1, c1, v3, l3, c3);
            case 2: return a22_(s, v1, l1, c1, c2, v3, l3, c3);
            case 3: return a23_(s, v1, l1, c1, l2, c2, v3, l3, c3);
            case 4: return a24_(s, v1, l1, c1, l2, c2, v3, l3, c3);
            default: return 0.0;
        }
    }
    if (dq > 4) return 0.0;
    const int g1 = odd1 ? A2 : A1, g2 = odd2 ? A2 : A1, g3 = odd3 ? A2 : A1;
    const double w = std::sqrt(DC[c3] * DC[c1] * DC[c2]) * cubic::eufc_(c2, c3, c1, g2, g3, g1, c2r, c3r, c1r);
    if (w == 0.0) return 0.0;
    switch (dq) {
        case 1: return w * a31_(s, v1, l1, n1, c1r, v3, l3, n3, c3r, 0);
        case 2: return w * a32_(s, v1, l1, n1, c1r, l2, c2r, v3, l3, n3, c3r, 0);
        case 3: return w * a33_(s, v1, l1, n1, c1r, l2, c2r, v3, l3, n3, c3r, 0);
        // Four quanta as one to three: rotation-group species, parity g in the lookup, and w.
        default: return w * a34_(s, v1, l1, n1, c1r, l2, c2r, v3, l3, n3, c3r, 0);
    }
}

// ---- Coupled over the modes ------------------------------------------------------------------------------

namespace {

struct ModeFn {
    int v = 0, l = 0, n = 0, c = 0, p = 0;
};

ModeFn split(std::int32_t word) {
    ModeFn f;
    vlnc_(word, f.v, f.l, f.n, f.c, f.p);
    return f;
}

// Digit i (1..5) of a coupling-chain word: 1 the species of modes 1-2, ..., 5 that of modes 1-6.
int chain_digit(std::int32_t word, int i) {
    std::array<int, 5> d{};
    vlnc_(word, d[0], d[1], d[2], d[3], d[4]);
    return d[static_cast<std::size_t>(i - 1)];
}

double mode_element(int k, int s, const ModeFn& b, const ModeFn& o, const ModeFn& t) {
    return emrva_(k, b.v, b.l, b.n, b.c, s, o.v, o.l, o.c, t.v, t.l, t.n, t.c);
}

// sqrt(DC(Qb) DC(Qo) DC(Qt)) 9C{Pb Cb Qb; Po Co Qo; Pt Ct Qt}; 0 when a species is outside 1..5.
double recoupling(int pb, int cb, int qb, int po, int co, int qo, int pt, int ct, int qt) {
    for (const int c : {pb, cb, qb, po, co, qo, pt, ct, qt})
        if (!species_ok(kO, c)) return 0.0;
    return std::sqrt(DC[qb] * DC[qo] * DC[qt]) * cubic::eufc_(pb, cb, qb, po, co, qo, pt, ct, qt);
}

// Modes 1..k (k = 3..6) from modes 1..k-1.
double chain(int k, int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket) {
    const ModeFn b = split(bra[k - 1]), o = split(op[k - 1]), t = split(ket[k - 1]);
    if (o.n != 0) return 0.0;
    const double w = recoupling(chain_digit(bra[6], k - 2), b.c, chain_digit(bra[6], k - 1),
                                chain_digit(op[6], k - 2), o.c, chain_digit(op[6], k - 1),
                                chain_digit(ket[6], k - 2), t.c, chain_digit(ket[6], k - 1));
    if (w == 0.0) return 0.0;
    const double lower = (k == 3) ? e12_(s, bra, op, ket) : chain(k - 1, s, bra, op, ket);
    if (lower == 0.0) return 0.0;
    return w * lower * mode_element(k, s, b, o, t);
}

}  // namespace

double e12_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket) {
    const ModeFn b1 = split(bra[0]), o1 = split(op[0]), t1 = split(ket[0]);
    const ModeFn b2 = split(bra[1]), o2 = split(op[1]), t2 = split(ket[1]);
    if (o1.n != 0 || o2.n != 0) return 0.0;
    const double w = recoupling(b1.c, b2.c, b2.c, o1.c, o2.c, o2.c, t1.c, t2.c, t2.c);
    if (w == 0.0) return 0.0;
    return w * mode_element(1, s, b1, o1, t1) * mode_element(2, s, b2, o2, t2);
}

double e123_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket) {
    return chain(3, s, bra, op, ket);
}
double e1234_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket) {
    return chain(4, s, bra, op, ket);
}
double e12345_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket) {
    return chain(5, s, bra, op, ket);
}
double e1to6_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket) {
    return chain(6, s, bra, op, ket);
}

}  // namespace vorn::merl
