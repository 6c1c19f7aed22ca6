// mod_main_nqabs: the growth module of the intensity normal-equation program. alloc_all creates the
// arrays of mod_com_nqabs, mod_com_pa and mod_com_stats in this order; resize(Limit::MXSNV | MXOPT |
// MXOPH | MXENI) grows the modules sized by that limit in the same order.
//
//     vorn::fenrik::mod_main_nqabs m;
//     m.alloc_all();
//     m.grow_to(vorn::Limit::MXOPT, nbop);
#pragma once

#include "common/elements/mod_com_pa.hpp"
#include "common/frame/module.hpp"
#include "packages/Fenrik/prog/mod/mod_com_nqabs.hpp"
#include "packages/Fenrik/prog/mod/mod_com_stats.hpp"

namespace vorn::fenrik {

struct mod_main_nqabs : GrowthModule {
    mod_com_nqabs nq;
    mod_com_pa pa;
    mod_com_stats stats;
    mod_main_nqabs() : GrowthModule(Package::Fenrik) {
        add(nq);
        add(pa);
        add(stats);
    }
};

}  // namespace vorn::fenrik
