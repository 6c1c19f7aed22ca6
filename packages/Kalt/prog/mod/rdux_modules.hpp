// Data and growth modules of rdux.
//
// mod_com_rdux holds NOCOD: NOCOD(i) = 1 when parameter i of the H part of the parameter file has the
// value 0.0 (operator i is dropped from the pruned copies), 0 otherwise. It is sized by MXOPH and
// zero-filled; its labels are ALLOC_RDUX_NOCOD and RESIZE_MXOPH_RDUX_NOCOD.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::kalt {

struct mod_com_rdux : DataModule {
    mod_com_rdux() : DataModule("RDUX") {}
    GArray<std::int32_t, 1> NOCOD{*this, "NOCOD", {Limit::MXOPH}};
};

struct mod_main_rdux : GrowthModule {
    mod_com_rdux rdux;
    mod_main_rdux() : GrowthModule(Package::Kalt) { add(rdux); }
    // MXOPH = mxres(MXOPH), NOCOD grown with it (old elements kept, new ones 0).
    void resize_mxoph() { resize(Limit::MXOPH); }
};

}  // namespace vorn::kalt
