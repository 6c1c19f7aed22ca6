// mod_com_arond (shared by the fit and the normal-equation adjustment): a fitted value printed with its standard deviation and its variation in one 48-character
// text, the standard deviation as its two leading digits in units of the last printed decimal of the value:
//
//     mod_com_arond::arond(123.456789, 0.0123, 0.5, mod_com_arond::caron, 48);
//     // caron == "(          123.457(12)            0.500 )" blank-padded to 48
//
// A value below 0.1, or a standard deviation of 10 or more, is printed scaled, with its power of ten after
// "X10"; a standard deviation above the value's order shows the value as asterisks; a value or standard
// deviation that does not print as a number falls back to the three numbers in E10.3E3.
#pragma once

#include <string>

namespace vorn::param::mod_com_arond {

inline constexpr int kCaronLength = 48;
// The result of the last call made with it.
inline std::string caron(kCaronLength, ' ');

// Writes the value, its standard deviation and its variation into text, cut or blank-padded to length.
void arond(double value, double sd, double variation, std::string& text, int length = kCaronLength);

}  // namespace vorn::param::mod_com_arond
