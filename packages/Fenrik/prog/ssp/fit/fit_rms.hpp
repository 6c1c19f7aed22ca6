// RMS values of the fit's residuals over a list of residual numbers (1-based, into the residual vector):
// rmsh_ of the unweighted frequency residuals FOMC/ZWGT, rmst_ of the relative deviations of the intensity
// residuals (observed minus calculated over calculated), each the Euclidean norm (MINPACK enorm) over the
// square root of the count.
//
//     const double rf = vorn::fenrik::rmsh_(m.xfonc, nf, list.data());          // cm-1
//     const double rs = vorn::fenrik::rmst_(m.xfonc, m.xassi, ns, list.data()); // printed times 100, in %
//     const vorn::fenrik::FitRms all = vorn::fenrik::rms_all(m.xfonc, m.xassi, m.lsqopt.ISEL);
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xassi.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xfonc.hpp"

namespace vorn::fenrik {

// Called with n >= 1.
double rmsh_(const mod_com_xfonc& f, std::int32_t n, const std::int32_t* list);
// Residuals marked "-" (unselected; the mark of residual e is SASOZ(e - NBFOBZ)) are passed over, and so is a datum whose calculated intensity is 0;
// with nothing left the result is 0.
double rmst_(const mod_com_xfonc& f, const mod_com_xassi& a, std::int32_t n, const std::int32_t* list);

struct FitRms {
    double frequency = 0.0;  // rmsh_
    double intensity = 0.0;  // rmst_
};

// The RMS values over every datum of the fit: rmsh_ of the frequency residuals 1..NBFOBZ, rmst_ of the
// intensity residuals NBFOBZ + 1..NBFOBZ + NBSOBZ, each 0 without data of its kind. isel (at least NBFOBZ
// and NBSOBZ long) carries the residual numbers.
FitRms rms_all(const mod_com_xfonc& f, const mod_com_xassi& a, GArray<std::int32_t, 1>& isel);

}  // namespace vorn::fenrik
