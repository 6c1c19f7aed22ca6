// Rotational coupling of the D2h package (point group D2 with inversion parity): the D2 product table,
// the D2-adapted rotational functions of an integer J, a coupling coefficient of three such functions
// built on the SU(2) 3j symbol, the (trivial) 6C table of D2 and the dipole matrix elements of one
// transition-moment operator between an upper and a lower symmetry block.
//
// Species are 1 A, 2 B1, 3 B2, 4 B3; parity 1 g, 2 u. Species C of level J holds N(J, C) functions
// n = 0 .. N-1; function n has the single |m| value K = nabsm_(J, n, C) and is
// sum over m of G(J, m; K, C) |J, m>.
//
// Codes: vibrational NVCOD = 100*s + 10*Gv + g (sublevel, its species, its parity); rotational
// NRCOD = 10*n + Gr. Operator code ICODR = 1000*Omega + 100*Kr + 10*Cr + nr.
//
//     vorn::fenrik::cal6c_();
//     m.matri.clear();  m.matri.EMRD(1, 1) = 1.0;     // sublevel matrix of the vibrational operator
//     vorn::fenrik::caldi_(m, 0, 1, ns, 1, 1, ni, 10, 2);   // elements in m.dipomat.NBELM, LI, KO, H
#pragma once

#include <array>
#include <cstdint>

namespace vorn::fenrik {

struct mod_main_muelems;

// The 6C table of D2: every admissible tuple of six species with the value 1.
namespace mod_com_com6c {
inline constexpr int kSize = 64;
inline std::array<std::int32_t, kSize> I6C{};
inline std::array<double, kSize> V6C{};
inline int NB6C = 0;
}  // namespace mod_com_com6c

// Product of two D2 species: multiplicity 1 and the product species (0 outside species 1..4).
void muld2h_(int a, int b, int& multiplicity, int& product);
// True when the product of a and b is c.
bool ctr_(int a, int b, int c);
// The number of functions of each species in J: n[0] .. n[3] for species 1 .. 4.
void nbjc_(int j, std::array<int, 4>& n);
// N(J, C).
int nsym1_(int j, int c);
// K of function n of species c in J; 0 for a species outside 1..4.
int nabsm_(int j, int n, int c);
// Adaptation coefficient G(J, m; K, C).
void gjcms_(int j, int m, int k, int c, double& g);
// Coupling coefficient F(J1 J2 J3; n1 n2 n3; C1 C2 C3) of three adapted functions.
void fcubu_(int j1, int j2, int j3, int n1, int n2, int n3, int c1, int c2, int c3, double& value);
// The same coefficient, under the name the element routine uses.
void kcubu_(int j1, int j2, int j3, int n1, int n2, int n3, int c1, int c2, int c3, double& value);
// Fills mod_com_com6c and appends "CAL6C  => NB6C=" with the count to debug.t.
void cal6c_();
// Elements of the operator (icodr, vibrational species gop) between the upper block (j, cs) of dimension
// ns and the lower block (jp, ci) of dimension ni, from the upper codes NVCODS/NRCODS, the lower codes
// NVCODI/NRCODI and the sublevel matrix EMRD(upper, lower): every function pair (lower i outer, upper j
// inner) with a non-zero sublevel element and opposite parity, value included when it is 0. Fills
// NBELM, LI, KO, H, growing MXELMT as needed. The sublevel numbers of the codes must lie in 1..MXSNV.
void caldi_(mod_main_muelems& m, int j, int cs, int ns, int jp, int ci, int ni, int icodr, int gop);

}  // namespace vorn::fenrik
