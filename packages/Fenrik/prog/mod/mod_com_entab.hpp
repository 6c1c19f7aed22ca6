// mod_com_entab: the composition of the level being listed and the assignments read from a mixing
// listing.
//
//   PCENT, ICENT   sublevel fractions (database mode) and percentages of the current level   (MXSNV)
//   KCENT          sublevel numbers in ascending order of ICENT (of PCENT in database mode)  (MXSNV)
//   JS, NSUP, FAS, PASUP, SYSUP   upper level (J, rank, parity, species) and mark of each
//                  stored assignment                                                        (MXOBS)
// Labels "ALLOC_ENTAB_PCENT", "RESIZE_MXSNV_ENTAB_PCENT", "RESIZE_MXOBS_ENTAB_SYSUP", ...
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_entab : DataModule {
    mod_com_entab() : DataModule("ENTAB") {}
    GArray<double, 1> PCENT{*this, "PCENT", {Limit::MXSNV}};
    GArray<std::int32_t, 1> ICENT{*this, "ICENT", {Limit::MXSNV}};
    GArray<std::int32_t, 1> KCENT{*this, "KCENT", {Limit::MXSNV}};
    GArray<std::int32_t, 1> JS{*this, "JS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> NSUP{*this, "NSUP", {Limit::MXOBS}};
    GText<1> FAS{*this, "FAS", 1, {Limit::MXOBS}};
    GText<1> PASUP{*this, "PASUP", 1, {Limit::MXOBS}};
    GText<1> SYSUP{*this, "SYSUP", 2, {Limit::MXOBS}};
};

}  // namespace vorn::fenrik
