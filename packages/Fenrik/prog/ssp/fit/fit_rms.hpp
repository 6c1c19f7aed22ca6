// RMS values of the fit's residuals over a list of residual numbers (1-based, into the residual vector):
// rmsh_ of the unweighted frequency residuals FOMC/ZWGT, rmst_ of the relative deviations of the intensity
// residuals (observed minus calculated over calculated), each the Euclidean norm (MINPACK enorm) over the
// square root of the count.
//
//     const double rf = vorn::fenrik::rmsh_(m.xfonc, nf, list.data());          // cm-1
//     const double rs = vorn::fenrik::rmst_(m.xfonc, m.xassi, ns, list.data()); // printed times 100, in %
#pragma once

#include <cstdint>

#include "packages/Fenrik/prog/mod/mod_com_xassi.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xfonc.hpp"

namespace vorn::fenrik {

// Called with n >= 1.
double rmsh_(const mod_com_xfonc& f, std::int32_t n, const std::int32_t* list);
// Residuals marked "-" (unselected; the mark of residual e is SASOZ(e - NBFOBZ)) are passed over, and so is a datum whose calculated intensity is 0;
// with nothing left the result is 0.
double rmst_(const mod_com_xfonc& f, const mod_com_xassi& a, std::int32_t n, const std::int32_t* list);

}  // namespace vorn::fenrik
