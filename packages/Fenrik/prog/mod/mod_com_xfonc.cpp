/*
 * Creates and grows the six residual-vector arrays of mod_com_xfonc, all at one length:
 * alloc_xfonc takes it from MXOBZ of the bound mod_par_x.
 */
#include "packages/Fenrik/prog/mod/mod_com_xfonc.hpp"

namespace vorn::fenrik {

void mod_com_xfonc::alloc_xfonc() {
    const Dim n(static_cast<std::int64_t>(x_.MXOBZ));
    FOMC.create("ALLOC_XFONC_FOMC", {n});
    SDZCAL.create("ALLOC_XFONC_SDZCAL", {n});
    SDZEXP.create("ALLOC_XFONC_SDZEXP", {n});
    ZWGT.create("ALLOC_XFONC_ZWGT", {n});
    INDOBS.create("ALLOC_XFONC_INDOBS", {n});
    SASOZ.create("ALLOC_XFONC_SASOZ", {n});
}

// The new length comes from the argument, not from x_, because mod_main_lsqopt::resize_mxobz
// stores the new MXOBZ only after this call returns.
void mod_com_xfonc::resize_mxobz_xfonc(std::int32_t n) {
    const Dim d(static_cast<std::int64_t>(n));
    FOMC.grow("RESIZE_MXOBZ_XFONC_FOMC", {d});
    SDZCAL.grow("RESIZE_MXOBZ_XFONC_SDZCAL", {d});
    SDZEXP.grow("RESIZE_MXOBZ_XFONC_SDZEXP", {d});
    ZWGT.grow("RESIZE_MXOBZ_XFONC_ZWGT", {d});
    INDOBS.grow("RESIZE_MXOBZ_XFONC_INDOBS", {d});
    SASOZ.grow("RESIZE_MXOBZ_XFONC_SASOZ", {d});
}

}  // namespace vorn::fenrik
