// mod_com_linemo: the derivatives of the transition moment of one level pair (dipole) or of its square
// (polarizability) with respect to the value of every transition operator, DERITR(1..MXOPT).
#pragma once

#include "common/frame/module.hpp"

namespace vorn {

struct mod_com_linemo : DataModule {
    mod_com_linemo() : DataModule("LINEMO") {}
    GArray<double, 1> DERITR{*this, "DERITR", {Limit::MXOPT}};
};

}  // namespace vorn
