// Coupling primitives of the chain O_h > C4v: product rules and coupling coefficients of C4v, the
// subduction of the O_h species to C4v, the cubic coupling coefficient in the C4v-adapted basis, the
// isoscalar factor of O > C4v and the C4v recoupling (6-index) symbol.
//
// Species: C4v 1 A1, 2 A2, 3 B1, 4 B2, 5 E; O 1 A1, 2 A2, 3 E, 4 F1, 5 F2; parity 1 g, 2 u. Components
// run from 1 to the dimension of their species. Outside its selection rules, or for a code outside its
// tables, a routine returns 0 (or false); none reports an error.
//
//   double c = vorn::tolvan::trcc4v_(5, 5, 1, 1, 1, 1);        // <E 1, E 1 | A1>
//   double a = vorn::tolvan::akprim_(1, 4, 4, 1, 1, 1, 1, 5, 5);
//   double s = vorn::tolvan::sxc1c4_(1, 1, 1, 1, 1, 1);        // {A1 A1 A1; A1 A1 A1} = 1
#pragma once

#include <array>

namespace vorn::tolvan {

// C4v product a x b: n species in l[0..n-1] (E x E gives A1, A2, B1, B2; every other product one).
void mulc4v_(int a, int b, int& n, std::array<int, 4>& l);

// True when C4v species c occurs in a x b.
bool ctrc4v_(int a, int b, int c);

// Brings the three (species, component) pairs into canonical order (by 10 * species + component) and,
// for the orders that call for it, sets sign to PC4V(s1) PC4V(s2) PC4V(s3); otherwise sign is unchanged.
void ordc4v_(int& s1, int& c1, int& s2, int& c2, int& s3, int& c3, double& sign);

// Subduction coefficient <(G, P) component b | C4v species g, component c>: +1, -1 or 0.
double cgc4v_(int g_cubic, int p, int b, int g, int c);

// True when C4v species g is contained in the O_h species (G, P).
bool isctc_(int g_cubic, int p, int g);

// Cubic coupling coefficient of (G1 P1, G2 P2, G3 P3) between the C4v-adapted components (g_t, c_t).
double trco4_(int G1, int G2, int G3, int P1, int P2, int P3, int g1, int g2, int g3, int c1, int c2, int c3);

// C4v coupling coefficient of species a, b, c and components alpha, beta, gamma.
double trcc4v_(int a, int b, int c, int alpha, int beta, int gamma);

// Isoscalar factor of O_h > C4v for (G, G1, G2) with parities (P, P1, P2) and C4v species (g, g1, g2).
double akprim_(int G, int G1, int G2, int P, int P1, int P2, int g, int g1, int g2);

// C4v recoupling symbol {a b c; d e f}.
double sxc1c4_(int a, int b, int c, int d, int e, int f);

}  // namespace vorn::tolvan
