// mod_com_spin of the D2h package: the nuclear-spin statistical weight of each symmetry species
// (A, B1, B2, B3), read from the second header line of the reference Hamiltonian parameter file.
//
//     vorn::fenrik::mod_com_spin::spin[0]   // weight of species A
#pragma once

#include <array>

namespace vorn::fenrik::mod_com_spin {

inline std::array<double, 4> spin{};

}  // namespace vorn::fenrik::mod_com_spin
