// mod_com_pgdh: the current (J, C) block: its Hamiltonian matrix H (both triangles; after diago_ the
// eigenvalues on the diagonal), the eigenvectors T by column, and the non-zero elements of every
// Hamiltonian operator in the block, operator after operator: value EL, row LI, column KO (KO <= LI), the
// elements of operator p at positions NUMI(p) .. NUMI(p+1)-1, NUMI(1) = 1.
//
// The growth labels are the system's own: both square arrays share "RESIZE_MXDIMS_PGDH", and the element
// and operator arrays read "PDGH" ("RESIZE_MXELMD_PDGH_EL").
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn {

struct mod_com_pgdh : DataModule {
    mod_com_pgdh() : DataModule("PGDH") {}
    GArray<double, 2> H{*this, "H", {Limit::MXDIMS, Limit::MXDIMS}, {}, "RESIZE_MXDIMS_PGDH"};
    GArray<double, 2> T{*this, "T", {Limit::MXDIMS, Limit::MXDIMS}, {}, "RESIZE_MXDIMS_PGDH"};
    GArray<double, 1> EL{*this, "EL", {Limit::MXELMD}, {}, "RESIZE_MXELMD_PDGH_EL"};
    GArray<std::int32_t, 1> KO{*this, "KO", {Limit::MXELMD}, {}, "RESIZE_MXELMD_PDGH_KO"};
    GArray<std::int32_t, 1> LI{*this, "LI", {Limit::MXELMD}, {}, "RESIZE_MXELMD_PDGH_LI"};
    GArray<std::int32_t, 1> NUMI{*this, "NUMI", {plus(Limit::MXOPH, 1)}, {}, "RESIZE_MXOPH_PDGH_NUMI"};
};

}  // namespace vorn
