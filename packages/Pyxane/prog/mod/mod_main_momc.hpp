// mod_main_momc: growth module of the transition-moment program. alloc_all creates PARAT, then the
// moment work arrays (the 15 cache slots that the C3v slot rule reaches, level codes kept); one growth procedure per limit.
#pragma once

#include "common/elements/mod_com_pa.hpp"
#include "common/frame/module.hpp"
#include "common/transition/mod_com_momc.hpp"

namespace vorn::pyxane {

struct mod_main_momc : GrowthModule {
    mod_com_pa pa;
    mod_com_momc momc{kMomcBuild};
    mod_main_momc() : GrowthModule(Package::Pyxane) {
        add(pa);
        add(momc);
    }
    void resize_mxopt() { resize(Limit::MXOPT); }
    void resize_mxelmt() { resize(Limit::MXELMT); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
    void resize_mxdimi() { resize(Limit::MXDIMI); }
};

}  // namespace vorn::pyxane
