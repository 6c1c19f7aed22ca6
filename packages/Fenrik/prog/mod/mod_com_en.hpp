// mod_com_en: the calculated energies of the lower and of the upper level of every observation of the fit.
#pragma once

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_en : DataModule {
    mod_com_en() : DataModule("EN") {}
    GArray<double, 1> ENINF{*this, "ENINF", {Limit::MXOBS}};  // lower level of observation k
    GArray<double, 1> ENSUP{*this, "ENSUP", {Limit::MXOBS}};  // upper level of observation k
};

}  // namespace vorn::fenrik
