// mod_com_xwfa: the lower levels of a transition held by the transition-moment prediction listings, with
// their energy derivatives, and the upper level being read ("ALLOC_XWFA_DERINFA",
// "RESIZE_MXOPH_XWFA_IXCL", "RESIZE_MXENI_XWFA_JIC", "RESIZE_MXSNV_XWFA_NUSVSUA").
//
//   DERINFA(MXOPH, MXENI)  eigenvalue derivatives of every lower level;  DERSUPA(MXOPH) of the upper one
//   ENINFA(MXENI)          energy of every lower level
//   IXCL(MXOPH)            the Hamiltonian parameters with a control state above 1, ascending
//   JIC(MXENI)             level code J*100+C*10+P of every lower level (also the intensity listings')
//   IPCSNA, NUSVSUA(MXSNV) greatest sublevel percentages of the upper level and their sublevel numbers
#pragma once

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_xwfa : DataModule {
    mod_com_xwfa() : DataModule("XWFA") {}
    GArray<double, 2> DERINFA{*this, "DERINFA", {Limit::MXOPH, Limit::MXENI}};
    GArray<double, 1> DERSUPA{*this, "DERSUPA", {Limit::MXOPH}};
    GArray<double, 1> ENINFA{*this, "ENINFA", {Limit::MXENI}};
    GArray<std::int32_t, 1> IXCL{*this, "IXCL", {Limit::MXOPH}};
    GArray<std::int32_t, 1> JIC{*this, "JIC", {Limit::MXENI}};
    GArray<std::int32_t, 1> IPCSNA{*this, "IPCSNA", {Limit::MXSNV}};
    GArray<std::int32_t, 1> NUSVSUA{*this, "NUSVSUA", {Limit::MXSNV}};
};

}  // namespace vorn::fenrik
