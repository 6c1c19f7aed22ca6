// mod_com_nqabs: the data of an intensity normal-equation run (nq_abs).
//
//   AS(MXOPT, MXOPT)   normal matrix of the fitted transition parameters (row >= column used)
//   VACO(MXOPT, MXOPT) variance-covariance matrix of the fitted parameters (row >= column filled)
//   DERS(MXOPT)        derivatives of the calculated strength of the current pair
//   DERT(MXOPT)        derivatives of the current transition moment, as read
//   YS(MXOPT)          right-hand side
//   DERBID(MXOPH)      Hamiltonian derivatives of the level record just read (read over)
//   ENINF, JC          lower-level table: energy and block code J*100 + C*10 + P of every lower level
//   ICENT(MXSNV)       sublevel percentages of the level record just read
//   IPCSUP, NUSVSU     the largest percentages of the current upper level and their sublevels
//   ISFIT, IXCL        fit code of each transition operator; operator number of each fitted parameter
//   JCENTI, IPCENI     lower-level table: the dominant sublevel of every lower level and its percentage
//                      (two values: a sublevel number of two or more digits stays whole)
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_nqabs : DataModule {
    mod_com_nqabs() : DataModule("NQABS") {}
    GArray<double, 2> AS{*this, "AS", {Limit::MXOPT, Limit::MXOPT}};
    GArray<double, 2> VACO{*this, "VACO", {Limit::MXOPT, Limit::MXOPT}};
    GArray<double, 1> DERS{*this, "DERS", {Limit::MXOPT}};
    GArray<double, 1> DERT{*this, "DERT", {Limit::MXOPT}};
    GArray<double, 1> YS{*this, "YS", {Limit::MXOPT}};
    GArray<double, 1> DERBID{*this, "DERBID", {Limit::MXOPH}};
    GArray<double, 1> ENINF{*this, "ENINF", {Limit::MXENI}};
    GArray<std::int32_t, 1> ICENT{*this, "ICENT", {Limit::MXSNV}};
    GArray<std::int32_t, 1> IPCSUP{*this, "IPCSUP", {Limit::MXSNV}};
    GArray<std::int32_t, 1> NUSVSU{*this, "NUSVSU", {Limit::MXSNV}};
    GArray<std::int32_t, 1> ISFIT{*this, "ISFIT", {Limit::MXOPT}};
    GArray<std::int32_t, 1> IXCL{*this, "IXCL", {Limit::MXOPT}};
    GArray<std::int32_t, 1> JC{*this, "JC", {Limit::MXENI}};
    GArray<std::int32_t, 1> JCENTI{*this, "JCENTI", {Limit::MXENI}};
    GArray<std::int32_t, 1> IPCENI{*this, "IPCENI", {Limit::MXENI}};
};

}  // namespace vorn::fenrik
