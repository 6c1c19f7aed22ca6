// mod_main_entab: growth module of the level lister. alloc_all creates the eight arrays of mod_com_entab;
// resize_mxsnv and resize_mxobs grow their limit once by the growth rule and the arrays it sizes.
//
//     vorn::fenrik::mod_main_entab m;
//     m.alloc_all();
//     m.grow_to(vorn::Limit::MXSNV, nsv);
#pragma once

#include "common/frame/module.hpp"
#include "packages/Fenrik/prog/mod/mod_com_entab.hpp"

namespace vorn::fenrik {

struct mod_main_entab : GrowthModule {
    mod_com_entab entab;
    mod_main_entab() : GrowthModule(Package::Fenrik) { add(entab); }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxobs() { resize(Limit::MXOBS); }
};

}  // namespace vorn::fenrik
