/*
 * Implements the fit's growth module. The constructor registers the evaluation data modules, and
 * alloc_all creates them and then the tables sized by derived limits. Each resize procedure raises
 * one base limit by mxres, grows the arrays it sizes and stores the value. It then recomputes the
 * derived limits that depend on it, in the chain MXOP, MXOBZ, LWA (or MXTRAD for MXATR), each from
 * the values already stored.
 */
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"

#include <limits>
#include <stdexcept>
#include <string_view>

#include "common/frame/alloc.hpp"

namespace vorn::fenrik {

namespace {

// A derived limit, or a stop with 5014 when it cannot be held in a default integer.
std::int32_t derived(std::int64_t v, std::string_view label) {
    // The callers form the sum in 64 bits so that an overflow shows here rather than wrapping:
    // MXOPT 50000 times MXATRT 50000 gives 2.5e9, above 2147483647, and goes to err_alloc.
    if (v > std::numeric_limits<std::int32_t>::max()) mod_alloc::err_alloc(mod_alloc::kStatusTooLarge, label);
    return static_cast<std::int32_t>(v);
}

}  // namespace

// xfonc and lsqopt keep a reference to x, so their alloc reads the current derived limits; the
// modules sized by derived limits are not registered with add but handled explicitly in alloc_all
// and the resize chain.
mod_main_lsqopt::mod_main_lsqopt()
    : param::mod_main_fitjob(kLsqoptDescriptorWidth), xfonc(x), lsqopt(x) {
    // Creation order: cas, der, derv, en, pgde, pgdh, statf, stats, momc, linemo, xassi, (xfjac,
    // xfonc,) xegvc, (lsqopt, xpara, xtran,) xwf, xwfa, xws.
    add(cas);
    add(der);
    add(derv);
    add(en);
    add(pgde);
    add(pgdh);
    add(statf);
    add(stats);
    add(momc);
    add(linemo);
    add(xassi);
    add(xegvc);
    add(xwf);
    add(xwfa);
    add(xws);
}

void mod_main_lsqopt::add(DataModule& m) {
    for (ArrayCore* a : m.arrays())
        for (int d = 1; d <= a->rank(); ++d) {
            const Dim& dim = a->dim(d);
            // Only dimensions with a nonnegative limit code are checked; a failing module throws
            // before it is pushed, so it never joins modules_.
            if (dim.limit >= 0 && !carries(Package::Fenrik, static_cast<Limit>(dim.limit)))
                throw std::logic_error("mod_main_lsqopt: array " + a->name() + " sized by a limit the fit does not carry");
        }
    modules_.push_back(&m);
}

void mod_main_lsqopt::grow_modules(Limit l, std::int32_t n) {
    for (DataModule* m : modules_)
        if (m->uses(l)) m->resize(l, n);
}

// xfjac is created before xfonc, and both use the MXOBZ that x holds at this point.
void mod_main_lsqopt::alloc_all() {
    for (DataModule* m : modules_) m->alloc_();
    xfjac.alloc_xfjac(x.MXOBZ);
    xfonc.alloc_xfonc();
    lsqopt.alloc_lsqopt();
    xpara.alloc_xpara();
    xtran.alloc_xtran();
}

void mod_main_lsqopt::resize_mxop() {
    const auto& q = mod_par_qzr;
    // For example, MXOPT 10, MXATRT 3 and MXOPH 20 give MXOP = 50.
    const std::int32_t m = derived(static_cast<std::int64_t>(q.mxopt) * q.mxatrt + q.mxoph, "RESIZE_MXOP_XPARA_PARA");
    xpara.resize_mxop_xpara(m);
    lsqopt.resize_mxop_lsqopt(m);
    // Stored before resize_mxobz, which reads x.MXOP.
    x.MXOP = m;
    resize_mxobz();
}

void mod_main_lsqopt::resize_mxobz() {
    const std::int32_t n =
        derived(static_cast<std::int64_t>(x.MXOP) + 2 * static_cast<std::int64_t>(mod_par_qzr.mxobs), "RESIZE_MXOBZ");
    xfjac.resize_mxobz_xfjac(n);
    xfonc.resize_mxobz_xfonc(n);
    lsqopt.resize_mxobz_lsqopt(n);
    x.MXOBZ = n;
    resize_lwa();
}

void mod_main_lsqopt::resize_lwa() {
    const std::int32_t n = derived(static_cast<std::int64_t>(x.MXOBZ) + 5 * static_cast<std::int64_t>(x.MXOP), "RESIZE_LWA");
    lsqopt.resize_lwa_lsqopt(n);
    x.LWA = n;
}

void mod_main_lsqopt::resize_mxtrad() {
    const std::int32_t n = derived(2 * static_cast<std::int64_t>(mod_par_qzr.mxatr), "RESIZE_MXTRAD_XTRAN_INPI");
    xtran.resize_mxtrad_xtran(n);
    x.MXTRAD = n;
}

void mod_main_lsqopt::resize_mxopt() {
    // mod_par_qzr.mxopt keeps its old value while the modules and xpara grow. It is stored before
    // resize_mxop, which must read the new value.
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxopt);
    grow_modules(Limit::MXOPT, n);  // momc, linemo
    xpara.resize_mxopt_xpara(n);
    mod_par_qzr.mxopt = n;
    resize_mxop();
}

void mod_main_lsqopt::resize_mxoph() {
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxoph);
    grow_modules(Limit::MXOPH, n);  // der, derv, pgde, pgdh
    xpara.resize_mxoph_xpara(n);
    mod_par_qzr.mxoph = n;
    resize_mxop();
}

void mod_main_lsqopt::resize_mxatrt() {
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxatrt);
    xpara.resize_mxatrt_xpara(n);
    xtran.resize_mxatrt_xtran(n);
    mod_par_qzr.mxatrt = n;
    resize_mxop();
}

void mod_main_lsqopt::resize_mxatr() {
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxatr);
    xpara.resize_mxatr_xpara(n);
    xtran.resize_mxatr_xtran(n);
    lsqopt.resize_mxatr_lsqopt(n);
    grow_modules(Limit::MXATR, n);  // xws
    mod_par_qzr.mxatr = n;
    resize_mxtrad();
}

void mod_main_lsqopt::resize_mxobs() {
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxobs);
    // The new mxobs is stored before resize_mxobz, which sizes MXOBZ from it.
    grow_modules(Limit::MXOBS, n);  // cas, der, en, xassi, xwf
    mod_par_qzr.mxobs = n;
    resize_mxobz();
}

void mod_main_lsqopt::resize(Limit l) {
    switch (l) {
        case Limit::MXOPT: resize_mxopt(); return;
        case Limit::MXOPH: resize_mxoph(); return;
        case Limit::MXATR: resize_mxatr(); return;
        case Limit::MXATRT: resize_mxatrt(); return;
        case Limit::MXOBS: resize_mxobs(); return;
        default: break;
    }
    // Reached only for limits without their own procedure.
    if (!carries(Package::Fenrik, l)) throw std::logic_error("mod_main_lsqopt: limit not carried by the fit");
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr[l]);
    grow_modules(l, n);
    mod_par_qzr[l] = n;
}

// Grows one mxres step at a time until the limit is at least count; nothing is done when it
// already is.
void mod_main_lsqopt::grow_to(Limit l, std::int32_t count) {
    while (mod_par_qzr[l] < count) resize(l);
}

}  // namespace vorn::fenrik
