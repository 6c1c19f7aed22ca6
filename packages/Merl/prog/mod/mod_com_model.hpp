// mod_com_model, alform build: the reduced matrix elements of the current vibrational operator, the
// operators of the current pair of sublevels with their sort permutation, and the rotational codes
// collected for the current vibrational operator.
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"

namespace vorn::merl {

struct mod_com_model : DataModule {
    mod_com_model() : DataModule("MODEL") {}
    GArray<double, 1> EMOP{*this, "EMOP", {Limit::MXEMR}};      // element value
    GArray<std::int32_t, 1> IC{*this, "IC", {Limit::MXEMR}};    // lower sublevel index
    GArray<std::int32_t, 1> LI{*this, "LI", {Limit::MXEMR}};    // upper sublevel index
    GArray<std::int32_t, 1> IDRO{*this, "IDRO", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDSY{*this, "IDSY", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDVA{*this, "IDVA", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDVC{*this, "IDVC", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IDVI{*this, "IDVI", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IRDRE{*this, "IRDRE", {Limit::MXOCV}};
    GArray<std::int32_t, 1> IROCO{*this, "IROCO", {Limit::MXOPR}};
};

}  // namespace vorn::merl
