// mod_com_stats: the sums of the intensity statistics of one transition, per upper J and per upper
// sublevel (sublevel 0: all sublevels together), and their cumulative sums ("ALLOC_STATS_SMJS",
// "RESIZE_MXSNV_STATS_NFJS").
//
//   SMJS(0:200, 0:MXSNV)   sum of w^2 d (the mean deviation once printed);  SPOIS, SPRORS: w^2, w^2 d^2
//   NFJS                   number of data
//   NCUS, SPCUS, ECUS(0:200)   cumulative sums of one sublevel up to J
//   NCU0, SPCU0, ECU0(0:200)   cumulative sums over all sublevels
//
// J runs to 200, the largest Jmax that the fit's control file accepts.
#pragma once

#include <array>

#include "common/frame/module.hpp"
#include "packages/Fenrik/prog/mod/mod_com_statf.hpp"

namespace vorn::fenrik {

struct mod_com_stats : DataModule {
    mod_com_stats() : DataModule("STATS") {}
    GArray<double, 2> SMJS{*this, "SMJS", {bounds(0, kStatisticsJmax), bounds(0, Limit::MXSNV)}};
    GArray<double, 2> SPOIS{*this, "SPOIS", {bounds(0, kStatisticsJmax), bounds(0, Limit::MXSNV)}};
    GArray<double, 2> SPRORS{*this, "SPRORS", {bounds(0, kStatisticsJmax), bounds(0, Limit::MXSNV)}};
    GArray<std::int32_t, 2> NFJS{*this, "NFJS", {bounds(0, kStatisticsJmax), bounds(0, Limit::MXSNV)}};
    std::array<std::int32_t, kStatisticsJmax + 1> NCUS{}, NCU0{};
    std::array<double, kStatisticsJmax + 1> SPCUS{}, ECUS{}, SPCU0{}, ECU0{};
};

}  // namespace vorn::fenrik
