// Data and growth modules of the chain-file programs jobh and jobl.
//
// mod_com_job holds V1234, the vibrational levels of the polyad enumerated last (cv1234_): V1234(k, i)
// is the quantum number v_k (k = 1..4) of level i, one digit followed by three blanks. It is sized by
// MXNIV and blank-filled; its labels are ALLOC_JOB_V1234 and RESIZE_MXNIV_JOB_V1234.
#pragma once

#include "common/frame/module.hpp"

namespace vorn::kalt {

struct mod_com_job : DataModule {
    mod_com_job() : DataModule("JOB") {}
    GText<2> V1234{*this, "V1234", 4, {4, Limit::MXNIV}};
};

struct mod_main_job : GrowthModule {
    mod_com_job job;
    mod_main_job() : GrowthModule(Package::Kalt) { add(job); }
    // MXNIV = mxres(MXNIV), V1234 grown with it.
    void resize_mxniv() { resize(Limit::MXNIV); }
};

}  // namespace vorn::kalt
