// mod_main_qnsets: growth module of qnsets (limits MXSNV, MXNCR, MXDIMS).
#pragma once

#include "common/frame/module.hpp"
#include "packages/Brunzel/prog/mod/mod_com_qnsets.hpp"

namespace vorn::brunzel {

struct mod_main_qnsets : GrowthModule {
    mod_com_qnsets qnsets;
    mod_main_qnsets() : GrowthModule(Package::Brunzel) { add(qnsets); }
    void resize_mxsnv() { resize(Limit::MXSNV); }
    void resize_mxncr() { resize(Limit::MXNCR); }
    void resize_mxdims() { resize(Limit::MXDIMS); }
};

}  // namespace vorn::brunzel
