// ftdata_: a real in the scientific form of a LaTeX table cell.
//
// The value is written with E13.4; the mantissa is kept with its leading blanks and, unless the decimal
// exponent is 0, followed by "$\times 10^{", the exponent in I4 (leading blanks kept) and "}$". The
// result is cut or blank-padded to `length` characters.
//
//     vorn::tolvan::ftdata_(1.5e-21, 30)   // "   0.1500$\times 10^{ -20}$" (blank-padded to 30)
//     vorn::tolvan::ftdata_(0.5, 30)       // "   0.5000"
//     vorn::tolvan::ftdata_(1.5e-120, 30)  // "   0.1500$\times 10^{-119}$" (three-digit exponent)
// A value that E13.4 cannot show as a number (NaN, Infinity, overflow) gives a blank text.
#pragma once

#include <string>

namespace vorn::tolvan {

std::string ftdata_(double value, int length);

}  // namespace vorn::tolvan
