/*
 * Builds the fit report pieces from the fit state in m. set_polstc fills POLSTC, which
 * transition_label reads, so it has to run first. data_summary gathers the frequency and intensity
 * data of each trans entry, takes their RMS through rmsh_ and rmst_, and formats two or three
 * records per entry. kind, descriptor and fitted_numbers supply the parameter tags and the running
 * number of each fitted parameter.
 */
#include "packages/Fenrik/prog/ssp/listings/fit_report.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_rms.hpp"

namespace vorn::fenrik::report {

namespace {

// The first record gives the frequency count, its greatest lower J and its RMS in thousandths of
// the printed unit. The second gives the intensity count, its Jmax and its RMS in percent.
constexpr std::string_view kSummary =
    "(A,' TRANSITION : ',I5,' Frequency Data ; Jmax ',I3,7X,'RMS = ',F11.3,1X,A    ,/,                 "
    "28X               ,I5,' Intensity Data ; Jmax ',I3,7X,'RMS = ',F11.3,1X,'  %'   )";
// Written only when the entry has data. It is the root of the mean of FOMC squared over both kinds
// together.
constexpr std::string_view kSummaryDeviation =
    "(28X               ,I5,'           Data ; Standard Deviation = ',F11.3)";


}  // namespace

void set_polstc(mod_main_lsqopt& m) {
    auto& xt = m.xtran;
    // Dipole entries get four blanks, so every label stays 14 characters: 5 for "P2mP0", 5 for "
    // pol " and 4 for POLSTC.
    for (std::int32_t t = 1; t <= xt.NTR; ++t) xt.POLSTC(t) = xt.ISRAM(t) ? xt.POLST(t).view() : std::string_view("    ");
}

std::string transition_label(const mod_main_lsqopt& m, std::int32_t t) {
    const auto& xt = m.xtran;
    std::string s = "P";
    s += m.xpoly.cpol[static_cast<std::size_t>(xt.INPS(t))];
    s += "mP";
    s += m.xpoly.cpol[static_cast<std::size_t>(xt.INPI(t))];
    s += xt.ISRAM(t) ? " pol " : "     ";
    s += xt.POLSTC(t).view();
    return s;
}

std::vector<std::string> data_summary(const mod_main_lsqopt& m) {
    const auto& f = m.xfonc;
    const auto& a = m.xassi;
    const auto& xt = m.xtran;
    std::vector<std::string> out;
    std::vector<std::int32_t> freq, inten;
    for (std::int32_t t = 1; t <= xt.NTR; ++t) {
        freq.clear();
        inten.clear();
        // jf and js are the greatest lower-state J (JIOBS) of the entry's frequency and intensity
        // data. Each stays 0 when the entry has none.
        std::int32_t jf = 0, js = 0;
        for (std::int32_t k = 1; k <= f.NBFOBZ; ++k) {
            const std::int32_t obs = f.INDOBS(k);
            if (a.JTR(obs) != t) continue;
            freq.push_back(k);
            jf = std::max(jf, a.JIOBS(obs));
        }
        // In INDOBS, intensity data sit after the frequency data, at NBFOBZ+1..NBFOBZ+NBSOBZ.
        // SASOZ counts from 1 within that range, and data flagged "-" are left out.
        for (std::int32_t k = f.NBFOBZ + 1; k <= f.NBFOBZ + f.NBSOBZ; ++k) {
            const std::int32_t obs = f.INDOBS(k);
            if (a.JTR(obs) != t || f.SASOZ(k - f.NBFOBZ).view() == "-") continue;
            inten.push_back(k);
            js = std::max(js, a.JIOBS(obs));
        }
        const auto nf = static_cast<std::int32_t>(freq.size());
        const auto ns = static_cast<std::int32_t>(inten.size());
        // An entry with no data of a kind gets an RMS of 0, and the RMS routine is not called with
        // an empty list.
        double rf = nf > 0 ? rmsh_(f, nf, freq.data()) : 0.0;
        const double rs = ns > 0 ? rmst_(f, a, ns, inten.data()) : 0.0;
        std::string unit = " mk";
        // Pure rotational data of one polyad in MHz or GHz: the RMS in kHz or MHz.
        if (xt.INPS(t) == xt.INPI(t) && nf > 0) {
            // The unit flag of the first frequency datum stands for the whole entry.
            const std::string_view flag = m.cas.ISPT(f.INDOBS(freq.front())).view();
            if (flag == "M") {
                rf *= units::kMhzPerWavenumber;
                unit = "KHz";
            } else if (flag == "G") {
                rf *= units::kGhzPerWavenumber;
                unit = "MHz";
            }
        }
        const std::string label = transition_label(m, t);
        // The frequency RMS in kHz keeps its width (fio::fitted): a poor start gives tens of GHz.
        const auto items = fio::items(label, nf, jf, fio::fitted(rf * 1000.0), unit, ns, js, rs * 100.0);
        for (std::string& r : fio::format_records(kSummary, items))
            out.push_back(std::move(r));
        if (nf + ns > 0) {
            double sum = 0.0;
            for (std::int32_t k : freq) sum += f.FOMC(k) * f.FOMC(k);
            for (std::int32_t k : inten) sum += f.FOMC(k) * f.FOMC(k);
            out.push_back(fio::format(kSummaryDeviation, nf + ns, fio::fitted(std::sqrt(sum / (nf + ns)))));
        }
    }
    return out;
}

std::string kind(const mod_main_lsqopt& m, std::int32_t p) { return p <= m.xpara.NBOHT(0) ? "H" : "T"; }

std::string descriptor(const mod_main_lsqopt& m, std::int32_t p) {
    return std::string(m.xpara.COPAJ(p).view().substr(0, kLsqoptDescriptorWidth));
}

std::vector<std::int32_t> fitted_numbers(const mod_main_lsqopt& m) {
    // Index 0 is unused, so j[p] matches 1-based parameter numbers. For example, states 1,2,0,4
    // give 0,1,0,2.
    std::vector<std::int32_t> j(static_cast<std::size_t>(m.xpara.NBOP) + 1, 0);
    std::int32_t n = 0;
    for (std::int32_t p = 1; p <= m.xpara.NBOP; ++p) {
        const std::int32_t s = m.xpara.ICNTRL(p);
        if (s == 2 || s == 4) j[static_cast<std::size_t>(p)] = ++n;
    }
    return j;
}

}  // namespace vorn::fenrik::report
