// Reduced matrix elements of the C3v packages: vibrational creation and annihilation operators of one
// oscillator and of the six modes coupled together, rotational tensor operators R^Omega(K), and the
// electronic-spin factor of a vibronic element of the degenerate electronic state E with spin 1/2.
//
// Sublevel codes: one mode is coded v*10 + l; a molecular sublevel (or a vibrational operator) is seven
// codes, modes 1-3 non-degenerate, 4-6 doubly degenerate, and code 7 = 10*(K45 + 2) + (Ktot + 2).
// eps = +1 selects the creation operator (the bra has more quanta), eps = -1 the annihilation operator;
// the bra is always (v1, l1), the ket (v2, l2). Labels -1 = 0-, 0 = 0+, k >= 1 two-dimensional.
//
// Usage:
//   double r = vorn::a21k_(-1, 0, 0, 1, 1);                 // sqrt(2): <0 0||a||1 1>
//   double q = vorn::a22_(1, 3, 1, 0, 1, 1);                // <3 1||[a+ a+]^0||1 1>
//   double e = vorn::emrva_(2, 2, 2, 1, 0, 0, 2, 2);        // sqrt(2): unit operator, l = 2
//   vorn::SublevelCode bra{0, 0, 0, 11, 0, 0, 33}, op{...}, ket{...};
//   double m = vorn::e1to6_(1, bra, op, ket);
//   double rr = vorn::emrro_(2, 0, 1.0);                    // -8
#pragma once

#include <array>
#include <vector>

namespace vorn {

// Seven integer codes of one vibrational sublevel (or operator).
using SublevelCode = std::array<int, 7>;

// v = code / 10, l = code mod 10.
void vlnc_(int code, int& v, int& l);

// The six decimal digits of a six-digit number, d[0] the highest.
void v1to6_(int code, std::array<int, 6>& d);

// Sublevel codes of v quanta of mode i: 10v for modes 1-3; 10v + v, 10v + v - 2, ... down to
// 10v + (v mod 2) for modes 4-6. v < 0 gives no code.
void tcube_(int i, int v, int& count, std::vector<int>& codes);

// True when (v, l) is a state of an oscillator of dimension i (1 or 2).
bool ipsik_(int i, int v, int l);

// True when (v, l, multiplicity index n, species C) is a state of an oscillator of dimension i
// (1, 2 or 3; C3v species for i = 2, cubic species for i = 3).
bool ipsi_(int i, int v, int l, int n, int c);

// Numbers of the cubic species A1, A2, E, F1, F2 in the O(3) level J (parity p: p > 1 exchanges A1/A2
// and F1/F2). J < 0 gives zeros.
std::array<int, 5> nbjc_(int j, int p);
// Count of cubic species C (1..5) in the level J; 0 for any other C.
int nsym1_(int j, int p, int c);

// n quanta of a non-degenerate oscillator.
double a1n_(int eps, int v1, int v2, int n);

// One quantum of a doubly degenerate oscillator between C3v-adapted states |v l C>.
double a21_(int eps, int v1, int l1, int c1, int v2, int l2, int c2);

// One quantum of a doubly degenerate oscillator between O(2)-adapted states |v l>. Creation and
// annihilation are adjoint: a21k_(1, v + 1, l', v, l) = a21k_(-1, v, l, v + 1, l').
double a21k_(int eps, int v1, int l1, int v2, int l2);

// Two, three and four quanta of a doubly degenerate oscillator, coupled to the O(2) rank k.
double a22_(int eps, int v1, int l1, int k, int v2, int l2);
double a23_(int eps, int v1, int l1, int k, int v2, int l2);
double a24_(int eps, int v1, int l1, int k, int v2, int l2);

// Element of an n-quantum operator of rank k for one mode of dimension i (1 or 2).
double emrva_(int i, int v1, int l1, int eps, int n, int k, int v2, int l2);

// Element over modes 1..3, 1..4, 1..5 and 1..6.
double e1to3_(int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket);
double e1to4_(int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket);
double e1to5_(int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket);
double e1to6_(int eps, const SublevelCode& bra, const SublevelCode& op, const SublevelCode& ket);

// Rotational element of R^Omega(K) in the state J (integer or half-integer). 0 when K < 0 or K > 2J.
double emrro_(int omega, int k, double j);

// Vibronic element: electronic-spin factor of a reduced element between vibronic sublevels
// (ke, kv, k) and (ke2, kv2, k2) of the operator of spin degree/rank (oms, ks), orbital degree/rank
// (oml, kl), electronic label keop, vibrational label kvop and vibronic label kop. value is i*value
// when flag is 1.
void emrvib_(double ke, int kv, double k, int oms, int ks, int oml, int kl, int keop, int kvop, int kop,
             double ke2, int kv2, double k2, double& value, int& flag);

}  // namespace vorn
