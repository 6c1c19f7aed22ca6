// mod_com_momc: the work arrays of the transition-moment computation between an upper and a lower
// block: the current upper and lower blocks, the cache of the lower blocks of the J window, the operator
// matrices of the window and the element buffers of one operator record.
//
// Two builds of one module: the C3v build of the moment program (level codes kept beside the energies:
// NRCODS, NRCODI, NRCODLJ created last) and the D2h build of the derivative program (40 cache slots, no
// level codes), which the fit and the dumps share.
//
// Cache slots of the C3v build: its slot rule (J'' - J' + dJ) * 50 + C'' addresses 250 slots of which it
// reaches 15 (five lower J, three species); the build holds those 15, slot 3 (J'' - J' + dJ) + C'', so
// that the cached eigenvectors take 15 matrices of the largest lower block instead of 250.
//
//     struct mod_main_linemo : vorn::GrowthModule {
//         vorn::mod_com_pa pa;
//         vorn::mod_com_momc momc{vorn::kLinemoBuild};
//         ...
//     };
//     m.momc.DIP(a, b, q, p) = h;                       // q: position of the lower J in the window, 1..5
//     m.momc.JDIM[s] = n;                               // cache slot s = 1..slots
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/frame/module.hpp"

namespace vorn {

struct MomcBuild {
    int slots;         // cache slots of lower blocks
    bool level_codes;  // the level codes of the energy records are kept
};

inline constexpr MomcBuild kMomcBuild{15, true};
inline constexpr MomcBuild kLinemoBuild{40, false};

struct mod_com_momc : DataModule {
    explicit mod_com_momc(MomcBuild b = kLinemoBuild)
        : DataModule("MOMC"), build(b), JDIM(static_cast<std::size_t>(b.slots) + 1, 0) {
        if (build.level_codes) {
            NRCODI.emplace(*this, "NRCODI", GArray<std::int32_t, 1>::Dims{Limit::MXDIMI});
            NRCODS.emplace(*this, "NRCODS", GArray<std::int32_t, 1>::Dims{Limit::MXDIMS});
            NRCODLJ.emplace(*this, "NRCODLJ", GArray<std::int32_t, 2>::Dims{Limit::MXDIMI, build.slots});
        }
    }

    const MomcBuild build;

    // DIP(a, b, q, p): element of operator p between upper basis function a and lower basis function b,
    // for the q-th lower J of the window.
    GArray<double, 4> DIP{*this, "DIP", {Limit::MXDIMS, Limit::MXDIMI, 5, Limit::MXOPT}};
    GArray<double, 1> HTR{*this, "HTR", {Limit::MXELMT}};     // element values of one operator record
    GArray<double, 1> HDK{*this, "HDK", {Limit::MXDIMS}};     // energies of the upper block
    GArray<double, 1> HDL{*this, "HDL", {Limit::MXDIMI}};     // energies of the lower block
    GArray<double, 2> HDLJ{*this, "HDLJ", {Limit::MXDIMI, build.slots}};  // cached lower energies
    GArray<double, 2> TK{*this, "TK", {Limit::MXDIMS, Limit::MXDIMS}};    // TK(a, i): basis a in upper level i
    GArray<double, 2> TL{*this, "TL", {Limit::MXDIMI, Limit::MXDIMI}};    // TL(b, j): basis b in lower level j
    GArray<double, 3> TLJ{*this, "TLJ", {Limit::MXDIMI, Limit::MXDIMI, build.slots}};  // cached lower vectors
    GArray<std::int32_t, 1> ICOEFI{*this, "ICOEFI", {Limit::MXOPT}};  // 1 isotropic, 2 anisotropic
    GArray<std::int32_t, 1> KOTR{*this, "KOTR", {Limit::MXELMT}};     // upper basis indices
    GArray<std::int32_t, 1> LITR{*this, "LITR", {Limit::MXELMT}};     // lower basis indices
    // Level codes (C3v build only).
    std::optional<GArray<std::int32_t, 1>> NRCODI;   // of the lower block
    std::optional<GArray<std::int32_t, 1>> NRCODS;   // of the upper block
    std::optional<GArray<std::int32_t, 2>> NRCODLJ;  // of the cached lower blocks

    // Dimension of the block cached in slot s (1..slots), 0 = none; a fixed array.
    std::vector<std::int32_t> JDIM;
    std::int32_t ICLRO = 0;  // second integer of the last lower coefficient record
    std::int32_t ICKRO = 0;  // second integer of the last upper coefficient record
};

}  // namespace vorn
