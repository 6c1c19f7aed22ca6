// The vibrational sublevel lists and reduced elements as the Hamiltonian model builder uses them:
// the sublevels of the top polyad appended to IFF, the sublevels of the level that gives a vibrational
// operator its creation part (IKVC) or its annihilation part (IKVA), and the vibrational reduced
// matrix element of an operator between two sublevels.
#pragma once

#include "common/model/mh_file.hpp"
#include "packages/Brunzel/prog/mod/mod_main_enform.hpp"

namespace vorn::brunzel {

enum class SublevelList { IKVC, IKVA };

// Appends the sublevels of level v to IFF after entry `start`; returns how many (MXSNV grown as needed).
int list_top_sublevels(mod_main_enform& m, const model::LevelQuanta& v, int start);

// Lists the sublevels of level v in IKVC or IKVA from entry 1; returns how many (MXSNB grown as needed).
int list_sublevels(mod_main_enform& m, const model::LevelQuanta& v, SublevelList which);

// Reduced matrix element between bra and ket of the creation operators of c times the annihilation
// operators of a, coupled to omega.
double elmr(mod_main_enform& m, const model::SublevelCode& bra, const model::SublevelCode& c,
            const model::SublevelCode& a, const model::SublevelCode& ket, int omega);

}  // namespace vorn::brunzel
