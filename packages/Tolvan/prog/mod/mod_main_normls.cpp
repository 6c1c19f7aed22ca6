/*
 * Steps the two limits of the adjustment arrays with the growth rule. Each resize computes the new
 * limit, grows the arrays, and only then stores the limit, because the grow routines still read
 * the old value from mod_par_qzr.mxoph or normls.mxfi.
 */
#include "packages/Tolvan/prog/mod/mod_main_normls.hpp"

#include "common/frame/alloc.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn::tolvan {

void mod_main_normls::alloc_all() { normls.alloc_normls(); }

void mod_main_normls::resize_mxoph() {
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxoph);
    normls.resize_mxoph_normls(n);
    mod_par_qzr.mxoph = n;
}

void mod_main_normls::resize_mxfi() {
    const std::int32_t n = mod_alloc::mxres(normls.mxfi);
    normls.resize_mxfi_normls(n);
    normls.mxfi = n;
}

void mod_main_normls::grow_mxoph_to(std::int32_t count) {
    while (mod_par_qzr.mxoph < count) resize_mxoph();
}

void mod_main_normls::number_operators_to(std::int32_t i) {
    // Each step starts from IXCL's own extent, not from MXOPH.
    while (normls.IXCL.extent(1) < i)
        normls.resize_ixcl_normls(mod_alloc::mxres(static_cast<std::int32_t>(normls.IXCL.extent(1))));
}

}  // namespace vorn::tolvan
