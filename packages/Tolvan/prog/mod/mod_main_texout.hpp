// mod_main_texout: growth module of the LaTeX table program. alloc_all creates the fifteen arrays of
// mod_com_texout at MXOBS; resize_mxobs grows MXOBS once by the growth rule and every array with it, the
// transitions already stored kept.
//
//     vorn::tolvan::mod_main_texout m;
//     m.alloc_all();
//     if (nobs + 1 > vorn::mod_par_qzr.mxobs) m.resize_mxobs();
#pragma once

#include "common/frame/module.hpp"
#include "packages/Tolvan/prog/mod/mod_com_texout.hpp"

namespace vorn::tolvan {

struct mod_main_texout : GrowthModule {
    mod_com_texout texout;
    mod_main_texout() : GrowthModule(Package::Tolvan) { add(texout); }
    void resize_mxobs() { resize(Limit::MXOBS); }
};

}  // namespace vorn::tolvan
