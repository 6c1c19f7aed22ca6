// mod_main_muelems: growth module of muelems. alloc_all creates the lower-block store, the operator and
// element arrays, EMRD and PARAT in that order; each resize_<limit> grows its limit once by the growth rule
// and every array it sizes (resize_mxdimi: the block store, then the current lower codes; resize_mxopt:
// the operator codes, then PARAT).
#pragma once

#include "common/elements/mod_com_matri.hpp"
#include "common/elements/mod_com_pa.hpp"
#include "common/frame/module.hpp"
#include "packages/Fenrik/prog/mod/mod_com_muelems.hpp"

namespace vorn::fenrik {

struct mod_main_muelems : GrowthModule {
    mod_com_muelem muelem;
    mod_com_dipomat dipomat;
    mod_com_matri matri;
    mod_com_pa pa;
    mod_main_muelems() : GrowthModule(Package::Fenrik) {
        add(muelem);
        add(dipomat);
        add(matri);
        add(pa);
    }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxopvt() { resize(Limit::MXOPVT); }
    void resize_mxopt() { resize(Limit::MXOPT); }
    void resize_mxemr() { resize(Limit::MXEMR); }
    void resize_mxelmt() { resize(Limit::MXELMT); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
    void resize_mxdimi() { resize(Limit::MXDIMI); }
};

}  // namespace vorn::fenrik
