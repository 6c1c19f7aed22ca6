// mod_com_dipomod, alform build: the quantum numbers of the two polyad sets, the sublevel lists of the
// upper and lower polyads (eight code words per sublevel) and the code words of the model's operators.
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"

namespace vorn::merl {

struct mod_com_dipomod : DataModule {
    mod_com_dipomod() : DataModule("DIPOMOD") {}
    // Sublevels of the lower (IFFI) and upper (IFFS) polyad, eight words each.
    GArray<std::int32_t, 2> IFFI{*this, "IFFI", {8, Limit::MXSNV}, "IFFI"};
    GArray<std::int32_t, 2> IFFS{*this, "IFFS", {8, Limit::MXSNV}, "IFFS"};
    // Operator code words (see alform).
    GArray<std::int32_t, 1> ICODRO{*this, "ICODRO", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODSY{*this, "ICODSY", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODVA{*this, "ICODVA", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODVC{*this, "ICODVC", {Limit::MXOPT}};
    GArray<std::int32_t, 1> ICODVI{*this, "ICODVI", {Limit::MXOPT}};
    // Quanta v_k of level t of polyad P(p-1): NVIBI(p, t, k) lower set, NVIBS(p, t, k) upper set.
    GArray<std::int32_t, 3> NVIBI{*this, "NVIBI", {10, Limit::MXNIV, 6}};
    GArray<std::int32_t, 3> NVIBS{*this, "NVIBS", {10, Limit::MXNIV, 6}};
};

}  // namespace vorn::merl
