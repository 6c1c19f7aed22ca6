// The polarizability elements of one operator between an upper block (JS, ICS) and a lower block
// (JI, ICI): for every pair of functions whose vibrational sublevels the operator joins (EMRD non-zero),
// lower function i outer and upper function j inner, one element (LI = i, KO = j, H) in mod_com_dipomat.
//
// The operator is given by its rotational code ICODR (100 Omega + 10 K + r0 + 2), the four digits of its
// vibrational code and its rank code ILG. The 3K table (caltroik_) and the factorial table (facto_)
// must be filled first; EMRD of mod_com_matri holds the operator's vibrational matrix (upper sublevel,
// lower sublevel):
//
//     vorn::alelem::calpo_(m, js, ics, nfbs, ji, ici, nfbi, icodr, icodv / 1000 % 10, icodv / 100 % 10,
//                          ilg, icodv / 10 % 10, icodv % 10);
//     for (int k = 1; k <= m.dipomat.NBELM; ++k) ... m.dipomat.LI(k), m.dipomat.KO(k), m.dipomat.H(k)
#pragma once

#include <cstdint>

#include "packages/Pyxane/prog/mod/mod_main_alelem.hpp"

namespace vorn::alelem {

void calpo_(pyxane::mod_main_alelem& m, std::int32_t js, std::int32_t ics, std::int32_t nfbs, std::int32_t ji,
            std::int32_t ici, std::int32_t nfbi, std::int32_t icodr, std::int32_t d1000, std::int32_t d100,
            std::int32_t ilg, std::int32_t d10, std::int32_t d1);

}  // namespace vorn::alelem
