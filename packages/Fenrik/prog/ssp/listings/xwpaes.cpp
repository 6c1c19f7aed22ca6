/*
 * Writes the parameter-estimates report. In order, it holds the data summary (also echoed on the
 * console), the constraints, the data and iteration counts with the initial and final deviations,
 * the estimates with the relative data weights, and the strong correlations. Estimates reads the
 * parameter and transition tables of the model and walks the parameters part by part: part 0 holds
 * the Hamiltonian, and parts 1 to NTRT hold the transition types. fit_ maps a list number to its
 * index in COV, and it is taken once at construction. An open, flush or close failure goes to the
 * caller's stop with kWriting.
 */
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/mod/mod_com_arond.hpp"
#include "packages/Fenrik/prog/ssp/listings/fit_report.hpp"

namespace vorn::fenrik {

namespace {

constexpr std::string_view kFile = kEstimatesFile;
// No message is defined for this file: one naming it, then the program's stop line.
constexpr std::string_view kWriting = "(' !!! ERROR WRITING ',A)";
// Every dependency text is padded to this width before blanks are removed.
constexpr int kDependencyText = 140;

// Constraints.
constexpr std::string_view kConstraintsHead = "(/,                        'PARAMETER CONSTRAINTS')";
constexpr std::string_view kConstraintColumn = "(70X,'Constraint')";
constexpr std::string_view kConstraintTitles = "(33X,'Parameter',24X,'Weight   Description')";
constexpr std::string_view kFixed = "(I4,A,': ',A,'    100.0 %   fixed to     ',E18.11)";
// A bound parameter prints its weight share, its target value VALAT and its allowed spread PRAT.
constexpr std::string_view kBound = "(I4,A,': ',A,2X,F7.1,' %   bound within ',E18.11,' +/-',E14.7)";
constexpr std::string_view kDependent = "(I4,A,': ',A,'    100.0 %   due   to',23X,A)";
constexpr std::string_view kDependencyStart = "('P',I4,'=')";
constexpr std::string_view kDependencyTerm = "(A,'(',E10.3,'*P',I4,')')";
constexpr std::string_view kNoBound = "('No type 2 constraint (bound to fixed value).',/)";
// Counts.
constexpr std::string_view kCounts =
    "(/,                                                                         I8,' Data fitted ; Initial "
    "Standard Deviation : ',F10.3,/,                 I8,' Iterations  ; Final   Standard Deviation : ',F10.3   )";
// Estimates.
constexpr std::string_view kEstimatesHead =
    "(/,                                                     'PARAMETER ESTIMATES (NON ZERO PARAMETERS)'      ,/,"
    "                  33X,'Parameter',35X,'Value(St.Dev)    Variation',                    10X,'Frdm   "
    "Relative weights of Data'           ,/,                 117X,55(10X,A,9X)                                   )";
constexpr std::string_view kEstimatesPol = "(117X,55(9X,A,1X,A,10X))";
constexpr std::string_view kEstimatesKinds = "(117X,55(6X,A,6X))";
constexpr std::string_view kExponent = "(E9.2)";
constexpr std::string_view kHeld = "(I4,A,': ',A,'   ( ',F16.10,22X,') x10',I3)";
constexpr std::string_view kFitted = "(I4,A,': ',A,3X,A,I5,110(E12.4))";
// Correlations.
constexpr std::string_view kCorrelationsHead = "(/,                          'Correlations ( >85% )',/)";
constexpr std::string_view kCorrelations = "(I4,A,': ',A,6X,9(1X,A,F6.1,'%'))";
constexpr std::string_view kPartner = "(I4,A,':')";
// Correlations are listed only when their magnitude, in percent, is at least this value.
constexpr double kStrong = 85.0;
// This matches the nine repeats of kCorrelations.
constexpr int kMostPartners = 9;

class Estimates {
public:
    // xp_ and xt_ are references into m, so any change made through them is a change to the model.
    Estimates(mod_main_lsqopt& m, const Stop& stop)
        : m_(m), xp_(m.xpara), xt_(m.xtran), fit_(report::fitted_numbers(m)), stop_(stop) {}

    void write() {
        report::set_polstc(m_);
        fio::print("(' >> ',A)", kFile);
        // The file is reopened at each call. A failure ends the run through the stop with the file
        // name.
        if (!out_.open(std::string(kFile))) stop_.print(kWriting, kFile);
        put("('DATA DETAILS',/)");
        for (const std::string& r : report::data_summary(m_)) {
            fio::write(out_, "(A)", r);
            fio::print("(A)", r);
        }
        constraints();
        // Deviations too wide for three decimals (a fit in MHz far from its data) give up decimals, not the
        // column.
        put(kCounts, m_.xfonc.NBROBZ, fio::fitted(m_.postf.stdi), m_.xvari.nbiter, fio::fitted(m_.postf.stdf));
        estimates();
        correlations();
        // Both the flush and the close are checked, so a write error is not lost.
        if (!out_.flush_ok() || !out_.close()) stop_.print(kWriting, kFile);
    }

private:
    template <class... A>
    void put(std::string_view fmt, const A&... a) {
        fio::write(out_, fmt, a...);
    }

    std::int32_t first(std::int32_t part) const { return xp_.INPHT(part) + 1; }
    // The parameters of a part are INPHT(part)+1 to INPHT(part)+NBOHT(part). For example, INPHT=10
    // and NBOHT=4 give 11 to 14.
    std::int32_t last(std::int32_t part) const { return xp_.INPHT(part) + xp_.NBOHT(part); }
    std::int32_t state(std::int32_t p) const { return xp_.ICNTRL(p); }
    // The result indexes COV and the weight tables. The callers here treat a value above 0 as
    // fitted.
    std::int32_t fitted(std::int32_t p) const { return fit_[static_cast<std::size_t>(p)]; }

    // "H PARA" or "T PARA", and for a transition type the labels of its trans entries, reference first.
    void part_heading(std::int32_t part) {
        if (part == 0) put("('H PARA')");
        if (part == 1) put("('T PARA')");
        // Part 1 gets "T PARA" before its labels, while a later part starts directly with its
        // reference label.
        if (part < 1) return;
        const std::int32_t ref = xt_.ITRHT(part);
        put("(A,' TRANSITION')", report::transition_label(m_, ref));
        for (std::int32_t k = 1; k <= xt_.NTR; ++k)
            if (xt_.INTRT(k) == part && k != ref) put("(A)", report::transition_label(m_, k));
    }

    // Sum of the frequency and intensity weights of fitted parameter j over the trans entries.
    double weight(std::int32_t j) const {
        double w = 0.0;
        // The sum runs over all NTR entries, whichever type the parameter belongs to.
        for (std::int32_t t = 1; t <= xt_.NTR; ++t) w += xp_.POIDF(j, t) + xp_.POIDS(j, t);
        return w;
    }

    // P<n>=(c*P<k>)+(...) of a dependent parameter, every blank removed.
    std::string dependency(std::int32_t part, std::int32_t p) const {
        // i is the parameter's position within its part, the row of CTRIBH or CTRIBT.
        const std::int32_t i = p - xp_.INPHT(part);
        std::string d = fio::pad(fio::format(kDependencyStart, p), kDependencyText);
        int terms = 0;
        for (std::int32_t k = 1; k <= xp_.NBOHT(part); ++k) {
            const double c = part == 0 ? xp_.CTRIBH(i, k) : xp_.CTRIBT(part, i, k);
            if (c == 0.0) continue;
            // Each term is appended to the trimmed text so far, with '+' before every term but the
            // first.
            const std::string before = std::string(fio::trim(d)) + (terms > 0 ? "+" : "");
            d = fio::pad(fio::format(kDependencyTerm, before, c, xp_.INPHT(part) + k), kDependencyText);
            ++terms;
        }
        std::string out;
        // For example, parameter 12 depending on 0.5 times parameter 3 ends as
        // "P12=(0.500E+00*P3)".
        for (char ch : d)
            if (ch != ' ') out += ch;
        return out;
    }

    void constraints() {
        put(kConstraintsHead);
        put(kConstraintColumn);
        put(kConstraintTitles);
        double total = 0.0;
        for (std::int32_t p = 1; p <= xp_.NBOP; ++p)
            if (fitted(p) > 0) total += weight(fitted(p));
        bool bound = false;
        for (std::int32_t part = 0; part <= xt_.NTRT; ++part) {
            part_heading(part);
            for (std::int32_t p = first(part); p <= last(part); ++p) {
                const std::string k = report::kind(m_, p), name = report::descriptor(m_, p);
                // States 0 and 1 print as fixed, 2 as bound, 5 as dependent, and any other state
                // prints no line.
                switch (state(p)) {
                    case 0:
                    case 1:
                        put(kFixed, p, k, name, xp_.PARAR(p));
                        break;
                    case 2: {
                        bound = true;
                        // The parameter's share of all the data weights, as a percentage.
                        const double share = total > 0.0 ? weight(fitted(p)) / total : 0.0;
                        put(kBound, p, k, name, 100.0 * share, xp_.VALAT(p), xp_.PRAT(p));
                        break;
                    }
                    case 5: {
                        const std::string d = dependency(part, p);
                        put(kDependent, p, k, name, d);
                        break;
                    }
                    default:
                        break;
                }
            }
        }
        // The note is printed only when no parameter of any part has state 2.
        if (!bound) put(kNoBound);
    }

    void estimates() {
        std::vector<std::string> pairs, pol, kinds;
        for (std::int32_t t = 1; t <= xt_.NTR; ++t) {
            const std::string label = report::transition_label(m_, t);
            // The first five characters of each label head one column pair, and characters 6–8
            // plus POLSTC head the line below it.
            pairs.push_back(label.substr(0, 5));
            pol.push_back(label.substr(6, 3));
            pol.push_back(std::string(xt_.POLSTC(t).view()));
            kinds.emplace_back("freq     int");
        }
        put(kEstimatesHead, pairs);
        put(kEstimatesPol, pol);
        put(kEstimatesKinds, kinds);
        for (std::int32_t part = 0; part <= xt_.NTRT; ++part) {
            part_heading(part);
            for (std::int32_t p = first(part); p <= last(part); ++p) {
                const std::string k = report::kind(m_, p), name = report::descriptor(m_, p);
                const std::int32_t s = state(p);
                if (s == 1 || s == 5) {
                    // The value as a mantissa times a power of ten, the exponent that E9.2 gives it.
                    const std::string w = fio::format(kExponent, xp_.PARAR(p));
                    std::int32_t e = 1;
                    // For example, 1234.5 gives " 0.12E+04", whose characters 6–8 read 4. The
                    // value prints as 1.2345 with x10 3. If the read fails, e stays 1 and the
                    // value prints unscaled with exponent 0.
                    if (fio::read_str(w.substr(6, 3), "(I3)", e) != fio::ReadStatus::Ok) e = 1;
                    put(kHeld, p, k, name, xp_.PARAR(p) / std::pow(10.0, e - 1), e - 1);
                } else if (s == 2 || s == 4) {
                    const std::int32_t j = fitted(p);
                    // arond receives the value, its standard deviation sqrt(COV(j,j)) and its
                    // change from PARAO. The caron text it leaves is what kFitted prints.
                    mod_com_arond::arond(xp_.PARAR(p), std::sqrt(xp_.COV(j, j)), xp_.PARAR(p) - xp_.PARAO(p),
                                         mod_com_arond::caron, mod_com_arond::kCaronLength);
                    // Relative weights of the data of each entry; none without any data weight.
                    const double w = weight(j);
                    std::vector<double> rel;
                    for (std::int32_t t = 1; t <= xt_.NTR; ++t) {
                        // Each entry gives two percentages, frequency then intensity, of this
                        // parameter's total data weight.
                        rel.push_back(w > 0.0 ? 100.0 * xp_.POIDF(j, t) / w : 0.0);
                        rel.push_back(w > 0.0 ? 100.0 * xp_.POIDS(j, t) / w : 0.0);
                    }
                    put(kFitted, p, k, name, mod_com_arond::caron, xp_.LIB(p), rel);
                }
            }
        }
    }

    void correlations() {
        put(kCorrelationsHead);
        for (std::int32_t part = 0; part <= xt_.NTRT; ++part) {
            part_heading(part);
            for (std::int32_t p = first(part); p <= last(part); ++p) {
                // Only state-4 parameters are listed, and only state-4 partners are tried.
                if (state(p) != 4) continue;
                const std::int32_t a = fitted(p);
                std::vector<std::string> tags;
                std::vector<double> r;
                for (std::int32_t i = 1; i <= xp_.NBOP && static_cast<int>(r.size()) < kMostPartners; ++i) {
                    if (i == p || state(i) != 4) continue;
                    const std::int32_t b = fitted(i);
                    // For example, COV(a,b)=0.9 with both variances 1 gives 90 %.
                    const double c = 100.0 * xp_.COV(a, b) / std::sqrt(xp_.COV(a, a) * xp_.COV(b, b));
                    // The negated test also drops NaN, which a zero variance produces.
                    if (!(std::fabs(c) >= kStrong)) continue;
                    tags.push_back(fio::format(kPartner, i, report::kind(m_, i)));
                    r.push_back(c);
                }
                // A parameter without any strong partner gets no line.
                if (r.empty()) continue;
                const std::string k = report::kind(m_, p), name = report::descriptor(m_, p);
                // The item list is built at run time because the number of partner pairs varies
                // from 1 to 9.
                std::vector<fio::Item> items = fio::items(p, k, name);
                for (std::size_t n = 0; n < r.size(); ++n) {
                    items.emplace_back(tags[n]);
                    items.emplace_back(r[n]);
                }
                fio::write_items(out_, kCorrelations, items);
            }
        }
    }

    mod_main_lsqopt& m_;
    param::mod_com_xpara& xp_;
    param::mod_com_xtran& xt_;
    std::vector<std::int32_t> fit_;
    const Stop& stop_;
    fio::TextWriter out_;
};

}  // namespace

// para_estimates.t, replaced at every call; its data summary is echoed on the console.
void xwpaes_(mod_main_lsqopt& m, const Stop& stop) { Estimates(m, stop).write(); }

}  // namespace vorn::fenrik
