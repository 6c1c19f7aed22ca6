// mod_com_muelem: the lower blocks reached from the current upper J. Column 3 (J - JS + 1) + C holds the
// codes of the lower block of J and species C (J = JS - 1, JS, JS + 1; C = 1, 2, 3), JICDIM its dimension.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::brunzel {

struct mod_com_muelem : DataModule {
    mod_com_muelem() : DataModule("MUELEM") {}
    GArray<std::int32_t, 2> NRCI{*this, "NRCI", {Limit::MXDIMI, 9}};
    GArray<std::int32_t, 2> NRVCI{*this, "NRVCI", {Limit::MXDIMI, 9}};
    GArray<std::int32_t, 2> NVCI{*this, "NVCI", {Limit::MXDIMI, 9}};

    std::array<std::int32_t, 9> JICDIM{};  // JICDIM[s - 1] for slot s = 1..9
    std::array<int, 3> ICL{};              // species list of muc3vs_
};

}  // namespace vorn::brunzel
