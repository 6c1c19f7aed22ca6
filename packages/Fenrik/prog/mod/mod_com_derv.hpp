// mod_com_derv: the derivative record of one level as read back from the fit energy-derivative file XED_.
#pragma once

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_derv : DataModule {
    mod_com_derv() : DataModule("DERV") {}
    GArray<double, 1> DERV{*this, "DERV", {Limit::MXOPH}};
};

}  // namespace vorn::fenrik
