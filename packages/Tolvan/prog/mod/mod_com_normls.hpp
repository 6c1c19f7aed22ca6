// mod_com_normls: the arrays of the normal-equation adjustment, stored by columns.
//
// Sized by MXOPH (the fitted parameters and the operators of a fixed section): the list parameters, the
// dependency matrix D (CDEP) and its inverse M (CDEPM1), the system of the file being read and its
// changes of variables, the summed and constrained system, its inverse, the adjusted values, deviations
// and freedoms, and the work array AIY(MXOPH, 2*MXOPH+1) of gaujd_. The lists of the non-zero entries of
// D (IC, JC, VC) and of M (ICM1, JCM1, VCM1) hold MXOPH**2 entries each, NNZD and NNZM of them used.
//
// IXCL, the list position of each operator number, holds at least MXOPH entries and grows on its own to
// the largest operator number of the list: the operator numbers of a model reach far beyond the few
// parameters a fit adjusts, and only this one vector is indexed by them, never the square tables.
//
// Sized by MXFI, the number of normal-equations files, a limit of this module that starts at 1: the names
// of each pair (NEQFI, FPARA), the headers and counts of each file's adjusted and fixed sections, the
// fixed sections themselves (CHAIFX, PARAFX, PREDFX, each MXOPH x MXFI), the statistics of each file
// (SPE2C and SPOBSC from 0, entry 0 of SPE2C collecting the terms of the bound parameters) and the
// weights POIDS(MXOPH, 0:MXFI) (column 0: the weight of each parameter's constraint).
//
// alloc_normls creates everything at the current limits; resize_mxoph_normls and resize_mxfi_normls take
// the new value of their limit (mod_par_qzr.mxoph and mxfi still hold the old one) and grow every array
// whose extent involves it, contents kept and new elements zero or blank. Labels: "ALLOC_NORMLS_ACBNC",
// "RESIZE_MXOPH_NORMLS_IXCL", "RESIZE_MXFI_NORMLS_NEQFI" ... The growth itself (mxres, storing the new
// limit) is mod_main_normls's.
#pragma once

#include <cstdint>

#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"

namespace vorn::tolvan {

inline constexpr int kNormlsNameWidth = 55;   // name field of a parameter
inline constexpr int kNormlsTextWidth = 112;  // header texts
inline constexpr int kNormlsFileWidth = 120;  // file names of the control file

struct mod_com_normls : DataModule {
    mod_com_normls() : DataModule("NORMLS") {}

    GText<1> COPAJ{*this, "COPAJ", kNormlsNameWidth, {Limit::MXOPH}};
    GArray<double, 1> VALAT{*this, "VALAT", {Limit::MXOPH}};
    GArray<double, 1> PRAT{*this, "PRAT", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICNTRL{*this, "ICNTRL", {Limit::MXOPH}};
    GArray<double, 2> CDEP{*this, "CDEP", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 2> CDEPM1{*this, "CDEPM1", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 1> PSTD{*this, "PSTD", {Limit::MXOPH}};
    GText<1> COPAJS{*this, "COPAJS", kNormlsNameWidth, {Limit::MXOPH}};
    GArray<double, 1> YSTDC{*this, "YSTDC", {Limit::MXOPH}};
    GArray<double, 2> ASTDC{*this, "ASTDC", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 2> ACBNI{*this, "ACBNI", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 2> ACBNC{*this, "ACBNC", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 1> YCBNC{*this, "YCBNC", {Limit::MXOPH}};
    GArray<double, 2> ACBNS{*this, "ACBNS", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 1> YCBNS{*this, "YCBNS", {Limit::MXOPH}};
    GArray<double, 2> VCBNS{*this, "VCBNS", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 1> DPCBN{*this, "DPCBN", {Limit::MXOPH}};
    GArray<double, 1> PCBN{*this, "PCBN", {Limit::MXOPH}};
    GArray<double, 1> PCBNAJ{*this, "PCBNAJ", {Limit::MXOPH}};
    GArray<double, 1> PSTDAJ{*this, "PSTDAJ", {Limit::MXOPH}};
    GArray<double, 1> ETPCBN{*this, "ETPCBN", {Limit::MXOPH}};
    GArray<std::int32_t, 1> LIBCBN{*this, "LIBCBN", {Limit::MXOPH}};
    GArray<double, 2> ASTDI{*this, "ASTDI", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 2> VSTDI{*this, "VSTDI", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 2> ASTDF{*this, "ASTDF", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 2> VSTDF{*this, "VSTDF", {Limit::MXOPH, Limit::MXOPH}};
    GArray<double, 1> ETPSTD{*this, "ETPSTD", {Limit::MXOPH}};
    GArray<std::int32_t, 1> LIBSTD{*this, "LIBSTD", {Limit::MXOPH}};
    GArray<double, 1> SOMP{*this, "SOMP", {Limit::MXOPH}};
    GArray<double, 2> AIY{*this, "AIY", {Limit::MXOPH, times(2, Limit::MXOPH, 1)}};

    // Indexed by operator number: at least MXOPH entries (see above).
    GArray<std::int32_t, 1> IXCL;

    // MXOPH**2 entries each.
    GArray<std::int32_t, 1> IC, JC, ICM1, JCM1;
    GArray<double, 1> VC, VCM1;
    std::int32_t NNZD = 0, NNZM = 0;

    // The number of normal-equations files the arrays below can hold.
    std::int32_t mxfi = 1;
    GArray<double, 2> POIDS;                   // (MXOPH, 0:MXFI)
    GText<1> NEQFI{kNormlsFileWidth};          // (MXFI)
    GText<1> FPARA{kNormlsFileWidth};          // (MXFI)
    GText<2> TITRAJ{kNormlsTextWidth};         // (7, MXFI)
    GText<2> TITRFX{kNormlsTextWidth};         // (7, MXFI)
    GArray<std::int32_t, 1> NBOPAJ, NBOPFX;    // (MXFI)
    GText<2> CHAIFX{kNormlsNameWidth};         // (MXOPH, MXFI)
    GArray<double, 2> PARAFX, PREDFX;          // (MXOPH, MXFI)
    GArray<std::int32_t, 1> NFITC, JMAXC;      // (MXFI)
    GArray<double, 1> SPE2C, SPOBSC;           // (0:MXFI)

    void alloc_normls();
    void resize_mxoph_normls(std::int32_t n);
    void resize_mxfi_normls(std::int32_t n);
    // IXCL grown to n entries (n above its extent), contents kept and new entries zero.
    void resize_ixcl_normls(std::int32_t n);
};

}  // namespace vorn::tolvan
