// mod_com_sy of the D2h package: the two-character labels of the symmetry species C = 1..4 and the
// one-character labels of the parities P = 1, 2, as level files number them.
//
//     vorn::fenrik::mod_com_sy::sym(2)   // "B1"
//     vorn::fenrik::mod_com_sy::par(1)   // "g"
#pragma once

#include <string_view>

namespace vorn::fenrik::mod_com_sy {

inline constexpr std::string_view SYM = "A B1B2B3";
inline constexpr std::string_view PAR = "gu";

inline constexpr bool species_ok(int c) { return c >= 1 && c <= 4; }
inline constexpr bool parity_ok(int p) { return p >= 1 && p <= 2; }
inline constexpr std::string_view sym(int c) { return SYM.substr(2 * static_cast<std::size_t>(c - 1), 2); }
inline constexpr std::string_view par(int p) { return PAR.substr(static_cast<std::size_t>(p - 1), 1); }

}  // namespace vorn::fenrik::mod_com_sy
