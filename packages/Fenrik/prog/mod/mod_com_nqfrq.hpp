// mod_com_nqfrq: the data of a frequency normal-equation run (nq_frq).
//
//   AS(MXOPH, MXOPH)   normal matrix of the fitted parameters (row >= column used)
//   YS(MXOPH)          right-hand side
//   ISFIT, IXCL        fit code of each operator; operator number of each fitted parameter
//   FOBST, SDFOBT      observed frequency of each retained assignment, as read, and its precision
//   SOBST, SDSOBT      observed intensity and its precision (read, not used)
//   JOBST .. NOBST     upper level: J, symmetry label, parity label, rank in its block
//   JOBS0T .. NOBS0T   lower level, the same fields
//   FOUND              1 when the level sought in the current pass is found
//   IPCINF, IPCSUP     dominant band of the lower and of the upper level
//   IPCSN, NUSVSU      the largest percentages of the upper level and their sublevels, largest first
//   ICENT              sublevel percentages of the level just read
//   NCODNS, NCODNI     band of each upper and lower sublevel
//   CODNS, CODNI       code (twelve vibrational quantum numbers) of each upper and lower band
//   JCENTT             band percentages of the level just read
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_nqfrq : DataModule {
    mod_com_nqfrq() : DataModule("NQFRQ") {}
    GArray<double, 2> AS{*this, "AS", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 1> YS{*this, "YS", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ISFIT{*this, "ISFIT", {Limit::MXOPH}};
    GArray<std::int32_t, 1> IXCL{*this, "IXCL", {Limit::MXOPH}};
    GArray<double, 1> FOBST{*this, "FOBST", {Limit::MXOBS}};
    GArray<double, 1> SDFOBT{*this, "SDFOBT", {Limit::MXOBS}};
    GArray<double, 1> SOBST{*this, "SOBST", {Limit::MXOBS}};
    GArray<double, 1> SDSOBT{*this, "SDSOBT", {Limit::MXOBS}};
    GArray<std::int32_t, 1> JOBST{*this, "JOBST", {Limit::MXOBS}};
    GText<1> SYOBST{*this, "SYOBST", 2, {Limit::MXOBS}};
    GText<1> PAOBST{*this, "PAOBST", 1, {Limit::MXOBS}};
    GArray<std::int32_t, 1> NOBST{*this, "NOBST", {Limit::MXOBS}};
    GArray<std::int32_t, 1> JOBS0T{*this, "JOBS0T", {Limit::MXOBS}};
    GText<1> SYOB0T{*this, "SYOB0T", 2, {Limit::MXOBS}};
    GText<1> PAOB0T{*this, "PAOB0T", 1, {Limit::MXOBS}};
    GArray<std::int32_t, 1> NOBS0T{*this, "NOBS0T", {Limit::MXOBS}};
    GArray<std::int32_t, 1> FOUND{*this, "FOUND", {Limit::MXOBS}};
    GArray<std::int32_t, 1> IPCINF{*this, "IPCINF", {Limit::MXOBS}};
    GArray<std::int32_t, 1> IPCSUP{*this, "IPCSUP", {Limit::MXOBS}};
    GArray<std::int32_t, 2> IPCSN{*this, "IPCSN", {Limit::MXSNV, Limit::MXOBS}};
    GArray<std::int32_t, 2> NUSVSU{*this, "NUSVSU", {Limit::MXSNV, Limit::MXOBS}};
    GArray<std::int32_t, 1> ICENT{*this, "ICENT", {Limit::MXSNV}};
    GArray<std::int32_t, 1> NCODNS{*this, "NCODNS", {Limit::MXSNV}};
    GArray<std::int32_t, 1> NCODNI{*this, "NCODNI", {Limit::MXSNV}};
    GText<1> CODNS{*this, "CODNS", 12, {Limit::MXNIV}};
    GText<1> CODNI{*this, "CODNI", 12, {Limit::MXNIV}};
    GArray<std::int32_t, 1> JCENTT{*this, "JCENTT", {Limit::MXNIV}};
};

// mod_com_eqfc: the derivative vectors of the lower and upper level just read, and the
// variance-covariance matrix of the fitted parameters (row >= column filled).
struct mod_com_eqfc : DataModule {
    mod_com_eqfc() : DataModule("EQFC") {}
    GArray<double, 1> DERIN{*this, "DERIN", {Limit::MXOPH}};
    GArray<double, 1> DERSU{*this, "DERSU", {Limit::MXOPH}};
    GArray<double, 2> VACO{*this, "VACO", {Limit::MXOPH, Limit::MXOPH}};
};

}  // namespace vorn::fenrik
