/*
 * Builds the fit's parameter list in the shared xpara and xtran blocks from the parameter files
 * and the parameter control file. Parameters::read runs its steps in a fixed order. First the H
 * reference is chosen and loaded, and every other file is checked against it. Then each entry's
 * uncertainty model is read, and per transition type the T reference is chosen, loaded and checked
 * the same way. The control file then sets each parameter's state and starting value in PARAR,
 * dependents are computed from the others, PARA takes PARAR, and the free and bound values are
 * packed into XPARA. Inconsistencies stop the run through run.stop or clord_.
 */
#include "packages/Fenrik/prog/ssp/fit/fit_parameters.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/text.hpp"
#include "common/frame/par_qzr.hpp"
#include "common/param/control_file.hpp"
#include "common/fit/fit_tables.hpp"
#include "common/param/param_file.hpp"
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Fenrik/prog/mod/mod_com_spin.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_control.hpp"

namespace vorn::fenrik {

using fio::ReadStatus;
using fio::trim;

namespace {

// Four slashes pass four header lines and the count is read from the fifth. The last two slashes
// pass the rest, so the reader ends after the seven-line header, ready for the operator lines.
constexpr std::string_view kCountFmt = "(////,                 I4,//)";
// The A field takes as many characters as the string passed holds (61 in operators and section),
// then the value and its standard deviation follow.
constexpr std::string_view kOpFmt = "(A,E18.11,E14.7)";
constexpr int kNameField = kLsqoptDescriptorWidth + 7;  // 61: descriptor, code slot, blank
constexpr int kHeaderText = 140;
constexpr int kDependencyText = 140;

// Built once on first use and handed to every fit_code call of section.
const param::Layout& layout() {
    static const param::Layout lay{kHeaderText, kLsqoptDescriptorWidth};
    return lay;
}

// Pads a file name to the 120-character field used by the stop messages.
std::string name120(std::string_view s) { return fio::pad(s, kFitRecord); }

// The reference parameter file of part t (blank for a type none of whose files holds a T operator).
std::string reference_name(const FitRun& run, std::int32_t t) {
    // ITRHT(t) is the entry number of part t's reference file, or 0 when none was found; 0 gives
    // the blank field instead of indexing FPARA.
    const std::int32_t k = run.m.xtran.ITRHT.at(t);
    return k > 0 ? run.m.xtran.FPARA.at(k).str() : std::string(kFitRecord, ' ');
}

// Holds the run and its two common blocks. Every step reads what the earlier steps left in xp_ and
// xt_, so read() is the only entry point.
class Parameters {
public:
    explicit Parameters(FitRun& run) : run_(run), m_(run.m), xp_(run.m.xpara), xt_(run.m.xtran) {}

    // compare_h checks against the COPAJ and PARAO values present after load_h. reference_t and
    // load_t use NTRT and INTRT, read only after transition_types. section needs every part's
    // NBOHT and INPHT.
    void read() {
        reference_h();
        load_h();
        compare_h();
        uncertainty();
        transition_types(run_);
        reference_t();
        load_t();
        // NBOP counts the whole list: the H part plus every T part, with an empty part adding 0.
        xp_.NBOP = 0;
        for (std::int32_t t = 0; t <= xt_.NTRT; ++t) xp_.NBOP += xp_.NBOHT.at(t);
        control_file();
        dependent_values();
        // PARA starts from the values the control file and dependent_values set, so zeroed, bound
        // and dependent parameters already hold their state's value at the first evaluation.
        for (std::int32_t p = 1; p <= xp_.NBOP; ++p) xp_.PARA.at(p) = xp_.PARAR.at(p);
        fitted_vector();
    }

private:
    // ---- parameter files -------------------------------------------------------------------------

    std::string fpara(std::int32_t k) const { return xt_.FPARA.at(k).str(); }
    bool blank(std::int32_t k) const { return trim(xt_.FPARA.at(k).view()).empty(); }

    void open(fio::TextReader& in, const std::string& name) {
        if (!in.open(std::string(trim(name))))
            run_.stop.print("(' !!! ERROR OPENING PARAMETER FILE : ',A)", name120(name));
    }
    [[noreturn]] void reading_error(const std::string& name) {
        run_.stop.print("(' !!! ERROR READING PARAMETER FILE : ',A)", name120(name));
    }
    [[noreturn]] void eof(const std::string& name) {
        run_.stop.print("(' !!! UNEXPECTED EOF IN PARAMETER FILE : ',A)", name120(name));
    }

    // A count on the fifth of seven header lines.
    std::int32_t count(fio::TextReader& in, const std::string& name) {
        std::int32_t n = 0;
        // Both an early end and a malformed line stop the run as a reading error naming the file.
        if (fio::read(in, kCountFmt, n) != ReadStatus::Ok) reading_error(name);
        return n;
    }
    // Passes n whole lines; running out of lines stops the run as an unexpected EOF.
    void skip(fio::TextReader& in, std::int32_t n, const std::string& name) {
        std::string text;
        for (std::int32_t i = 0; i < n; ++i)
            if (fio::read(in, "(A)", text) != ReadStatus::Ok) eof(name);
    }
    // n operator lines: the 61-character name field and the value.
    std::vector<param::Op> operators(fio::TextReader& in, std::int32_t n, const std::string& name) {
        std::vector<param::Op> ops;
        for (std::int32_t i = 0; i < n; ++i) {
            param::Op op;
            // Pre-sizing to 61 blanks makes the format read exactly the descriptor, the code slot
            // and one blank into the name.
            op.name.assign(kNameField, ' ');
            const ReadStatus st = fio::read(in, kOpFmt, op.name, op.value, op.sdev);
            if (st == ReadStatus::End) eof(name);
            if (st == ReadStatus::Error) run_.stop.read_error(trim(name), in.line_number());
            ops.push_back(std::move(op));
        }
        return ops;
    }

    // A strict > keeps the first of equal counts: with counts 12, 15, 15, entry 2 becomes the
    // reference. Only entries 1..NTR with a non-blank name compete.
    void reference_h() {
        xp_.NBOHT.at(0) = 0;
        xt_.ITRHT.at(0) = 0;
        for (std::int32_t k = 1; k <= xt_.NTR; ++k) {
            if (blank(k)) continue;
            fio::TextReader in;
            open(in, fpara(k));
            const std::int32_t n = count(in, fpara(k));
            if (n > xp_.NBOHT.at(0)) {
                xp_.NBOHT.at(0) = n;
                xt_.ITRHT.at(0) = k;
            }
        }
        // A zero maximum means no file was named or none held an H operator.
        if (xp_.NBOHT.at(0) == 0) run_.stop.print("(' !!! NO PARAMETER FILE DEFINED')");
    }

    // Lines 2 and 4 of the reference H part: spin weights, nuclear spin, A, B, C; twelve wavenumbers.
    void constants(const std::string& name, long line, const std::string& line2, const std::string& line4) {
        auto& fp = mod_com_fp::fp;
        auto& spin = mod_com_spin::spin;
        {
            fio::StringSource src(fio::pad(line2, kHeaderText));
            if (fio::read_list(src, spin[0], spin[1], spin[2], spin[3], fp.spiny, fp.aa, fp.bb, fp.cc) != ReadStatus::Ok)
                run_.stop.read_error(trim(name), line - 2);
        }
        fio::StringSource src(fio::pad(line4, kHeaderText));
        if (fio::read_list(src, fp.vibnu) != ReadStatus::Ok) run_.stop.read_error(trim(name), line);
    }

    void load_h() {
        const std::string ref = fpara(xt_.ITRHT.at(0));
        fio::print("(' <  ',A)", trim(ref));
        fio::TextReader in;
        open(in, ref);
        param::ioph_(in, m_, run_.stop, [&](const std::string& l2, const std::string& l4) {
            constants(ref, in.line_number(), l2, l4);
        });
    }

    // Operator w of another file against list entry first+w; a file longer than the reference fails at
    // its first extra operator.
    void compare(const std::vector<param::Op>& ops, std::int32_t first, std::int32_t n_ref, const std::string& name,
                 const std::string& ref, std::string_view fmt) {
        // With a reference of 10 operators and a file of 12, operators 1 to 10 must match.
        // Operator 11 stops the run, shown against a blank reference name and 0. A shorter file
        // passes if its operators match.
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const std::int32_t w = static_cast<std::int32_t>(i) + 1;
            const std::string_view desc = std::string_view(ops[i].name).substr(0, kLsqoptDescriptorWidth);
            const bool inside = w <= n_ref;
            const std::string ref_name = inside ? xp_.COPAJ.at(first + w).str() : std::string(kNameField, ' ');
            const double ref_value = inside ? xp_.PARAO.at(first + w) : 0.0;
            // Values are compared with ==, so each file must hold exactly the value read from the
            // reference.
            if (inside && desc == std::string_view(ref_name).substr(0, kLsqoptDescriptorWidth) &&
                ops[i].value == ref_value)
                continue;
            run_.stop.print(fmt, ops[i].name, ops[i].value, trim(name), ref_name, ref_value, trim(ref));
        }
    }

    void compare_h() {
        const std::string ref = fpara(xt_.ITRHT.at(0));
        // Additional entries NTR+1..NTR+NAD are checked too, though they never serve as the
        // reference.
        for (std::int32_t k = 1; k <= xt_.NTR + xt_.NAD; ++k) {
            if (k == xt_.ITRHT.at(0) || blank(k)) continue;
            fio::TextReader in;
            open(in, fpara(k));
            const std::int32_t n = count(in, fpara(k));
            const auto ops = operators(in, n, fpara(k));
            compare(ops, 0, xp_.NBOHT.at(0), fpara(k), ref,
                    "(' !!! INCONSISTENT HAMILTONIAN PARAMETERS :',/,   '     ',A,E18.11,' : ',A                    ,/,   '     ',A,E18.11,' : ',A                       )");
        }
    }

    void uncertainty() {
        for (std::int32_t k = 1; k <= xt_.NTR; ++k) {
            // A blank entry takes the model from the reference H file.
            const std::string name = blank(k) ? fpara(xt_.ITRHT.at(0)) : fpara(k);
            fio::TextReader in;
            open(in, name);
            std::int32_t n = 0;
            std::string rest(kHeaderText, ' ');
            // The fifth header line carries the count; the text after its I4 field holds pneg and
            // imega, which are read list-directed from rest.
            if (fio::read(in, "(////,                 I4,A )", n, rest) != ReadStatus::Ok) reading_error(name);
            double pneg = 0.0;
            std::int32_t imega = 0;
            fio::StringSource src(rest);
            if (fio::read_list(src, pneg, imega) != ReadStatus::Ok) reading_error(name);
            xt_.PNEG.at(k) = pneg;
            xt_.IMEGA.at(k) = imega;
        }
    }

    // The T count of a file: its H part skipped.
    std::int32_t t_count(fio::TextReader& in, const std::string& name) {
        // The first count reads the H header, skip passes the n H operator lines, and the second
        // count reads the T header that follows.
        skip(in, count(in, name), name);
        return count(in, name);
    }

    void reference_t() {
        for (std::int32_t t = 1; t <= xt_.NTRT; ++t) {
            xp_.NBOHT.at(t) = 0;
            xt_.ITRHT.at(t) = 0;
            // Only entries 1..NTR of this type compete; as in reference_h, the first with the
            // strictly largest T count wins.
            for (std::int32_t k = 1; k <= xt_.NTR; ++k) {
                if (xt_.INTRT.at(k) != t) continue;
                fio::TextReader in;
                open(in, fpara(k));
                const std::int32_t n = t_count(in, fpara(k));
                if (n > xp_.NBOHT.at(t)) {
                    xp_.NBOHT.at(t) = n;
                    xt_.ITRHT.at(t) = k;
                }
            }
        }
    }

    void load_t() {
        for (std::int32_t t = 1; t <= xt_.NTRT; ++t) {
            // A type whose files hold no T operator has no reference: its part is empty.
            if (xt_.ITRHT.at(t) == 0) {
                // The empty part starts where the previous one ends, which keeps later offsets
                // continuous. If part t-1 has offset 40 and 12 parameters, part t gets offset 52
                // and no parameters.
                xp_.INPHT.at(t) = xp_.INPHT.at(t - 1) + xp_.NBOHT.at(t - 1);
                xp_.NBOHT.at(t) = 0;
                continue;
            }
            const std::string ref = fpara(xt_.ITRHT.at(t));
            fio::print("(' <  ',A)", trim(ref));
            {
                fio::TextReader in;
                open(in, ref);
                param::iopt_(in, t, m_, run_.stop);
            }
            // The other files of the type are checked from list entry INPHT(t)+1 on, against what
            // iopt_ read from the reference.
            for (std::int32_t k = 1; k <= xt_.NTR + xt_.NAD; ++k) {
                if (k == xt_.ITRHT.at(t) || xt_.INTRT.at(k) != t) continue;
                fio::TextReader in;
                open(in, fpara(k));
                const std::int32_t n = t_count(in, fpara(k));
                const auto ops = operators(in, n, fpara(k));
                compare(ops, xp_.INPHT.at(t), xp_.NBOHT.at(t), fpara(k), ref,
                        "(' !!! INCONSISTENT TRANSITION  PARAMETERS :',/,   '     ',A,E18.11,' : ',A                    ,/,   '     ',A,E18.11,' : ',A                       )");
            }
        }
    }

    // ---- parameter control file ------------------------------------------------------------------

    void control_file() {
        fio::print("(' <  ',A)", trim(run_.fpctl));
        fio::TextReader in;
        if (!in.open(std::string(trim(run_.fpctl))))
            run_.stop.print("(' !!! ERROR OPENING PARAMETER CONTROL FILE : ',A)", run_.fpctl);
        // Sections come in part order, H first and then types 1 to NTRT, with no marker between
        // them; each section's count tells where the next one starts.
        for (std::int32_t t = 0; t <= xt_.NTRT; ++t) section(in, t);
        in.close();
    }

    // A line of the parameter control file that cannot serve: " !!! ERROR READING <file> LINE <n>".
    [[noreturn]] void bad_line(long line) { run_.stop.read_error(trim(run_.fpctl), line); }

    // Coefficient (i, j) of the dependency table of part t, i and j numbered within the part.
    double& coefficient(std::int32_t t, std::int32_t i, std::int32_t j) {
        // CTRIBH serves the H part, and CTRIBT holds one table per transition type.
        return t == 0 ? xp_.CTRIBH.at(i, j) : xp_.CTRIBT.at(t, i, j);
    }

    void section(fio::TextReader& in, std::int32_t t) {
        // np is the part's parameter count and b its offset, so parameter i of the part is p = b+i
        // in the whole list.
        const std::int32_t np = xp_.NBOHT.at(t), b = xp_.INPHT.at(t);
        const std::string ref = name120(reference_name(run_, t));
        std::int32_t nc = 0;
        const ReadStatus st = fio::read(in, kCountFmt, nc);
        // On an early end the reported line is the one after the last line read.
        if (st != ReadStatus::Ok) bad_line(in.line_number() + (st == ReadStatus::End ? 1 : 0));
        // After the format the reader sits two lines below the count line, and this points back to
        // it.
        if (nc < 0) bad_line(in.line_number() - 2);
        // Controlling more parameters than the part defines stops the run. Fewer only warns, and
        // the rest are fixed after the loop.
        if (nc > np)
            clord_(run_, fio::format(t == 0 ? "(' !!! INCOMPATIBLE NUMBER OF H PARAMETERS : ',I8,' < ',I8,/,   '     FOR PARAMETER FILE : ',A                           ,/,   '     AND CONTROL   FILE'                                   )"
                                            : "(' !!! INCOMPATIBLE NUMBER OF T PARAMETERS : ',I8,' < ',I8,/,   '     FOR PARAMETER FILE : ',A                           ,/,   '     AND CONTROL   FILE'                                   )",
                                     np, nc, ref));
        if (nc < np)
            fio::print(t == 0 ? "(' WARNING: LAST ',I4,' UNCONTROLED H PARAMETERS'          ,/,   '          WILL BE FIXED (type 1) FOR PARAMETER FILE : ',A   )"
                              : "(' WARNING: LAST ',I4,' UNCONTROLED T PARAMETERS'          ,/,   '          WILL BE FIXED (type 1) FOR PARAMETER FILE : ',A   )",
                       np - nc, ref);
        for (std::int32_t i = 1; i <= nc; ++i) {
            const std::int32_t p = b + i;
            std::string line;
            const ReadStatus ls = fio::read(in, "(A)", line);
            if (ls != ReadStatus::Ok) bad_line(in.line_number() + 1);
            const std::string field = fio::pad(line, kNameField);
            const std::string_view desc = std::string_view(field).substr(0, kLsqoptDescriptorWidth);
            const std::string copaj = xp_.COPAJ.at(p).str();
            // The first 54 columns must equal the parameter's descriptor, so the control file must
            // list the part's parameters in the reference file's order.
            if (desc != std::string_view(copaj).substr(0, kLsqoptDescriptorWidth))
                clord_(run_, fio::format(t == 0 ? "(' !!! INCOMPATIBLE H PARAMETERS'          ,/,   ' !!! IN  PARA. CONTROL FILE : ',A        ,/,   ' !!! AND PARAMETER     FILE : ',A,' : ',A   )"
                                                : "(' !!! INCOMPATIBLE T PARAMETERS'          ,/,   ' !!! IN  PARA. CONTROL FILE : ',A        ,/,   ' !!! AND PARAMETER     FILE : ',A,' : ',A   )",
                                         desc, copaj.substr(0, kLsqoptDescriptorWidth), ref));
            const auto code = param::fit_code(field, layout());
            if (!code) bad_line(in.line_number());
            xp_.ICNTRL.at(p) = *code;
            // Each state sets PARAR: 0 gives zero, 1 and 4 give the file value PARAO, and 2 gives
            // the attached value. For 5 the value is left to dependent_values; any other code
            // stops the run.
            switch (*code) {
                case 0: xp_.PARAR.at(p) = 0.0; break;
                case 1:
                case 4: xp_.PARAR.at(p) = xp_.PARAO.at(p); break;
                case 2: {
                    std::string name(kNameField, ' ');
                    double valat = 0.0, prat = 0.0;
                    // The same line is read again with the operator format: after the name field
                    // come the attached value and the bound width.
                    if (fio::read_str(line, kOpFmt, name, valat, prat) != ReadStatus::Ok) bad_line(in.line_number());
                    // The bound's weight is 1/width^2: a width of 0 leaves nothing to fit.
                    if (prat == 0.0)
                        run_.stop.print("(' !!! BOUND WIDTH 0 FOR PARAMETER : ',A,' IN ',A,' LINE ',I0)", trim(desc),
                                        trim(run_.fpctl), in.line_number());
                    xp_.VALAT.at(p) = valat;
                    xp_.PRAT.at(p) = prat;
                    xp_.PARAR.at(p) = valat;
                    break;
                }
                // A dependent parameter's dependency lines follow its own line and are consumed
                // here, before the next parameter line is read.
                case 5: dependency(in, t, i, np, p); break;
                default: clord_(run_, fio::format("(' !!! BAD CONTROL STATE FOR PARAMETER #',I4)", p));
            }
        }
        // Parameters the section did not list are fixed at their file value.
        for (std::int32_t p = b + std::max(nc, 0) + 1; p <= b + np; ++p) {
            xp_.ICNTRL.at(p) = 1;
            xp_.PARAR.at(p) = xp_.PARAO.at(p);
        }
    }

    [[noreturn]] void bad_contribution(std::int32_t p) {
        clord_(run_, fio::format("(' !!! BAD CONTRIBUTION LINE FOR PARAMETER #',I4)", p));
    }

    // The dependency lines of dependent parameter i (p in the whole list) of part t with np parameters.
    void dependency(fio::TextReader& in, std::int32_t t, std::int32_t i, std::int32_t np, std::int32_t p) {
        // The row is cleared first, so an index given twice is caught below by its already nonzero
        // coefficient.
        for (std::int32_t j = 1; j <= np; ++j) coefficient(t, i, j) = 0.0;
        while (true) {
            std::string line;
            if (fio::read(in, "(A)", line) != ReadStatus::Ok) break;
            const std::string text = fio::pad(line, kDependencyText);
            // Dependency lines are told apart by a '*'. The first line without one is given back
            // with backspace, and the end of the file also ends the group.
            if (text.find('*') == std::string::npos) {
                in.backspace();
                break;
            }
            const auto terms = param::parse_dependency_terms(trim(text));
            if (!terms) bad_line(in.line_number());
            for (const auto& term : *terms) {
                // Term indices are numbered within the part and must lie in 1..np.
                if (term.k < 1 || term.k > np) bad_line(in.line_number());
                double& c = coefficient(t, i, term.k);
                if (c != 0.0) bad_contribution(p);
                c = term.c;
            }
        }
        const double diag = coefficient(t, i, i);
        bool other = false;
        for (std::int32_t j = 1; j <= np; ++j)
            if (j != i && coefficient(t, i, j) != 0.0) other = true;
        // The lines must name the parameter itself and at least one other parameter.
        if (diag == 0.0 || !other) bad_contribution(p);
        // The lines state that the sum of c_j times P_j is 0, solved here for P_i: each
        // coefficient becomes -c_j / c_i and the diagonal becomes 0. For i = 3 with c3 = 2 and c5
        // = -4, the row holds 2 at j = 5, so P3 = 2 * P5.
        for (std::int32_t j = 1; j <= np; ++j) coefficient(t, i, j) = -coefficient(t, i, j) / diag;
        coefficient(t, i, i) = 0.0;
    }

    // ---- starting values -------------------------------------------------------------------------

    void dependent_values() {
        // Each dependent takes the weighted sum of its part's current PARAR values, working
        // through i in order within the part.
        for (std::int32_t t = 0; t <= xt_.NTRT; ++t) {
            const std::int32_t np = xp_.NBOHT.at(t), b = xp_.INPHT.at(t);
            for (std::int32_t i = 1; i <= np; ++i) {
                if (xp_.ICNTRL.at(b + i) != 5) continue;
                double sum = 0.0;
                for (std::int32_t j = 1; j <= np; ++j) {
                    const double c = coefficient(t, i, j);
                    if (c != 0.0) sum += c * xp_.PARAR.at(b + j);
                }
                xp_.PARAR.at(b + i) = sum;
            }
        }
    }

    // Packs the free (4) and bound (2) values part by part, with INXPHT(t) the part's offset in
    // XPARA and NBXOHT(t) its count. An H part with states 1, 4, 2, 5 gives NBXOHT(0) = 2, with
    // XPARA(1) and XPARA(2) taken from its second and third parameters.
    void fitted_vector() {
        xp_.NBXOP = 0;
        for (std::int32_t t = 0; t <= xt_.NTRT; ++t) {
            xp_.INXPHT.at(t) = xp_.NBXOP;
            xp_.NBXOHT.at(t) = 0;
            const std::int32_t b = xp_.INPHT.at(t);
            for (std::int32_t p = b + 1; p <= b + xp_.NBOHT.at(t); ++p) {
                const std::int32_t s = xp_.ICNTRL.at(p);
                if (s != 2 && s != 4) continue;
                ++xp_.NBXOHT.at(t);
                ++xp_.NBXOP;
                xp_.XPARA.at(xp_.INXPHT.at(t) + xp_.NBXOHT.at(t)) = xp_.PARAR.at(p);
            }
        }
    }

    FitRun& run_;
    mod_main_lsqopt& m_;
    param::mod_com_xpara& xp_;
    param::mod_com_xtran& xt_;
};

}  // namespace

void read_fit_parameters(FitRun& run) { Parameters(run).read(); }

// The message is followed by the order the sections must follow, naming the reference file of the
// H part and of each transition type; a type without a reference shows a blank name.
void clord_(const FitRun& run, const std::string& message) {
    const auto& xt = run.m.xtran;
    std::vector<std::string> lines{
        message,
        fio::format(
            "(' !!! PARAMETER CONTROL FILE MUST SUCCESSIVELY SET CONTROL STATUS OF :',/,   '     HAMILTONIAN PARAMETERS OF :', /,5X,A                                )",
            reference_name(run, 0))};
    if (xt.NTRT > 0) {
        std::vector<std::string> names;
        for (std::int32_t t = 1; t <= xt.NTRT; ++t) names.push_back(reference_name(run, t));
        // The repeated group prints one reference name per line, one for each transition type.
        lines.push_back(fio::format("('     TRANSITION  PARAMETERS OF :',(/,5X,A))", names));
    }
    run.stop.lines(lines);
}

}  // namespace vorn::fenrik
