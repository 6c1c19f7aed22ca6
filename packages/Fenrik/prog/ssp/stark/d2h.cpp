/*
 * Computes the D2h rotational coupling quantities: the D2 product table, the number, |m| values
 * and adaptation coefficients of the adapted functions of each species, and their three-function
 * coupling coefficient built on cubic::troij_kept. caldi_ chains these pieces: it decodes the
 * operator and level codes, applies the selection rules through product and ctr_, counts
 * intermediate functions with nsym1_, and obtains each coupling through kcubu_, fcubu_, nabsm_ and
 * gjcms_. Its results go into the dipomat buffers of the module it is given. cal6c_ overwrites the
 * shared mod_com_com6c table on every call, so readers of I6C, V6C and NB6C see only the last
 * fill.
 */
#include "packages/Fenrik/prog/ssp/stark/d2h.hpp"

#include <cmath>
#include <cstdlib>

#include "common/coupling/species.hpp"
#include "common/cubic/octahedral.hpp"
#include "common/frame/run.hpp"
#include "common/reduced/oscillator.hpp"
#include "packages/Fenrik/prog/mod/mod_main_muelems.hpp"

namespace vorn::fenrik {

namespace {
// Weight 1/sqrt(2) of each of the two |J, ±m> components in a function whose K is not 0.
constexpr double kHalfRoot2 = 0.7071067811865475;

using species::kD2h;
using species::species_ok;

// Keeps only the product species and drops the multiplicity. The result is 0 when either species
// lies outside 1..4.
int product(int a, int b) {
    int mult = 0, p = 0;
    muld2h_(a, b, mult, p);
    return p;
}

// Phase (-1)^e: sign_of(3) is -1. A negative odd e also gives -1, because its remainder is -1 and
// not 0.
double sign_of(int e) { return (e % 2 == 0) ? 1.0 : -1.0; }
}  // namespace

// Equal species give A (1). A leaves the other species unchanged. Two different non-A species give
// the third one, found through their product: 2*3 = 6 gives B3 (4), 2*4 = 8 gives B2 (3) and 3*4 =
// 12 gives B1 (2). Invalid input leaves prod at 0.
void muld2h_(int a, int b, int& multiplicity, int& prod) {
    multiplicity = 1;
    prod = 0;
    if (!species_ok(kD2h, a) || !species_ok(kD2h, b)) return;
    if (a == b) {
        prod = 1;
    } else if (a == 1) {
        prod = b;
    } else if (b == 1) {
        prod = a;
    } else {
        switch (a * b) {
            case 6: prod = 4; break;
            case 8: prod = 3; break;
            case 12: prod = 2; break;
            default: break;
        }
    }
}

// The check on c is needed because product returns 0 for invalid input. Without it, c = 0 would
// count as a match.
bool ctr_(int a, int b, int c) { return species_ok(kD2h, c) && product(a, b) == c; }

// For J = 3: odd = 1, so n = {1, 2, 2, 2}. For J = 2: n = {2, 1, 1, 1}. In both cases the counts
// add up to 2J + 1.
void nbjc_(int j, std::array<int, 4>& n) {
    const int odd = j % 2;
    n[0] = j / 2 - odd + 1;
    n[1] = n[2] = n[3] = j / 2 + odd;
}

int nsym1_(int j, int c) {
    if (!species_ok(kD2h, c)) return 0;
    std::array<int, 4> n{};
    nbjc_(j, n);
    // Safe to index here: c has already been checked to lie in 1..4.
    return n[static_cast<std::size_t>(c - 1)];
}

// A and B1 take even K, B2 and B3 take odd K. For J = 2, species A: n = 0 gives K = 0 and n = 1
// gives K = 2. For J = 3, species B2: n = 0 gives K = 1 and n = 1 gives K = 3.
int nabsm_(int j, int n, int c) {
    const int odd = j % 2;
    switch (c) {
        case 1: return 2 * (odd + n);
        case 2: return 2 * (n + 1 - odd);
        case 3:
        case 4: return 2 * n + 1;
        default: return 0;
    }
}

void gjcms_(int j, int m, int k, int c, double& g) {
    g = 0.0;
    const int am = std::abs(m);
    if (am != k) return;
    // The parity of |m| must match the species: even for A and B1, odd for B2 and B3.
    if ((am % 2 == 0 && (c == 3 || c == 4)) || (am % 2 == 1 && (c == 1 || c == 2))) return;
    if (m == 0) {
        // The single m = 0 function belongs to A when J is even and to B1 when J is odd.
        if ((c == 1 && j % 2 == 0) || (c == 2 && j % 2 == 1)) g = 1.0;
        return;
    }
    // Only the -m component carries the phase. For J = 1, C = 3, m = -1, the exponent is 3+1+1+1 =
    // 6, so g = +1/sqrt(2).
    g = m > 0 ? kHalfRoot2 : sign_of(c + 1 + j + am) * kHalfRoot2;
}

void fcubu_(int j1, int j2, int j3, int n1, int n2, int n3, int c1, int c2, int c3, double& value) {
    const int k1 = nabsm_(j1, n1, c1);
    const int k2 = nabsm_(j2, n2, c2);
    const int k3 = nabsm_(j3, n3, c3);
    value = 0.0;
    // Candidate values of m1 and m2. m3 follows from m1 + m2 + m3 = 0, and gjcms_ returns 0 for m3
    // unless |m3| equals k3, so at most four terms survive.
    const int m1s[2] = {-k1, k1};
    const int m2s[2] = {-k2, k2};
    // When K is 0, -0 and 0 are the same m. Starting the loop at 1 counts it once.
    for (int a = (k1 == 0 ? 1 : 0); a < 2; ++a)
        for (int b = (k2 == 0 ? 1 : 0); b < 2; ++b) {
            const int m1 = m1s[a], m2 = m2s[b], m3 = -m1 - m2;
            double g1 = 0.0, g2 = 0.0, g3 = 0.0;
            gjcms_(j1, m1, k1, c1, g1);
            gjcms_(j2, m2, k2, c2, g2);
            gjcms_(j3, m3, k3, c3, g3);
            // A term whose adaptation coefficients vanish adds nothing: its 3j symbol is not computed.
            const double g = g3 * (g1 * g2);
            if (g != 0.0) value += g * cubic::troij_kept(j1, j2, j3, m1, m2, m3);
        }
}

void kcubu_(int j1, int j2, int j3, int n1, int n2, int n3, int c1, int c2, int c3, double& value) {
    fcubu_(j1, j2, j3, n1, n2, n3, c1, c2, c3, value);
}

void cal6c_() {
    using namespace mod_com_com6c;
    NB6C = 0;
    I6C.fill(0);
    V6C.fill(0.0);
    // Given j, l and m, the conditions force k = jl, n = mk and o = ml, and then jn = o holds. So
    // exactly 64 tuples pass and the kSize guard never drops one.
    for (int j = 1; j <= 4; ++j)
        for (int l = 1; l <= 4; ++l)
            for (int k = 1; k <= 4; ++k)
                for (int m = 1; m <= 4; ++m)
                    for (int n = 1; n <= 4; ++n)
                        for (int o = 1; o <= 4; ++o) {
                            if (!ctr_(j, l, k) || !ctr_(m, n, k) || !ctr_(m, l, o) || !ctr_(j, n, o)) continue;
                            if (NB6C >= kSize) continue;  // D2 admits exactly 64
                            // The six species become six decimal digits: (1,2,2,1,2,2) gives
                            // 122122.
                            I6C[static_cast<std::size_t>(NB6C)] =
                                100000 * j + 10000 * l + 1000 * k + 100 * m + 10 * n + o;
                            V6C[static_cast<std::size_t>(NB6C)] = 1.0;
                            ++NB6C;
                        }
    debug_("CAL6C  => NB6C=", NB6C);
}

namespace {
struct Codes {
    int s, gv, g, n, gr;
};
// nv = 132 gives s = 1, Gv = 3, g = 2. nr = 21 gives n = 2, Gr = 1.
Codes decode(std::int32_t nv, std::int32_t nr) { return {nv / 100, (nv % 100) / 10, nv % 10, nr / 10, nr % 10}; }
}  // namespace

void caldi_(mod_main_muelems& m, int j, int cs, int ns, int jp, int ci, int ni, int icodr, int gop) {
    mod_com_dipomat& d = m.dipomat;
    // ICODR = 1231 gives Omega 1, Kr 2, Cr 3, nr 1.
    const int omega = icodr / 1000;
    const int kr = (icodr % 1000) / 100;
    const int cr = (icodr % 100) / 10;
    const int nr = icodr % 10;
    // Species of the rank-1 dipole part: the rotational species Cr times the vibrational species
    // gop.
    const int ct = product(cr, gop);
    // The buffers restart at index 1 on every call.
    d.NBELM = 0;
    const double root = std::sqrt(static_cast<double>((2 * j + 1) * (2 * jp + 1)));
    const double e_j = emrro_(omega, kr, static_cast<double>(j));
    const double e_jp = emrro_(omega, kr, static_cast<double>(jp));
    for (int i = 1; i <= ni; ++i) {
        const Codes lo = decode(d.NVCODI(i), d.NRCODI(i));
        for (int u = 1; u <= ns; ++u) {
            const Codes up = decode(d.NVCODS(u), d.NRCODS(u));
            const double emr = m.matri.EMRD(up.s, lo.s);
            // Pairs that pass this test are always stored, even when their value stays 0 because
            // ci differs from cs or the vibrational rule fails.
            if (emr == 0.0 || cubic::mulgu_(lo.g, up.g) == 1) continue;
            double value = 0.0;
            if (ci == cs) {
                const bool vib = ctr_(gop, up.gv, lo.gv);
                double a = 0.0;
                double b = 0.0;
                if (vib) {
                    // First sum: intermediate functions q of species k in the upper J. Each term
                    // couples the dipole part between the lower function and q, and the rank-Kr
                    // rotational part between q and the upper function.
                    for (int k = 1; k <= 4; ++k) {
                        const int nk = nsym1_(j, k);
                        if (nk <= 0 || !ctr_(cr, up.gr, k)) continue;
                        double s = 0.0;
                        for (int q = 0; q < nk; ++q) {
                            double f1 = 0.0, f2 = 0.0;
                            kcubu_(1, j, jp, 0, q, lo.n, ct, k, lo.gr, f1);
                            kcubu_(kr, j, j, nr, up.n, q, cr, up.gr, k, f2);
                            s += f1 * f2;
                        }
                        a += sign_of(up.gr + k) * s;
                    }
                    // Second sum: the same with the intermediate functions in the lower J', in the
                    // other order.
                    for (int k = 1; k <= 4; ++k) {
                        const int nk = nsym1_(jp, k);
                        if (nk <= 0 || !ctr_(cr, k, lo.gr)) continue;
                        double s = 0.0;
                        for (int q = 0; q < nk; ++q) {
                            double f1 = 0.0, f2 = 0.0;
                            kcubu_(1, j, jp, 0, up.n, q, ct, up.gr, k, f1);
                            kcubu_(kr, jp, jp, nr, q, lo.n, cr, k, lo.gr, f2);
                            s += f1 * f2;
                        }
                        b += sign_of(up.gr + k) * s;
                    }
                }
                // The two orders are averaged with the factors emrro_ of their own J.
                value = root * (0.5 * emr * (e_jp * b + e_j * a));
            }
            ++d.NBELM;
            // Grows the buffers before writing at the new index, so LI, KO and H are never indexed
            // past their capacity.
            if (d.NBELM > mod_par_qzr.mxelmt) m.resize_mxelmt();
            d.LI(d.NBELM) = i;
            d.KO(d.NBELM) = u;
            d.H(d.NBELM) = value;
        }
    }
}

}  // namespace vorn::fenrik
