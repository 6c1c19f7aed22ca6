// mod_com_matri: the vibrational reduced matrix elements of the current operator between the sublevels
// of a polyad, shared by the matrix-element programs and the dumps of their files.
//
// EMRD(row, column), both sublevel indices from 1 to MXSNV. A program adds the module to its growth
// module; alloc_all creates EMRD as ALLOC_MATRI_EMRD, growth of MXSNV reallocates it as
// RESIZE_MXSNV_MATRI_EMRD and keeps the block already held:
//
//     struct mod_main_enelem : vorn::GrowthModule {
//         mod_com_enelem enelem;
//         vorn::mod_com_matri matri;
//         mod_main_enelem() : GrowthModule(vorn::Package::Tolvan) { add(enelem); add(matri); }
//     };
//     m.grow_to(vorn::Limit::MXSNV, nsv);
//     m.matri.clear();                       // every element 0 before an operator is loaded
//     m.matri.EMRD(lir, kor) = value;
#pragma once

#include <algorithm>

#include "common/frame/module.hpp"

namespace vorn {

struct mod_com_matri : DataModule {
    mod_com_matri() : DataModule("MATRI") {}
    GArray<double, 2> EMRD{*this, "EMRD", {Limit::MXSNV, Limit::MXSNV}};

    // Sets every element of EMRD to 0.
    void clear() { std::fill_n(EMRD.data(), EMRD.size(), 0.0); }
};

}  // namespace vorn
