// mod_com_dipomat: the transition-operator model of a band system (vibrational operators with their
// reduced matrix elements, the rotational and vibrational codes of the rovibrational transition
// operators), the basis codes of the current upper and lower block and the elements of the current
// operator between them. Shared by the transition matrix-element programs; a program whose operators
// carry further codes keeps them in a module of its own (or in a module derived from this one), and one
// whose basis functions carry two codes leaves NRVCDI and NRVCDS unused.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn {

struct mod_com_dipomat : DataModule {
    mod_com_dipomat() : DataModule("DIPOMAT") {}
    // Reduced matrix element k of vibrational operator v: value, upper sublevel (KOR), lower sublevel
    // (LIR); a LIR of 0 ends the list of v.
    GArray<double, 2> EMRV{*this, "EMRV", {Limit::MXEMR, Limit::MXOPVT}};
    // Elements of the current operator and block pair: values, upper (KO) and lower (LI) functions.
    GArray<double, 1> H{*this, "H", {Limit::MXELMT}};
    // Rotational and vibrational code of each rovibrational transition operator.
    GArray<std::int32_t, 1> ICODR{*this, "ICODR", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODV{*this, "ICODV", {Limit::MXOPT}};
    GArray<std::int32_t, 1> KO{*this, "KO", {Limit::MXELMT}};
    GArray<std::int32_t, 1> LI{*this, "LI", {Limit::MXELMT}};
    GArray<std::int32_t, 2> KOR{*this, "KOR", {Limit::MXEMR, Limit::MXOPVT}};
    GArray<std::int32_t, 2> LIR{*this, "LIR", {Limit::MXEMR, Limit::MXOPVT}};
    // Vibrational, rotational and rovibrational codes of the lower block's functions ...
    GArray<std::int32_t, 1> NRCODI{*this, "NRCODI", {Limit::MXDIMI}};
    GArray<std::int32_t, 1> NRVCDI{*this, "NRVCDI", {Limit::MXDIMI}};
    GArray<std::int32_t, 1> NVCODI{*this, "NVCODI", {Limit::MXDIMI}};
    // ... and of the upper block's.
    GArray<std::int32_t, 1> NRCODS{*this, "NRCODS", {Limit::MXDIMS}};
    GArray<std::int32_t, 1> NRVCDS{*this, "NRVCDS", {Limit::MXDIMS}};
    GArray<std::int32_t, 1> NVCODS{*this, "NVCODS", {Limit::MXDIMS}};

    std::int32_t NBELM = 0;  // elements in H, LI, KO
};

}  // namespace vorn
