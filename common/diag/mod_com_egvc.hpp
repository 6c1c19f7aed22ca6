// mod_com_egvc: the levels of the current (J, C) block: unsorted energies and their ascending order, the
// codes of the block's basis functions, the Hamiltonian parameter values and the sublevel composition of
// one level. Shared by the level programs and the fit-time diagonalization.
//
//     mod_com_egvc egvc;           // added to a program's growth module, created by alloc_all
//     egvc.HD(i) = pgdh.H(i, i);   // after diago_
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn {

struct mod_com_egvc : DataModule {
    mod_com_egvc() : DataModule("EGVC") {}
    GArray<double, 1> HD{*this, "HD", {Limit::MXDIMS}};            // energies of the block, unsorted
    GArray<double, 1> PARA{*this, "PARA", {Limit::MXOPH}};         // parameter values, operator order
    GArray<double, 1> PCENT{*this, "PCENT", {Limit::MXSNV}};       // sublevel fractions of one level
    GArray<std::int32_t, 1> K{*this, "K", {Limit::MXDIMS}};        // ascending order of HD
    GArray<std::int32_t, 1> NRCOD{*this, "NRCOD", {Limit::MXDIMS}};    // rotational codes
    GArray<std::int32_t, 1> NRVCOD{*this, "NRVCOD", {Limit::MXDIMS}};  // rovibrational codes
    GArray<std::int32_t, 1> NVCOD{*this, "NVCOD", {Limit::MXDIMS}};    // vibrational codes
    GArray<std::int32_t, 1> ICENT{*this, "ICENT", {Limit::MXSNV}};     // sublevel percentages of one level
};

}  // namespace vorn
