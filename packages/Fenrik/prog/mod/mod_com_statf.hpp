// mod_com_statf: the per-J frequency statistics of the data of one pair of vibrational bands, kept by
// upper J (0..200), upper band and lower band (0..MXNIV each; band 0 is the slot of all bands in the
// normal-equation listings, of a level without a dominant band in the fit's):
//
//   NFJ     number of data                 SMJ    sum of w*r (the mean deviation once printed)
//   SPOI    sum of w                       SPROR  sum of w*r*r
//
// (w the squared weight of a datum, r its deviation), and the fixed work vectors over J = 0..200: NCU
// (cumulative count), SPCU (cumulative sum of w), ECU (cumulative sum of w*r*r), TNEGL (theoretical
// precision). J runs to 200, the largest Jmax that the fit's control file accepts; the normal-equation
// program takes upper J to kStatfMaxJ only.
// ("ALLOC_STATF_NFJ", "RESIZE_MXNIV_STATF_SPROR").
#pragma once

#include <array>
#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

// Largest upper J of the normal-equation program's statistics.
inline constexpr std::int32_t kStatfMaxJ = 198;
// Largest upper J the arrays hold (the fit's listings).
inline constexpr std::int32_t kStatisticsJmax = 200;

struct mod_com_statf : DataModule {
    mod_com_statf() : DataModule("STATF") {}
    GArray<std::int32_t, 3> NFJ{*this, "NFJ", {bounds(0, kStatisticsJmax), bounds(0, Limit::MXNIV), bounds(0, Limit::MXNIV)}};
    GArray<double, 3> SMJ{*this, "SMJ", {bounds(0, kStatisticsJmax), bounds(0, Limit::MXNIV), bounds(0, Limit::MXNIV)}};
    GArray<double, 3> SPOI{*this, "SPOI", {bounds(0, kStatisticsJmax), bounds(0, Limit::MXNIV), bounds(0, Limit::MXNIV)}};
    GArray<double, 3> SPROR{*this, "SPROR", {bounds(0, kStatisticsJmax), bounds(0, Limit::MXNIV), bounds(0, Limit::MXNIV)}};
    std::array<std::int32_t, kStatisticsJmax + 1> NCU{};
    std::array<double, kStatisticsJmax + 1> SPCU{}, ECU{}, TNEGL{};
};

}  // namespace vorn::fenrik
