// mod_com_statf: the per-J frequency statistics of the data of one pair of vibrational bands, kept by
// upper J (0..198), upper band and lower band (0..MXNIV each; band 0 is the slot of all bands):
//
//   NFJ     number of data                 SMJ    sum of w*r
//   SPOI    sum of w                       SPROR  sum of w*r*r
//
// and the fixed work vectors over J = 0..199: NCU (cumulative count), SPCU (cumulative sum of w),
// ECU (cumulative sum of w*r*r), TNEGL (theoretical precision).
#pragma once

#include <array>
#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

// Largest upper J the per-J statistics hold.
inline constexpr std::int32_t kStatfMaxJ = 198;

struct mod_com_statf : DataModule {
    mod_com_statf() : DataModule("STATF") {}
    GArray<std::int32_t, 3> NFJ{*this, "NFJ", {bounds(0, kStatfMaxJ), bounds(0, Limit::MXNIV), bounds(0, Limit::MXNIV)}};
    GArray<double, 3> SMJ{*this, "SMJ", {bounds(0, kStatfMaxJ), bounds(0, Limit::MXNIV), bounds(0, Limit::MXNIV)}};
    GArray<double, 3> SPOI{*this, "SPOI", {bounds(0, kStatfMaxJ), bounds(0, Limit::MXNIV), bounds(0, Limit::MXNIV)}};
    GArray<double, 3> SPROR{*this, "SPROR", {bounds(0, kStatfMaxJ), bounds(0, Limit::MXNIV), bounds(0, Limit::MXNIV)}};
    std::array<std::int32_t, 200> NCU{};
    std::array<double, 200> SPCU{}, ECU{}, TNEGL{};
};

}  // namespace vorn::fenrik
