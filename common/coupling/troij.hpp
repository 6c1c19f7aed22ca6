// SU(2) 3j symbol in this library's phase, and the SU(2) triangle test.
//
// Usage:
//   double v = vorn::troijd_(1.0, 1.0, 1.0, 1.0, -1.0, 0.0);   // -1/sqrt(6)
//   bool ok  = vorn::ntrd_(0.5, 0.5, 0.0);                     // true
//
// troijd_(j1 j2 j3; m1 m2 m3) = (-1)^(j1+j2+j3+2j1) times the Condon-Shortley 3j symbol, for integer
// and half-integer j, m given as reals. It is 0 when m1+m2+m3 != 0, some |m| > j or the triangle fails.
// Factorial arguments (j1+j2+j3+1 and the others) are meant to stay at or below 411. The factorial
// table fills itself on first use. Each argument set is computed once per run and read back from a
// table afterwards (coupling/tables.hpp).
#pragma once

namespace vorn {

double troijd_(double j1, double j2, double j3, double m1, double m2, double m3);

// True when |a - b| <= c <= a + b.
bool ntrd_(double a, double b, double c);

}  // namespace vorn
