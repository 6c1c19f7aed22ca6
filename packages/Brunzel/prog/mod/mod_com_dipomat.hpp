// mod_com_dipomat of the dipole elements: the shared transition-operator module and the two further codes
// (ICODL, ICODS) of each rovibrational transition operator.
#pragma once

#include <cstdint>

#include "common/elements/mod_com_dipomat.hpp"
#include "common/frame/module.hpp"

namespace vorn::brunzel {

struct mod_com_dipomat : vorn::mod_com_dipomat {
    GArray<std::int32_t, 1> ICODL{*this, "ICODL", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODS{*this, "ICODS", {Limit::MXOPT}};
};

}  // namespace vorn::brunzel
