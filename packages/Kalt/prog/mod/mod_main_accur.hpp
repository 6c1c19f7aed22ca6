// Data modules and growth module of the precision program.
//
//   mod_com_accur   per transition (MXOBS): lower and upper J, species, parity, rank (JI, SYI, PARI, NI;
//                   JS, SYS, PARS, NS), FOUND (level found in the current pass); IXCL (MXOPH): operator
//                   number of each fitted parameter
//   mod_com_der     DERINF, DERSUP (MXOPH x MXOBS): derivatives of the lower and upper level energies
//   mod_com_derv    DERV (MXOPH): derivative vector of the transition being processed
//   mod_com_eqfc    DERIN, DERSU (MXOPH): derivatives of the level just read; VACO (MXOPH x MXOPH): the
//                   variance-covariance matrix of the fitted parameters, VACO(k, j) for k >= j
//
//     vorn::kalt::mod_main_accur m;
//     m.alloc_all();
//     m.grow_to(vorn::Limit::MXOPH, n);
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::kalt {

struct mod_com_accur : DataModule {
    mod_com_accur() : DataModule("ACCUR") {}
    GArray<std::int32_t, 1> JI{*this, "JI", {Limit::MXOBS}};
    GArray<std::int32_t, 1> JS{*this, "JS", {Limit::MXOBS}};
    GText<1> SYI{*this, "SYI", 2, {Limit::MXOBS}};
    GText<1> SYS{*this, "SYS", 2, {Limit::MXOBS}};
    GText<1> PARI{*this, "PARI", 1, {Limit::MXOBS}};
    GText<1> PARS{*this, "PARS", 1, {Limit::MXOBS}};
    GArray<std::int32_t, 1> NI{*this, "NI", {Limit::MXOBS}};
    GArray<std::int32_t, 1> NS{*this, "NS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> FOUND{*this, "FOUND", {Limit::MXOBS}};
    GArray<std::int32_t, 1> IXCL{*this, "IXCL", {Limit::MXOPH}};
};

struct mod_com_der : DataModule {
    mod_com_der() : DataModule("DER") {}
    GArray<double, 2> DERINF{*this, "DERINF", {Limit::MXOPH, Limit::MXOBS}};
    GArray<double, 2> DERSUP{*this, "DERSUP", {Limit::MXOPH, Limit::MXOBS}};
};

struct mod_com_derv : DataModule {
    mod_com_derv() : DataModule("DERV") {}
    GArray<double, 1> DERV{*this, "DERV", {Limit::MXOPH}};
};

struct mod_com_eqfc : DataModule {
    mod_com_eqfc() : DataModule("EQFC") {}
    GArray<double, 1> DERIN{*this, "DERIN", {Limit::MXOPH}};
    GArray<double, 1> DERSU{*this, "DERSU", {Limit::MXOPH}};
    GArray<double, 2> VACO{*this, "VACO", {Limit::MXOPH, Limit::MXOPH}};
};

struct mod_main_accur : GrowthModule {
    mod_com_der der;
    mod_com_derv derv;
    mod_com_eqfc eqfc;
    mod_com_accur accur;
    mod_main_accur() : GrowthModule(Package::Kalt) {
        add(der);
        add(derv);
        add(eqfc);
        add(accur);
    }
    void resize_mxoph() { resize(Limit::MXOPH); }
    void resize_mxobs() { resize(Limit::MXOBS); }
};

}  // namespace vorn::kalt
