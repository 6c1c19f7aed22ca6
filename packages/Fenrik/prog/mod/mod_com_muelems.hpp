// Data modules of muelems: the stored lower blocks (mod_com_muelem) of the D2h Stark dipole program; its
// operator, element and code arrays are the shared mod_com_dipomat. Two codes per basis function (NVCOD,
// NRCOD: NRVCDI and NRVCDS stay unused), two codes per operator (ICODR, ICODV).
//
// The lower blocks of J-1, J and J+1 lie in 24 slots: block (J', C', P') of the current J in slot
// P' + 2*(C'-1) + 8*(J'-J+1); JICDIM(slot) is its dimension, NVCI(., slot) and NRCI(., slot) its codes.
#pragma once

#include <array>
#include <cstdint>

#include "common/elements/mod_com_dipomat.hpp"
#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_muelem : DataModule {
    static constexpr int kSlots = 24;
    mod_com_muelem() : DataModule("MUELEM") {}
    GArray<std::int32_t, 2> NRCI{*this, "NRCI", {Limit::MXDIMI, kSlots}};
    GArray<std::int32_t, 2> NVCI{*this, "NVCI", {Limit::MXDIMI, kSlots}};
    std::array<std::int32_t, kSlots + 1> JICDIM{};  // JICDIM[1..24]
};

}  // namespace vorn::fenrik
