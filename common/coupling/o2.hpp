// O(2) layer of the coupling library (chain SU(2) > O(2) > C3v): labels, products, the coefficients
// of O(2)-adapted functions, the F coefficient, the 3K, 6K and 9K symbols and the isoscalar factor.
//
// Labels K are reals: -1 is 0-, 0 is 0+ (one component n = 1), k > 0 integer or half-integer is the
// two-dimensional label (components n = 1, 2). A coefficient that can be purely imaginary comes back
// as a real V and a flag: the coefficient is i*V when the flag is 1.
//
// Usage:
//   int n; std::array<double, 3> lab;
//   vorn::mulciv_(0.5, 1.5, n, lab);                        // n = 2, lab = {1, 2, 0}
//   double v; int f;
//   vorn::troik_(0.5, 0.5, 0.0, 1, 2, 1, v, f);             // v = +1/sqrt(2), f = 1
//   vorn::six6k_(0, 1, 1, 0, 1, 1, v, f);                   // v = 1/2, f = 0
//   vorn::ksu2cv_(1, 1, 0, 1, 1, 0, v, f);                  // isoscalar factor sqrt(2/3)
// Members that a package builds differently: the integer-label builds of the Pyxane package live in
// vorn::pyxane (wjkms_, mulciv_, troik_); mulciv_ and troik_ also take the package as first argument
//   vorn::mulciv_(vorn::Package::Pyxane, a, b, n, lab);     // labels truncated to integers
//   vorn::troik_(pkg, k1, k2, k3, n1, n2, n3, v, f);        // Pyxane build for Pyxane, else as above
// Every other package uses the half-integer build (the functions without a package argument).
// All routines set their outputs on entry and return 0 outside their selection rules.
// troik_, ksu2cv_, six6k_ and nf9k_ of the half-integer build compute each argument set once per run and
// read it back from a table afterwards (coupling/tables.hpp); labels failing their triangle rules give 0
// before any look-up.
#pragma once

#include <array>
#include <string_view>

#include "common/frame/profile.hpp"

namespace vorn {

// Mark strings of the model writers: AIM[flag] is printed before an element (' ' real, 'I' imaginary);
// AUG holds the sign marks.
namespace mod_com_phase {
inline constexpr std::string_view AIM = " I";
inline constexpr std::string_view AUG = "+-";
}  // namespace mod_com_phase

// Dimension of label K: 1 when K <= 0, else 2.
int idimk_(double k);

// Component range of K: 1..1 for K <= 0, 1..2 otherwise, step 1.
void limk_(double k, int& first, int& last, int& step);

// Labels contained in a x b (count 0..3): k1 x k2 (0 < k1 < k2) gives k2 - k1, k1 + k2; k x k gives
// -1, 0, 2k; 0+ or 0- with k > 0 gives k; 0+ x 0+ and 0- x 0- give 0+; 0+ x 0- gives 0-.
void mulciv_(double a, double b, int& count, std::array<double, 3>& list);
// Package build: Pyxane truncates the labels to integers first; every other package as above.
void mulciv_(Package pkg, double a, double b, int& count, std::array<double, 3>& list);

// The labels of a x b for integer labels a, b (-1 standing for 0-), as integers: the product of mulciv_
// as a range.
//     for (int l : vorn::mulciv_labels(1, 2)) ...            // l = 1, then 3
struct O2Labels {
    std::array<int, 3> label{};
    int count = 0;
    int operator[](int i) const { return label[static_cast<std::size_t>(i)]; }
    const int* begin() const { return label.data(); }
    const int* end() const { return label.data() + count; }
};
O2Labels mulciv_labels(int a, int b);

// True when c occurs in a x b.
bool ktr_(double a, double b, double c);

// Coefficient W (flag: i*W) of |J M> in the O(2)-adapted function |J K n>.
void wjkms_(double j, double k, double m, int n, double& w, int& flag);

// F coefficient: coupling coefficient of O(2)-adapted SU(2) functions. The flag is always 0.
void fjks_(double j1, double k1, int n1, double j2, double k2, int n2, double j3, double k3, int n3,
           double& f, int& flag);

// Sum of F^2 over all components.
double njk_(double j1, double k1, double j2, double k2, double j3, double k3);

// Phase +-1 of the 3K symbol: (-1)^(x1+x2+x3), x = K except x = J for K = -1.
double epsjk2_(double j1, double k1, double j2, double k2, double j3, double k3);

// O(2) 3K symbol; imaginary (flag 1) exactly when K1 + K2 + K3 is odd, 0- counting as 1.
void troik_(double k1, double k2, double k3, int n1, int n2, int n3, double& v, int& flag);
// Package build: Pyxane -> pyxane::troik_, every other package the half-integer build above.
void troik_(Package pkg, double k1, double k2, double k3, int n1, int n2, int n3, double& v, int& flag);

// Isoscalar factor of SU(2) > O(2).
void ksu2cv_(double j1, double j2, double j3, double k1, double k2, double k3, double& v, int& flag);

// 6K symbol {K1 K2 K3; K4 K5 K6}.
void six6k_(double k1, double k2, double k3, double k4, double k5, double k6, double& v, int& flag);

// 9K symbol {K1 K2 K3; K4 K5 K6; K7 K8 K9}.
void nf9k_(double k1, double k2, double k3, double k4, double k5, double k6, double k7, double k8,
           double k9, double& v, int& flag);

// A 3K symbol of a package's own build (troik_, pyxane::troik_ or a table of the package).
using TroikFn = void (*)(double k1, double k2, double k3, int n1, int n2, int n3, double& v, int& flag);

// How a label 0- (-1) among K1, K2, K4, K5 enters the phase (-1)^(K1 + K2 + K4 - K5) of the 6K symbol.
// The two rules give opposite signs when an odd number of those labels is 0-, and the element formulas
// of each build are written for its own: the half-integer build takes the labels as they are, the
// integer-label build of the polarizability elements counts 0- as 0.
enum class SixKPhase { labels_as_given, zero_minus_as_zero };

// The 6K symbol summed over the 3K symbols of a package's own build, with that build's phase (six6k_
// uses troik_ and labels_as_given, and keeps its values in a table).
void six6k_with(TroikFn troik, SixKPhase phase, double k1, double k2, double k3, double k4, double k5, double k6,
                double& v, int& flag);

// The 9K symbol summed over the 3K symbols of a package's own build (nf9k_ uses troik_ and keeps its
// values in a table).
void nf9k_with(TroikFn troik, double k1, double k2, double k3, double k4, double k5, double k6, double k7,
               double k8, double k9, double& v, int& flag);

// Integer-label builds of the Pyxane package.
namespace pyxane {

// Coefficient of |J M> in |J K n> for integer J, no flag: 0 when J < K; 1 whenever K <= 0 (0+ and 0-
// alike); for K > 0 the integer-J values of the half-integer build.
double wjkms_(double j, double k, double m, int n);

// Labels truncated to integers, then the product of vorn::mulciv_.
void mulciv_(double a, double b, int& count, std::array<double, 3>& list);

// Unnormalised coupling sum of O(2)-adapted SU(2) functions for integer J: the sum over the projections
// of wjkms_ x wjkms_ x wjkms_ x troijd_(J1 J2 J3; m1 m2 -m3) x sqrt(2 J3 + 1) x (-1)^(2 J2 + J3 - m3);
// 0 unless K <= J for each function and both triangle rules (SU(2) and O(2)) hold.
double fjks_(double j1, double k1, int n1, double j2, double k2, int n2, double j3, double k3, int n3);

// Sum of fjks_^2 over all component triples.
double njk_(double j1, double k1, double j2, double k2, double j3, double k3);

// Phase of the 3K symbol: -1 when a + b + c is odd (a = K for K > 0, else J), else +1.
double epsjk2_(double j1, double k1, double j2, double k2, double j3, double k3);

// The 3K symbol of the Pyxane integer-label table (filled there once per run; here computed on each
// call with the same value): the F coefficient of the integer-J build carries the phase
// (-1)^(2J2 + J3 - m3), so a flagged symbol is the negative of the half-integer build's one, an
// unflagged one equal to it. Labels must be integers >= -1 and components within 1..idimk_(K) (the
// keys of the table); anything else gives 0, as an absent key does.
void troik_(double k1, double k2, double k3, int n1, int n2, int n3, double& v, int& flag);

}  // namespace pyxane

}  // namespace vorn
