// mod_com_sigvi, octahedral build: the sublevels (eight code words each) of the annihilation, creation and
// intermediate levels.
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"

namespace vorn::merl {

struct mod_com_sigvi : DataModule {
    mod_com_sigvi() : DataModule("SIGVI") {}
    GArray<std::int32_t, 2> IKVA{*this, "IKVA", {8, Limit::MXSNB}};
    GArray<std::int32_t, 2> IKVC{*this, "IKVC", {8, Limit::MXSNB}};
    GArray<std::int32_t, 2> IPK{*this, "IPK", {8, Limit::MXSNB}};
};

}  // namespace vorn::merl
