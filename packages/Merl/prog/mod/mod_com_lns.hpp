// mod_com_lns: the lower-level table of the transition-list program, one entry per lower level in file
// order, and the sublevel percentages of the level just read.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::merl {

struct mod_com_lns : DataModule {
    mod_com_lns() : DataModule("LNS") {}
    // Energy of lower level k.
    GArray<double, 1> ENINF{*this, "ENINF", {Limit::MXENI}};
    // Percentages per sublevel of the level just read.
    GArray<std::int32_t, 1> ICENT{*this, "ICENT", {Limit::MXSNV}};
    // Block code J*100 + C*10 + P of the block of lower level k.
    GArray<std::int32_t, 1> JC{*this, "JC", {Limit::MXENI}};
    // Dominant sublevel of lower level k (1) and its percentage (2).
    GArray<std::int32_t, 2> JCENTI{*this, "JCENTI", {2, Limit::MXENI}};
    // Number of levels of the block of lower level k.
    GArray<std::int32_t, 1> NFB{*this, "NFB", {Limit::MXENI}};
};

}  // namespace vorn::merl
