// mod_com_xpoly: the polyad table of the least-squares fit, filled from the polyad blocks of its control
// file (at most ten polyads, in increasing polyad number; fixed size, never grown).
//
//     auto& p = m.xpoly;   // the member of the growth module mod_main_lsqopt
//     p.cpol[i]  (i = 1..NBPOL)   polyad digit;  p.cdev[i] development order (10 characters)
//     p.nniv[i]  vibrational levels of the polyad;  p.jmax[i] largest J used in the fit
//     p.issup[i], p.isinf[i]  1 when a trans entry uses the polyad as upper, resp. lower polyad
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorn::fenrik::mod_com_xpoly {

inline constexpr int kMxpol = 10;

struct XPoly {
    // Index 0 unused: polyads are numbered 1..kMxpol as in the tables of the fit.
    std::array<char, kMxpol + 1> cpol{};
    std::array<std::string, kMxpol + 1> cdev{};
    std::array<std::int32_t, kMxpol + 1> nniv{}, jmax{}, issup{}, isinf{};
    std::int32_t nbpol = 0;

    XPoly() { reset(); }
    void reset() {
        cpol.fill(' ');
        cdev.fill(std::string(10, ' '));
        nniv.fill(0);
        jmax.fill(0);
        issup.fill(0);
        isinf.fill(0);
        nbpol = 0;
    }
    // The polyad number: the digit read as a one-digit integer.
    std::int32_t number(int i) const { return cpol[static_cast<std::size_t>(i)] - '0'; }
};

}  // namespace vorn::fenrik::mod_com_xpoly
