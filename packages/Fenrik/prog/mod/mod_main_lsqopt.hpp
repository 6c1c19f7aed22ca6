// mod_main_lsqopt: the data of a least-squares fit run and its growth module.
//
// It holds the shared fit tables (mod_par_x, mod_com_xpara, mod_com_xtran of common/param, at the D2h
// widths: descriptors of 54 characters, COPAJ of 61), the polyad table, the residual vector
// (mod_com_xfonc), the driver storage (mod_com_lsqopt), the observations (mod_com_cas, mod_com_xassi),
// the options and statistics, and the data modules of the fit-time evaluation that grow with the base
// limits (mod_com_pgde, mod_com_pgdh, and those added with add()).
//
// Growth: one procedure per limit computes the new limit with mod_alloc::mxres, grows every data module
// sized by it while the limit still holds the old value, then stores the new value. A change of MXOPT,
// MXOPH or MXATRT ends with resize_mxop, which recomputes MXOP = MXOPT*MXATRT+MXOPH, then
// MXOBZ = MXOP+2*MXOBS, then LWA = MXOBZ+5*MXOP, each stored after the arrays it sizes have grown;
// resize_mxobs recomputes MXOBZ and LWA; resize_mxatr recomputes MXTRAD = 2*MXATR.
//
//     vorn::fenrik::mod_main_lsqopt m;
//     m.alloc_all();                                        // first action of the program
//     if (++m.xtran.NTR > vorn::mod_par_qzr.mxatr) m.resize_mxatr();
//     while (n > vorn::mod_par_qzr.mxoph) m.resize_mxoph();  // also through param::ioph_
//
// A data module of the fit-time evaluation (sized by base limits of mod_par_qzr) joins with add(), in
// the creation order of alloc_all: cas, der, derv, en, pgde, pgdh, statf, stats, momc, linemo, xassi,
// xfjac, xfonc, xegvc, lsqopt, xpara, xtran, xwf, xwfa, xws. The module sized by MXOBZ (xfjac) is created
// in alloc_all and grown in resize_mxobz, before xfonc.
#pragma once

#include <cstdint>
#include <vector>

#include "common/diag/mod_com_pgde.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/frame/module.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/fit/fit_tables.hpp"
#include "common/transition/mod_com_linemo.hpp"
#include "common/transition/mod_com_momc.hpp"
#include "packages/Fenrik/prog/mod/mod_com_cas.hpp"
#include "packages/Fenrik/prog/mod/mod_com_der.hpp"
#include "packages/Fenrik/prog/mod/mod_com_derv.hpp"
#include "packages/Fenrik/prog/mod/mod_com_en.hpp"
#include "packages/Fenrik/prog/mod/mod_com_lsqopt.hpp"
#include "packages/Fenrik/prog/mod/mod_com_postf.hpp"
#include "packages/Fenrik/prog/mod/mod_com_statf.hpp"
#include "packages/Fenrik/prog/mod/mod_com_stats.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xassi.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xegvc.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xfjac.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xfonc.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xpoly.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xvari.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xwf.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xwfa.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xws.hpp"

namespace vorn::fenrik {

// Descriptor width of the D2h parameter files.
inline constexpr int kLsqoptDescriptorWidth = 54;

struct mod_main_lsqopt : param::mod_main_fitjob {
    mod_main_lsqopt();

    mod_com_xpoly::XPoly xpoly;
    mod_com_xvari::XVari xvari;
    mod_com_postf::PostF postf;
    mod_com_xfonc xfonc;
    mod_com_lsqopt lsqopt;
    mod_com_cas cas;
    mod_com_der der;
    mod_com_derv derv;
    mod_com_en en;
    mod_com_pgde pgde;
    mod_com_pgdh pgdh;
    mod_com_momc momc{kLinemoBuild};  // transition moments: 40 lower-block slots
    mod_com_linemo linemo;
    mod_com_xassi xassi;
    mod_com_xfjac xfjac;  // sized by MXOBZ: created in alloc_all, grown in resize_mxobz
    mod_com_xegvc xegvc;
    // The listings: frequency (xwf, statf), transition-moment (xwfa), intensity (xws, stats).
    mod_com_statf statf;
    mod_com_stats stats;
    mod_com_xwf xwf;
    mod_com_xwfa xwfa;
    mod_com_xws xws;

    // A data module of the fit-time evaluation, after those already added (creation order above).
    void add(DataModule& m);

    void alloc_all() override;
    void resize_mxatr() override;
    void resize_mxatrt() override;
    void resize_mxopt() override;
    void resize_mxoph() override;
    void resize_mxop() override;
    void resize_mxobz() override;
    void resize_lwa() override;
    void resize_mxtrad() override;
    void resize_mxobs();
    // The limits of the evaluation modules alone: MXSNV, MXNIV, MXENI, MXELMT, MXELMD, MXDIMS, MXDIMI.
    void resize(Limit l);
    void grow_to(Limit l, std::int32_t count);

private:
    // Grows every added module sized by l to n (the limit still holds the old value).
    void grow_modules(Limit l, std::int32_t n);
    std::vector<DataModule*> modules_;
};

}  // namespace vorn::fenrik
