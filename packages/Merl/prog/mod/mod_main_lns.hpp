// mod_main_lns: growth module of lns. alloc_all creates the lower-level table and the percentage row;
// resize_mxsnv grows ICENT, resize_mxeni the four table arrays.
#pragma once

#include "common/frame/module.hpp"
#include "packages/Merl/prog/mod/mod_com_lns.hpp"

namespace vorn::merl {

struct mod_main_lns : GrowthModule {
    mod_com_lns lns;
    mod_main_lns() : GrowthModule(Package::Merl) { add(lns); }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxeni() { resize(Limit::MXENI); }
};

}  // namespace vorn::merl
