// The fit-time transition moments of one transition entry: xmomc_ writes the moment of every pair of an
// upper and a lower eigenstate that the J selection rule connects (file XMOMC_<ctr>), xtro_ the same
// moments each followed by its derivatives with respect to the transition's parameters (file XTRO_<ctr>).
// Both read the fit eigenvector files XVP_P<u>_ and XVP_P<l>_ of the two polyads, as the last
// diagonalization left them, and the dipole (DI_P<u>mP<l>_D<order>_) or polarizability
// (PO_P<u>mP<l>_D<order>_) matrix-element file, whose block headers carry a parity index.
//
//     vorn::fenrik::xmomc_(m, itr);   // entry itr of the fit's tables (mod_main_lsqopt m)
//     vorn::fenrik::xtro_(m, itr);
//
// or, on tables of one's own:
//
//     vorn::fenrik::FitTransition t{{'2', "", 3, 20}, {'0', "", 1, 21}, false, false, "R111", "1", "001"};
//     auto grow = [&m](vorn::Limit l, std::int32_t n) { m.grow_to(l, n); };
//     vorn::fenrik::FitMoments mo{grow, momc, linemo, {&para(b + 1), nboht}};
//     vorn::fenrik::xmomc_(t, mo);
//
// Output records (4-byte integers, 8-byte reals): NBOPT; then per written block pair the header J', C',
// P', N', J'', C'', P'', N'' and N' x N'' level-pair records (upper rank outer, lower rank inner): i', j,
// TM (XMOMC_), i', j, TM, DERITR(1..NBOPT) (XTRO_). A dipole TM is the signed sum of X(op) para(b+op),
// X(op) the operator's matrix element between the two eigenstates, and its DERITR(op) = X(op); a
// polarizability TM = sqrt(A^2 + B^2), A = Q sum over the isotropic operators, B = R sum over the
// anisotropic ones (Q, R of the polarization state), and DERITR(op) the derivative of TM^2.
//
// Upper and lower polyad the same: the lower blocks are read from a copy of the upper file held for the
// call (nothing named is written), and J' stops at jmax - 1.
//
// Stops (the " !!! " lines, then " !!! XMOMC  : STOP ON ERROR" or " !!! XTRO   : STOP ON ERROR" and an
// empty line; the output keeps its earlier bytes): a file that cannot be opened, an unexpected end of an
// eigenvector or matrix-element file, a header out of the block order (" !!! J,C,P ERROR"), an element
// outside its blocks (KO above N', LI above NFBI), more operators than the transition's parameters,
// counts or block labels that cannot be, short records.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "common/frame/par_qzr.hpp"
#include "common/transition/mod_com_linemo.hpp"
#include "common/transition/mod_com_momc.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"

namespace vorn::fenrik {

// One transition entry of the fit, as the moment routines read it.
struct FitTransition {
    FitPolyad upper, lower;       // cpol, nniv and jmax of each polyad (cdev not used)
    bool same_polyad = false;     // inps = inpi: J' stops at jmax - 1
    bool polarizability = false;  // isram: a PO_ file, J'' within 2 of J'
    std::string polst = "R111";   // polarization state (polarizability only)
    std::string cdvo;             // development order without its leading "D" (trailing blanks allowed)
    std::string ctr;              // three-character counter of the output name
};

// What the moment routines read and grow.
struct FitMoments {
    // Grows a limit of the fit (MXOPT, MXDIMI, MXELMT) and its arrays until it holds at least the count:
    // the grow_to of the fit's growth module.
    std::function<void(Limit, std::int32_t)> grow_to;
    mod_com_momc& momc;
    mod_com_linemo& linemo;
    std::span<const double> para;  // the transition's parameter set: para(b + 1 .. b + nboht(t))
};

// The matrix-element file of the transition (names::moment_elements of the two number columns and
// the order digits: "DI_P1mP0_D44_"), and the fit's moment file, XMOMC_ or XTRO_ + ctr.
std::string transition_matrix_name(const FitTransition& t);
std::string moment_file_name(const FitTransition& t, bool derivatives);

void xmomc_(const FitTransition& t, const FitMoments& m);
void xtro_(const FitTransition& t, const FitMoments& m);

// Entry itr of the fit's tables (trans entries 1..NTR).
FitTransition fit_transition(const mod_main_lsqopt& m, std::int32_t itr);
void xmomc_(mod_main_lsqopt& m, std::int32_t itr);
void xtro_(mod_main_lsqopt& m, std::int32_t itr);

}  // namespace vorn::fenrik
