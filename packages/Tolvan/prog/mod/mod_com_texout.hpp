// mod_com_texout: the transitions of a prediction listing that go into the LaTeX table, one element per
// stored transition, in listing order, sized by MXOBS ("ALLOC_TEXOUT_FEXP", "RESIZE_MXOBS_TEXOUT_DIFF").
//
//   FEXP, FCAO, DIFF     observed and calculated frequency, their difference as the listing gives it
//   SEXP, SCAL, DIFS     observed (0 when not selected) and calculated intensity, difference in percent
//   IND                  the printing order (its i-th element is the entry printed i-th)
//   JI, SYINF, PAINF, NINF   lower level: J, symmetry label, parity character, rank
//   JS, SYSUP, PASUP, NSUP   upper level: the same
#pragma once

#include <cstdint>

#include "common/frame/module.hpp"

namespace vorn::tolvan {

struct mod_com_texout : DataModule {
    mod_com_texout() : DataModule("TEXOUT") {}
    GArray<double, 1> FEXP{*this, "FEXP", {Limit::MXOBS}};
    GArray<double, 1> FCAO{*this, "FCAO", {Limit::MXOBS}};
    GArray<double, 1> DIFF{*this, "DIFF", {Limit::MXOBS}};
    GArray<double, 1> SEXP{*this, "SEXP", {Limit::MXOBS}};
    GArray<double, 1> SCAL{*this, "SCAL", {Limit::MXOBS}};
    GArray<double, 1> DIFS{*this, "DIFS", {Limit::MXOBS}};
    GArray<std::int32_t, 1> IND{*this, "IND", {Limit::MXOBS}};
    GArray<std::int32_t, 1> JI{*this, "JI", {Limit::MXOBS}};
    GText<1> SYINF{*this, "SYINF", 2, {Limit::MXOBS}};
    GText<1> PAINF{*this, "PAINF", 1, {Limit::MXOBS}};
    GArray<std::int32_t, 1> NINF{*this, "NINF", {Limit::MXOBS}};
    GArray<std::int32_t, 1> JS{*this, "JS", {Limit::MXOBS}};
    GText<1> SYSUP{*this, "SYSUP", 2, {Limit::MXOBS}};
    GText<1> PASUP{*this, "PASUP", 1, {Limit::MXOBS}};
    GArray<std::int32_t, 1> NSUP{*this, "NSUP", {Limit::MXOBS}};
};

}  // namespace vorn::tolvan
