// mod_main_fzlevs: growth module of the Stark-coefficient program. alloc_all creates PARAT, then the work
// arrays; one growth procedure per limit (MXOPT, MXELMT, MXDIMS, MXDIMI).
#pragma once

#include "common/elements/mod_com_pa.hpp"
#include "common/frame/module.hpp"
#include "packages/Kalt/prog/mod/mod_com_fzlevs.hpp"

namespace vorn::kalt {

struct mod_main_fzlevs : GrowthModule {
    mod_com_pa pa;
    mod_com_fzlevs fzlevs;
    mod_main_fzlevs() : GrowthModule(Package::Kalt) {
        add(pa);
        add(fzlevs);
    }
    void resize_mxopt() { resize(Limit::MXOPT); }
    void resize_mxelmt() { resize(Limit::MXELMT); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
    void resize_mxdimi() { resize(Limit::MXDIMI); }
};

}  // namespace vorn::kalt
