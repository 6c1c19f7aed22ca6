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
#include <cstddef>
#include <cstdint>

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

    // NCUS, SPCUS, ECUS(J) for J = 0..jmax: the sums of sublevel s over J' = 0..J. Returns the count of
    // its data up to jmax (0 when jmax < 0).
    std::int32_t cumulate_sublevel(std::int32_t s, std::int32_t jmax) {
        std::int32_t n = 0;
        double sp = 0.0, ec = 0.0;
        for (std::int32_t j = 0; j <= jmax; ++j) {
            const auto u = static_cast<std::size_t>(j);
            n += NFJS(j, s);
            sp += SPOIS(j, s);
            ec += SPRORS(j, s);
            NCUS[u] = n;
            SPCUS[u] = sp;
            ECUS[u] = ec;
        }
        return n;
    }
};

}  // namespace vorn::fenrik
