// Reduced matrix elements of the vibrational creation and annihilation operators of an octahedral XY6
// molecule, mode by mode and coupled over the six normal modes:
//
//   mode 1 A1g (non-degenerate), mode 2 Eg (doubly degenerate), modes 3, 4 F1u, mode 5 F2g and mode 6 F2u
//   (triply degenerate).
//
// A one-mode function is (v, l, n, C, p): v quanta, vibrational angular momentum l (v, v-2, ... 0 or 1),
// multiplicity index n of species C within l (from 0), cubic species C (1 A1, 2 A2, 3 E, 4 F1, 5 F2) and
// inversion parity p (1 g, 2 u). For modes 5 and 6 with an odd number of quanta the stored species is the
// rotation-group species times A2 (F1 and F2, A1 and A2 exchanged); the elements convert back.
//
// Operator direction s: +1 for a creation part (the bra has more quanta), -1 for an annihilation part.
//
// The triply degenerate elements a31_ .. a34_ take a flag e: e = 0 gives the cubic reduced element (the
// O(3) element times a K coefficient of the chain O(3) > O), any other e the O(3) element alone. The K
// coefficients come from the table that the program builds at start; the program installs its lookup with
// set_kcoef_lookup. Until a lookup is installed every K coefficient is 0, so e = 0 elements of the triply
// degenerate modes are 0 (an absent coefficient gives 0, as a lookup miss does).
//
// No routine reports an error: a function that does not exist, a wrong number of quanta, a violated
// triangle or an absent coefficient gives 0. The 6C table (vorn::cubic::cal6c_) must be filled before any
// routine that recouples (a22_ .. a24_, emrva_, the e1*_ chain).
#pragma once

#include <cstdint>
#include <vector>

namespace vorn::merl {

// ---- K coefficients ------------------------------------------------------------------------------------

// Lookup of a K coefficient: (J1, J2, J3, g1, g2, g3, n1, n2, n3, C1, C2, C3) -> value, 0 when absent.
// Angular momenta J, parities g (1 g, 2 u), multiplicity indices n (from 0), species C, the three columns
// in any order.
using KcoefLookup = double (*)(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1,
                               int c2, int c3);

// Installs the lookup (nullptr removes it); returns the previous one. The program installs the lookup of
// its K-coefficient table (xmkub_) once the table is built.
KcoefLookup set_kcoef_lookup(KcoefLookup f);

// The K coefficient through the installed lookup; 0 when none is installed.
double kcoef_(int j1, int j2, int j3, int g1, int g2, int g3, int n1, int n2, int n3, int c1, int c2, int c3);

// ---- Species content of the O(3) levels ------------------------------------------------------------------

// Number of times species c (1..5) occurs in the O(3) level of angular momentum j; parity variant p = 1
// the rotation-group content, p > 1 with A1/A2 and F1/F2 exchanged. 0 for j < 0 or c outside 1..5.
int nsym1_(int j, int p, int c);

// ---- One-mode functions ----------------------------------------------------------------------------------

// The functions of v quanta of mode k (1..6): count, codes v*1000 + l*100 + n*10 + C in listing order, and
// the parity of those functions. Modes 2..6 list nothing for v < 0 or v > 9 (the code has one digit for l);
// any other k lists nothing.
void tcube_(int k, int v, int& count, std::vector<int>& codes, int& parity);

// True when the function (v, l, n, C) exists for an oscillator of degeneracy d (1..3).
bool ipsi_(int d, int v, int l, int n, int c);

// The five digits of a five-digit code: a = code/10000, then the thousands, hundreds, tens and units.
void vlnc_(int code, int& a, int& b, int& c, int& d, int& e);

// ---- One-mode reduced elements ---------------------------------------------------------------------------

// Non-degenerate oscillator: sqrt(vmax!/(vmax-n)!) when n = (v1 - v2)*s, else 0.
double a1n_(int s, int v1, int v2, int n);

// Doubly degenerate mode, in the cubic basis |v l C> (l = 0 A1; l a non-zero multiple of 3: A1 or A2;
// otherwise E). Bra (v1, l1, C1), ket (v3, l3, C3); operator of one to four quanta.
double a21_(int s, int v1, int l1, int c1, int v3, int l3, int c3);
double a22_(int s, int v1, int l1, int c1, int c2, int v3, int l3, int c3);
double a23_(int s, int v1, int l1, int c1, int l2, int c2, int v3, int l3, int c3);
double a24_(int s, int v1, int l1, int c1, int l2, int c2, int v3, int l3, int c3);

// Triply degenerate mode. Bra (v1, l1, n1, C1), operator of angular momentum l2 and species C2, ket
// (v3, l3, n3, C3); e as described above.
double a31_(int s, int v1, int l1, int n1, int c1, int v3, int l3, int n3, int c3, int e);
double a32_(int s, int v1, int l1, int n1, int c1, int l2, int c2, int v3, int l3, int n3, int c3, int e);
double a33_(int s, int v1, int l1, int n1, int c1, int l2, int c2, int v3, int l3, int n3, int c3, int e);
double a34_(int s, int v1, int l1, int n1, int c1, int l2, int c2, int v3, int l3, int n3, int c3, int e);

// Element of one mode k (1..6): bra function (v1, l1, n1, C1), operator (v2 quanta, l2, C2), ket function
// (v3, l3, n3, C3), species as stored for the mode.
double emrva_(int k, int v1, int l1, int n1, int c1, int s, int v2, int l2, int c2, int v3, int l3, int n3,
              int c3);

// ---- Coupled elements over the modes -----------------------------------------------------------------------

// Bra, operator and ket are sublevel codes of eight words each (words 1..6 the mode functions
// 10000 v + 1000 l + 100 n + 10 C + p, word 7 the coupling chain C12 C123 C1234 C12345 C123456); words 1..7
// are read. Each pointer addresses eight consecutive words.
double e12_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket);
double e123_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket);
double e1234_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket);
double e12345_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket);
double e1to6_(int s, const std::int32_t* bra, const std::int32_t* op, const std::int32_t* ket);

}  // namespace vorn::merl
