/*
 * Creates and grows the arrays of mod_com_normls whose extents are given here rather than in their
 * declarations, each under its own allocation label. alloc_normls first runs alloc_ for the
 * limit-bound arrays, then sizes the rest from mod_par_qzr.mxoph and mxfi. Each resize function
 * reads the other, unchanged limit from those same fields. The caller stores the new limit only
 * after the resize returns.
 */
#include "packages/Tolvan/prog/mod/mod_com_normls.hpp"

#include "common/frame/par_qzr.hpp"

namespace vorn::tolvan {

namespace {

Dim upto(std::int64_t n) { return Dim(n); }
// from0(n) gives the bounds 0..n, which POIDS needs for its constraint column 0 and SPE2C and
// SPOBSC need for entry 0.
Dim from0(std::int64_t n) { return bounds(0, n); }
// The square is taken in 64 bits: a limit of 46341 already gives more entries than a 32-bit
// integer holds.
std::int64_t squared(std::int64_t n) { return n * n; }

}  // namespace

void mod_com_normls::alloc_normls() {
    alloc_();
    // Both limits are widened before squaring and are read before any array is created.
    const std::int64_t op = mod_par_qzr.mxoph, fi = mxfi;
    IXCL.create("ALLOC_NORMLS_IXCL", {upto(op)});
    IC.create("ALLOC_NORMLS_IC", {upto(squared(op))});
    JC.create("ALLOC_NORMLS_JC", {upto(squared(op))});
    VC.create("ALLOC_NORMLS_VC", {upto(squared(op))});
    ICM1.create("ALLOC_NORMLS_ICM1", {upto(squared(op))});
    JCM1.create("ALLOC_NORMLS_JCM1", {upto(squared(op))});
    VCM1.create("ALLOC_NORMLS_VCM1", {upto(squared(op))});
    POIDS.create("ALLOC_NORMLS_POIDS", {upto(op), from0(fi)});
    NEQFI.create("ALLOC_NORMLS_NEQFI", {upto(fi)});
    FPARA.create("ALLOC_NORMLS_FPARA", {upto(fi)});
    TITRAJ.create("ALLOC_NORMLS_TITRAJ", {upto(7), upto(fi)});
    TITRFX.create("ALLOC_NORMLS_TITRFX", {upto(7), upto(fi)});
    NBOPAJ.create("ALLOC_NORMLS_NBOPAJ", {upto(fi)});
    NBOPFX.create("ALLOC_NORMLS_NBOPFX", {upto(fi)});
    CHAIFX.create("ALLOC_NORMLS_CHAIFX", {upto(op), upto(fi)});
    PARAFX.create("ALLOC_NORMLS_PARAFX", {upto(op), upto(fi)});
    PREDFX.create("ALLOC_NORMLS_PREDFX", {upto(op), upto(fi)});
    NFITC.create("ALLOC_NORMLS_NFITC", {upto(fi)});
    JMAXC.create("ALLOC_NORMLS_JMAXC", {upto(fi)});
    SPE2C.create("ALLOC_NORMLS_SPE2C", {from0(fi)});
    SPOBSC.create("ALLOC_NORMLS_SPOBSC", {from0(fi)});
}

void mod_com_normls::resize_mxoph_normls(std::int32_t n) {
    resize(Limit::MXOPH, n);
    const std::int64_t fi = mxfi;
    // IXCL may already be longer than n after number_operators_to has grown it by operator number.
    // It is grown only when n exceeds its extent, so an extent of 200 with n = 64 leaves it
    // untouched.
    if (n > IXCL.extent(1)) resize_ixcl_normls(n);
    // The non-zero lists follow the square: n = 30 gives 900 entries each.
    IC.grow("RESIZE_MXOPH_NORMLS_IC", {upto(squared(n))});
    JC.grow("RESIZE_MXOPH_NORMLS_JC", {upto(squared(n))});
    VC.grow("RESIZE_MXOPH_NORMLS_VC", {upto(squared(n))});
    ICM1.grow("RESIZE_MXOPH_NORMLS_ICM1", {upto(squared(n))});
    JCM1.grow("RESIZE_MXOPH_NORMLS_JCM1", {upto(squared(n))});
    VCM1.grow("RESIZE_MXOPH_NORMLS_VCM1", {upto(squared(n))});
    // fi is the current mxfi, which this resize leaves as it is.
    POIDS.grow("RESIZE_MXOPH_NORMLS_POIDS", {upto(n), from0(fi)});
    CHAIFX.grow("RESIZE_MXOPH_NORMLS_CHAIFX", {upto(n), upto(fi)});
    PARAFX.grow("RESIZE_MXOPH_NORMLS_PARAFX", {upto(n), upto(fi)});
    PREDFX.grow("RESIZE_MXOPH_NORMLS_PREDFX", {upto(n), upto(fi)});
}

void mod_com_normls::resize_ixcl_normls(std::int32_t n) { IXCL.grow("RESIZE_MXOPH_NORMLS_IXCL", {upto(n)}); }

// Only the arrays with an MXFI extent grow here. MXOPH extents keep the stored mod_par_qzr.mxoph,
// and IXCL and the square tables are untouched.
void mod_com_normls::resize_mxfi_normls(std::int32_t n) {
    const std::int64_t op = mod_par_qzr.mxoph;
    POIDS.grow("RESIZE_MXFI_NORMLS_POIDS", {upto(op), from0(n)});
    NEQFI.grow("RESIZE_MXFI_NORMLS_NEQFI", {upto(n)});
    FPARA.grow("RESIZE_MXFI_NORMLS_FPARA", {upto(n)});
    TITRAJ.grow("RESIZE_MXFI_NORMLS_TITRAJ", {upto(7), upto(n)});
    TITRFX.grow("RESIZE_MXFI_NORMLS_TITRFX", {upto(7), upto(n)});
    NBOPAJ.grow("RESIZE_MXFI_NORMLS_NBOPAJ", {upto(n)});
    NBOPFX.grow("RESIZE_MXFI_NORMLS_NBOPFX", {upto(n)});
    CHAIFX.grow("RESIZE_MXFI_NORMLS_CHAIFX", {upto(op), upto(n)});
    PARAFX.grow("RESIZE_MXFI_NORMLS_PARAFX", {upto(op), upto(n)});
    PREDFX.grow("RESIZE_MXFI_NORMLS_PREDFX", {upto(op), upto(n)});
    NFITC.grow("RESIZE_MXFI_NORMLS_NFITC", {upto(n)});
    JMAXC.grow("RESIZE_MXFI_NORMLS_JMAXC", {upto(n)});
    SPE2C.grow("RESIZE_MXFI_NORMLS_SPE2C", {from0(n)});
    SPOBSC.grow("RESIZE_MXFI_NORMLS_SPOBSC", {from0(n)});
}

}  // namespace vorn::tolvan
