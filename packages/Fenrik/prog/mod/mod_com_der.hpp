// mod_com_der: the derivatives of the lower and of the upper level energy of every observation with respect
// to every Hamiltonian parameter: DERINF(k, op), DERSUP(k, op).
#pragma once

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_der : DataModule {
    mod_com_der() : DataModule("DER") {}
    GArray<double, 2> DERINF{*this, "DERINF", {Limit::MXOBS, Limit::MXOPH}};
    GArray<double, 2> DERSUP{*this, "DERSUP", {Limit::MXOBS, Limit::MXOPH}};
};

}  // namespace vorn::fenrik
