// Coupling primitives of O_h > C4v.
#include "packages/Tolvan/prog/ssp/c4v.hpp"

#include <algorithm>
#include <cmath>

#include "common/cubic/octahedral.hpp"
#include "packages/Tolvan/prog/mod/mod_com_sy.hpp"

namespace vorn::tolvan {

namespace {

using mod_com_sy::PC4V;
using species::kC4v;
using species::kO;
using species::species_ok;

// Dimensions of the C4v species.
constexpr std::array<int, 6> kDim4 = {0, 1, 1, 1, 1, 2};

// Species outside 1..5 get dimension 0, so the component loops in trcc4v_, akprim_ and sxc1c4_ run
// no times for them.
int dim4(int s) { return species_ok(kC4v, s) ? kDim4[static_cast<std::size_t>(s)] : 0; }

// Non-zero subduction coefficients, keyed P*10000 + G*1000 + b*100 + g*10 + c, ascending.
constexpr std::array<int, 20> kIcode = {11111, 12131, 13111, 13231, 14152, 14251, 14321, 15152, 15251, 15341,
                                        21121, 22141, 23121, 23241, 24151, 24252, 24311, 25151, 25252, 25331};
// Entry k is the coefficient for kIcode[k]; e.g. key 14251 (P 1, G 4, b 2, g 5, c 1) sits at index
// 5 and gives -1.
constexpr std::array<int, 20> kIvalue = {1, 1, 1, 1, 1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1};

// The cubic component b carrying C4v component c of species g in (G, P), keyed P*1000 + G*100 + g*10 + c.
constexpr std::array<int, 20> kIcodeb = {1111, 1231, 1311, 1331, 1421, 1451, 1452, 1541, 1551, 1552,
                                         2121, 2241, 2321, 2341, 2411, 2451, 2452, 2531, 2551, 2552};
// Entry k is the cubic component b for kIcodeb[k]; e.g. code 1452 (P 1, G 4, g 5, c 2) sits at
// index 6 and gives b = 1.
constexpr std::array<int, 20> kIvalb = {1, 1, 1, 2, 3, 2, 1, 3, 2, 1, 1, 1, 1, 2, 3, 1, 2, 3, 1, 2};

// Position of key in an ascending table, or -1.
int find(const std::array<int, 20>& table, int key) {
    // lower_bound needs an ascending table, which both key tables are; an absent key lands on a
    // larger entry or on the end.
    const auto it = std::lower_bound(table.begin(), table.end(), key);
    if (it == table.end() || *it != key) return -1;
    return static_cast<int>(it - table.begin());
}

// The O_h species (cubic species, parity) that contain each C4v species, in list order.
struct OhSpecies {
    int g;
    int p;
};
// Rows are indexed by C4v species, with row 0 unused; entries past kContainingCount of a row are
// {0, 0} padding.
constexpr std::array<std::array<OhSpecies, 4>, 6> kContaining = {{
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {{{1, 1}, {3, 1}, {4, 2}, {0, 0}}},  // A1
    {{{1, 2}, {3, 2}, {4, 1}, {0, 0}}},  // A2
    {{{2, 1}, {3, 1}, {5, 2}, {0, 0}}},  // B1
    {{{2, 2}, {3, 2}, {5, 1}, {0, 0}}},  // B2
    {{{4, 1}, {5, 1}, {4, 2}, {5, 2}}},  // E
}};
constexpr std::array<int, 6> kContainingCount = {0, 3, 3, 3, 3, 4};

}  // namespace

void mulc4v_(int a, int b, int& n, std::array<int, 4>& l) {
    l = {0, 0, 0, 0};
    n = 1;
    // Ordering the pair means only a <= b has to be spelled out. A species outside 1..5 falls
    // through with n = 1 and l[0] either 0 or, when a is 1, b itself.
    if (a > b) std::swap(a, b);
    if (a == 1) {
        l[0] = b;
    } else if (a == 2) {
        l[0] = b == 2 ? 1 : b == 3 ? 4 : b == 4 ? 3 : b == 5 ? 5 : 0;
    } else if (a == 3) {
        l[0] = b == 3 ? 1 : b == 4 ? 2 : b == 5 ? 5 : 0;
    } else if (a == 4) {
        l[0] = b == 4 ? 1 : b == 5 ? 5 : 0;
    } else if (a == 5 && b == 5) {
        n = 4;
        l = {1, 2, 3, 4};
    }
}

bool ctrc4v_(int a, int b, int c) {
    int n = 0;
    std::array<int, 4> l{};
    mulc4v_(a, b, n, l);
    for (int k = 0; k < n; ++k)
        if (l[static_cast<std::size_t>(k)] == c && c != 0) return true;
    return false;
}

void ordc4v_(int& s1, int& c1, int& s2, int& c2, int& s3, int& c3, double& sign) {
    // Each pair is ranked by 10 * species + component; e.g. E component 2 ranks 52 and A1
    // component 1 ranks 11.
    const int x = 10 * s1 + c1, y = 10 * s2 + c2, z = 10 * s3 + c3;
    // The inputs are copied first so that put can permute the outputs without reading a value it
    // has already overwritten.
    const int a1 = s1, b1 = c1, a2 = s2, b2 = c2, a3 = s3, b3 = c3;
    auto put = [&](int p, int q, int r) {
        const int sp[4] = {0, a1, a2, a3}, cp[4] = {0, b1, b2, b3};
        s1 = sp[p], c1 = cp[p], s2 = sp[q], c2 = cp[q], s3 = sp[r], c3 = cp[r];
    };
    // flip is called only for the orders that swap exactly two pairs; the cyclic orders and the
    // identity leave sign as the caller set it.
    auto flip = [&]() {
        auto pc = [](int s) { return species_ok(kC4v, s) ? PC4V[static_cast<std::size_t>(s)] : 1.0; };
        sign = pc(a1) * pc(a2) * pc(a3);
    };
    if (y < x) {
        if (y <= z) {
            if (x <= z) {
                put(2, 1, 3);
                flip();
            } else {
                // Example: x = 51, y = 11, z = 31 takes the cyclic order (2, 3, 1), giving 11, 31,
                // 51 with no sign change.
                put(2, 3, 1);
            }
        } else {
            put(3, 2, 1);
            flip();
        }
    } else if (x <= z) {
        if (y <= z) {
            put(1, 2, 3);
        } else {
            put(1, 3, 2);
            flip();
        }
    } else if (y == x) {
        put(3, 2, 1);
        flip();
    } else {
        put(3, 1, 2);
    }
}

double cgc4v_(int g_cubic, int p, int b, int g, int c) {
    const int key = p * 10000 + g_cubic * 1000 + b * 100 + g * 10 + c;
    // Keys below the smallest or above the largest table entry are refused before the search. E.g.
    // (4, 1, 2, 5, 1) forms key 14251 and returns -1.
    if (key < 11111 || key > 25331) return 0.0;
    const int pos = find(kIcode, key);
    return pos < 0 ? 0.0 : kIvalue[static_cast<std::size_t>(pos)];
}

bool isctc_(int g_cubic, int p, int g) {
    if (!species_ok(kO, g_cubic) || (p != 1 && p != 2)) return false;
    // IC4VV is read at 5 * (P - 1) + G, so g and u take five slots each; for G >= 3 a second match
    // is looked for ten slots further on.
    const std::size_t at = static_cast<std::size_t>(5 * (p - 1) + g_cubic);
    if (g == mod_com_sy::IC4VV[at]) return true;
    return g_cubic >= 3 && g == mod_com_sy::IC4VV[at + 10];
}

double trco4_(int G1, int G2, int G3, int P1, int P2, int P3, int g1, int g2, int g3, int c1, int c2, int c3) {
    const int G[3] = {G1, G2, G3}, P[3] = {P1, P2, P3}, g[3] = {g1, g2, g3}, c[3] = {c1, c2, c3};
    int b[3] = {0, 0, 0};
    // Each (g_t, c_t) is mapped to its cubic component b_t. A code missing from kIcodeb makes the
    // coefficient 0.
    for (int t = 0; t < 3; ++t) {
        const int code = P[t] * 1000 + G[t] * 100 + g[t] * 10 + c[t];
        if (code < 1111 || code > 2552) return 0.0;
        const int pos = find(kIcodeb, code);
        if (pos < 0) return 0.0;
        b[t] = kIvalb[static_cast<std::size_t>(pos)];
    }
    // The C4v, cubic and parity selection rules are all checked before troic_ is evaluated.
    if (!ctrc4v_(g1, g2, g3) || !cubic::ctr_(G1, G2, G3) || cubic::mulgu_(P1, P2) != P3) return 0.0;
    const double t3 = cubic::troic_(G1, G2, G3, b[0], b[1], b[2]);
    double d = 1.0;
    for (int t = 0; t < 3; ++t) {
        // The result is the cubic coefficient times the three subduction coefficients; it is 0
        // when any g_t is not contained in its (G_t, P_t).
        if (!isctc_(G[t], P[t], g[t])) return 0.0;
        d *= cgc4v_(G[t], P[t], b[t], g[t], c[t]);
    }
    return d * t3;
}

double trcc4v_(int a, int b, int c, int alpha, int beta, int gamma) {
    double sigma = 1.0;
    // Sorting first lets the rest work in one canonical order; sigma carries the sign of an odd
    // reordering into the result.
    ordc4v_(a, alpha, b, beta, c, gamma, sigma);
    if (!species_ok(kC4v, a) || !species_ok(kC4v, b) || !species_ok(kC4v, c)) return 0.0;
    const auto& la = kContaining[static_cast<std::size_t>(a)];
    const auto& lb = kContaining[static_cast<std::size_t>(b)];
    const auto& lc = kContaining[static_cast<std::size_t>(c)];
    // Only the first O_h triple, in kContaining order, that couples and is non-zero at the
    // requested components is used; the function returns from inside the loops.
    for (int p1 = 0; p1 < kContainingCount[static_cast<std::size_t>(a)]; ++p1) {
        const OhSpecies s1 = la[static_cast<std::size_t>(p1)];
        for (int p2 = 0; p2 < kContainingCount[static_cast<std::size_t>(b)]; ++p2) {
            const OhSpecies s2 = lb[static_cast<std::size_t>(p2)];
            for (int p3 = 0; p3 < kContainingCount[static_cast<std::size_t>(c)]; ++p3) {
                const OhSpecies s3 = lc[static_cast<std::size_t>(p3)];
                if (s1.g == 0 || s2.g == 0 || s3.g == 0 || s1.p == 0 || s2.p == 0 || s3.p == 0) continue;
                if (!cubic::ctr_(s1.g, s2.g, s3.g)) continue;
                const double d = trco4_(s1.g, s2.g, s3.g, s1.p, s2.p, s3.p, a, b, c, alpha, beta, gamma);
                if (d == 0.0) continue;
                // The norm runs over all component triples of a, b and c. Because d is one of
                // them, the norm is at least d * d, so the square root is positive.
                double norm = 0.0;
                for (int x = 1; x <= dim4(a); ++x)
                    for (int y = 1; y <= dim4(b); ++y)
                        for (int z = 1; z <= dim4(c); ++z) {
                            const double t = trco4_(s1.g, s2.g, s3.g, s1.p, s2.p, s3.p, a, b, c, x, y, z);
                            norm += t * t;
                        }
                return sigma * d / std::sqrt(norm);
            }
        }
    }
    // No containing O_h triple gives a non-zero value at these components.
    return 0.0;
}

double akprim_(int G, int G1, int G2, int P, int P1, int P2, int g, int g1, int g2) {
    for (int x = 1; x <= dim4(g); ++x)
        for (int y = 1; y <= dim4(g1); ++y)
            for (int z = 1; z <= dim4(g2); ++z) {
                const double t = trco4_(G, G1, G2, P, P1, P2, g, g1, g2, x, y, z);
                const double u = trcc4v_(g, g1, g2, x, y, z);
                // The first component triple at which both coefficients are non-zero gives the
                // factor; the result is 0 when there is none.
                if (t * u != 0.0) return t / u;
            }
    return 0.0;
}

double sxc1c4_(int a, int b, int c, int d, int e, int f) {
    // Each of the four triads of the symbol is tested first; a single forbidden triad makes the
    // symbol 0.
    if (!ctrc4v_(a, b, c) || !ctrc4v_(a, e, f) || !ctrc4v_(d, b, f) || !ctrc4v_(d, e, c)) return 0.0;
    double t = 0.0;
    int al = 0, be = 0, ga = 0;
    // The loop conditions stop at the first non-zero coefficient of (a, b, c); its components al,
    // be and ga then stay fixed in the sum.
    for (int x = 1; x <= dim4(a) && t == 0.0; ++x)
        for (int y = 1; y <= dim4(b) && t == 0.0; ++y)
            for (int z = 1; z <= dim4(c) && t == 0.0; ++z) {
                t = trcc4v_(a, b, c, x, y, z);
                if (t != 0.0) al = x, be = y, ga = z;
            }
    if (t == 0.0) return 0.0;
    double sum = 0.0;
    // This sums, over the components of d, e and f, the product of the three other coefficients,
    // with c, a and b held at ga, al and be.
    for (int ep = 1; ep <= dim4(d); ++ep)
        for (int ph = 1; ph <= dim4(e); ++ph)
            for (int ps = 1; ps <= dim4(f); ++ps)
                sum += trcc4v_(c, d, e, ga, ep, ph) * trcc4v_(a, f, e, al, ps, ph) * trcc4v_(b, d, f, be, ep, ps);
    auto pc = [](int s) { return PC4V[static_cast<std::size_t>(s)]; };
    // The sum is divided by the fixed coefficient t and multiplied by the phases of a, b, d and e.
    return sum / t * pc(a) * pc(b) * pc(d) * pc(e);
}

}  // namespace vorn::tolvan
