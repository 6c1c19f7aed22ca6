#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"

namespace vorn::fenrik {

// Levels with their energy derivatives and sublevel percentages: XED_P<c>_ (and XVP_P<c>_).
void xeigvl_(const FitPolyad& p, const FitDiag& d) { detail::fit_levels(p, d, true); }

}  // namespace vorn::fenrik
