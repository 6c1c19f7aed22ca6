// The tables of a fit job, shared by the parameter-control-file writer and the least-squares fit:
//
//   mod_par_x        derived limits MXOP = MXOPT*MXATRT+MXOPH, MXOBZ = MXOP+2*MXOBS,
//                    LWA = MXOBZ+5*MXOP, MXTRAD = 2*MXATR (recomputed when a term grows, never grown
//                    by the growth rule)
//   mod_com_xpara    the flat operator table (part 0 the H part, parts 1..NTRT the T parts of the
//                    transition types) and the fit's parameter arrays
//   mod_com_xtran    one element per transition entry of the control file
//   mod_com_fitjob   the descriptor width NCL1, the file-name buffer FPARAC, the type key KTRT
//   mod_main_fitjob  creation (alloc_all) and the growth procedures of every limit of the job
//   ioph_, iopt_     load the H part and the T part of a parameter file into the flat table
//
// The base limits (MXATR, MXATRT, MXOPT, MXOPH, MXOBS) live in vorn::mod_par_qzr. Arrays are created
// and grown with their fixed labels ("ALLOC_XPARA_PARA", "RESIZE_MXOP_XPARA_COPAJ", ...); an allocation
// failure stops the run through mod_alloc::err_alloc.
//
// Usage:
//
//     vorn::param::mod_main_fitjob m(42);      // descriptor width W of the package (COPAJ is W+7)
//     m.alloc_all();
//     fio::TextReader f(name);
//     vorn::param::ioph_(f, m);                // part 0
//     ... reopen, vorn::param::iopt_(f, 1, m);  // part 1, then 2, ...
//     m.xpara.COPAJ(i).view(), m.xpara.PARAO(i), m.xpara.INPHT(t), m.xpara.NBOHT(t)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/fio/textfile.hpp"
#include "common/frame/garray.hpp"
#include "common/param/param_block.hpp"

namespace vorn::param {

// Derived limits of the fit (initial values with every base limit at 1).
struct mod_par_x {
    std::int32_t MXOP = 2;
    std::int32_t MXOBZ = 4;
    std::int32_t LWA = 14;
    std::int32_t MXTRAD = 2;
};

struct mod_com_xpara {
    mod_com_xpara(const mod_par_x& x, int name_width) : COPAJ(name_width), x_(x) {}
    mod_com_xpara(const mod_com_xpara&) = delete;
    mod_com_xpara& operator=(const mod_com_xpara&) = delete;

    GArray<double, 1> PARA, PARAO, PARAR, PRAT, VALAT, XPARA;  // (1:MXOP)
    GArray<double, 2> CTRIBH;                                  // (1:MXOPH, 1:MXOPH)
    GArray<double, 3> CTRIBT;                                  // (1:MXATRT, 1:MXOPT, 1:MXOPT)
    GArray<double, 2> COV;                                     // (1:MXOP, 1:MXOP)
    GArray<double, 2> POIDF, POIDS;                            // (1:MXOP, 1:MXATR)
    GArray<std::int32_t, 1> ICNTRL, LIB;                       // (1:MXOP)
    GArray<std::int32_t, 1> INPHT, INXPHT, NBOHT, NBXOHT;      // (0:MXATRT)
    GText<1> COPAJ;                                            // character*(W+7) (1:MXOP)
    std::int32_t NBOP = 0, NBXOP = 0;

    void alloc_xpara();
    // Each takes the new value of its limit; mod_par_qzr / mod_par_x still hold the old one.
    void resize_mxopt_xpara(std::int32_t n);
    void resize_mxoph_xpara(std::int32_t n);
    void resize_mxop_xpara(std::int32_t n);
    void resize_mxatrt_xpara(std::int32_t n);
    void resize_mxatr_xpara(std::int32_t n);

private:
    const mod_par_x& x_;
};

struct mod_com_xtran {
    explicit mod_com_xtran(const mod_par_x& x) : x_(x) {}
    mod_com_xtran(const mod_com_xtran&) = delete;
    mod_com_xtran& operator=(const mod_com_xtran&) = delete;

    GArray<double, 1> PNEG;                       // (1:MXATR)
    GArray<std::int32_t, 1> INPI, INPS, INTRT;    // (1:MXTRAD)
    GArray<std::int32_t, 1> IMEGA, NBFTR, NBSTR;  // (1:MXATR)
    GArray<std::int32_t, 1> ITRHT;                // (0:MXATRT)
    GArray<bool, 1> ISRAM;                        // (1:MXTRAD)
    GText<1> CTR{3}, POLST{4}, POLSTC{4}, CDVO{10};  // (1:MXATR)
    GText<1> FPARA{120};                          // (1:MXTRAD)
    std::int32_t NTR = 0, NTRT = 0, NAD = 0;

    void alloc_xtran();
    void resize_mxtrad_xtran(std::int32_t n);
    void resize_mxatrt_xtran(std::int32_t n);
    void resize_mxatr_xtran(std::int32_t n);

private:
    const mod_par_x& x_;
};

struct mod_com_fitjob {
    mod_com_fitjob() = default;
    mod_com_fitjob(const mod_com_fitjob&) = delete;
    mod_com_fitjob& operator=(const mod_com_fitjob&) = delete;

    std::int32_t NCL1 = 42;                    // descriptor width W
    std::string FPARAC = std::string(120, ' ');  // name of the parameter file being opened
    GArray<std::int32_t, 1> KTRT;              // (1:MXATR)

    void alloc_fitjob();
    void resize_mxatr_fitjob(std::int32_t n);
};

// The growth module of a fit job. Base limits are those of vorn::mod_par_qzr. A program whose own data
// modules grow with these limits (the least-squares fit) derives from it and overrides the growth
// procedures; the loaders below grow through the overriding ones.
struct mod_main_fitjob {
    // descriptor_width: W of the package; COPAJ holds name fields of W+7 characters, NCL1 = W.
    explicit mod_main_fitjob(int descriptor_width = 42);
    mod_main_fitjob(const mod_main_fitjob&) = delete;
    mod_main_fitjob& operator=(const mod_main_fitjob&) = delete;
    virtual ~mod_main_fitjob() = default;

    mod_par_x x;
    mod_com_fitjob fitjob;
    mod_com_xpara xpara;
    mod_com_xtran xtran;

    // alloc_fitjob, alloc_xpara, alloc_xtran.
    virtual void alloc_all();
    virtual void resize_mxatr();
    virtual void resize_mxatrt();
    virtual void resize_mxopt();
    virtual void resize_mxoph();
    virtual void resize_mxop();
    virtual void resize_mxobz();
    virtual void resize_lwa();
    virtual void resize_mxtrad();
};

// Receives header lines 2 and 4 of an H part as read (whole lines), for a reader that decodes them.
using HeaderLines = std::function<void(const std::string& line2, const std::string& line4)>;

// Loads the H part of the parameter file open on `in` as part 0 of the flat table, growing MXOPH until
// it holds the count. End of file: " !!! UNEXPECTED EOF IN IOPH", then the caller's `stop`.
// A negative count or a field that does not read as a number stops the run with its " !!! " line.
// `headers`, when given, is called with lines 2 and 4 once they are read, before the count.
void ioph_(fio::TextReader& in, mod_main_fitjob& m, const Stop& stop, const HeaderLines& headers = {});
// Loads the T part of the file as part it (1, 2, .. after ioph_, in increasing order), growing MXOPT.
// End of file: " !!! UNEXPECTED EOF IN IOPT".
void iopt_(fio::TextReader& in, std::int32_t it, mod_main_fitjob& m, const Stop& stop);

// The fit's copies of the adjusted parameter file into its listings (see param_block.hpp): the count
// written is NBXOHT(0) (NBXOHT(itr)), an operator is written when its fit code ICNTRL is 2 or 4.
int ioaas_(fio::TextReader& in, fio::TextWriter& out, const mod_com_xpara& xp, const Shape& shape,
           const Stop& stop);
int ioaax_(fio::TextReader& in, fio::TextWriter& out, std::int32_t itr, const mod_com_xpara& xp, const Shape& shape,
           const Stop& stop);

}  // namespace vorn::param
