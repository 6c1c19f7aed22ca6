// mod_com_sy of the C4v package: the species of C4v and of the cubic group O, numbered 1..5, with their
// dimensions, characters of the parity-like sign and labels. Indexed directly by the species number
// (element 0 is an unused placeholder).
//
//   C4v:  1 A1, 2 A2, 3 B1, 4 B2, 5 E          (DC4, PC4V, SYM)
//   O:    1 A1, 2 A2, 3 E,  4 F1, 5 F2         (DC, PC, KC)
#pragma once

#include <array>
#include <string_view>

#include "common/coupling/species.hpp"

namespace vorn::tolvan::mod_com_sy {

inline constexpr std::array<double, 6> DC4 = {0.0, 1.0, 1.0, 1.0, 1.0, 2.0};
inline constexpr std::array<double, 6> PC4V = {0.0, 1.0, -1.0, 1.0, 1.0, 1.0};
inline constexpr std::array<double, 6> DC = {0.0, 1.0, 1.0, 2.0, 3.0, 3.0};
inline constexpr std::array<double, 6> PC = {0.0, 1.0, -1.0, 1.0, -1.0, 1.0};
inline constexpr std::string_view SYM = species::kC4v.sym;  // two characters per C4v species
inline constexpr std::string_view KC = species::kO.sym;     // two characters per cubic species

// C4v species contained in each O_h species (cubic species G, parity P: 1 g, 2 u): the first at
// IC4VV[5 (P - 1) + G], the second (E and F species only) ten positions further; 0 where there is none.
inline constexpr std::array<int, 21> IC4VV = {0,                          //
                                              1, 3, 1, 2, 4, 2, 4, 2, 1, 3,  // first species
                                              0, 0, 3, 5, 5, 0, 0, 4, 5, 5};  // second species

}  // namespace vorn::tolvan::mod_com_sy
