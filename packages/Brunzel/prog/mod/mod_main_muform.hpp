// mod_main_muform: growth module of muform. alloc_all creates the arrays of mod_com_dipomod,
// mod_com_model and mod_com_sigvi (in that order); one growth procedure per limit of the program, each
// growing the arrays that the limit sizes.
#pragma once

#include "common/frame/module.hpp"
#include "common/reduced/sigvi.hpp"
#include "packages/Brunzel/prog/mod/mod_com_dipomod.hpp"
#include "packages/Brunzel/prog/mod/mod_com_model.hpp"

namespace vorn::brunzel {

struct mod_main_muform : GrowthModule {
    mod_com_dipomod dipomod;
    mod_com_model model;
    mod_com_sigvi sigvi;
    // The lists of one level (IKVC, IKVA, IPK) and, as the polyad list, IFFS or IFFI.
    SigviLists upper{*this, sigvi, &dipomod.IFFS};
    SigviLists lower{*this, sigvi, &dipomod.IFFI};

    mod_main_muform() : GrowthModule(Package::Brunzel) {
        add(dipomod);
        add(model);
        add(sigvi);
    }
    void resize_mxniv() { resize(Limit::MXNIV); }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxsnb() { resize(Limit::MXSNB); }
    void resize_mxsnev() { resize(Limit::MXSNEV); }
    void resize_mxopr() { resize(Limit::MXOPR); }
    void resize_mxocv() { resize(Limit::MXOCV); }
    void resize_mxemr() { resize(Limit::MXEMR); }
    void resize_mxopt() { resize(Limit::MXOPT); }
};

}  // namespace vorn::brunzel
