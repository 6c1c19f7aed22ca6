// mod_main_bandh: growth module of the C4v line-list program. alloc_all creates the ten state tables of
// mod_com_bandh at MXSNV; resize_mxsnv grows MXSNV once by the growth rule and every table with it, the
// rows already read kept.
//
//     vorn::tolvan::mod_main_bandh m;
//     m.alloc_all();
//     while (vorn::mod_par_qzr.mxsnv < nsv) m.resize_mxsnv();
//     m.bandh.IVIBS(k, 3) = 1;                                  // v3 of upper state k
#pragma once

#include "common/frame/module.hpp"
#include "packages/Tolvan/prog/mod/mod_com_bandh.hpp"

namespace vorn::tolvan {

struct mod_main_bandh : GrowthModule {
    mod_com_bandh bandh;
    mod_main_bandh() : GrowthModule(Package::Tolvan) { add(bandh); }
    void resize_mxsnv() { resize(Limit::MXSNV); }
};

}  // namespace vorn::tolvan
