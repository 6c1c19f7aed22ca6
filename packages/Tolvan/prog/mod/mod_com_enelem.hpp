// mod_com_enelem: the data of the Hamiltonian matrix-element program of the C4v package: the
// vibrational reduced matrix elements of the model, the codes of the rovibrational operators, the
// K-cubic coefficient table of the current J, the basis codes of the current block and the element list
// of the current operator.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::tolvan {

struct mod_com_enelem : DataModule {
    mod_com_enelem() : DataModule("ENELEM") {}
    // Reduced matrix element k of vibrational operator v: value, column (KOR) and row (LIR) of EMRD;
    // a LIR of 0 ends the list of v.
    GArray<double, 2> EMRV{*this, "EMRV", {Limit::MXEMR, Limit::MXOPVH}};
    // Element list of the current operator in the current block: values, columns, rows.
    GArray<double, 1> H{*this, "H", {Limit::MXELMH}};
    // K-cubic coefficients of the current J in key order (VK) and in order of computation (VK1).
    GArray<double, 1> VK{*this, "VK", {Limit::MXK}};
    GArray<double, 1> VK1{*this, "VK1", {Limit::MXK}};
    // Per rovibrational operator: class K*100 + G*10 + n, codes, digits of ICODV mod 1000, class order.
    GArray<std::int32_t, 1> ICO{*this, "ICO", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICODR{*this, "ICODR", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICODV{*this, "ICODV", {Limit::MXOPH}};
    GArray<std::int32_t, 1> IGAV{*this, "IGAV", {Limit::MXOPH}};
    GArray<std::int32_t, 1> IGP{*this, "IGP", {Limit::MXOPH}};
    GArray<std::int32_t, 1> IGVV{*this, "IGVV", {Limit::MXOPH}};
    GArray<std::int32_t, 1> IND{*this, "IND", {Limit::MXOPH}};
    // Coefficient keys in ascending order (IKX), in order of computation (IKX1), and the sort index.
    GArray<std::int32_t, 1> IKX{*this, "IKX", {Limit::MXK}};
    GArray<std::int32_t, 1> IKX1{*this, "IKX1", {Limit::MXK}};
    GArray<std::int32_t, 1> IND1{*this, "IND1", {Limit::MXK}};
    GArray<std::int32_t, 1> KO{*this, "KO", {Limit::MXELMH}};
    GArray<std::int32_t, 1> LI{*this, "LI", {Limit::MXELMH}};
    GArray<std::int32_t, 2> KOR{*this, "KOR", {Limit::MXEMR, Limit::MXOPVH}};
    GArray<std::int32_t, 2> LIR{*this, "LIR", {Limit::MXEMR, Limit::MXOPVH}};
    // Codes of the basis functions of the current block.
    GArray<std::int32_t, 1> NRCOD{*this, "NRCOD", {Limit::MXDIMS}};
    GArray<std::int32_t, 1> NVCOD{*this, "NVCOD", {Limit::MXDIMS}};

    std::int32_t NBOPH = 0;  // rovibrational operators
    std::int32_t NBKC = 0;   // entries of the coefficient table
    std::int32_t NBELM = 0;  // elements in the current list
};

}  // namespace vorn::tolvan
