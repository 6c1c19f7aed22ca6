// mod_main_enelem: growth module of enelem. alloc_all creates the arrays of mod_com_enelem, then EMRD of
// mod_com_matri; each resize_<limit> grows its limit once by the growth rule and every array it sizes.
#pragma once

#include "common/elements/mod_com_matri.hpp"
#include "common/frame/module.hpp"
#include "packages/Tolvan/prog/mod/mod_com_enelem.hpp"

namespace vorn::tolvan {

struct mod_main_enelem : GrowthModule {
    mod_com_enelem enelem;
    mod_com_matri matri;
    mod_main_enelem() : GrowthModule(Package::Tolvan) {
        add(enelem);
        add(matri);
    }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxopvh() { resize(Limit::MXOPVH); }
    void resize_mxoph() { resize(Limit::MXOPH); }
    void resize_mxk() { resize(Limit::MXK); }
    void resize_mxemr() { resize(Limit::MXEMR); }
    void resize_mxelmh() { resize(Limit::MXELMH); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
};

}  // namespace vorn::tolvan
