// mod_com_xfjac: the residual vector recomputed with one parameter moved, for the forward differences of
// the Jacobian. WB is sized by the derived limit MXOBZ of the fit (number of residuals that can be held),
// which is not one of the limits of mod_par_qzr: the fit's growth module creates and grows it explicitly.
//
//     mod_com_xfjac xfjac;
//     xfjac.alloc_xfjac(mxobz);             // in alloc_all, at the start value 4
//     xfjac.resize_mxobz_xfjac(new_mxobz);  // while the fit still holds the old MXOBZ
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"

namespace vorn::fenrik {

struct mod_com_xfjac {
    GArray<double, 1> WB;

    // Creates WB(1..mxobz), zero-filled ("ALLOC_XFJAC_WB").
    void alloc_xfjac(std::int32_t mxobz) { WB.create("ALLOC_XFJAC_WB", {mxobz}); }
    // WB(1..n), the old values kept and the new part zero-filled ("RESIZE_MXOBZ_XFJAC_WB").
    void resize_mxobz_xfjac(std::int32_t n) { WB.grow("RESIZE_MXOBZ_XFJAC_WB", {n}); }
};

}  // namespace vorn::fenrik
