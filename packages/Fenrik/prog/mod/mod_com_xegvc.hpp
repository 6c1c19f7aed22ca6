// mod_com_xegvc: the levels of the current (J, C, P) block in the fit-time diagonalization: the energies
// in the order of the eigenvector columns and their ascending order, the codes of the block's basis
// functions, and the sublevel composition of one level.
//
//     for (std::int32_t j = 1; j <= n; ++j) x.HD(j) = pgdh.H(j, j);   // after diago_
//     vorn::order_(n, x.HD.data(), x.K.data());                       // x.HD(x.K(1)) is the lowest level
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_xegvc : DataModule {
    mod_com_xegvc() : DataModule("XEGVC") {}
    GArray<double, 1> HD{*this, "HD", {Limit::MXDIMS}};              // energies, column order of T
    GArray<std::int32_t, 1> K{*this, "K", {Limit::MXDIMS}};          // K(n): column of the level of rank n
    GArray<std::int32_t, 1> NRCOD{*this, "NRCOD", {Limit::MXDIMS}};  // rotational codes
    GArray<std::int32_t, 1> NVCOD{*this, "NVCOD", {Limit::MXDIMS}};  // vibrational codes (sublevel * 100 + ...)
    GArray<double, 1> PCENT{*this, "PCENT", {Limit::MXSNV}};         // sublevel fractions of one level
    GArray<std::int32_t, 1> ICENT{*this, "ICENT", {Limit::MXSNV}};   // sublevel percentages of one level
};

}  // namespace vorn::fenrik
