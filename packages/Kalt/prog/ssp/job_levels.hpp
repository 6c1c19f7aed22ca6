// Vibrational levels of a polyad of the four-mode spherical top: 2 v1 + v2 + 2 v3 + v4 = n.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "packages/Kalt/prog/mod/mod_main_job.hpp"

namespace vorn::kalt {

// Largest polyad number that cv1234_ enumerates.
inline constexpr int kMxpol = 10;

// The largest quantum number of a mode as the scheme line of a parameter file gives it: a two-character
// field read with "(I2)" (blank reads 0); "*" stands for 10 or more and reads as 10, which bounds no
// polyad up to kMxpol. Empty when the field is not a number.
std::optional<int> mode_maximum(std::string_view field);

// cv1234_: enumerates the levels of polyad n whose quantum numbers do not exceed vmax (v1..v4) into
// m.job.V1234, in the order v1, v3, v2, v4, each descending; MXNIV grows by one step whenever a level
// would not fit. label receives the level-count label, "N" and the number of levels ("N5 ", "N14");
// nlev the number of levels. A polyad number above kMxpol prints the polyad-number lines and
// " !!! STOP ON ERROR", an empty line, and stops the run.
void cv1234_(mod_main_job& m, int n, const std::array<int, 4>& vmax, std::string& label, int& nlev);

}  // namespace vorn::kalt
