// mod_main_egv: growth module of egv. Creates the arrays of mod_com_egvc and mod_com_pgdh (in that
// order; egv keeps no derivative vector); one growth procedure per limit (MXSNV, MXOPH, MXELMD, MXDIMS).
#pragma once

#include "common/diag/mod_com_egvc.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/frame/module.hpp"

namespace vorn::brunzel {

struct mod_main_egv : GrowthModule {
    mod_com_egvc egvc;
    mod_com_pgdh pgdh;

    mod_main_egv() : GrowthModule(Package::Brunzel) {
        add(egvc);
        add(pgdh);
    }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxoph() { resize(Limit::MXOPH); }
    void resize_mxelmd() { resize(Limit::MXELMD); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
};

}  // namespace vorn::brunzel
