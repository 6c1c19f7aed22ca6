// Fixtures of the fit listings: a fit read in process from its control, parameter and assignment files
// (the lsqopt reading steps), fit level files from D2h Hamiltonian matrix-element files through the
// fit-time diagonalization or written directly, residuals and a covariance set by the test, and the
// listings read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/diag/mod_com_pgde.hpp"
#include "common/diag/mod_com_pgdh.hpp"
#include "common/fio/format.hpp"
#include "common/frame/module.hpp"
#include "common/frame/run.hpp"
#include "packages/Fenrik/prog/mod/mod_com_xegvc.hpp"
#include "packages/Fenrik/prog/ssp/levels/fit_levels.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_listings.hpp"
#include "tests/lsqopt/fit_files.hpp"
#include "tests/lsqopt/fit_fixture.hpp"
#include "tests/support/assignments_writer.hpp"
#include "tests/support/fit_files.hpp"
#include "tests/support/ha_writer.hpp"

namespace vorn::test {

// A sublevel text of 99 characters whose band key (every seventh character from the twelfth) is key.
inline std::string keyed_text(const std::string& label, const std::string& key) {
    std::string t = pad(label, 99);
    for (std::size_t i = 0; i < 12 && i < key.size(); ++i) t[11 + 7 * i] = key[i];
    return t;
}

// A field of a listing line, columns [first, first + width) counted from 1.
inline std::string col(const std::string& line, std::size_t first, std::size_t width) {
    return first - 1 < line.size() ? line.substr(first - 1, width) : std::string();
}
inline double num(const std::string& line, std::size_t first, std::size_t width) {
    return std::stod(col(line, first, width));
}

// The columns of a prediction data line ("(F13.6,2X,2A,2F7.3,F11.3,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,I4,'%',
// 2X,A,1X,2(I3,1X,2A,I3,1X))").
struct DataLine {
    double fexp, sdexp, sdtheo, oc, fcal, sdcal, eup;
    std::string flag, code, branch, lower, upper;
    int jup, sub, pct;
    explicit DataLine(const std::string& l)
        : fexp(num(l, 1, 13)),
          sdexp(num(l, 23, 7)),
          sdtheo(num(l, 30, 7)),
          oc(num(l, 37, 11)),
          fcal(num(l, 48, 13)),
          sdcal(num(l, 61, 8)),
          eup(num(l, 81, 13)),
          flag(col(l, 16, 1)),
          code(col(l, 17, 6)),
          branch(col(l, 104, 2)),
          lower(col(l, 107, 10)),
          upper(col(l, 118, 10)),
          jup(static_cast<int>(num(l, 69, 5))),
          sub(static_cast<int>(num(l, 94, 3))),
          pct(static_cast<int>(num(l, 97, 4))) {}
};

// The label of a dipole transition header ("P1mP0" padded to 14) followed by " TRANSITION".
inline std::string hdr(const std::string& pair) { return pad(pair, 14) + " TRANSITION"; }

// "  3 A g  1" as the listings print a level.
inline std::string level_text(int j, const std::string& sym, const std::string& par, int n) {
    return fio::format("(I3,1X,2A,I3)", j, sym, par, n);
}

class ListingTest : public FitInProcess {
protected:
    // The lines of a listing.
    std::vector<std::string> lines(const std::string& name) const { return split_lines(slurp(path(name))); }
    // The lines that follow the first line equal to `head`, up to the next line containing `until`.
    static std::vector<std::string> section(const std::vector<std::string>& ls, const std::string& head,
                                            const std::string& until = " TRANSITION *****") {
        std::vector<std::string> out;
        bool in = false;
        for (const auto& l : ls) {
            if (in && l.find(until) != std::string::npos) break;
            if (in) out.push_back(l);
            if (!in && l.rfind(head, 0) == 0) in = true;
        }
        return out;
    }
    // Data lines of a section: lines long enough to be one.
    static std::vector<std::string> long_lines(const std::vector<std::string>& ls, std::size_t min = 100) {
        std::vector<std::string> out;
        for (const auto& l : ls)
            if (l.size() >= min) out.push_back(l);
        return out;
    }

    // Every parameter file of the control file copied to <file>_adj, as the fit leaves them.
    void adjusted(const std::vector<std::string>& files) {
        for (const auto& f : files) spill(path(f + "_adj"), slurp(path(f)));
    }
    // An adjusted parameter file cut after the first three lines of its header.
    void cut_adjusted(const std::string& name) {
        const std::vector<std::string> l = split_lines(slurp(path(name)));
        spill(path(name), join_lines({l.begin(), l.begin() + 3}));
    }

    // Residual of the frequency datum of assignment k: observed minus calculated d (cm-1), and the
    // calculated precision.
    void frequency_residual(int k, double d, double sdcal = 0.0) {
        const int i = m().xassi.IFOBZ(k);
        ASSERT_GT(i, 0);
        m().xfonc.FOMC(i) = d * m().xfonc.ZWGT(i);
        m().xfonc.SDZCAL(i) = sdcal;
    }

    // The diagonalization of polyad p through xeigvl_ on its HA_ file with the values `para`.
    void diagonalize(std::int32_t p) {
        const auto& xp = m().xpoly;
        const auto u = static_cast<std::size_t>(p);
        if (xed_.count(xp.cpol[u])) {
            const RecordPlan r = xed_records(xed_.at(xp.cpol[u]));
            write_records(path(std::string("XED_P") + xp.cpol[u] + "_"), r,
                          cut_ >= 0 && xp.cpol[u] == '1' ? static_cast<std::size_t>(cut_) : r.size());
            return;
        }
        fenrik::FitPolyad fp{xp.cpol[u], xp.cdev[u], xp.nniv[u], xp.jmax[u]};
        // Through the fit's own growth module, as the program does: a limit raised here grows every array
        // it sizes, the listings' own included.
        fenrik::mod_main_lsqopt& mm = m();
        auto grow = [&mm](Limit l, std::int32_t n) { mm.grow_to(l, n); };
        mm.grow_to(Limit::MXOPH, static_cast<std::int32_t>(para.size()));
        fenrik::FitDiag fd{grow, mm.pgdh, mm.pgde, mm.xegvc, {para.data(), para.size()}, mm.xfonc.NBSOBZ};
        fenrik::xeigvl_(fp, fd);
    }

    fenrik::ListingCalls calls() {
        fenrik::ListingCalls c;
        c.xeigvl = [this](std::int32_t p) { diagonalize(p); };
        c.xmomc = [this](std::int32_t t) {
            if (xmomc) xmomc(t);
        };
        c.xtro = [this](std::int32_t t) {
            if (xtro) xtro(t);
        };
        return c;
    }

    Captured run_xwf() {
        return capture_stop([&] { fenrik::xwf_(m(), calls()); });
    }
    Captured run_xwfa() {
        return capture_stop([&] { fenrik::xwfa_(m(), calls()); });
    }
    Captured run_xws() {
        return capture_stop([&] { fenrik::xws_(m(), calls()); });
    }

    std::vector<double> para;            // H parameter values of the diagonalization
    std::map<char, XedFile> xed_;        // polyads whose level file is written as given
    std::function<void(std::int32_t)> xmomc, xtro;
    int cut_ = -1;  // the level file of polyad 1 cut after this many records (when given as XedFile)
};

}  // namespace vorn::test
