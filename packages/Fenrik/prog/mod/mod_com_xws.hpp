// mod_com_xws: the work arrays of the intensity listings ("ALLOC_XWS_DERS", "RESIZE_MXENI_XWS_JCENTI").
//
//   DERS(MXOPT)         intensity derivatives of the current predicted line
//   DERT(MXOPT)         moment derivatives of the current level pair, as read
//   ENINFC(MXENI)       energies of the lower-level table
//   JCENTI(2, MXENI)    dominant sublevel of each lower level: its number, its percentage
//   IPCSUPS, NUSVSUS(MXSNV)  greatest sublevel percentages of the upper level, their sublevel numbers
//   IXCLS(MXOPT)        positions within their type of the listed transition parameters
//   DIPPOLS(MXATR)      "pol" or blanks per trans entry, for the transition label
#pragma once

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_xws : DataModule {
    mod_com_xws() : DataModule("XWS") {}
    GArray<double, 1> DERS{*this, "DERS", {Limit::MXOPT}};
    GArray<double, 1> DERT{*this, "DERT", {Limit::MXOPT}};
    GArray<double, 1> ENINFC{*this, "ENINFC", {Limit::MXENI}};
    GArray<std::int32_t, 2> JCENTI{*this, "JCENTI", {2, Limit::MXENI}};
    GArray<std::int32_t, 1> IPCSUPS{*this, "IPCSUPS", {Limit::MXSNV}};
    GArray<std::int32_t, 1> NUSVSUS{*this, "NUSVSUS", {Limit::MXSNV}};
    GArray<std::int32_t, 1> IXCLS{*this, "IXCLS", {Limit::MXOPT}};
    GText<1> DIPPOLS{*this, "DIPPOLS", 3, {Limit::MXATR}};
};

}  // namespace vorn::fenrik
