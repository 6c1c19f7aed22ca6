// Factorial table held as mantissa and decimal exponent, and products/quotients of factorials.
//
// Usage:
//   vorn::facto_();                                   // optional: the table fills itself on first use
//   double f = vorn::mod_com_fa::FACT(8);             // 4.032
//   int    e = vorn::mod_com_fa::KFAC(8);             // 4      (8! = 4.032e4)
//   int n8 = 1; double r; int ex;
//   vorn::profb_(3, 4, 0, 0, 0, 0, 0, n8, r, ex);     // r * 10^ex = 3! 4! / 1!
//   auto p = vorn::profb(3, 4, 0, 0, 0, 0, 0, 1);     // same, by value: p.r, p.e
//
// n! = FACT(n) * 10^KFAC(n) for n = 1..411 (0! is not stored: every user treats 0 as the factor 1).
// 1 <= FACT(n) < 10000, KFAC(n) a non-decreasing multiple of 4. 411 is the largest factorial argument
// the coupling library uses. The table continues by the same recurrence up to kFactExtent so that a
// larger argument, which no caller should pass, still reads a defined value; arguments beyond that
// make a product vanish.
#pragma once

#include <array>
#include <cmath>

namespace vorn {

namespace mod_com_fa {

inline constexpr int MXFACT = 411;        // bound of the factorial table
inline constexpr int kFactExtent = 10000;  // continuation of the table (one division per step holds)

struct Table {
    std::array<double, kFactExtent + 1> fact{};  // index n = 1..kFactExtent; [0] holds 0! = 1
    std::array<int, kFactExtent + 1> kfac{};
};

// The filled table; filled once, on first use (thread-safe).
const Table& table();

// Mantissa and decimal exponent of n!, n = 1..MXFACT (0 reads as 0! = 1; an argument outside the
// table reads as mantissa 0, exponent 0, never outside the array).
inline double FACT(int n) {
    return n >= 0 && n <= kFactExtent ? table().fact[static_cast<std::size_t>(n)] : 0.0;
}
inline int KFAC(int n) { return n >= 0 && n <= kFactExtent ? table().kfac[static_cast<std::size_t>(n)] : 0; }

}  // namespace mod_com_fa

// Fills the factorial table (idempotent; every routine fills it itself when needed).
void facto_();

// R * 10^E = n1! n2! n3! n4! n5! n6! n7! / n8!. A negative argument gives R = 0 (E keeps the exponent
// gathered so far). n8 = 0 is set to 1 in the caller's variable (the divisor is then 1).
void profb_(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int& n8, double& r, int& e);

struct FactProduct {
    double r = 1.0;  // mantissa
    int e = 0;       // decimal exponent
};

// profb_ by value (the divisor argument is not written back).
FactProduct profb(int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8);

namespace coupling {
// Nearest integer, halves away from zero. Values beyond +-2^28 (never a valid quantum number) and NaN
// give +-2^28, far outside the factorial table, so that sums of a few of them cannot overflow.
inline int nint(double x) {
    constexpr double kMax = 268435456.0;
    if (!(x < kMax)) return static_cast<int>(kMax);  // also NaN
    if (!(x > -kMax)) return -static_cast<int>(kMax);
    // Truncation and the fractional part are exact below 2^28: halves go away from zero, as lround.
    int i = static_cast<int>(x);
    const double f = x - static_cast<double>(i);
    if (f >= 0.5) ++i;
    else if (f <= -0.5) --i;
    return i;
}
}  // namespace coupling

}  // namespace vorn
