// mod_main_eigvl: growth module of eigvl. Creates the arrays of mod_com_egvc, mod_com_pgde and
// mod_com_pgdh (in that order); one growth procedure per limit (MXSNV, MXOPH, MXELMD, MXDIMS), each
// growing every array that the limit sizes, module by module in that order.
#pragma once

#include "common/diag/mod_com_egvc.hpp"
#include "common/diag/mod_com_pgde.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/frame/module.hpp"

namespace vorn::pyxane {

struct mod_main_eigvl : GrowthModule {
    mod_com_egvc egvc;
    mod_com_pgde pgde;
    mod_com_pgdh pgdh;

    mod_main_eigvl() : GrowthModule(Package::Pyxane) {
        add(egvc);
        add(pgde);
        add(pgdh);
    }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxoph() { resize(Limit::MXOPH); }
    void resize_mxelmd() { resize(Limit::MXELMD); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
};

}  // namespace vorn::pyxane
