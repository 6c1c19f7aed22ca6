// The fit-time diagonalization of one polyad: xeigvl_ (energies, their derivatives with respect to the
// Hamiltonian parameters and the sublevel percentages of every level, file XED_P<c>_) and xegv_ (energies
// only, file XEN_P<c>_). Both read the whole Hamiltonian matrix-element file HA_P<c>_D<order>_ up to the
// polyad's J limit, assemble every (J, C, P) block from the operators' elements weighted by the current
// parameter values, diagonalize it, rank its levels by ascending energy and rewrite the polyad's level
// files; with intensity data (nbsobz not 0) both also rewrite the eigenvector file XVP_P<c>_. Each call
// appends one line to debug.t: the largest element count of one block ("XEIGVL => MXELMD=",
// "XEGV   => MXELMD="), -1 when every block was empty.
//
//     vorn::fenrik::FitPolyad p{'2', "443", 7, 30};         // cpol, cdev, nniv, jmax of the polyad
//     auto grow = [&m](vorn::Limit l, std::int32_t n) { m.grow_to(l, n); };   // the fit's growth module
//     vorn::fenrik::FitDiag d{grow, m.pgdh, m.pgde, m.xegvc, {&m.xpara.PARA(1), nboht0}, nbsobz};
//     vorn::fenrik::xeigvl_(p, d);                           // XED_P2_ (and XVP_P2_)
//     vorn::fenrik::xegv_(p, d);                             // XEN_P2_ (and XVP_P2_)
//
// Level files. XED_: NSV; NSV sublevel texts (99 characters, copied from HA_); NBOPH; then per non-empty
// block in block order a header (J, C, P, N) and per level, by ascending energy, three records: E, the
// derivatives dE/dp(1..NBOPH), the percentages (1..NSV). XEN_: per non-empty block a header (J, C, P, N)
// and N records of one energy. XVP_: per block, empty ones included, a header (J, C, P, N) and, for N > 0,
// the record of the N ordered energies and one row per basis function (NVCOD, NRCOD, then its coefficient
// in each level by ascending energy). J, C and P written are the block order's, not the values read.
//
// Stops (the " !!! " lines, " !!! XEIGVL : STOP ON ERROR" or " !!! XEGV   : STOP ON ERROR", an empty
// line; the level files keep their earlier bytes): NBOPH above MXOPH, and NBOPH above the number of
// Hamiltonian parameters (the extra operators would take transition parameters as their values); a
// vibrational code whose sublevel (code / 100) lies outside 1..NSV, an element outside the lower triangle
// of its block (row LI in 1..N, column KO in 1..LI), a negative count or element counts past int32; a
// missing, short or broken HA_; a level file that cannot be written.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "common/diag/mod_com_pgde.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/frame/par_qzr.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xegvc.hpp"

namespace vorn::fenrik {

// One polyad of the fit's polyad table.
struct FitPolyad {
    char cpol = '0';       // polyad digit
    std::string cdev;      // development order (trailing blanks allowed)
    std::int32_t nniv = 0; // vibrational levels: nniv + 8 header records of HA_
    std::int32_t jmax = 0; // blocks are read for J = 0..jmax
};

// What the diagonalization reads and grows.
struct FitDiag {
    // Grows a limit of the fit (MXSNV, MXDIMS, MXELMD) and its arrays until it holds at least the count:
    // the grow_to of the fit's growth module.
    std::function<void(Limit, std::int32_t)> grow_to;
    mod_com_pgdh& pgdh;
    mod_com_pgde& pgde;
    mod_com_xegvc& xegvc;
    std::span<const double> para; // the Hamiltonian parameter values PARA(1..nboht(0)), operator order
    std::int32_t nbsobz = 0;      // intensity residuals: XVP_ is written when not 0
};

// The Hamiltonian matrix-element file of a polyad: names::hamiltonian_elements of its number column and
// its order digits ("HA_P2_D024_").
std::string ha_name(const FitPolyad& p);

void xeigvl_(const FitPolyad& p, const FitDiag& d);
void xegv_(const FitPolyad& p, const FitDiag& d);

namespace detail {
// The steps both routines share; derivatives selects xeigvl_'s XED_ over xegv_'s XEN_.
void fit_levels(const FitPolyad& p, const FitDiag& d, bool derivatives);
}  // namespace detail

}  // namespace vorn::fenrik
