#include "packages/Fenrik/prog/ssp/fit/fit_assignments.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/coupling/species.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/frame/run.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"

namespace vorn::fenrik {

using fio::ReadStatus;

namespace {

constexpr std::string_view kLineFmt =
    "(2A,F12.6,1X,A,E11.4,1X,A,F10.6,F6.1,2X,2(I3,1X,2A,I3,1X),                 1X,A,2X,A,1X,F7.2,1X,I1,1X,A,E12.4,F9.5                  )";
constexpr std::string_view kEchoFmt =
    "(2A,F12.6,1X,A,E11.4,1X,A,F10.6,F6.1,2X,2(I3,1X,2A,I3,1X),   'P',A,'mP',A,1X,F7.2,1X,I1,1X,A                          )";

// The D2h species and parity numbers of an assignment's labels; a label of neither table gets the number
// just past its table (5, 3).
std::int32_t sym_index(std::string_view s) {
    const int c = species::species_of(species::kD2h, s);
    return c != 0 ? c : species::kD2h.count() + 1;
}
std::int32_t par_index(std::string_view s) {
    const int p = species::parity_of(species::kD2h, s);
    return p != 0 ? p : species::kD2h.parities() + 1;
}

// One line of assignments.t as read.
struct Line {
    std::string unit = std::string(1, ' '), code = std::string(5, ' ');
    double freq = 0.0;
    std::string fmark = std::string(1, ' ');
    double inten = 0.0;
    std::string smark = std::string(1, ' ');
    double fprec = 0.0, sprec = 0.0;
    std::int32_t ji = 0, ni = 0, js = 0, ns = 0;
    std::string ci = std::string(2, ' '), pi = std::string(1, ' '), cs = std::string(2, ' '), ps = std::string(1, ' ');
    std::string cpols = std::string(1, ' '), cpoli = std::string(1, ' ');
    double temp = 0.0;
    std::int32_t idip = 0;
    std::string state = std::string(4, ' ');
    double fpvib = 0.0, abund = 0.0;

    ReadStatus read(fio::TextReader& in) {
        return fio::read(in, kLineFmt, unit, code, freq, fmark, inten, smark, fprec, sprec, ji, ci, pi, ni, js, cs, ps, ns,
                         cpols, cpoli, temp, idip, state, fpvib, abund);
    }
    bool polarizability() const { return idip == 0; }
    // The frequency and its precision in cm-1.
    double factor() const { return unit == "M" ? units::kMhzPerWavenumber : unit == "G" ? units::kGhzPerWavenumber : 1.0; }
};

// The observed intensity divided by the abundance. A line kept for its frequency alone needs neither: when
// its abundance is not above 0 (blank, or a line that ends before the field) or the quotient is not a
// finite number, its intensity counts as not measured and is held as 0, as the listings show an intensity
// without observation. A fitted intensity has passed its checks before it is stored.
double observed_intensity(const Line& l) {
    const double s = l.inten / l.abund;
    return l.abund > 0.0 && std::isfinite(s) ? s : 0.0;
}

class Assignments {
public:
    explicit Assignments(FitRun& run) : run_(run), m_(run.m), xa_(run.m.xassi), cas_(run.m.cas), xf_(run.m.xfonc) {}

    void read() {
        if (!in_.open(std::string(kAssignmentsFile)))
            run_.stop.print("(' !!! ERROR OPENING EXPERIMENTAL FILE : ',A)", kAssignmentsFile);
        hfit_ = run_.h_fitted();
        tfit_ = run_.t_fitted();
        xf_.NBFOBZ = 0;
        if (hfit_) count_frequencies();
        second_pass();
        in_.close();
        finish();
    }

private:
    // The next line; false at the end of the file.
    bool next(Line& l) {
        l = Line{};
        const ReadStatus st = l.read(in_);
        if (st == ReadStatus::End) return false;
        if (st == ReadStatus::Error) run_.stop.print("(' !!! ERROR READING EXPERIMENTAL FILE : ',A)", kAssignmentsFile);
        return true;
    }

    // True when some polyad of the table has the line's lower digit and a Jmax below J'', or its upper
    // digit and a Jmax below J'.
    bool out_of_range(const Line& l) const {
        const auto& p = m_.xpoly;
        for (int i = 1; i <= p.nbpol; ++i) {
            const auto u = static_cast<std::size_t>(i);
            if (p.cpol[u] == l.cpoli[0] && p.jmax[u] < l.ji) return true;
            if (p.cpol[u] == l.cpols[0] && p.jmax[u] < l.js) return true;
        }
        return false;
    }

    void grow_until_mxobz(std::int32_t n) {
        while (m_.x.MXOBZ < n) m_.resize_mxobs();
    }

    void count_frequencies() {
        Line l;
        std::int32_t n = 0;
        while (next(l))
            if (!out_of_range(l) && l.fmark == "+") ++n;
        xf_.NBFOBZ = n;
        grow_until_mxobz(n);
        in_.rewind();
    }

    // The first trans entry of the line's polyad pair, kind and state; 0 when none.
    std::int32_t transition(const Line& l) const {
        const auto& xt = m_.xtran;
        const auto& p = m_.xpoly;
        for (std::int32_t k = 1; k <= xt.NTR; ++k)
            if (p.cpol[static_cast<std::size_t>(xt.INPS.at(k))] == l.cpols[0] &&
                p.cpol[static_cast<std::size_t>(xt.INPI.at(k))] == l.cpoli[0] && xt.ISRAM.at(k) == l.polarizability() &&
                xt.POLST.at(k).view() == l.state)
                return k;
        return 0;
    }

    // The parameter file whose line 5 gives trans entry k its frequency-precision model: its own, or the
    // reference H file when the entry names none.
    std::string model_file(std::int32_t k) const {
        const auto& xt = m_.xtran;
        const std::string_view own = fio::trim(xt.FPARA.at(k).view());
        return std::string(own.empty() ? fio::trim(xt.FPARA.at(xt.ITRHT.at(0)).view()) : own);
    }

    // Echo of a line: the current one as read (frequency in cm-1), or a stored observation.
    std::string echo(const Line& l, double freq, double fprec) const {
        return fio::format(kEchoFmt, l.unit, l.code, freq, l.fmark, l.inten, l.smark, fprec, l.sprec, l.ji, l.ci, l.pi, l.ni,
                           l.js, l.cs, l.ps, l.ns, l.cpols, l.cpoli, l.temp, l.idip, l.state);
    }
    // A one-line message, the echo of the line as read, then the stop.
    [[noreturn]] void stop_with_echo(std::string_view fmt, const Line& l) {
        run_.stop.lines({fio::format(fmt), echo(l, l.freq, l.fprec)});
    }

    void second_pass() {
        std::int32_t ifr = 0, isr = xf_.NBFOBZ;
        xa_.NBOBS = 0;
        Line l;
        while (next(l)) {
            auto& fp = mod_com_fp::fp;
            fp.fpvib = l.fpvib;
            fp.abund = l.abund;
            const bool fsel = l.fmark == "+" && hfit_;
            const bool smarked = l.smark == "+" && tfit_;
            if (out_of_range(l)) {
                if (fsel) {
                    ++nfign_;
                    jfign_ = std::max({jfign_, l.js, l.ji});
                }
                if (smarked) {
                    ++nsign_;
                    jsign_ = std::max({jsign_, l.js, l.ji});
                }
                continue;
            }
            const std::int32_t k = transition(l);
            if (k == 0) {
                if (fsel || smarked) {
                    std::string name = "P";
                    name += l.cpols;
                    name += "mP";
                    name += l.cpoli;
                    if (l.polarizability()) name.append(" pol ").append(l.state);
                    fio::print("(' WARNING: ASSIGNMENT IGNORED DUE TO MISSING ',A,' TRANSITION')", name);
                }
                continue;
            }
            if (fsel && (l.freq <= 0.0 || l.fprec <= 0.0))
                stop_with_echo("(' !!! FREQUENCY VALUE AND PRECISION MUST BE >0.')", l);
            // A numeric field may read as Inf or NaN; the fit and its listings take only finite data.
            if (fsel && !(std::isfinite(l.freq) && std::isfinite(l.fprec)))
                stop_with_echo("(' !!! FREQUENCY VALUE AND PRECISION MUST BE FINITE.')", l);
            const bool ssel = smarked && m_.xpara.NBXOHT.at(m_.xtran.INTRT.at(k)) > 0;
            if (!fsel && !ssel) continue;
            if (ssel) {
                if (l.inten <= 0.0 || l.sprec <= 0.0) stop_with_echo("(' !!! INTENSITY VALUE AND PRECISION MUST BE >0.')", l);
                if (l.temp <= 0.0) stop_with_echo("(' !!! TEMPERATURE VALUE MUST BE >0.')", l);
                if (!(std::isfinite(l.sprec) && std::isfinite(l.temp) && std::isfinite(l.fpvib)))
                    stop_with_echo("(' !!! INTENSITY PRECISION, TEMPERATURE AND PARTITION FUNCTION MUST BE FINITE.')", l);
                // The observed intensity is divided by the abundance (a value that is not a number is no
                // abundance either); the quotient is the datum the fit compares.
                if (!(l.abund > 0.0))
                    run_.stop.print("(' !!! ABUNDANCE MUST BE >0. IN ',A,' LINE ',I0)", kAssignmentsFile, in_.line_number());
                if (!std::isfinite(l.inten / l.abund))
                    run_.stop.print("(' !!! INTENSITY / ABUNDANCE NOT FINITE IN ',A,' LINE ',I0)", kAssignmentsFile,
                                    in_.line_number());
            }
            // The listings index their branch table with J' - J''.
            if (std::abs(l.js - l.ji) > 2)
                run_.stop.print("(' !!! |J''-J''''| ABOVE 2 IN ',A,' LINE ',I0)", kAssignmentsFile, in_.line_number());
            const std::int32_t o = store(l, k);
            same_assignment(l, o, fsel, smarked);
            previous_ = l;
            xa_.IFOBZ.at(o) = 0;
            xa_.ISOBZ.at(o) = 0;
            if (fsel) {
                ++ifr;
                grow_until_mxobz(ifr);
                const double sdexp = xa_.SDFOBS.at(o);
                const std::int32_t imega = m_.xtran.IMEGA.at(k);
                // The model precision PNEG*J'**IMEGA has no value at J' = 0 for a negative IMEGA (0**IMEGA is
                // infinite, and so the weight 0 or, with PNEG = 0, not a number).
                if (imega < 0 && l.js == 0)
                    run_.stop.print(
                        "(' !!! IMEGA = ',I0,' IN ',A,' LINE 5: PRECISION PNEG*J''**IMEGA INFINITE AT J''=0 OF ',A,' LINE ',I0)",
                        imega, model_file(k), kAssignmentsFile, in_.line_number());
                const double sdth = m_.xtran.PNEG.at(k) * (imega == 0 ? 1.0 : std::pow(static_cast<double>(l.js), imega));
                xf_.SDZEXP.at(ifr) = sdexp;
                xf_.ZWGT.at(ifr) = 1.0 / std::sqrt(sdth * sdth + sdexp * sdexp);
                xf_.INDOBS.at(ifr) = o;
                xa_.IFOBZ.at(o) = ifr;
            }
            if (ssel) {
                if (fio::trim(m_.xtran.CDVO.at(k).view()) == "-")
                    run_.stop.print(
                        "(' !!! INTENSITY DATA ASSIGNED TO ',A,' TRANSITION',/,   '     NEEDS DEVELOPMENT ORDER TO BE SET'             )",
                        run_.pair_name(k));
                ++isr;
                grow_until_mxobz(isr);
                const double sdexp = l.inten * l.sprec / 100.0;
                xf_.SDZEXP.at(isr) = sdexp;
                xf_.ZWGT.at(isr) = 1.0 / sdexp;
                xf_.INDOBS.at(isr) = o;
                xa_.ISOBZ.at(o) = isr;
                xa_.TEMP.at(o) = l.temp;
                xa_.COEF.at(o) = (units::kIntensityPerAtm / l.temp) / mod_com_fp::fpart(l.temp, l.temp);
            }
        }
        isr_ = isr;
    }

    std::int32_t store(const Line& l, std::int32_t k) {
        ++xa_.NBOBS;
        const std::int32_t o = xa_.NBOBS;
        while (o > mod_par_qzr.mxobs) m_.resize_mxobs();
        const double f = l.factor();
        cas_.ISPT.at(o) = l.unit;
        cas_.NUOT.at(o) = l.code;
        cas_.FASOT.at(o) = l.fmark;
        cas_.SASOT.at(o) = l.smark;
        // A frequency kept only for the listing of a fitted intensity is not measured when it does not
        // read as a finite number: held as 0 (a selected frequency has passed its checks).
        auto measured = [](double x) { return std::isfinite(x) ? x : 0.0; };
        xa_.FOBS.at(o) = measured(f == 1.0 ? l.freq : l.freq / f);
        xa_.SDFOBS.at(o) = measured(f == 1.0 ? l.fprec : l.fprec / f);
        xa_.SOBS.at(o) = observed_intensity(l);
        xa_.SDSOBS.at(o) = l.sprec;
        xa_.JIOBS.at(o) = l.ji;
        xa_.ICIOBS.at(o) = sym_index(l.ci);
        xa_.IPIOBS.at(o) = par_index(l.pi);
        xa_.NIOBS.at(o) = l.ni;
        xa_.JSOBS.at(o) = l.js;
        xa_.ICSOBS.at(o) = sym_index(l.cs);
        xa_.IPSOBS.at(o) = par_index(l.ps);
        xa_.NSOBS.at(o) = l.ns;
        xa_.CPOLS.at(o) = l.cpols;
        xa_.CPOLI.at(o) = l.cpoli;
        xa_.JTR.at(o) = k;
        return o;
    }

    // Observation o against the one stored before it: the same eight level labels with other values.
    void same_assignment(const Line& l, std::int32_t o, bool fsel, bool smarked) {
        if (o < 2) return;
        const std::int32_t q = o - 1;
        const auto& xa = xa_;
        const bool same = xa.JIOBS.at(q) == xa.JIOBS.at(o) && xa.ICIOBS.at(q) == xa.ICIOBS.at(o) &&
                          xa.IPIOBS.at(q) == xa.IPIOBS.at(o) && xa.NIOBS.at(q) == xa.NIOBS.at(o) &&
                          xa.JSOBS.at(q) == xa.JSOBS.at(o) && xa.ICSOBS.at(q) == xa.ICSOBS.at(o) &&
                          xa.IPSOBS.at(q) == xa.IPSOBS.at(o) && xa.NSOBS.at(q) == xa.NSOBS.at(o);
        if (!same) return;
        const bool fdiff = fsel && cas_.FASOT.at(q).view() == "+" &&
                           (xa.FOBS.at(q) != xa.FOBS.at(o) || xa.SDFOBS.at(q) != xa.SDFOBS.at(o));
        const bool sdiff = smarked && cas_.SASOT.at(q).view() == "+" &&
                           (xa.SOBS.at(q) != xa.SOBS.at(o) || xa.SDSOBS.at(q) != xa.SDSOBS.at(o));
        if (!fdiff && !sdiff) return;
        fio::print(
            "(/,                                                                                ' WARNING: FREQUENCY VALUE OR PRECISION (cm-1)'                             ,/,   '  OR/AND  INTENSITY VALUE OR PRECISION        DIFFER FOR SAME ASSIGNMENT :'   )");
        // The previous observation from its stored values; labels outside the tables as they were read.
        const std::int32_t kq = xa.JTR.at(q);
        Line p = previous_;
        p.unit = cas_.ISPT.at(q).str();
        p.code = cas_.NUOT.at(q).str();
        p.fmark = cas_.FASOT.at(q).str();
        p.smark = cas_.SASOT.at(q).str();
        p.inten = xa.SOBS.at(q);
        p.sprec = xa.SDSOBS.at(q);
        p.temp = xa.TEMP.at(q);
        p.idip = m_.xtran.ISRAM.at(kq) ? 0 : 1;
        p.state = m_.xtran.POLST.at(kq).str();
        fio::print("(A)", echo(p, xa.FOBS.at(q), xa.SDFOBS.at(q)));
        fio::print("(A)", echo(l, xa.FOBS.at(o), xa.SDFOBS.at(o)));
    }

    void finish() {
        auto& xt = m_.xtran;
        auto& xp = m_.xpara;
        debug_("LSQOPT => MXOBS=", xa_.NBOBS);
        const std::string_view kIgnored =
            "(/,                                                        ' WARNING: ',I8,1X,a,' ASSIGNMENTS (UP TO J=',I3,')',/,   '  IGNORED DUE TO JMAX LIMITATION'                     )";
        if (nfign_ > 0) fio::print(kIgnored, nfign_, "FREQUENCY", jfign_);
        if (nsign_ > 0) fio::print(kIgnored, nsign_, "INTENSITY", jsign_);
        xf_.NBSOBZ = isr_ - xf_.NBFOBZ;
        xf_.NBROBZ = isr_;
        xf_.NBOBZ = isr_;
        for (std::int32_t p = 1; p <= xp.NBOP; ++p) {
            if (xp.ICNTRL.at(p) != 2) continue;
            ++xf_.NBOBZ;
            grow_until_mxobz(xf_.NBOBZ);
            xf_.SDZEXP.at(xf_.NBOBZ) = xp.PRAT.at(p);
            xf_.ZWGT.at(xf_.NBOBZ) = 1.0 / xp.PRAT.at(p);
            xf_.INDOBS.at(xf_.NBOBZ) = 0;
        }
        if (hfit_ && xf_.NBFOBZ == 0)
            run_.stop.print("(' !!! NB OF HAMILTONIAN  OP. TO FIT = ',I6,'     NB OF FREQUENCY DATA   TO FIT = ',I6)", xp.NBXOHT.at(0), 0);
        if (tfit_ && xf_.NBSOBZ == 0)
            run_.stop.print("(' !!! NB OF TRANS. MOMT. OP. TO FIT = ',I6,'     NB OF INTENSITY DATA   TO FIT = ',I6)",
                            xp.NBXOP - xp.NBXOHT.at(0), 0);
        std::int64_t sumf = 0, sums = 0;
        for (std::int32_t k = 1; k <= xt.NTR; ++k) {
            const bool typefit = xp.NBXOHT.at(xt.INTRT.at(k)) > 0;
            std::int32_t nf = 0, ns = 0;
            for (std::int32_t o = 1; o <= xa_.NBOBS; ++o) {
                if (xa_.JTR.at(o) != k) continue;
                if (hfit_ && cas_.FASOT.at(o).view() == "+") ++nf;
                if (tfit_ && typefit && cas_.SASOT.at(o).view() == "+") ++ns;
            }
            xt.NBFTR.at(k) = nf;
            xt.NBSTR.at(k) = ns;
            sumf += nf;
            sums += ns;
            if (nf == 0 && ns == 0)
                fio::print("(' WARNING: NO ASSIGNMENT SELECTED FOR ',A,' TRANSITION')", run_.transition_name(k));
        }
        if (sumf != xf_.NBFOBZ || sums != xf_.NBSOBZ)
            run_.stop.print(
                "(' !!! INCONSISTENT NUMBER OF DATA TO FIT',/,   ' !!! FREQUENCY : ',I8,' v/s ',I8        ,/,   ' !!! INTENSITY : ',I8,' v/s ',I8           )",
                static_cast<long long>(sumf), xf_.NBFOBZ, static_cast<long long>(sums), xf_.NBSOBZ);
    }

    FitRun& run_;
    mod_main_lsqopt& m_;
    mod_com_xassi& xa_;
    mod_com_cas& cas_;
    mod_com_xfonc& xf_;
    fio::TextReader in_;
    bool hfit_ = false, tfit_ = false;
    std::int32_t nfign_ = 0, jfign_ = 0, nsign_ = 0, jsign_ = 0;
    std::int32_t isr_ = 0;
    Line previous_;
};

}  // namespace

void read_assignments(FitRun& run) { Assignments(run).read(); }

std::int32_t nunsel_(const mod_main_lsqopt& m) {
    std::int32_t n = 0;
    for (std::int32_t r = 1; r <= m.xfonc.NBSOBZ; ++r)
        if (m.xfonc.SASOZ.at(r).view() == "-") ++n;
    return n;
}

}  // namespace vorn::fenrik
