// mod_com_sy of the D2h package: the two-character labels of the symmetry species C = 1..4 and the
// one-character labels of the parities P = 1, 2, as level files number them; and mod_com_branch, the
// branch labels the fit's listings print for J' - J'' = -2..2. An index outside its table gives blanks
// of the label's width.
//
//     vorn::fenrik::mod_com_sy::sym(2)          // "B1"
//     vorn::fenrik::mod_com_sy::par(1)          // "g"
//     vorn::fenrik::mod_com_branch::branch(1)   // "R "
#pragma once

#include <cstdint>
#include <string_view>

#include "common/coupling/species.hpp"

namespace vorn::fenrik {

namespace mod_com_sy {

inline constexpr std::string_view SYM = species::kD2h.sym;
inline constexpr std::string_view PAR = species::kD2h.par;

inline constexpr std::string_view sym(int c) { return species::label_or_blanks(species::kD2h, c); }
inline constexpr std::string_view par(int p) { return species::parity_or_blank(species::kD2h, p); }

}  // namespace mod_com_sy

namespace mod_com_branch {

inline constexpr std::string_view BRANCH = "O P Q R S ";

inline constexpr std::string_view branch(std::int32_t dj) {
    return dj >= -2 && dj <= 2 ? BRANCH.substr(2 * static_cast<std::size_t>(dj + 2), 2) : std::string_view("  ");
}

}  // namespace mod_com_branch

}  // namespace vorn::fenrik
