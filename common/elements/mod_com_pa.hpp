// mod_com_pa: the transition-parameter values of a parameter file, in parameter-file order, and their
// count; shared by every program that weights transition-operator elements with their parameters.
//
// PARAT(1..MXOPT); a program adds the module to its growth module: alloc_all creates PARAT as
// ALLOC_PA_PARAT, growth of MXOPT reallocates it as RESIZE_MXOPT_PA_PARAT, keeping the values held and
// zero-filling the new entries. The transition-part copier stores the values and sets NBOPT:
//
//     struct mod_main_momc : vorn::GrowthModule {
//         vorn::mod_com_pa pa;
//         mod_main_momc() : GrowthModule(vorn::Package::Pyxane) { add(pa); }
//     };
//     iopab_(copier(Member::momc_iopab), in, &out, Targets{&m, &m.pa.PARAT, &m.pa.NBOPT}, 1);
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn {

struct mod_com_pa : DataModule {
    mod_com_pa() : DataModule("PA") {}
    GArray<double, 1> PARAT{*this, "PARAT", {Limit::MXOPT}};
    std::int32_t NBOPT = 0;  // number of values stored in PARAT
};

}  // namespace vorn
