// mod_main_alelem: growth module of alelem. alloc_all creates the arrays of mod_com_dipomat, EMRD of
// mod_com_matri and the arrays of mod_com_alelem, in that order; one growth procedure per limit. MXDIMI
// grows the lower blocks of mod_com_alelem before the lower block of mod_com_dipomat, MXOPT the codes of
// mod_com_dipomat before ICODPO.
#pragma once

#include "common/elements/mod_com_dipomat.hpp"
#include "common/elements/mod_com_matri.hpp"
#include "common/frame/alloc.hpp"
#include "common/frame/module.hpp"
#include "packages/Pyxane/prog/mod/mod_com_alelem.hpp"

namespace vorn::pyxane {

struct mod_main_alelem : GrowthModule {
    mod_com_dipomat dipomat;
    mod_com_matri matri;
    mod_com_alelem alelem;

    mod_main_alelem() : GrowthModule(Package::Pyxane) {
        add(dipomat);
        add(matri);
        add(alelem);
    }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxopvt() { resize(Limit::MXOPVT); }
    void resize_mxopt() { resize(Limit::MXOPT); }
    void resize_mxemr() { resize(Limit::MXEMR); }
    void resize_mxelmt() { resize(Limit::MXELMT); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
    // The lower blocks of the current upper J first, then the lower block itself.
    void resize_mxdimi() {
        const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxdimi);
        alelem.resize(Limit::MXDIMI, n);
        dipomat.resize(Limit::MXDIMI, n);
        mod_par_qzr.mxdimi = n;
    }
};

}  // namespace vorn::pyxane
