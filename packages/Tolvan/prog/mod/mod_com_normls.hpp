// mod_com_normls: the arrays of the normal-equation adjustment. Every array sized by the fitted
// parameters grows with MXOPH (matrices MXOPH x MXOPH, stored by columns); what belongs to one
// normal-equations file of the run is held per file in `files` (one entry per pair of the control file).
//
//     vorn::tolvan::mod_main_normls m;
//     m.alloc_all();
//     m.grow_to(vorn::Limit::MXOPH, n);
//     m.normls.ACBNS(k, j) += ...;
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/frame/module.hpp"
#include "common/param/param_file.hpp"

namespace vorn::tolvan {

inline constexpr int kNormlsNameWidth = 55;   // name field of a parameter
inline constexpr int kNormlsTextWidth = 112;  // header texts
inline constexpr int kNormlsFileWidth = 120;  // file names of the control file

// A non-zero entry (r, s, v) of a dependency matrix or of its inverse.
struct SparseEntry {
    int r = 0, s = 0;
    double v = 0.0;
};

// One normal-equations file of the run with the parameter file it was built from.
struct NormalEqFile {
    std::string NEQFI;            // its name (120 characters)
    std::string FPARA;            // the name of its parameter file (120 characters)
    param::Part adjusted;         // TITRAJ (head), NBOPAJ (count) and its parameters
    param::Part fixed;            // TITRFX, NBOPFX, CHAIFX, PARAFX, PREDFX
    std::int32_t NFITC = 0, JMAXC = 0;
    double SPE2C = 0.0, SPOBSC = 0.0;
    std::vector<double> POIDS;    // POIDS(k, c): diagonal of the file's system in dependency variables
};

struct mod_com_normls : DataModule {
    mod_com_normls() : DataModule("NORMLS") {}
    GText<1> COPAJ{*this, "COPAJ", kNormlsNameWidth, {Limit::MXOPH}};
    GArray<double, 1> VALAT{*this, "VALAT", {Limit::MXOPH}};
    GArray<double, 1> PRAT{*this, "PRAT", {Limit::MXOPH}};
    GArray<std::int32_t, 1> ICNTRL{*this, "ICNTRL", {Limit::MXOPH}};
    GArray<std::int32_t, 1> IXCL{*this, "IXCL", {Limit::MXOPH}};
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
    GArray<double, 1> POIDS0{*this, "POIDS", {Limit::MXOPH}};  // POIDS(k, 0): weight of k's constraint
    GArray<double, 1> SOMP{*this, "SOMP", {Limit::MXOPH}};

    std::vector<SparseEntry> D, M;    // IC/JC/VC and ICM1/JCM1/VCM1
    std::vector<NormalEqFile> files;  // c = 1..F at files[c - 1]
    double SPE2C0 = 0.0;              // SPE2C(0): the terms of the bound parameters
};

struct mod_main_normls : GrowthModule {
    mod_com_normls normls;
    mod_main_normls() : GrowthModule(Package::Tolvan) { add(normls); }
    void resize_mxoph() { resize(Limit::MXOPH); }
};

}  // namespace vorn::tolvan
