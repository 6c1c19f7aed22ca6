// mod_com_profl: the data of the ruvazium simulation (profl, profls): the per-file settings and profile
// tables, the line table with its ascending order, the apparatus table and its window of fine values,
// the output column and the state of the fine grid.
//
//     mod_main_profl m;
//     m.alloc_all();
//     if (++m.p.nf > mod_par_qzr.mxnlf) m.resize_mxnlf();
//     m.p.CDAE(m.p.nf) = 0.07;
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_profl : DataModule {
    mod_com_profl() : DataModule("PROFL") {}

    // Ruvazium type: exactly one flag is 1.
    std::int32_t trans = 0, raman = 0, absor = 0, coabs = 0;

    // Line table, one place beyond the limit for the end marker.
    GArray<double, 1> FREQ{*this, "FREQ", {plus(Limit::MXNTRA, 1)}};
    GArray<double, 1> TINT{*this, "TINT", {plus(Limit::MXNTRA, 1)}};
    GArray<std::int32_t, 1> K{*this, "K", {plus(Limit::MXNTRA, 1)}};
    GArray<std::int32_t, 1> INC{*this, "INC", {plus(Limit::MXNTRA, 1)}};

    // Normalised Voigt half profile of each line file, one column per file.
    GArray<double, 2> PV{*this, "PV", {Limit::MXNPV, Limit::MXNLF}};

    // Apparatus function about its centre FA(NMI+1), and the most recent fine values, oldest first.
    GArray<double, 1> FA{*this, "FA", {times(2, Limit::MXNMI, 1)}};
    GArray<double, 1> SP{*this, "SP", {times(2, Limit::MXNMI, 2)}};

    // Per line file.
    GText<1> NOM{*this, "NOM", 100, {Limit::MXNLF}};
    GArray<double, 1> CDAE{*this, "CDAE", {Limit::MXNLF}};
    GArray<double, 1> CMGHZ{*this, "CMGHZ", {Limit::MXNLF}};
    GArray<double, 1> PPA{*this, "PPA", {Limit::MXNLF}};
    GArray<double, 1> CLEN{*this, "CLEN", {Limit::MXNLF}};
    GArray<double, 1> UK{*this, "UK", {Limit::MXNLF}};
    GArray<double, 1> XUMI{*this, "XUMI", {Limit::MXNLF}};
    GArray<double, 1> XUMA{*this, "XUMA", {Limit::MXNLF}};
    GArray<double, 1> PPTC{*this, "PPTC", {Limit::MXNLF}};
    GArray<double, 1> PTA{*this, "PTA", {Limit::MXNLF}};
    GArray<double, 1> PTTC{*this, "PTTC", {Limit::MXNLF}};
    GArray<double, 1> RM{*this, "RM", {Limit::MXNLF}};
    GArray<std::int32_t, 1> NPV{*this, "NPV", {Limit::MXNLF}};

    // The simulated ruvazium at the drawing steps.
    GArray<double, 1> YCAL{*this, "YCAL", {Limit::MXNBES}};

    std::int32_t nf = 0;    // line files
    std::int32_t ntra = 0;  // lines taken (then the end marker)
    double pasu = 0.0;      // fine step, cm-1
    // Fine grid: current abscissa, the reach of the widest profile, first sorted position still in reach.
    double xu = 0.0, xumis = 0.0, xumas = 0.0;
    // The sum of the line contributions at the latest fine point: the optical depth for trans and absor.
    double depth = 0.0;
    std::int32_t l0 = 1;
};

}  // namespace vorn::fenrik
