// Reduced matrix element of a vibrational operator between two vibrational sublevels: the creation
// operators carrying the quanta of sublevel C coupled with the annihilation operators carrying the
// quanta of sublevel A to the O(2) label omega (-1 = 0-, 0 = 0+). The sum runs over the complete set of
// intermediate sublevels, listed by sigvi_ into IPK (overwritten at every call).
//
// Usage:
//   vorn::SublevelCode bra{0, 0, 0, 11, 0, 0, 23}, c{0, 0, 0, 11, 0, 0, 23},
//                      a{0, 0, 0, 11, 0, 0, 23}, ket{0, 0, 0, 11, 0, 0, 23};
//   double e = vorn::elmr_(bra, c, a, ket, 0, lists);      // <1 1|| a+ a ||1 1>, rank 0+
#pragma once

#include "common/reduced/oscillator.hpp"
#include "common/reduced/sigvi.hpp"

namespace vorn {

double elmr_(const SublevelCode& bra, const SublevelCode& c, const SublevelCode& a, const SublevelCode& ket,
             int omega, SigviLists& lists);

}  // namespace vorn
