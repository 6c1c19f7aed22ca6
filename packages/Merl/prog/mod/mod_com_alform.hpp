// mod_com_alform: the polarizability component codes (10 * rank + species: 1, 23 or 25) of the model's
// operators, of the rotational operators collected for one vibrational operator, and of the operators of
// the current pair of sublevels.
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"

namespace vorn::merl {

struct mod_com_alform : DataModule {
    mod_com_alform() : DataModule("ALFORM") {}
    GArray<std::int32_t, 1> IDANIS{*this, "IDANIS", {Limit::MXOCV}};
    GArray<std::int32_t, 1> ICODRA{*this, "ICODRA", {Limit::MXOPR}};
    GArray<std::int32_t, 1> ICODAN{*this, "ICODAN", {Limit::MXOPT}};
};

}  // namespace vorn::merl
