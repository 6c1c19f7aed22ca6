/*
 * Grows the profile-length limit: the candidate is formed in 64 bits so the range test sees an
 * overflow, and the arrays are resized before mod_par_qzr.mxnpv takes it.
 */
#include "packages/Fenrik/prog/mod/mod_main_profl.hpp"

#include <cstdint>
#include <limits>

#include "common/frame/alloc.hpp"

namespace vorn::fenrik {

void mod_main_profl::resize_mxnpv() {
    const std::int64_t grown =
        101 + 10 * static_cast<std::int64_t>(mod_alloc::mxres((mod_par_qzr.mxnpv - 101) / 10));
    if (grown > std::numeric_limits<std::int32_t>::max())
        mod_alloc::err_alloc(mod_alloc::kStatusTooLarge, "RESIZE_MXNPV_PROFL_PV");
    p.resize(Limit::MXNPV, static_cast<std::int32_t>(grown));
    mod_par_qzr.mxnpv = static_cast<std::int32_t>(grown);
}

}  // namespace vorn::fenrik
