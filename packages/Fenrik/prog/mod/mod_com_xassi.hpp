// mod_com_xassi: the stored observations of a fit (one element per observation, sized by MXOBS,
// "ALLOC_XASSI_FOBS", "RESIZE_MXOBS_XASSI_JTR") and the intensity selection option RMXOMC.
//
//   FOBS, SDFOBS        observed frequency and its precision, cm-1
//   SOBS, SDSOBS        observed intensity divided by the abundance, and its precision in percent
//   TEMP, COEF          temperature and intensity coefficient (intensity data only)
//   JIOBS ICIOBS IPIOBS NIOBS   lower level: J, symmetry index (A 1, B1 2, B2 3, B3 4, other 5),
//                               parity index (g 1, u 2, other 3), rank
//   JSOBS ICSOBS IPSOBS NSOBS   the same for the upper level
//   CPOLS, CPOLI        upper and lower polyad digits
//   JTR                 the trans entry of the observation
//   IFOBZ, ISOBZ        its frequency and intensity datum in the residual vector, 0 when none
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_xassi : DataModule {
    mod_com_xassi() : DataModule("XASSI") {}
    GArray<double, 1> COEF{*this, "COEF", {Limit::MXOBS}};
    GArray<double, 1> FOBS{*this, "FOBS", {Limit::MXOBS}};
    GArray<double, 1> SDFOBS{*this, "SDFOBS", {Limit::MXOBS}};
    GArray<double, 1> SDSOBS{*this, "SDSOBS", {Limit::MXOBS}};
    GArray<double, 1> SOBS{*this, "SOBS", {Limit::MXOBS}};
    GArray<double, 1> TEMP{*this, "TEMP", {Limit::MXOBS}};
    GArray<std::int32_t, 1> ICIOBS{*this, "ICIOBS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> ICSOBS{*this, "ICSOBS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> IPIOBS{*this, "IPIOBS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> IPSOBS{*this, "IPSOBS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> IFOBZ{*this, "IFOBZ", {Limit::MXOBS}};
    GArray<std::int32_t, 1> ISOBZ{*this, "ISOBZ", {Limit::MXOBS}};
    GArray<std::int32_t, 1> JIOBS{*this, "JIOBS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> JSOBS{*this, "JSOBS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> JTR{*this, "JTR", {Limit::MXOBS}};
    GArray<std::int32_t, 1> NIOBS{*this, "NIOBS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> NSOBS{*this, "NSOBS", {Limit::MXOBS}};
    GText<1> CPOLI{*this, "CPOLI", 1, {Limit::MXOBS}};
    GText<1> CPOLS{*this, "CPOLS", 1, {Limit::MXOBS}};
    std::int32_t NBOBS = 0;
    double RMXOMC = 50.0;
};

}  // namespace vorn::fenrik
