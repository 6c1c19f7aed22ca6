// mod_main_enform: growth module of enform. Creates the arrays of mod_com_enform, mod_com_model and
// mod_com_sigvi (in that order); one growth procedure per limit (MXSNV, MXSNEV, MXSNB, MXOPR, MXOPH,
// MXOCV, MXNIV, MXEMR), each growing the one module whose arrays the limit sizes.
#pragma once

#include "common/frame/module.hpp"
#include "common/reduced/sigvi.hpp"
#include "packages/Brunzel/prog/mod/mod_com_enform.hpp"
#include "packages/Brunzel/prog/mod/mod_com_model.hpp"

namespace vorn::brunzel {

struct mod_main_enform : GrowthModule {
    mod_com_enform enform;
    mod_com_model model;
    mod_com_sigvi sigvi;
    // The lists that sigvi_ fills: IKVC, IKVA, IPK of mod_com_sigvi and IFF of mod_com_enform.
    SigviLists lists{*this, sigvi, &enform.IFF};

    mod_main_enform() : GrowthModule(Package::Brunzel) {
        add(enform);
        add(model);
        add(sigvi);
    }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxsnev() { resize(Limit::MXSNEV); }
    void resize_mxsnb() { resize(Limit::MXSNB); }
    void resize_mxopr() { resize(Limit::MXOPR); }
    void resize_mxoph() { resize(Limit::MXOPH); }
    void resize_mxocv() { resize(Limit::MXOCV); }
    void resize_mxniv() { resize(Limit::MXNIV); }
    void resize_mxemr() { resize(Limit::MXEMR); }
};

}  // namespace vorn::brunzel
