// mod_com_alelem: the third code of each polarizability operator (rank code x 10000 + ... + species) and
// the lower blocks reached from the current upper J. Column 3 (J - JS + 2) + C holds the codes of the lower
// block of J and species C (J = JS - 2 .. JS + 2; C = 1, 2, 3), JICDIM its dimension.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::pyxane {

struct mod_com_alelem : DataModule {
    mod_com_alelem() : DataModule("ALELEM") {}
    GArray<std::int32_t, 1> ICODPO{*this, "ICODPO", {Limit::MXOPT}};
    GArray<std::int32_t, 2> NRCI{*this, "NRCI", {Limit::MXDIMI, 15}};
    GArray<std::int32_t, 2> NRVCI{*this, "NRVCI", {Limit::MXDIMI, 15}};
    GArray<std::int32_t, 2> NVCI{*this, "NVCI", {Limit::MXDIMI, 15}};

    std::array<std::int32_t, 15> JICDIM{};  // JICDIM[s - 1] for slot s = 1..15
};

}  // namespace vorn::pyxane
