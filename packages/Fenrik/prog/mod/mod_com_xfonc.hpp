// mod_com_xfonc: the residual vector of the fit and its weights. Entries 1..NBFOBZ are frequency data,
// NBFOBZ+1..NBROBZ intensity data, NBROBZ+1..NBOBZ one virtual datum per bound parameter. Arrays are
// sized by the derived limit MXOBZ of mod_par_x ("ALLOC_XFONC_FOMC", "RESIZE_MXOBZ_XFONC_SASOZ").
//
//     m.xfonc.FOMC(i) = (obs - calc) * m.xfonc.ZWGT(i);
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"
#include "common/fit/fit_tables.hpp"

namespace vorn::fenrik {

struct mod_com_xfonc {
    explicit mod_com_xfonc(const param::mod_par_x& x) : x_(x) {}
    mod_com_xfonc(const mod_com_xfonc&) = delete;
    mod_com_xfonc& operator=(const mod_com_xfonc&) = delete;

    GArray<double, 1> FOMC, SDZCAL, SDZEXP, ZWGT;  // (1:MXOBZ)
    GArray<std::int32_t, 1> INDOBS;                // (1:MXOBZ)
    GText<1> SASOZ{1};                             // (1:MXOBZ)
    std::int32_t NBFOBZ = 0, NBSOBZ = 0, NBROBZ = 0, NBOBZ = 0;

    void alloc_xfonc();
    // n: the new MXOBZ (mod_par_x still holds the old one).
    void resize_mxobz_xfonc(std::int32_t n);

private:
    const param::mod_par_x& x_;
};

}  // namespace vorn::fenrik
