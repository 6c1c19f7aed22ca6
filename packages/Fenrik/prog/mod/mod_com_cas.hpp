// mod_com_cas: the texts of the stored observations of a fit, one element per observation, sized by
// MXOBS ("ALLOC_CAS_FASOT", "RESIZE_MXOBS_CAS_NUOT").
//
//   FASOT   frequency mark ("+": the frequency is fitted)
//   ISPT    unit flag of the line ("M" MHz, "G" GHz, anything else cm-1)
//   SASOT   intensity mark ("+": the intensity is fitted)
//   NUOT    line code (5 characters)
#pragma once

#include "common/frame/module.hpp"

namespace vorn::fenrik {

struct mod_com_cas : DataModule {
    mod_com_cas() : DataModule("CAS") {}
    GText<1> FASOT{*this, "FASOT", 1, {Limit::MXOBS}};
    GText<1> ISPT{*this, "ISPT", 1, {Limit::MXOBS}};
    GText<1> SASOT{*this, "SASOT", 1, {Limit::MXOBS}};
    GText<1> NUOT{*this, "NUOT", 5, {Limit::MXOBS}};
};

}  // namespace vorn::fenrik
