// mod_com_xwf: the bands of the two polyads of a transition and, per assignment, the level composition
// that the frequency listings print ("ALLOC_XWF_JCENTT", "RESIZE_MXOBS_XWF_IPCSUP", ...).
//
//   JCENTT(MXSNV)          band totals of the level being read, by band number
//   NCODNS, NCODNI(MXSNV)  band number of each upper / lower sublevel
//   IPCSN(MXOBS, MXSNV)    per assignment, the percentages of the greatest-percentage entries of its
//                          upper level;  NUSVSU(MXOBS, MXSNV) their sublevel numbers
//   IPCINF, IPCSUP(MXOBS)  per assignment, the dominant band of its lower / upper level
//   CODNI, CODNS(MXNIV)    band keys of the lower / upper polyad (20 characters, the first 12 used)
#pragma once

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_xwf : DataModule {
    mod_com_xwf() : DataModule("XWF") {}
    GArray<std::int32_t, 1> JCENTT{*this, "JCENTT", {Limit::MXSNV}};
    GArray<std::int32_t, 1> NCODNS{*this, "NCODNS", {Limit::MXSNV}};
    GArray<std::int32_t, 1> NCODNI{*this, "NCODNI", {Limit::MXSNV}};
    GArray<std::int32_t, 2> IPCSN{*this, "IPCSN", {Limit::MXOBS, Limit::MXSNV}};
    GArray<std::int32_t, 2> NUSVSU{*this, "NUSVSU", {Limit::MXOBS, Limit::MXSNV}};
    GArray<std::int32_t, 1> IPCINF{*this, "IPCINF", {Limit::MXOBS}};
    GArray<std::int32_t, 1> IPCSUP{*this, "IPCSUP", {Limit::MXOBS}};
    GText<1> CODNI{*this, "CODNI", 20, {Limit::MXNIV}};
    GText<1> CODNS{*this, "CODNS", 20, {Limit::MXNIV}};
};

}  // namespace vorn::fenrik
