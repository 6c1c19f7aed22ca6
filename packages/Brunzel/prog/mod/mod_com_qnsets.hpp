// mod_com_qnsets: the vibronic sublevels of a polyad and the basis functions of one (J, C) block.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::brunzel {

struct mod_com_qnsets : DataModule {
    mod_com_qnsets() : DataModule("QNSETS") {}
    // Per sublevel: codes of the vibrational (label + 2), electronic and vibronic (label + 50.5) labels,
    // number of functions in the current block and index of the first one.
    GArray<std::int32_t, 1> IAV{*this, "IAV", {Limit::MXSNV}};
    GArray<std::int32_t, 1> ICV{*this, "ICV", {Limit::MXSNV}};
    GArray<std::int32_t, 1> IKE{*this, "IKE", {Limit::MXSNV}};
    GArray<std::int32_t, 1> IMIN{*this, "IMIN", {Limit::MXSNV}};
    GArray<std::int32_t, 1> NFSB{*this, "NFSB", {Limit::MXSNV}};
    // Functions of one sublevel: rotational code K + 1/2 and rovibronic code k + 2.
    GArray<std::int32_t, 1> NCR{*this, "NCR", {Limit::MXNCR}};
    GArray<std::int32_t, 1> NCRV{*this, "NCRV", {Limit::MXNCR}};
    // The three codes of each basis function of the current block.
    GArray<std::int32_t, 1> NRCOD{*this, "NRCOD", {Limit::MXDIMS}};
    GArray<std::int32_t, 1> NRVCOD{*this, "NRVCOD", {Limit::MXDIMS}};
    GArray<std::int32_t, 1> NVCOD{*this, "NVCOD", {Limit::MXDIMS}};
    // Largest number of functions one sublevel gave in any block (-1 before the first).
    std::int32_t NB_SUP = -1;
};

}  // namespace vorn::brunzel
