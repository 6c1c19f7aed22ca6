// Data modules of muelems: the stored lower blocks (mod_com_muelem) and the operator, element and code
// arrays (mod_com_dipomat) of the D2h Stark dipole program. Two codes per basis function (NVCOD, NRCOD),
// two codes per operator (ICODR, ICODV).
//
// The lower blocks of J-1, J and J+1 lie in 24 slots: block (J', C', P') of the current J in slot
// P' + 2*(C'-1) + 8*(J'-J+1); JICDIM(slot) is its dimension, NVCI(., slot) and NRCI(., slot) its codes.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_muelem : DataModule {
    static constexpr int kSlots = 24;
    mod_com_muelem() : DataModule("MUELEM") {}
    GArray<std::int32_t, 2> NRCI{*this, "NRCI", {Limit::MXDIMI, kSlots}};
    GArray<std::int32_t, 2> NVCI{*this, "NVCI", {Limit::MXDIMI, kSlots}};
    std::array<std::int32_t, kSlots + 1> JICDIM{};  // JICDIM[1..24]
};

struct mod_com_dipomat : DataModule {
    mod_com_dipomat() : DataModule("DIPOMAT") {}
    GArray<double, 2> EMRV{*this, "EMRV", {Limit::MXEMR, Limit::MXOPVT}};
    GArray<double, 1> H{*this, "H", {Limit::MXELMT}};
    GArray<std::int32_t, 1> ICODR{*this, "ICODR", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODV{*this, "ICODV", {Limit::MXOPT}};
    GArray<std::int32_t, 1> KO{*this, "KO", {Limit::MXELMT}};
    GArray<std::int32_t, 1> LI{*this, "LI", {Limit::MXELMT}};
    GArray<std::int32_t, 2> KOR{*this, "KOR", {Limit::MXEMR, Limit::MXOPVT}};
    GArray<std::int32_t, 2> LIR{*this, "LIR", {Limit::MXEMR, Limit::MXOPVT}};
    GArray<std::int32_t, 1> NRCODI{*this, "NRCODI", {Limit::MXDIMI}};
    GArray<std::int32_t, 1> NVCODI{*this, "NVCODI", {Limit::MXDIMI}};
    GArray<std::int32_t, 1> NRCODS{*this, "NRCODS", {Limit::MXDIMS}};
    GArray<std::int32_t, 1> NVCODS{*this, "NVCODS", {Limit::MXDIMS}};
    std::int32_t NBELM = 0;  // elements held in H, KO, LI
};

}  // namespace vorn::fenrik
