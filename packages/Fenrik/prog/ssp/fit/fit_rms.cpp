/*
 * Computes the fit's root-mean-square figures from the weighted residuals FOMC. Frequencies give
 * the RMS of the unweighted deviations; intensities give the RMS of the relative deviations over
 * data not marked '-'. rms_all writes the row numbers into isel and passes them on, and cminpack's
 * enorm supplies the Euclidean norm.
 */
#include "packages/Fenrik/prog/ssp/fit/fit_rms.hpp"

#include <cminpack.h>

#include <cmath>
#include <vector>

namespace vorn::fenrik {

double rmsh_(const mod_com_xfonc& f, std::int32_t n, const std::int32_t* list) {
    std::vector<double> r(static_cast<std::size_t>(n > 0 ? n : 0));
    // Dividing by ZWGT undoes the weighting: deviations 3 and 4 give a norm of 5 and an RMS of 5 /
    // sqrt(2), about 3.54.
    for (std::int32_t k = 0; k < n; ++k) r[static_cast<std::size_t>(k)] = f.FOMC(list[k]) / f.ZWGT(list[k]);
    return n < 1 ? 0.0 : enorm(n, r.data()) / std::sqrt(static_cast<double>(n));
}

double rmst_(const mod_com_xfonc& f, const mod_com_xassi& a, std::int32_t n, const std::int32_t* list) {
    std::vector<double> r;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t e = list[k];
        if (f.SASOZ(e - f.NBFOBZ).view() == "-") continue;  // marks are numbered from the first intensity datum
        const double dev = f.FOMC(e) / f.ZWGT(e);  // observed minus calculated
        const double calc = a.SOBS(f.INDOBS(e)) - dev;
        // A zero calculated value is left out, and only the data kept enter the count.
        if (calc != 0.0) r.push_back(dev / calc);
    }
    const int c = static_cast<int>(r.size());
    return c == 0 ? 0.0 : enorm(c, r.data()) / std::sqrt(static_cast<double>(c));
}

// isel is reused for both lists, so it needs room for the longer one from index 1.
FitRms rms_all(const mod_com_xfonc& f, const mod_com_xassi& a, GArray<std::int32_t, 1>& isel) {
    FitRms r;
    if (f.NBFOBZ > 0) {
        for (std::int32_t k = 1; k <= f.NBFOBZ; ++k) isel(k) = k;
        r.frequency = rmsh_(f, f.NBFOBZ, &isel(1));
    }
    if (f.NBSOBZ > 0) {
        for (std::int32_t k = 1; k <= f.NBSOBZ; ++k) isel(k) = f.NBFOBZ + k;
        r.intensity = rmst_(f, a, f.NBSOBZ, &isel(1));
    }
    return r;
}

}  // namespace vorn::fenrik
