/*
 * Creates and grows the tables of mod_com_xpara, mod_com_xtran and mod_com_fitjob, and reads the
 * operator sections of a text file into them. A resize of mod_main_fitjob takes a new limit from
 * mod_alloc::mxres, grows the tables sized by that limit, stores the limit, then works out the
 * limits derived from it. A change of mxatrt, mxopt or mxoph runs on through resize_mxop,
 * resize_mxobz and resize_lwa. The loaders ioph_ and iopt_ read a count, check it against the
 * lines left, grow the tables until it fits, and fill COPAJ and PARAO at the flat positions kept
 * in INPHT and NBOHT. ioaas_ and ioaax_ keep only operators whose ICNTRL is 2 or 4.
 */
#include "common/fit/fit_tables.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "common/frame/alloc.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn::param {

using fio::ReadStatus;

namespace {

// The label is handed to create so that a failure names the table, as in "ALLOC_XPARA_PARA".
std::string alloc_label(std::string_view topic, std::string_view name) {
    return "ALLOC_" + std::string(topic) + "_" + std::string(name);
}
// For example resize_label("MXOP", "XPARA", "COV") gives "RESIZE_MXOP_XPARA_COV".
std::string resize_label(std::string_view limit, std::string_view topic, std::string_view name) {
    return "RESIZE_" + std::string(limit) + "_" + std::string(topic) + "_" + std::string(name);
}

Dim upto(std::int32_t n) { return Dim(static_cast<std::int64_t>(n)); }
// Bounds from 0 give these tables an entry 0, which the IOPH section uses and which iopt_ reads
// back as INPHT(it-1) for it = 1.
Dim from0(std::int32_t n) { return bounds(0, static_cast<std::int64_t>(n)); }

// A derived limit: the value, or a stop with 5014 when it cannot be held in a default integer.
std::int32_t derived(std::int64_t v, std::string_view label) {
    // The callers compute in 64 bits, so a product such as 50000 * 50000 arrives here whole and is
    // caught instead of wrapping.
    if (v > std::numeric_limits<std::int32_t>::max()) mod_alloc::err_alloc(mod_alloc::kStatusTooLarge, label);
    return static_cast<std::int32_t>(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// mod_com_xpara

void mod_com_xpara::alloc_xpara() {
    const auto& q = mod_par_qzr;
    // The tables sized by the operator count take MXOP from x_, and the others take their limits
    // from mod_par_qzr as they stand now.
    const std::int32_t mxop = x_.MXOP;
    auto t = [](std::string_view name) { return alloc_label("XPARA", name); };
    PARA.create(t("PARA"), {upto(mxop)});
    PARAO.create(t("PARAO"), {upto(mxop)});
    PARAR.create(t("PARAR"), {upto(mxop)});
    PRAT.create(t("PRAT"), {upto(mxop)});
    VALAT.create(t("VALAT"), {upto(mxop)});
    XPARA.create(t("XPARA"), {upto(mxop)});
    CTRIBH.create(t("CTRIBH"), {upto(q.mxoph), upto(q.mxoph)});
    CTRIBT.create(t("CTRIBT"), {upto(q.mxatrt), upto(q.mxopt), upto(q.mxopt)});
    COV.create(t("COV"), {upto(mxop), upto(mxop)});
    POIDF.create(t("POIDF"), {upto(mxop), upto(q.mxatr)});
    POIDS.create(t("POIDS"), {upto(mxop), upto(q.mxatr)});
    ICNTRL.create(t("ICNTRL"), {upto(mxop)});
    LIB.create(t("LIB"), {upto(mxop)});
    INPHT.create(t("INPHT"), {from0(q.mxatrt)});
    INXPHT.create(t("INXPHT"), {from0(q.mxatrt)});
    NBOHT.create(t("NBOHT"), {from0(q.mxatrt)});
    NBXOHT.create(t("NBXOHT"), {from0(q.mxatrt)});
    COPAJ.create(t("COPAJ"), {upto(mxop)});
}

void mod_com_xpara::resize_mxopt_xpara(std::int32_t n) {
    // Only the operator dimensions change: the first dimension keeps the current mxatrt.
    CTRIBT.grow(resize_label("MXOPT", "XPARA", "CTRIBT"), {upto(mod_par_qzr.mxatrt), upto(n), upto(n)});
}

void mod_com_xpara::resize_mxoph_xpara(std::int32_t n) {
    CTRIBH.grow(resize_label("MXOPH", "XPARA", "CTRIBH"), {upto(n), upto(n)});
}

void mod_com_xpara::resize_mxop_xpara(std::int32_t n) {
    auto t = [](std::string_view name) { return resize_label("MXOP", "XPARA", name); };
    // POIDF and POIDS keep their second dimension at the current mxatr.
    const std::int32_t mxatr = mod_par_qzr.mxatr;
    PARA.grow(t("PARA"), {upto(n)});
    PARAO.grow(t("PARAO"), {upto(n)});
    PARAR.grow(t("PARAR"), {upto(n)});
    PRAT.grow(t("PRAT"), {upto(n)});
    VALAT.grow(t("VALAT"), {upto(n)});
    XPARA.grow(t("XPARA"), {upto(n)});
    COV.grow(t("COV"), {upto(n), upto(n)});
    POIDF.grow(t("POIDF"), {upto(n), upto(mxatr)});
    POIDS.grow(t("POIDS"), {upto(n), upto(mxatr)});
    ICNTRL.grow(t("ICNTRL"), {upto(n)});
    LIB.grow(t("LIB"), {upto(n)});
    COPAJ.grow(t("COPAJ"), {upto(n)});
}

void mod_com_xpara::resize_mxatrt_xpara(std::int32_t n) {
    auto t = [](std::string_view name) { return resize_label("MXATRT", "XPARA", name); };
    const std::int32_t mxopt = mod_par_qzr.mxopt;
    CTRIBT.grow(t("CTRIBT"), {upto(n), upto(mxopt), upto(mxopt)});
    INPHT.grow(t("INPHT"), {from0(n)});
    INXPHT.grow(t("INXPHT"), {from0(n)});
    NBOHT.grow(t("NBOHT"), {from0(n)});
    NBXOHT.grow(t("NBXOHT"), {from0(n)});
}

void mod_com_xpara::resize_mxatr_xpara(std::int32_t n) {
    auto t = [](std::string_view name) { return resize_label("MXATR", "XPARA", name); };
    // The first dimension stays at the current x_.MXOP.
    POIDF.grow(t("POIDF"), {upto(x_.MXOP), upto(n)});
    POIDS.grow(t("POIDS"), {upto(x_.MXOP), upto(n)});
}

// ---------------------------------------------------------------------------------------------------
// mod_com_xtran

void mod_com_xtran::alloc_xtran() {
    const auto& q = mod_par_qzr;
    const std::int32_t mxtrad = x_.MXTRAD;
    auto t = [](std::string_view name) { return alloc_label("XTRAN", name); };
    PNEG.create(t("PNEG"), {upto(q.mxatr)});
    INPI.create(t("INPI"), {upto(mxtrad)});
    INPS.create(t("INPS"), {upto(mxtrad)});
    INTRT.create(t("INTRT"), {upto(mxtrad)});
    IMEGA.create(t("IMEGA"), {upto(q.mxatr)});
    NBFTR.create(t("NBFTR"), {upto(q.mxatr)});
    NBSTR.create(t("NBSTR"), {upto(q.mxatr)});
    ITRHT.create(t("ITRHT"), {from0(q.mxatrt)});
    ISRAM.create(t("ISRAM"), {upto(mxtrad)});
    CTR.create(t("CTR"), {upto(q.mxatr)});
    POLST.create(t("POLST"), {upto(q.mxatr)});
    POLSTC.create(t("POLSTC"), {upto(q.mxatr)});
    CDVO.create(t("CDVO"), {upto(q.mxatr)});
    FPARA.create(t("FPARA"), {upto(mxtrad)});
}

void mod_com_xtran::resize_mxtrad_xtran(std::int32_t n) {
    auto t = [](std::string_view name) { return resize_label("MXTRAD", "XTRAN", name); };
    INPI.grow(t("INPI"), {upto(n)});
    INPS.grow(t("INPS"), {upto(n)});
    INTRT.grow(t("INTRT"), {upto(n)});
    ISRAM.grow(t("ISRAM"), {upto(n)});
    FPARA.grow(t("FPARA"), {upto(n)});
}

void mod_com_xtran::resize_mxatrt_xtran(std::int32_t n) {
    ITRHT.grow(resize_label("MXATRT", "XTRAN", "ITRHT"), {from0(n)});
}

void mod_com_xtran::resize_mxatr_xtran(std::int32_t n) {
    auto t = [](std::string_view name) { return resize_label("MXATR", "XTRAN", name); };
    PNEG.grow(t("PNEG"), {upto(n)});
    IMEGA.grow(t("IMEGA"), {upto(n)});
    NBFTR.grow(t("NBFTR"), {upto(n)});
    NBSTR.grow(t("NBSTR"), {upto(n)});
    CTR.grow(t("CTR"), {upto(n)});
    POLST.grow(t("POLST"), {upto(n)});
    POLSTC.grow(t("POLSTC"), {upto(n)});
    CDVO.grow(t("CDVO"), {upto(n)});
}

// ---------------------------------------------------------------------------------------------------
// mod_com_fitjob

void mod_com_fitjob::alloc_fitjob() { KTRT.create("ALLOC_FITJOB_KTRT", {upto(mod_par_qzr.mxatr)}); }

void mod_com_fitjob::resize_mxatr_fitjob(std::int32_t n) { KTRT.grow("RESIZE_MXATR_FITJOB_KTRT", {upto(n)}); }

// ---------------------------------------------------------------------------------------------------
// mod_main_fitjob

mod_main_fitjob::mod_main_fitjob(int descriptor_width) : xpara(x, descriptor_width + 7), xtran(x) {
    // xpara is built with the width plus 7, while NCL1 keeps the width itself.
    fitjob.NCL1 = descriptor_width;
}

void mod_main_fitjob::alloc_all() {
    // Each create reads the limits current at this moment, so this runs once those limits are set.
    fitjob.alloc_fitjob();
    xpara.alloc_xpara();
    xtran.alloc_xtran();
}

void mod_main_fitjob::resize_mxatr() {
    // The tables grow to n before mod_par_qzr.mxatr takes it, and MXTRAD then follows as 2 * n:
    // for n = 100 it becomes 200.
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxatr);
    fitjob.resize_mxatr_fitjob(n);
    xpara.resize_mxatr_xpara(n);
    xtran.resize_mxatr_xtran(n);
    mod_par_qzr.mxatr = n;
    const std::int32_t trad = derived(2 * static_cast<std::int64_t>(n), "RESIZE_MXTRAD_XTRAN_INPI");
    xtran.resize_mxtrad_xtran(trad);
    x.MXTRAD = trad;
}

void mod_main_fitjob::resize_mxatrt() {
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxatrt);
    xpara.resize_mxatrt_xpara(n);
    xtran.resize_mxatrt_xtran(n);
    // mxatrt is stored before resize_mxop, because the operator count is computed from the stored
    // limits.
    mod_par_qzr.mxatrt = n;
    resize_mxop();
}

void mod_main_fitjob::resize_mxopt() {
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxopt);
    xpara.resize_mxopt_xpara(n);
    mod_par_qzr.mxopt = n;
    resize_mxop();
}

void mod_main_fitjob::resize_mxoph() {
    const std::int32_t n = mod_alloc::mxres(mod_par_qzr.mxoph);
    xpara.resize_mxoph_xpara(n);
    mod_par_qzr.mxoph = n;
    resize_mxop();
}

void mod_main_fitjob::resize_mxop() {
    const auto& q = mod_par_qzr;
    // The operator count is mxopt * mxatrt + mxoph: with mxopt 10, mxatrt 3 and mxoph 5 it is 35.
    const std::int32_t m = derived(static_cast<std::int64_t>(q.mxopt) * q.mxatrt + q.mxoph, "RESIZE_MXOP_XPARA_PARA");
    xpara.resize_mxop_xpara(m);
    x.MXOP = m;
    resize_mxobz();
}

void mod_main_fitjob::resize_mxobz() {
    // MXOBZ = MXOP + 2 * mxobs: with MXOP 35 and mxobs 20 it is 75.
    x.MXOBZ = derived(static_cast<std::int64_t>(x.MXOP) + 2 * static_cast<std::int64_t>(mod_par_qzr.mxobs),
                      "RESIZE_MXOBZ");
    resize_lwa();
}

void mod_main_fitjob::resize_lwa() {
    // With MXOBZ 75 and MXOP 35, LWA is 75 + 5 * 35 = 250.
    x.LWA = derived(static_cast<std::int64_t>(x.MXOBZ) + 5 * static_cast<std::int64_t>(x.MXOP), "RESIZE_LWA");
}

void mod_main_fitjob::resize_mxtrad() {
    // This gives the same 2 * mxatr as resize_mxatr, for a caller that changed mxatr by another
    // path.
    const std::int32_t trad = derived(2 * static_cast<std::int64_t>(mod_par_qzr.mxatr), "RESIZE_MXTRAD_XTRAN_INPI");
    xtran.resize_mxtrad_xtran(trad);
    x.MXTRAD = trad;
}

// ---------------------------------------------------------------------------------------------------
// Loaders

namespace {

// Binds the reader, the member name used in messages and the stop handler for one section.
struct Loader {
    fio::TextReader& in;
    std::string_view member;  // "IOPH" / "IOPT"
    const Stop& stop;

    void check(ReadStatus st) const {
        if (st == ReadStatus::Ok) return;
        // An End first names the member in its message. Every status other than Ok then goes on to
        // read_error with the file name and the current line number.
        if (st == ReadStatus::End) stop.print("(' !!! UNEXPECTED EOF IN ',A)", member);
        stop.read_error(in.name(), in.line_number());
    }
    // A count below 0 would put the next part before the start of the table.
    void check_count(std::int32_t n) const {
        if (n >= 0) return;
        stop.print("(' !!! BAD OPERATOR COUNT IN ',A,' LINE ',I0,' : ',I0)", fio::trim(in.name()), in.line_number(), n);
    }
    // A count of operator lines (one line each) that the rest of the file can not hold: the file ends
    // inside the operators, and the run stops as it would at that end, before the table grows to the
    // count. `skip`: header lines still to be read before the operator lines.
    void check_lines(std::int32_t n, long skip) const {
        // With 10 lines left, 2 header lines to skip and n = 9, the operators would need 9 of the
        // 8 lines remaining, so the check acts as at end of file.
        if (n > in.lines_left() - skip) check(ReadStatus::End);
    }
    // Reads `count` operator lines into positions first+1 .. first+count of the flat table.
    void operators(mod_com_xpara& xp, std::int32_t first, std::int32_t count) const {
        // The name buffer has the width of COPAJ, and it is blanked before each line is read.
        std::string name(static_cast<std::size_t>(xp.COPAJ.width()), ' ');
        for (std::int32_t j = first + 1; j <= first + count; ++j) {
            double value = 0.0, sdev = 0.0;
            name.assign(name.size(), ' ');
            check(fio::read(in, kOpFmt, name, value, sdev));
            xp.COPAJ.at(j) = name;
            xp.PARAO.at(j) = value;
        }
    }
};

}  // namespace

void ioph_(fio::TextReader& in, mod_main_fitjob& m, const Stop& stop, const HeaderLines& headers) {
    const Loader ld{in, "IOPH", stop};
    std::string text, line2, line4;
    // Four header lines come first. Only the second and the fourth are passed to the headers
    // callback.
    ld.check(fio::read(in, kTextFmt, text));
    ld.check(fio::read(in, kTextFmt, line2));
    ld.check(fio::read(in, kTextFmt, text));
    ld.check(fio::read(in, kTextFmt, line4));
    if (headers) headers(line2, line4);
    std::int32_t n = 0;
    ld.check(fio::read(in, "(I4)", n));
    ld.check_count(n);
    // The 2 lines counted here are the two lines read after the count and before the operators.
    ld.check_lines(n, 2);
    while (n > mod_par_qzr.mxoph) m.resize_mxoph();
    // The IOPH operators fill flat positions 1 .. n, and entry 0 records where that range starts
    // and how many operators it holds.
    m.xpara.INPHT.at(0) = 0;
    m.xpara.NBOHT.at(0) = n;
    ld.check(fio::read(in, kTextFmt, text));
    ld.check(fio::read(in, kTextFmt, text));
    ld.operators(m.xpara, 0, n);
}

void iopt_(fio::TextReader& in, std::int32_t it, mod_main_fitjob& m, const Stop& stop) {
    const Loader ld{in, "IOPT", stop};
    std::int32_t n = 0;
    // The format skips four lines, reads the count from the fifth, and passes over two more lines.
    // The count then tells how many text lines to skip, and a count of 0 or below skips none.
    ld.check(fio::read(in, "(////,                 I4,//)", n));
    std::string text;
    for (std::int32_t i = 0; i < n; ++i) ld.check(fio::read(in, kTextFmt, text));
    std::int32_t nt = 0;
    ld.check(fio::read(in, "(////,                 I4,//)", nt));
    ld.check_count(nt);
    ld.check_lines(nt, 0);  // the count format read lines 6 and 7 too
    while (nt > mod_par_qzr.mxopt) m.resize_mxopt();
    auto& xp = m.xpara;
    // Each section starts where the previous one ends. With INPHT(0) = 0 and NBOHT(0) = 5, section
    // 1 starts at 5 and fills positions 6 .. 5 + nt. So sections are read in the order 1, 2, and
    // so on.
    xp.INPHT.at(it) = xp.INPHT.at(it - 1) + xp.NBOHT.at(it - 1);
    xp.NBOHT.at(it) = nt;
    ld.operators(xp, xp.INPHT.at(it), nt);
}

int ioaas_(fio::TextReader& in, fio::TextWriter& out, const mod_com_xpara& xp, const Shape& shape,
           const Stop& stop) {
    Hooks h;
    h.stop = stop;
    h.keep = [&xp](int i) {
        // An index beyond ICNTRL's upper bound is rejected before ICNTRL is read.
        if (i < 1 || i > xp.ICNTRL.upper(1)) return false;
        const std::int32_t c = xp.ICNTRL(i);
        return c == 2 || c == 4;
    };
    // NBXOHT(0) is the count handed on to the general ioaas_ together with the keep hook.
    return ioaas_(in, out, xp.NBXOHT.at(0), shape, h);
}

int ioaax_(fio::TextReader& in, fio::TextWriter& out, std::int32_t itr, const mod_com_xpara& xp, const Shape& shape,
           const Stop& stop) {
    Hooks h;
    h.stop = stop;
    const std::int64_t first = xp.INPHT.at(itr);
    const std::int64_t count = xp.NBOHT.at(itr);
    h.keep = [&xp, first, count](int i) {
        // i counts within the section and j is its flat position: with first 5 and count 3, i = 2
        // gives j = 7.
        if (i < 1 || i > count) return false;
        const std::int64_t j = first + i;
        if (j < 1 || j > xp.ICNTRL.upper(1)) return false;
        const std::int32_t c = xp.ICNTRL(j);
        return c == 2 || c == 4;
    };
    return ioaax_(in, out, xp.NBXOHT.at(itr), shape, h);
}

}  // namespace vorn::param
