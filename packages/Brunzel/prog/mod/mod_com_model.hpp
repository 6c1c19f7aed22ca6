// mod_com_model: work lists of the operator construction of the model builders (Hamiltonian and dipole):
// reduced matrix elements of one vibronic operator, operator codes of one pair of vibrational sublevels,
// the electronic operator lists and the rotational operator list.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::brunzel {

struct mod_com_model : DataModule {
    mod_com_model() : DataModule("MODEL") {}
    // Elements of one vibronic operator: value, bra and ket vibronic sublevel numbers.
    GArray<double, 1> EMOP{*this, "EMOP", {Limit::MXEMR}};
    GArray<std::int32_t, 1> IC{*this, "IC", {Limit::MXEMR}};
    GArray<std::int32_t, 1> LI{*this, "LI", {Limit::MXEMR}};
    // Operator codes of one (creation, annihilation) sublevel pair, before sorting, and the sort order.
    GArray<std::int32_t, 1> IDELL{*this, "IDELL", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDELS{*this, "IDELS", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDRO{*this, "IDRO", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDSY{*this, "IDSY", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDVA{*this, "IDVA", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDVC{*this, "IDVC", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDVI{*this, "IDVI", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IRDRE{*this, "IRDRE", {Limit::MXOCV}};
    // Orbital and spin operator codes (110 degree + label + 2) and rotational operator codes.
    GArray<std::int32_t, 1> IELCOL{*this, "IELCOL", {Limit::MXOPR}};
    GArray<std::int32_t, 1> IELCOS{*this, "IELCOS", {Limit::MXOPR}};
    GArray<std::int32_t, 1> IROCO{*this, "IROCO", {Limit::MXOPR}};
};

}  // namespace vorn::brunzel
