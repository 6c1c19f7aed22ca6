// accur: the precision of the calculated positions of an intensity prediction listing. For every
// transition, d is the difference of the eigenvalue derivatives of its upper and lower level (from the
// two energy-derivative files) and SDFCAL = 1000 sqrt(d' V d), V the variance-covariance matrix of the
// fitted parameters (CL_nqfrq, the variance file); the listing is written again as <listing>_SDFCAL with
// SDFCAL in columns 61-68 of every position line.
//
// Control file:
//     title stamp
//     upper polyad label       11 characters; the file ED_<label>_
//     lower polyad label       11 characters
//     Jmax                     list-directed, shown in the J line only
//     <variance file>          120 characters
//     <prediction listing>     120 characters
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/levels/ed_file.hpp"
#include "common/names/file_names.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_block.hpp"
#include "packages/Kalt/prog/mod/mod_com_sy.hpp"
#include "packages/Kalt/prog/mod/mod_main_accur.hpp"

namespace {

using namespace vorn;
using namespace vorn::kalt;
using fio::ReadStatus;
using fio::trim;

constexpr int kLabelLength = 11;
constexpr int kNameLength = 120;
// Listing lines are cut to 127 characters before they are parsed or copied.
constexpr std::size_t kLineLength = 127;
constexpr std::string_view kList = names::kFrequencyFittedList;
// Compared with trimmed lines. The line after it is skipped, and then position and strength lines
// alternate.
constexpr std::string_view kStrengthHeader =
    "      SEXP       CODE  %SDEXP %SDTHEO %EXP-CALC      SCAL     %SDCAL  ( J C    N      E  )INF";
// Only the final group is kept: the lower and upper J, species, parity and rank. Everything before
// it is read into scratch variables.
constexpr std::string_view kPositionFormat =
    "(F13.6,2X,2A,2F7.3,F11.3,F13.6,F8.3,I5,1X,2A,I3,F13.6,I3,                 I4,1X ,2X,A,1X,2(I3,1X,2A,I3,1X)"
    "                        )";

param::Shape kalt_shape() { return param::Shape::of(param::Layout::of(Package::Kalt)); }

class Accur {
public:
    // The order of the calls matters. read_levels matches the transitions counted by first_pass.
    // check_operators needs nu_ from the upper file. read_variances needs n_. write_output reads
    // the listing again from the top, after first_pass has rewound it.
    int run() {
        m_.alloc_all();
        read_control();
        read_fitted_list();
        first_pass();
        const std::int32_t nl = read_levels(false);
        const std::int32_t nu = read_levels(true);
        nl_ = nl;
        nu_ = nu;
        check_operators();
        read_variances();
        write_output();
        return run_.finish();
    }

private:
    void read_control() {
        run_.start();
        std::string upper(kLabelLength, ' '), lower(kLabelLength, ' ');
        run_.read_control("(A)", upper);
        run_.read_control("(A)", lower);
        run_.read_control_list(jmax_);
        variance_ = std::string(kNameLength, ' ');
        listing_name_ = std::string(kNameLength, ' ');
        run_.read_control("(A)", variance_);
        run_.read_control("(A)", listing_name_);
        run_.close_control();
        // The labels become parts of the energy-derivative file names, so any that leaves the
        // working directory stops the run.
        for (const std::string& l : {upper, lower})
            if (fio::leaves_directory(l)) run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + std::string(trim(l))});
        upper_ed_ = names::energy_derivatives(upper);
        lower_ed_ = names::energy_derivatives(lower);
    }

    // CL_nqfrq: the count n of its fifth line, then the operator number (columns 1-4) of each fitted
    // parameter's control line; a line holding "*" after one is its dependency line.
    void read_fitted_list() {
        const std::string name(kList);
        run_.input_file(name);
        fio::TextReader in;
        if (!in.open(name)) run_.stop({" !!! ERROR OPENING " + name});
        param::FittedList list;
        const ReadStatus st = param::read_fitted_list(in, param::ListWidths::of(param::Layout::of(Package::Kalt)), list);
        if (st == ReadStatus::End) run_.stop_eof(name);
        if (st != ReadStatus::Ok || list.count < 0) run_.stopper().read_error(name, in.line_number());
        n_ = list.count;
        // MXOPH is grown to the fitted count before IXCL is filled.
        m_.grow_to(Limit::MXOPH, n_);
        for (std::int32_t j = 1; j <= n_; ++j) {
            const auto& e = list.fitted[static_cast<std::size_t>(j - 1)];
            // A bad operator number is reported at its own control line's number in the list.
            if (fio::read_str(e.line, "(I4)", a_.IXCL(j)) != ReadStatus::Ok) run_.stopper().read_error(name, e.number);
        }
    }

    // ---- Prediction listing ---------------------------------------------------------------------------

    bool listing_line(std::string& line) {
        if (!listing_.next_record(line)) return false;
        if (line.size() > kLineLength) line.resize(kLineLength);
        return true;
    }
    std::string need_listing_line() {
        std::string line;
        // Used wherever the listing layout requires another line. An early end of the listing
        // stops the run.
        if (!listing_line(line))
            run_.stop({" !!! UNEXPECTED EOF IN INPUT PREDICTION FILE: " + std::string(trim(listing_name_))});
        return line;
    }
    static bool is_strength_header(const std::string& line) { return trim(line) == kStrengthHeader; }

    void first_pass() {
        const std::string name(trim(listing_name_));
        run_.input_file(name);
        if (!listing_.open(name)) run_.stop({" !!! ERROR OPENING INPUT PREDICTION FILE: " + name});
        // Skips everything up to and including the strength header. The next call skips one more
        // line.
        while (!is_strength_header(need_listing_line())) {
        }
        need_listing_line();
        std::string line;
        // Each position line must be followed by its strength line, or need_listing_line stops the
        // run.
        while (listing_line(line)) {
            double r = 0.0;
            std::int32_t i = 0;
            std::string a1(1, ' '), a6(6, ' '), s2(2, ' '), p1(1, ' '), br(2, ' ');
            Level lo, up;
            if (fio::read_str(line, kPositionFormat, r, a1, a6, r, r, r, r, r, i, s2, p1, i, r, i, i, br, lo.j, lo.sym,
                              lo.par, lo.n, up.j, up.sym, up.par, up.n) != ReadStatus::Ok)
                run_.stop({" !!! ERROR READING INPUT PREDICTION FILE: " + name});
            // Grows MXOBS before writing at index t_ + 1.
            if (t_ + 1 > mod_par_qzr.mxobs) m_.resize_mxobs();
            ++t_;
            a_.JI(t_) = lo.j;
            a_.SYI(t_) = lo.sym;
            a_.PARI(t_) = lo.par;
            a_.NI(t_) = lo.n;
            a_.JS(t_) = up.j;
            a_.SYS(t_) = up.sym;
            a_.PARS(t_) = up.par;
            a_.NS(t_) = up.n;
            need_listing_line();  // the strength line
        }
        // Rewinds the listing so that write_output starts again from the top.
        listing_.rewind();
    }

    struct Level {
        std::int32_t j = 0, n = 0;
        std::string sym = std::string(2, ' '), par = std::string(1, ' ');
    };

    // ---- Energy-derivative files ----------------------------------------------------------------------

    // Reads one file and keeps, for every transition whose lower (upper) level it holds, that level's
    // derivatives; reports the transitions whose level it does not hold. Returns the operator count.
    std::int32_t read_levels(bool upper) {
        const std::string& name = upper ? upper_ed_ : lower_ed_;
        const std::string eof = upper ? " !!! UPPER LEVEL FILE => UNEXPECTED EOF" : " !!! LOWER LEVEL FILE => UNEXPECTED EOF";
        // FOUND is cleared for each file, so each file is checked on its own.
        for (std::int32_t i = 1; i <= t_; ++i) a_.FOUND(i) = 0;
        run_.input_file(name);
        fio::RecordReader in;
        if (!in.open(name))
            run_.stop({std::string(upper ? " !!! ERROR OPENING UPPER EIGENVAL. AND VECT. FILE: "
                                         : " !!! ERROR OPENING LOWER EIGENVAL. AND VECT. FILE: ") +
                       name});
        param::Hooks hooks;
        hooks.stop = run_.stopper();
        const int nb = param::iopba0_(in, nullptr, kalt_shape(), param::Headers::FullWidth, hooks);
        // Record counter used in error messages: 7 header records plus the nb blocks read by
        // iopba0_.
        long rec = 7 + (nb > 0 ? nb : 0);
        auto next = [&](fio::Record& r) {
            if (!reading_or([&] { return in.next(r); }, [&] { run_.stopper().read_error(name, rec + 1); }))
                return false;
            ++rec;
            return true;
        };
        fio::Record r;
        std::int32_t nop = 0, jlast = 0;
        reading_or([&] {
            if (!next(r)) run_.stop({eof});
            const std::int32_t nsv = r.i32();
            // Skips the nsv records that follow the first count.
            for (std::int32_t s = 0; s < nsv; ++s)
                if (!next(r)) run_.stop({eof});
            if (!next(r)) run_.stop({eof});
            nop = r.i32();
            if (nop < 0) run_.stop({fio::format("(' !!! NEGATIVE OPERATOR COUNT IN ',A,' : ',I0)", name, nop)});
            // Each level record holds one 8-byte derivative per operator.
            check_fits(run_.stopper(), "NUMBER OF OPERATORS", nop, in, 8);
            m_.grow_to(Limit::MXOPH, nop);
            auto& deri = upper ? e_.DERSU : e_.DERIN;
            while (next(r)) {
                const levels::EdBlockHeader h = levels::read_ed_block_header(r, levels::kEdKalt);
                jlast = h.j;
                if (h.n > 0 && !species::species_ok(species::kO, h.c))
                    run_.stop({fio::format("(' !!! BAD SYMMETRY INDEX ',I0,' IN ',A)", h.c, name)});
                for (std::int32_t k = 1; k <= h.n; ++k) {
                    if (!next(r)) run_.stop({eof});
                    double e = 0.0;
                    levels::read_ed_level(r, nop, 0, &e, &deri(1), nullptr);
                    const std::string_view sym = mod_com_sy::sym(h.c);
                    for (std::int32_t i = 1; i <= t_; ++i) {
                        if (upper) {
                            // The scan stops at the first transition whose upper J exceeds h.j +
                            // 2. Transitions after it are not compared with this level.
                            if (a_.JS(i) > h.j + 2) break;
                            if (a_.JS(i) != h.j || a_.SYS(i).view() != sym || a_.NS(i) != k) continue;
                        } else if (a_.JI(i) != h.j || a_.SYI(i).view() != sym || a_.NI(i) != k) {
                            continue;
                        }
                        // One level can match several transitions, and each of them gets its own
                        // copy of the derivatives.
                        a_.FOUND(i) = 1;
                        auto& keep = upper ? d_.DERSUP : d_.DERINF;
                        for (std::int32_t q = 1; q <= nop; ++q) keep(q, i) = deri(q);
                    }
                }
            }
        }, [&] { run_.stopper().read_error(name, rec); });
        // Progress line with the last J read from the upper file.
        if (upper) fio::print("(' ACCUR  -> J = ',I3,'/',I3)", jlast, jmax_);
        bool missing = false;
        for (std::int32_t i = 1; i <= t_; ++i) {
            if (a_.FOUND(i)) continue;
            missing = true;
            fio::print(upper ? "(' !!! NOT FOUND: UPPER LEVEL OF TRANSITION  ',2(I3,1X,2A,I3,1X) )"
                             : "(' !!! NOT FOUND: LOWER LEVEL OF TRANSITION  ',2(I3,1X,2A,I3,1X) )",
                       a_.JI(i), a_.SYI(i).view(), a_.PARI(i).view(), a_.NI(i), a_.JS(i), a_.SYS(i).view(),
                       a_.PARS(i).view(), a_.NS(i));
        }
        // Every missing level is printed first, then the run stops once.
        if (missing) run_.stop();
        return nop;
    }

    void check_operators() {
        for (std::int32_t j = 1; j <= n_; ++j)
            if (a_.IXCL(j) < 1 || a_.IXCL(j) > nu_)
                run_.stop({fio::format("(' !!! OPERATOR ',I0,' OF ',A,' OUTSIDE 1..',I0,' (',A,')')", a_.IXCL(j), kList,
                                       nu_, upper_ed_)});
    }

    // ---- Variances ------------------------------------------------------------------------------------

    void read_variances() {
        const std::string name(trim(variance_));
        run_.input_file(name);
        fio::RecordReader in;
        if (!in.open(name)) run_.stop({" !!! ERROR OPENING para_variance.t FILE: " + variance_});
        param::NormalEqReader rd(in, kalt_shape());
        int count = 0;
        std::vector<std::vector<double>> rows;
        if (!rd.skip_section(count) || !rd.rows(n_, rows)) run_.stop({rd.message()});
        // Rows hold the lower triangle by columns. With n_ = 3, rows[0] = {V11, V21, V31} goes to
        // VACO(1,1), VACO(2,1) and VACO(3,1).
        for (std::int32_t j = 1; j <= n_; ++j)
            for (std::int32_t k = j; k <= n_; ++k)
                e_.VACO(k, j) = rows[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - j)];
    }

    // ---- Output ---------------------------------------------------------------------------------------

    double sdfcal(std::int32_t i) {
        // Lower-level derivatives beyond nl_ count as 0. With nu_ = 5 and nl_ = 3, DERV(4) is just
        // DERSUP(4, i).
        for (std::int32_t k = 1; k <= nu_; ++k) v_.DERV(k) = d_.DERSUP(k, i) - (k <= nl_ ? d_.DERINF(k, i) : 0.0);
        double diag = 0.0, off = 0.0;
        // Quadratic form over the fitted parameters only, using the lower triangle: s = sum of
        // e_j^2 V_jj + 2 * sum over l > j of e_j e_l V_lj.
        for (std::int32_t j = 1; j <= n_; ++j) {
            const double ej = v_.DERV(a_.IXCL(j));
            diag += ej * ej * e_.VACO(j, j);
            for (std::int32_t l = j + 1; l <= n_; ++l) off += ej * v_.DERV(a_.IXCL(l)) * e_.VACO(l, j);
        }
        return diag + 2.0 * off;
    }

    void write_output() {
        const std::string name = std::string(trim(listing_name_)) + "_SDFCAL";
        run_.output_file(name);
        // The output name is checked against every input name.
        run_.check_output_name(name, {std::string(kList), std::string(trim(listing_name_)), lower_ed_, upper_ed_,
                                      std::string(trim(variance_))});
        fio::TextWriter out;
        if (!out.open(name)) run_.stop({" !!! ERROR OPENING OUTPUT PREDICTION FILE: " + name});
        std::string line;
        // The header lines are copied through the strength header. The line after it is replaced
        // by an empty record.
        do {
            line = need_listing_line();
            out.write_record(std::string(trim(line)));
        } while (!is_strength_header(line));
        need_listing_line();
        out.write_record("");
        for (std::int32_t i = 1; i <= t_; ++i) {
            line = need_listing_line();
            // Padding to 68 characters lets the 8-character field at offset 60 (columns 61-68)
            // always be replaced.
            if (line.size() < 68) line.resize(68, ' ');
            // Huge derivatives or variances overflow the quadratic form, the variance of the calculated
            // position whose square root goes to the SDCAL column.
            const double s = check_computed(run_.stopper(), "VARIANCE OF THE CALCULATED POSITION", sdfcal(i), [&] {
                return InputPlace::line(listing_name_, listing_.line_number()).text();
            });
            // A negative S has no square root: the field shows asterisks. A precision too wide for three
            // decimals gives up decimals (fio::fitted), so asterisks mean no value.
            const std::string field =
                s < 0.0 ? std::string(8, '*') : fio::format("(F8.3)", fio::fitted(1000.0 * std::sqrt(s)));
            line.replace(60, 8, field);
            out.write_record(std::string(trim(line)));
            // The strength line that follows is copied unchanged.
            out.write_record(std::string(trim(need_listing_line())));
        }
        if (!out.flush_ok() || !out.close()) run_.stop({" !!! ERROR WRITING OUTPUT PREDICTION FILE: " + name});
    }

    mod_main_accur m_;
    mod_com_accur& a_ = m_.accur;
    mod_com_der& d_ = m_.der;
    mod_com_derv& v_ = m_.derv;
    mod_com_eqfc& e_ = m_.eqfc;
    RunFrame run_{"ACCUR"};
    // n_ is the number of fitted parameters, t_ the number of transitions, and nl_ and nu_ the
    // operator counts of the lower and upper files.
    std::int32_t jmax_ = 0, n_ = 0, t_ = 0, nl_ = 0, nu_ = 0;
    std::string variance_, listing_name_, upper_ed_, lower_ed_;
    fio::TextReader listing_;
};

int body() {
    Accur a;
    return a.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
