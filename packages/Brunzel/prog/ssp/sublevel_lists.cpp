/*
 * Wrappers that bind sigvi_ and elmr_ to the lists block of the Hamiltonian module. They append
 * top-polyad sublevels to IFF, list creation or annihilation sublevels from the first entry, and
 * return reduced elements.
 */
#include "packages/Brunzel/prog/ssp/sublevel_lists.hpp"

#include "common/reduced/elmr.hpp"

namespace vorn::brunzel {

int list_top_sublevels(mod_main_enform& m, const model::LevelQuanta& v, int start) {
    int nb = 0;
    // nb starts at 0, so the result is the number of entries added.
    sigvi_(v, "IFF", start, nb, m.lists);
    return nb;
}

int list_sublevels(mod_main_enform& m, const model::LevelQuanta& v, SublevelList which) {
    int nb = 0;
    sigvi_(v, which == SublevelList::IKVC ? "IKVC" : "IKVA", 0, nb, m.lists);
    return nb;
}

double elmr(mod_main_enform& m, const model::SublevelCode& bra, const model::SublevelCode& c,
            const model::SublevelCode& a, const model::SublevelCode& ket, int omega) {
    return elmr_(bra, c, a, ket, omega, m.lists);
}

}  // namespace vorn::brunzel
