// Hamiltonian matrix elements of the C4v package in the rotational chain O(3) > O > C4v.
//
//   calk_   once per J: every K-cubic coefficient that the operator classes (K, G, n) of the model can
//           need at this J, in a table sorted by key (mod_com_enelem: IKX, VK, NBKC)
//   xkub_   one coefficient from that table, by bisection
//   calem_  the lower-triangle element list of one operator in one (J, C4v block)
//
// Usage (the model's operators in mod_com_enelem, EMRD loaded for the operator, the block's codes in
// NVCOD and NRCOD):
//
//     vorn::tolvan::calk_(m, j);
//     vorn::tolvan::calem_(m, j, ic, nfb, m.enelem.ICODR(ioph), m.enelem.IGAV(ioph));
//     for (int k = 1; k <= m.enelem.NBELM; ++k) use(m.enelem.LI(k), m.enelem.KO(k), m.enelem.H(k));
//
// Codes: operator ICODR = Omega*10000 + K*1000 + G*100 + n*10 + g (degree, rank, cubic species,
// multiplicity index, C4v species); basis NVCOD = s*1000 + a*100 + b*10 + c (sublevel, two labels, C4v
// species) and NRCOD = m*100 + rho*10 + r (multiplicity index from 0, cubic species, C4v species).
// calem_ expects every species digit in 1..5 and every sublevel s within EMRD (the caller checks them).
#pragma once

#include <cstdint>

#include "packages/Tolvan/prog/mod/mod_main_enelem.hpp"

namespace vorn::tolvan {

// Key of a coefficient: k*10^7 + m*10^5 + n*10^4 + K*10^3 + G*100 + j*10 + i (ket species i <= bra
// species j, k and m their multiplicity indices).
std::int64_t kcub_key(int k_ket, int m_bra, int n, int K, int G, int j_bra, int i_ket);

// Builds the coefficient table of J, growing MXK as it fills.
void calk_(mod_main_enelem& m, int j);

// K-cubic coefficient of the class (K, G, n) between the bra (m_bra, rho_bra) and the ket
// (m_ket, rho_ket) from the table of the current J; 0 when absent.
double xkub_(const mod_com_enelem& e, int K, int n, int m_bra, int m_ket, int G, int rho_bra, int rho_ket);

// Element list of operator ICODR (with the vibrational species digit IGAV) in block (J, IC) of nfb
// functions: NBELM, LI, KO, H, ordered by row and, within a row, by column; exact zeros are left out.
// Grows MXELMH as the list fills.
void calem_(mod_main_enelem& m, int j, int ic, int nfb, int icodr, int igav);

}  // namespace vorn::tolvan
