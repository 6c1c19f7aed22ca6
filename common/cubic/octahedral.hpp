// Symmetry algebra of the octahedral rotation group O with inversion parity (O_h), as used by the
// octahedral package and by the matrix-element program of the C4v package: species tables, product
// rules, 3C, 6C and 9C symbols of O, a column sort, and SU(2) routines for integer angular momenta.
//
// Species of O are numbered 1 A1, 2 A2, 3 E, 4 F1, 5 F2 everywhere; components run from 1 to the
// dimension of the species; inversion parity is 1 = g, 2 = u. The tables below are indexed directly by
// these numbers (element 0 is an unused placeholder), so DC[c] is the dimension of species c.
//
// The routines take their arguments by value (they never modify an input) and return their result;
// none reports an error: outside its selection rules a routine returns 0 (or false).
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "common/coupling/species.hpp"

namespace vorn::cubic {

// Constant tables of the package.
namespace mod_com_sy {
inline constexpr std::string_view SYM = species::kO.sym;  // two characters per species
inline constexpr std::string_view PAR = species::kO.par;  // parity labels, 1 = g, 2 = u
inline constexpr std::array<double, 6> DC = {0.0, 1.0, 1.0, 2.0, 3.0, 3.0};   // dimensions
inline constexpr std::array<double, 6> PC = {0.0, 1.0, -1.0, 1.0, -1.0, 1.0};  // parity characters
// Integer tables of the E x F x F 3C symbols, indexed by the component 1..3 of the F species.
inline constexpr std::array<int, 4> T1 = {0, 12, 12, -3};
inline constexpr std::array<int, 4> T2 = {0, -4, 4, 0};
}  // namespace mod_com_sy

// The 6C table filled by cal6c_: keys i*100000 + j*10000 + k*1000 + l*100 + m*10 + n of the symbols
// {i j k; l m n} whose four triads are allowed, in ascending order, and their values.
namespace mod_com_com6c {
inline constexpr int NB6C = 681;
inline std::vector<int> I6C;
inline std::vector<double> V6C;
}  // namespace mod_com_com6c

// True when species c occurs in a x b (symmetric in its three arguments). Meant for species 1..5;
// anything else gives false.
bool ctr_(int a, int b, int c);

// Species of a x b in ascending order: n of them in l[0..n-1] (at most 4).
void multd_(int a, int b, int& n, std::array<int, 4>& l);

// Parity of a product: 1 when p + q = 4, else p + q - 1.
int mulgu_(int p, int q);

// True when a, b, c are each 1 or 2 and c is the product of a and b.
bool iugtr_(int a, int b, int c);

// Sorts the n columns of a by row 1, ascending, exchanging whole columns; equal keys keep their order.
// a holds r rows of n values column by column: element (row i, column j), both from 1, is
// a[(j - 1) * r + (i - 1)]. s receives the sign of the permutation performed.
void renge_(std::span<int> a, int n, int r, int& s);

// 3C symbol of O for species c1, c2, c3 and components s1, s2, s3.
double troic_(int c1, int c2, int c3, int s1, int s2, int s3);

// 6C symbol {i j k; l m n} computed from 3C symbols.
double sxc1_(int i, int j, int k, int l, int m, int n);

// Fills the 6C table (mod_com_com6c) and appends "CAL6C  => NB6C=" with the count to debug.t.
// Must run once before sxc_ or eufc_.
void cal6c_();

// 6C symbol {i j k; l m n} from the table; 0 when the key is not in it.
double sxc_(int i, int j, int k, int l, int m, int n);

// 9C symbol {a b c; d e f; g h i}.
double eufc_(int a, int b, int c, int d, int e, int f, int g, int h, int i);

// SU(2) triangle rule for integers: |a - b| <= c <= a + b.
bool ntr_(int a, int b, int c);

// Triangle coefficient sqrt[(a+b-c)!(a-b+c)!(-a+b+c)!/(a+b+c+1)!]; 0 outside the triangle rule.
// The factorial table (facto_ of the C3v library) fills itself on first use.
void delta_(int a, int b, int c, double& d);

// 3j coefficient of integer arguments: (-1)^(j1+j2+j3) times the Wigner 3j symbol, the phase of the
// real-argument 3j routine of the C3v library; 0 when m1 + m2 + m3 != 0, some |m| > j or the triangle
// fails. Factorial arguments (j1 + j2 + j3 + 1 and the others) stay at or below 411. The alternating sum
// is exact to rounding when one of the three j is small (a few terms); when all three are large it
// cancels: about 1e-9 relative at j1 = j2 = j3 = 40, meaningless from about 100 on.
double troij_(int j1, int j2, int j3, int m1, int m2, int m3);

// troij_ read back from a table of the 3j coefficients of (j1, j2, j3), each computed on first use; the
// tables of the last 32 triples met are kept (every j within 0..199; other arguments, and every call
// with the coupling tables off (common/coupling/tables.hpp), compute troij_ afresh). For sums that meet
// the same 3j coefficients many times over.
double troij_kept(int j1, int j2, int j3, int m1, int m2, int m3);

// Wigner 6j symbol {a b c; d e f} of integer arguments; 0 unless the triads (a b c), (d e c), (a e f) and
// (d b f) satisfy the triangle rule.
double sxj_(int a, int b, int c, int d, int e, int f);

}  // namespace vorn::cubic
