// Rovibrational matrix elements of one dipole operator between an upper (JS, ICS) and a lower (JI, ICI)
// block of the half-integer C3v basis: the vibrational reduced matrix element EMRD(upper sublevel, lower
// sublevel) of the operator times the rotational and species coupling factors of the chain
// SU(2) > O(2) > C3v.
//
//     // EMRD loaded, block codes in NVCODS.. and NVCODI..; facto_ called once before
//     caldi_(m, 1.5, 1, nfbs, 2.5, 2, nfbi, icodr, icodl, icods, n, b, c, e);
//     for (int k = 1; k <= m.dipomat.NBELM; ++k) ... m.dipomat.LI(k), KO(k), H(k)
#pragma once

#include <cstdint>

#include "packages/Brunzel/prog/mod/mod_main_muelem.hpp"

namespace vorn::brunzel {

// Elements in NBELM, LI, KO, H: LI over the lower functions 1..NFBI, within one LI, KO over the upper
// functions 1..NFBS; one element for every pair whose sublevels have a non-zero EMRD, whatever its value.
// icodl and icods take no part; n is set to the tens digit of icodr; b, c, e are the hundreds, tens and
// units digits of the operator's vibrational code. Every sublevel index of the block codes must lie
// within the extent of EMRD.
void caldi_(mod_main_muelem& m, double js, std::int32_t ics, std::int32_t nfbs, double ji, std::int32_t ici,
            std::int32_t nfbi, std::int32_t icodr, std::int32_t icodl, std::int32_t icods, std::int32_t& n,
            std::int32_t b, std::int32_t c, std::int32_t e);

}  // namespace vorn::brunzel
