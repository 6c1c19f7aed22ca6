// mod_main_linemo: growth module of the transition-moment derivative program, shared by the fit and the
// moment dumps. alloc_all creates PARAT, the moment work arrays (40 cache slots) and DERITR; one growth
// procedure per limit:
//
//     vorn::mod_main_linemo m;            // D2h package; the dumps of other packages pass theirs
//     m.alloc_all();
//     m.grow_to(vorn::Limit::MXDIMS, nfbk);   // resize_mxdims until the upper block fits
#pragma once

#include "common/elements/mod_com_pa.hpp"
#include "common/frame/module.hpp"
#include "common/transition/mod_com_linemo.hpp"
#include "common/transition/mod_com_momc.hpp"

namespace vorn {

struct mod_main_linemo : GrowthModule {
    mod_com_pa pa;
    mod_com_momc momc{kLinemoBuild};
    mod_com_linemo linemo;
    explicit mod_main_linemo(Package p = Package::Fenrik) : GrowthModule(p) {
        add(pa);
        add(momc);
        add(linemo);
    }
    void resize_mxopt() { resize(Limit::MXOPT); }
    void resize_mxelmt() { resize(Limit::MXELMT); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
    void resize_mxdimi() { resize(Limit::MXDIMI); }
};

}  // namespace vorn
