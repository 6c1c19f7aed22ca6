// mod_com_lsqopt: the work storage of the Levenberg-Marquardt driver and the transition-type code of each
// trans entry. FJAC(MXOBZ, MXOP) keeps its elements by index when either limit grows.
//
//   FJAC(MXOBZ, MXOP)   Jacobian of the weighted residuals (leading dimension MXOBZ)
//   WA(LWA)             work array of the driver;  IPVT(MXOP) its column permutation
//   AIY(MXOP, 2*MXOP+1) work matrix of the Gauss-Jordan inversion
//   KTRT(MXATR)         10*(upper - lower polyad number) + 1 (dipole) or + 0 (polarizability); -1 when
//                       the entry has no development order
//   ISEL(MXOBZ)         residual numbers handed to the RMS routines
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"
#include "common/fit/fit_tables.hpp"

namespace vorn::fenrik {

struct mod_com_lsqopt {
    explicit mod_com_lsqopt(const param::mod_par_x& x) : x_(x) {}
    mod_com_lsqopt(const mod_com_lsqopt&) = delete;
    mod_com_lsqopt& operator=(const mod_com_lsqopt&) = delete;

    GArray<double, 2> AIY, FJAC;
    GArray<double, 1> WA;
    GArray<std::int32_t, 1> IPVT, KTRT, ISEL;
    std::int32_t NFEV = 0, NJEV = 0;

    void alloc_lsqopt();
    // Each takes the new value of its limit; mod_par_x / mod_par_qzr still hold the old one.
    void resize_mxop_lsqopt(std::int32_t n);
    void resize_mxobz_lsqopt(std::int32_t n);
    void resize_mxatr_lsqopt(std::int32_t n);
    void resize_lwa_lsqopt(std::int32_t n);

private:
    const param::mod_par_x& x_;
};

}  // namespace vorn::fenrik
