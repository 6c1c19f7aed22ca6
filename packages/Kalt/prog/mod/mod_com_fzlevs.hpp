// mod_com_fzlevs: the work arrays of the Stark-coefficient program: the current upper block, one lower
// block, the lower blocks of J - 1, J and J + 1 kept per slot, the dipole operator matrices of the three
// lower J and the element buffers of one operator record.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::kalt {

struct mod_com_fzlevs : DataModule {
    mod_com_fzlevs() : DataModule("FZLEVS") {}
    // DIP(k, l, s, op): element of operator op between upper basis function k and lower basis function
    // l, for the lower J in slot s = J'' - J + 2.
    GArray<double, 4> DIP{*this, "DIP", {Limit::MXDIMS, Limit::MXDIMI, 3, Limit::MXOPT}};
    GArray<double, 1> H{*this, "H", {Limit::MXELMT}};                    // element values of one record
    GArray<double, 1> HDK{*this, "HDK", {Limit::MXDIMS}};                // energies of the upper block
    GArray<double, 1> HDL{*this, "HDL", {Limit::MXDIMI}};                // energies of one lower block
    GArray<double, 2> HDLJ{*this, "HDLJ", {Limit::MXDIMI, 15}};          // lower energies per slot
    GArray<double, 2> TK{*this, "TK", {Limit::MXDIMS, Limit::MXDIMS}};   // TK(k, n): basis k in level n
    GArray<double, 2> TL{*this, "TL", {Limit::MXDIMI, Limit::MXDIMI}};   // the same for a lower block
    GArray<double, 3> TLJ{*this, "TLJ", {Limit::MXDIMI, Limit::MXDIMI, 15}};  // lower vectors per slot
    GArray<std::int32_t, 1> KO{*this, "KO", {Limit::MXELMT}};            // upper basis indices
    GArray<std::int32_t, 1> LI{*this, "LI", {Limit::MXELMT}};            // lower basis indices
    // Dimension of the lower block of slot k = 5 (J'' - J + 1) + C'' (1..15), 0 = none; a fixed array.
    std::array<std::int32_t, 16> JDIM{};
    std::int32_t ICKRO = 0;  // second code of the last upper row record
    std::int32_t ICLRO = 0;  // second code of the last lower row record
};

}  // namespace vorn::kalt
