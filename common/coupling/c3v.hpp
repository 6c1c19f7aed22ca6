// C3v double group: species tables, subduction O(2) > C3v, the F coefficient of O(2) > C3v, the 3C
// symbol and the isoscalar factor of O(2) > C3v (the last step of the chain SU(2) > O(2) > C3v).
//
// Species codes: 1 A1, 2 A2, 3 E, 4 and 5 the two one-dimensional species of E3/2, 6 E1/2.
// troic_ and kiv3c_ compute each argument set once per run and read it back from a table afterwards
// (coupling/tables.hpp).
//
// Components: species 1 and 4 have component 1, species 2 and 5 component 2, species 3 and 6
// components 1 and 2. Imaginary flags as in o2.hpp (the coefficient is i*V when the flag is 1).
//
// Usage:
//   double v; int f;
//   vorn::troic_(3, 3, 2, 1, 2, 2, v, f);                    // +1/sqrt(2), 0
//   vorn::kiv3c_(1.0, 1.0, 2.0, 3, 3, 3, v, f);              // isoscalar factor of O(2) > C3v
//   bool in = vorn::kictr_(3.0, 1);                          // A1 occurs in the O(2) label 3
//   std::string_view e = vorn::mod_com_sy::SYM[2];           // "E "
#pragma once

#include <array>
#include <string_view>

#include "common/coupling/o2.hpp"
#include "common/coupling/species.hpp"

namespace vorn {

// Constants of the half-integer C3v package.
namespace mod_com_sy {
inline constexpr std::array<std::string_view, 3> SYM = {species::kC3v.label(1), species::kC3v.label(2),
                                                        species::kC3v.label(3)};
inline constexpr std::array<int, 3> PC = {1, -1, 1};
// Texts of the integer O(2) label codes 1..9 and of the half-integer codes 51..58.
inline constexpr std::array<std::string_view, 9> LKC = {"S- ", "S+ ", "P  ", "D  ", "F  ",
                                                        "G  ", "H  ", "I  ", "J  "};
inline constexpr std::array<std::string_view, 8> LKCE = {"S'   ", "P'   ", "D'   ", "F'   ",
                                                         "G'   ", "H'   ", "I'   ", "J'   "};
}  // namespace mod_com_sy

// Dimension of species C as a real: 2.0 for 3 and 6, 1.0 for every other code.
double dimic_(int c);

// Component range of species C: 1..1 for 1 and 4, 2..2 for 2 and 5, 1..2 for any other code; step 1.
void limc_(int c, int& first, int& last, int& step);

// Representative O(2) label of species C: 2 -> -1, 3 -> 1, 4 and 5 -> 3/2, 6 -> 1/2, otherwise 0.
double akic_(int c);

// True when species C occurs in the O(2) label K.
bool kictr_(double k, int c);

// Screening test before the F coefficient: false only when all three codes are 4, 5 or 6.
bool ctr_(int c1, int c2, int c3);

// Subduction coefficient of the O(2) component (K, n) onto component c of species C (J = |K|).
// Sets n = 1 when K <= 0 and c to the only component of a one-dimensional species, in the caller's
// variables.
void vkcs_(double j, double k, int& n, int c_species, int& c, double& v, int& flag);

// F coefficient of O(2) > C3v: the component terms are summed as reals, each with the sign of its
// imaginary factors folded in; the flag is that of the last term.
void fkcl_(double k1, double k2, double k3, int s1, int s2, int s3, int c1, int c2, int c3, double& f,
           int& flag);

// The F coefficient built on a package's own 3K symbol and subduction values (fkcl_ is
// fkcl_with(troik_, vkcs_, ...)).
using VkcsFn = void (*)(double j, double k, int& n, int c_species, int& c, double& v, int& flag);
void fkcl_with(TroikFn troik, VkcsFn vkcs, double k1, double k2, double k3, int s1, int s2, int s3, int c1,
               int c2, int c3, double& f, int& flag);

// Sum of F^2 over all species components.
double nkc_(double k1, int s1, double k2, int s2, double k3, int s3);

// Phase +-1 of the 3C symbol: (-1)^(k1+k2+k3), a label -1 counting as 0.
double epskc2_(double k1, double k2, double k3);

// 3C symbol of the C3v double group.
void troic_(int s1, int s2, int s3, int c1, int c2, int c3, double& v, int& flag);

// The 3C symbol computed from fkcl_with(troik, vkcs, ...) (troic_ uses troik_ and vkcs_ and keeps its
// values in a table).
void troic_with(TroikFn troik, VkcsFn vkcs, int s1, int s2, int s3, int c1, int c2, int c3, double& v, int& flag);

// Isoscalar factor of O(2) > C3v.
void kiv3c_(double k1, double k2, double k3, int s1, int s2, int s3, double& v, int& flag);

}  // namespace vorn
