// mod_com_sy of the spherical-top package: the two-character labels of the symmetry species C = 1..5 of
// the level files ("E" followed by a blank).
//
//     vorn::kalt::mod_com_sy::sym(3)   // "E "
#pragma once

#include <string_view>

namespace vorn::kalt::mod_com_sy {

inline constexpr std::string_view SYM = "A1A2E F1F2";

inline constexpr bool species_ok(int c) { return c >= 1 && c <= 5; }
inline constexpr std::string_view sym(int c) { return SYM.substr(2 * static_cast<std::size_t>(c - 1), 2); }

}  // namespace vorn::kalt::mod_com_sy
