/*
 * Creates the least-squares work arrays at the current limits and grows them when one limit rises;
 * each call passes a label naming the limit and the array.
 */
#include "packages/Fenrik/prog/mod/mod_com_lsqopt.hpp"

#include "common/frame/par_qzr.hpp"

namespace vorn::fenrik {

namespace {
Dim upto(std::int64_t n) { return Dim(n); }
}  // namespace

void mod_com_lsqopt::alloc_lsqopt() {
    // Limits are widened to 64 bits so that 2*MXOP+1 is formed without 32-bit overflow.
    const std::int64_t mxop = x_.MXOP, mxobz = x_.MXOBZ;
    AIY.create("ALLOC_LSQOPT_AIY", {upto(mxop), upto(2 * mxop + 1)});
    FJAC.create("ALLOC_LSQOPT_FJAC", {upto(mxobz), upto(mxop)});
    WA.create("ALLOC_LSQOPT_WA", {upto(x_.LWA)});
    IPVT.create("ALLOC_LSQOPT_IPVT", {upto(mxop)});
    KTRT.create("ALLOC_LSQOPT_KTRT", {upto(mod_par_qzr.mxatr)});
    ISEL.create("ALLOC_LSQOPT_ISEL", {upto(mxobz)});
}

void mod_com_lsqopt::resize_mxop_lsqopt(std::int32_t n) {
    // AIY keeps 2*n+1 columns, e.g. n = 10 gives 10 x 21.
    AIY.grow("RESIZE_MXOP_LSQOPT_AIY", {upto(n), upto(2 * static_cast<std::int64_t>(n) + 1)});
    // The MXOBZ row count comes from x_, which still holds its unchanged value, so only the column
    // count becomes n.
    FJAC.grow("RESIZE_MXOP_LSQOPT_FJAC", {upto(x_.MXOBZ), upto(n)});
    IPVT.grow("RESIZE_MXOP_LSQOPT_IPVT", {upto(n)});
}

void mod_com_lsqopt::resize_mxobz_lsqopt(std::int32_t n) {
    FJAC.grow("RESIZE_MXOBZ_LSQOPT_FJAC", {upto(n), upto(x_.MXOP)});
    ISEL.grow("RESIZE_MXOBZ_LSQOPT_ISEL", {upto(n)});
}

void mod_com_lsqopt::resize_mxatr_lsqopt(std::int32_t n) { KTRT.grow("RESIZE_MXATR_LSQOPT_KTRT", {upto(n)}); }

void mod_com_lsqopt::resize_lwa_lsqopt(std::int32_t n) { WA.grow("RESIZE_LWA_LSQOPT_WA", {upto(n)}); }

}  // namespace vorn::fenrik
