// mod_main_muelem: growth module of muelem. alloc_all creates the arrays of mod_com_muelem,
// mod_com_dipomat and EMRD of mod_com_matri (in that order); one growth procedure per limit, MXDIMI
// growing the lower blocks of mod_com_muelem before the lower block of mod_com_dipomat.
#pragma once

#include "common/elements/mod_com_matri.hpp"
#include "common/frame/module.hpp"
#include "packages/Brunzel/prog/mod/mod_com_dipomat.hpp"
#include "packages/Brunzel/prog/mod/mod_com_muelem.hpp"

namespace vorn::brunzel {

struct mod_main_muelem : GrowthModule {
    mod_com_muelem muelem;
    mod_com_dipomat dipomat;
    mod_com_matri matri;

    mod_main_muelem() : GrowthModule(Package::Brunzel) {
        add(muelem);
        add(dipomat);
        add(matri);
    }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxopvt() { resize(Limit::MXOPVT); }
    void resize_mxopt() { resize(Limit::MXOPT); }
    void resize_mxemr() { resize(Limit::MXEMR); }
    void resize_mxelmt() { resize(Limit::MXELMT); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
    void resize_mxdimi() { resize(Limit::MXDIMI); }
};

}  // namespace vorn::brunzel
