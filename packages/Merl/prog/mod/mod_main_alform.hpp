// mod_main_alform: growth module of alform. alloc_all creates mod_com_ckmo, mod_com_dipomod,
// mod_com_model, mod_com_alform and mod_com_sigvi in that order; resize(limit) grows MXEMR, MXSNB, MXSNV,
// MXNIV, MXOPT, MXOCV, MXOPR, MXKCO or MXKLI in every module that it sizes, in that module order.
#pragma once

#include "common/cubic/kcoef.hpp"
#include "common/frame/module.hpp"
#include "packages/Merl/prog/mod/mod_com_alform.hpp"
#include "packages/Merl/prog/mod/mod_com_dipomod.hpp"
#include "packages/Merl/prog/mod/mod_com_model.hpp"
#include "packages/Merl/prog/mod/mod_com_sigvi.hpp"

namespace vorn::merl {

struct mod_main_alform : GrowthModule {
    cubic::mod_com_ckmo ckmo;
    mod_com_dipomod dipomod;
    mod_com_model model;
    mod_com_alform alform;
    mod_com_sigvi sigvi;
    mod_main_alform() : GrowthModule(Package::Merl) {
        add(ckmo);
        add(dipomod);
        add(model);
        add(alform);
        add(sigvi);
    }
};

}  // namespace vorn::merl
