// mod_com_bandh: the vibrational state tables of the C4v line-list program, one row per vibrational state
// of the upper polyad (names ending in s) or the lower polyad (names ending in i), sized by MXSNV:
// the quantum numbers v1..v6, the sublevel number of the state among its equal neighbours, the symmetry
// label (columns 92-93 of its state line), the one-character label (column 94) and the label under the
// header "Cv" (columns 97-98).
// Creation and growth (labels ALLOC_BANDH_<NAME>, RESIZE_MXSNV_BANDH_<NAME>) through mod_main_bandh.
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::tolvan {

struct mod_com_bandh : DataModule {
    mod_com_bandh() : DataModule("BANDH") {}
    GArray<std::int32_t, 2> IVIBI{*this, "IVIBI", {Limit::MXSNV, 6}};
    GArray<std::int32_t, 2> IVIBS{*this, "IVIBS", {Limit::MXSNV, 6}};
    GArray<std::int32_t, 1> IVIBNI{*this, "IVIBNI", {Limit::MXSNV}};
    GArray<std::int32_t, 1> IVIBNS{*this, "IVIBNS", {Limit::MXSNV}};
    GText<1> PARIC{*this, "PARIC", 1, {Limit::MXSNV}};
    GText<1> PARSC{*this, "PARSC", 1, {Limit::MXSNV}};
    GText<1> VIBIC{*this, "VIBIC", 2, {Limit::MXSNV}};
    GText<1> VIBICT{*this, "VIBICT", 2, {Limit::MXSNV}};
    GText<1> VIBSC{*this, "VIBSC", 2, {Limit::MXSNV}};
    GText<1> VIBSCT{*this, "VIBSCT", 2, {Limit::MXSNV}};
};

}  // namespace vorn::tolvan
