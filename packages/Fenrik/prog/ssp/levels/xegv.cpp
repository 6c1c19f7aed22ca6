#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"

namespace vorn::fenrik {

// Level energies only: XEN_P<c>_ (and XVP_P<c>_).
void xegv_(const FitPolyad& p, const FitDiag& d) { detail::fit_levels(p, d, false); }

}  // namespace vorn::fenrik
