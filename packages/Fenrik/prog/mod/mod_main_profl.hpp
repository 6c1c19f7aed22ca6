// mod_main_profl: growth module of profl and profls. Every limit grows by the growth rule except MXNPV,
// which keeps the form 101 + 10*m of a profile length: 111, 121, 141, 171, 211, ...
#pragma once

#include "common/frame/module.hpp"
#include "packages/Fenrik/prog/mod/mod_com_profl.hpp"

namespace vorn::fenrik {

struct mod_main_profl : GrowthModule {
    mod_com_profl p;
    mod_main_profl() : GrowthModule(Package::Fenrik) { add(p); }
    void resize_mxntra() { resize(Limit::MXNTRA); }
    void resize_mxnmi() { resize(Limit::MXNMI); }
    void resize_mxnlf() { resize(Limit::MXNLF); }
    void resize_mxnbes() { resize(Limit::MXNBES); }
    // 101 + 10*mxres((MXNPV-101)/10); a length beyond the integer range stops through err_alloc.
    void resize_mxnpv();
};

}  // namespace vorn::fenrik
