// mod_com_pgde: the derivatives of one energy with respect to the Hamiltonian parameters, filled by derip_.
#pragma once

#include "common/frame/module.hpp"

namespace vorn {

struct mod_com_pgde : DataModule {
    mod_com_pgde() : DataModule("PGDE") {}
    GArray<double, 1> DERI{*this, "DERI", {Limit::MXOPH}};
};

}  // namespace vorn
