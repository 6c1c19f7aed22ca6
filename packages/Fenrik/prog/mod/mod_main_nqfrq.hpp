// mod_main_nqfrq: the growth module of the frequency normal-equation program. alloc_all creates the
// arrays of mod_com_cas, mod_com_der, mod_com_derv, mod_com_en, mod_com_eqfc, mod_com_nqfrq and
// mod_com_statf in this order; resize(Limit::MXSNV | MXOPH | MXOBS | MXNIV) grows the modules sized by
// that limit in the same order.
//
//     vorn::fenrik::mod_main_nqfrq m;
//     m.alloc_all();
//     m.grow_to(vorn::Limit::MXOPH, nbop);
#pragma once

#include "common/frame/module.hpp"
#include "packages/Fenrik/prog/mod/mod_com_cas.hpp"
#include "packages/Fenrik/prog/mod/mod_com_der.hpp"
#include "packages/Fenrik/prog/mod/mod_com_derv.hpp"
#include "packages/Fenrik/prog/mod/mod_com_en.hpp"
#include "packages/Fenrik/prog/mod/mod_com_nqfrq.hpp"
#include "packages/Fenrik/prog/mod/mod_com_statf.hpp"

namespace vorn::fenrik {

struct mod_main_nqfrq : GrowthModule {
    mod_com_cas cas;
    mod_com_der der;
    mod_com_derv derv;
    mod_com_en en;
    mod_com_eqfc eqfc;
    mod_com_nqfrq nq;
    mod_com_statf statf;
    mod_main_nqfrq() : GrowthModule(Package::Fenrik) {
        add(cas);
        add(der);
        add(derv);
        add(en);
        add(eqfc);
        add(nq);
        add(statf);
    }
};

}  // namespace vorn::fenrik
