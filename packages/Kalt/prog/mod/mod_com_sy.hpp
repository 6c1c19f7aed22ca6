// mod_com_sy of the spherical-top package: the two-character labels of the symmetry species C = 1..5 of
// the level files ("E" followed by a blank).
//
//     vorn::kalt::mod_com_sy::sym(3)   // "E "
#pragma once

#include <string_view>

#include "common/coupling/species.hpp"

namespace vorn::kalt::mod_com_sy {

inline constexpr std::string_view SYM = species::kO.sym;

// Label of species c, which must be in 1..5 (species::species_ok(species::kO, c)).
inline constexpr std::string_view sym(int c) { return species::kO.label(c); }

}  // namespace vorn::kalt::mod_com_sy
