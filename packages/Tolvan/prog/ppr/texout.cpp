// texout: the LaTeX tables of a prediction listing (frequency form of the frequency normal equations, or
// intensity form of the intensity normal equations): one row per transition whose selection flag is "+",
// sorted by calculated frequency, cut into tables of `lpp` rows.
//
// Control file:
//     title stamp
//     <prediction listing>     120 characters; the LaTeX file is its name followed by ".tex"
//     option lines to the end: "MHz", "GHz" (frequency and difference units), "iau" (intensity unit),
//     "lpp" followed by a line with the row count per table (I4, default 50), "best" (of consecutive
//     transitions with one assignment keep the one of smallest absolute difference)
//
// The listing is only read. The LaTeX file is written once the whole listing has been read, from its
// start; a run that writes no line leaves an earlier file as it was (a missing one is created empty).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/diag/order.hpp"
#include "common/fio/format.hpp"
#include "common/fio/output.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "packages/Tolvan/prog/mod/mod_main_texout.hpp"
#include "packages/Tolvan/prog/ssp/ftdata.hpp"

namespace {

using namespace vorn;
using namespace vorn::tolvan;
using fio::ReadStatus;
using fio::trim;

constexpr int kNameLength = 120;
constexpr int kTexNameLength = 124;
constexpr int kLabelLength = 20;
constexpr int kListingWidth = 500;
constexpr int kCellLength = 30;

constexpr std::string_view kPositionFormat = "(F13.6,2X,A,20X,F11.3,F13.6,46X,2(I3,1X,2A,I3,1X))";
constexpr std::string_view kStrengthFormat = "(E13.4,2X,A,21X,F10.3,1X,E12.4)";

struct Settings {
    std::string listing;  // 120 characters
    std::string freq_label = fio::pad("cm$^{-1}$", kLabelLength);
    std::string diff_label = fio::pad("10$^{-3}$cm$^{-1}$", kLabelLength);
    std::string inten_label = fio::pad("cm$^{-2}$atm$^{-1}$", kLabelLength);
    std::int32_t lpp = 50;
    bool best = false;
};

class TexOut {
public:
    int run() {
        m_.alloc_all();
        read_control();
        open_files();
        read_head();
        read_data();
        sort();
        write_tables();
        return run_.finish();
    }

private:
    // Control: title, listing name, then one option per line to the end of the file.
    void read_control() {
        run_.start();
        s_.listing = std::string(kNameLength, ' ');
        run_.read_control("(A)", s_.listing);
        std::string line;
        while (read_option_line(line)) {
            const std::string key = fio::pad(line, 4);
            if (key == "MHz ") {
                s_.freq_label = fio::pad("MHz", kLabelLength);
                s_.diff_label = fio::pad("kHz", kLabelLength);
            } else if (key == "GHz ") {
                s_.freq_label = fio::pad("GHz", kLabelLength);
                s_.diff_label = fio::pad("MHz", kLabelLength);
            } else if (key == "iau ") {
                s_.inten_label = fio::pad("a.u.", kLabelLength);
            } else if (key == "lpp ") {
                std::string count_line;
                std::int32_t lpp = 0;
                if (!read_option_line(count_line) || fio::read_str(count_line, "(I4)", lpp) != ReadStatus::Ok)
                    run_.stop({" !!! INCOMPLETE CONTROL FILE"});
                s_.lpp = lpp;
            } else if (key == "best") {
                s_.best = true;
            } else {
                run_.stop({" !!! BAD OPTION IN CONTROL FILE"});
            }
        }
        run_.close_control();
    }

    bool read_option_line(std::string& line) { return run_.control().next_record(line); }

    void open_files() {
        const std::string name(trim(s_.listing));
        run_.input_file(name);
        if (!listing_.open(name))
            run_.stop({" !!! ERROR OPENING PREDICTION FILE : " + s_.listing});
        tex_name_ = fio::pad(name + ".tex", kTexNameLength);
        const std::string tex(trim(tex_name_));
        run_.output_file(tex);
        run_.check_output_name(tex, {name});
        // A name whose state can not be read counts as no earlier file; opening it then says what failed.
        std::error_code ec;
        tex_existed_ = std::filesystem::exists(fio::on_disk(tex), ec);
        if (!tex_.open(tex)) run_.stop({" !!! ERROR OPENING LaTeX FILE : " + tex_name_});
    }

    [[noreturn]] void read_failure() { run_.stop({" !!! ERROR READING PREDICTION FILE : " + s_.listing}); }

    // The next listing line, cut to its 500 characters; false at the end of the listing.
    bool next_line(std::string& line) {
        if (!listing_.next_record(line)) return false;
        if (line.size() > kListingWidth) line.resize(kListingWidth);
        return true;
    }
    std::string head_line() {
        std::string line;
        if (!next_line(line)) read_failure();
        return line;
    }
    void skip(std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) head_line();
    }
    std::int32_t head_count() {
        std::int32_t n = 0;
        if (fio::read_str(head_line(), "(I4)", n) != ReadStatus::Ok) read_failure();
        return n;
    }

    // The head of the listing: the two parameter sections, the sublevel lists, the operator counts; the
    // line after them tells the intensity form from the frequency form.
    void read_head() {
        skip(5);
        const std::int32_t nh = head_count();
        skip(static_cast<std::int64_t>(nh) + 7);
        const std::int32_t nt = head_count();
        skip(static_cast<std::int64_t>(nt) + 3);
        const std::int32_t nu = head_count();
        skip(static_cast<std::int64_t>(nu) + 2);
        const std::string next = head_line();
        if (!trim(next).empty()) {
            std::int32_t nl = 0;
            if (fio::read_str(next, "(I4)", nl) != ReadStatus::Ok) read_failure();
            skip(static_cast<std::int64_t>(nl) + 1);
        }
        skip(1);
        const std::string kind = fio::pad(head_line(), 42);
        intensity_ = kind.substr(21, 21) == " TRANSITION OPERATORS";
        skip(intensity_ ? 9 : 4);
    }

    struct Entry {
        double fexp = 0.0, fcao = 0.0, diff = 0.0, sexp = 0.0, scal = 0.0, difs = 0.0;
        std::int32_t ji = 0, ninf = 0, js = 0, nsup = 0;
        std::string syinf = "  ", painf = " ", sysup = "  ", pasup = " ";
    };

    void read_data() {
        std::string line;
        while (next_line(line)) {
            double fexp = 0.0;
            std::string flag(1, ' ');
            if (fio::read_str(line, "(F13.6,2X,A)", fexp, flag) != ReadStatus::Ok) read_failure();
            if (flag != "+") {
                if (!intensity_) continue;
                // A position not used: the transition still counts when its intensity is.
                std::string strength;
                if (!next_line(strength)) read_failure();
                double sexp = 0.0;
                std::string sflag(1, ' ');
                if (fio::read_str(strength, "(E13.4,2X,A)", sexp, sflag) != ReadStatus::Ok) read_failure();
                if (sflag != "+") continue;
                listing_.backspace();
            }
            Entry e;
            if (fio::read_str(line, kPositionFormat, e.fexp, flag, e.diff, e.fcao, e.ji, e.syinf, e.painf, e.ninf,
                              e.js, e.sysup, e.pasup, e.nsup) != ReadStatus::Ok)
                read_failure();
            if (intensity_) read_strength(e);
            store(e);
        }
    }

    void read_strength(Entry& e) {
        std::string line;
        if (!next_line(line)) read_failure();
        std::string sflag(1, ' ');
        if (fio::read_str(line, "(E13.4,2X,A)", e.sexp, sflag) != ReadStatus::Ok) read_failure();
        if (sflag == "+") {
            if (fio::read_str(line, kStrengthFormat, e.sexp, sflag, e.difs, e.scal) != ReadStatus::Ok) read_failure();
        } else {
            e.sexp = 0.0;
            if (fio::read_str(line, "(48X,E12.4)", e.scal) != ReadStatus::Ok) read_failure();
        }
    }

    bool same_assignment(const Entry& e, std::int32_t k) const {
        return e.ji == t_.JI(k) && e.syinf == t_.SYINF(k).view() && e.painf == t_.PAINF(k).view() &&
               e.ninf == t_.NINF(k) && e.js == t_.JS(k) && e.sysup == t_.SYSUP(k).view() &&
               e.pasup == t_.PASUP(k).view() && e.nsup == t_.NSUP(k);
    }

    void store(const Entry& e) {
        std::int32_t k;
        if (s_.best && nobs_ > 0 && same_assignment(e, nobs_)) {
            // The later of two equal differences is kept.
            if (std::fabs(e.diff) > std::fabs(t_.DIFF(nobs_))) return;
            k = nobs_;
        } else {
            if (nobs_ + 1 > mod_par_qzr.mxobs) m_.resize_mxobs();
            k = ++nobs_;
        }
        t_.FEXP(k) = e.fexp;
        t_.FCAO(k) = e.fcao;
        t_.DIFF(k) = e.diff;
        t_.SEXP(k) = e.sexp;
        t_.SCAL(k) = e.scal;
        t_.DIFS(k) = e.difs;
        t_.JI(k) = e.ji;
        t_.SYINF(k) = e.syinf;
        t_.PAINF(k) = e.painf;
        t_.NINF(k) = e.ninf;
        t_.JS(k) = e.js;
        t_.SYSUP(k) = e.sysup;
        t_.PASUP(k) = e.pasup;
        t_.NSUP(k) = e.nsup;
    }

    void sort() {
        if (nobs_ > 0) order_(nobs_, &t_.FCAO(1), &t_.IND(1));
    }

    // "$A_1$g": the symmetry label with its second character as a subscript, then the parity character.
    static std::string species(std::string_view sym, std::string_view par) {
        std::string s = "$";
        s += sym[0];
        s += sym[1] != ' ' ? '_' : ' ';
        s += sym[1];
        s += '$';
        s += par;
        return s;
    }

    void line(std::string_view text) {
        tex_.write_record(trim(text));
        ++written_;
    }

    void table_head(bool first) {
        if (!first) line("\\newpage");
        line(intensity_ ? "\\begin{tabular}{ccrllrrlrrlr}" : "\\begin{tabular}{ccrrlrrlr}");
        line("\\hline");
        const std::string f(trim(s_.freq_label)), d(trim(s_.diff_label)), in(trim(s_.inten_label));
        line("$\\tilde{\\nu}_e$/" + f + " &");
        line("$\\tilde{\\nu}_c$/" + f + " &");
        line("$\\tilde{\\nu}_e-\\tilde{\\nu}_c$/" + d + " &");
        if (intensity_) {
            line("$I_e/$" + in + " &");
            line("$I_c/$" + in + " &");
            line("$I_e-I_c/\\%$ &");
        }
        line("$J''$        &");
        line("$C''$        &");
        line("$\\alpha''$   &");
        line("$J'$         &");
        line("$C'$         &");
        line("$\\alpha'$     \\\\");
        line("\\hline");
    }

    void table_end() {
        line("\\hline");
        line("\\end{tabular}");
    }

    std::string cell(double v) const { return std::string(trim(ftdata_(v, kCellLength))); }

    std::string row(std::int32_t k) const {
        // Positions and differences in MHz keep their columns (fio::fitted), giving up decimals as the
        // listing they were read from does.
        const std::string fexp = fio::format("(F13.6)", fio::fitted(t_.FEXP(k)));
        const std::string fcao = fio::format("(F13.6)", fio::fitted(t_.FCAO(k)));
        const std::string diff = fio::format("('$',F11.3,'$')", fio::fitted(t_.DIFF(k)));
        const std::string difs = fio::format("('$',F10.3,'$')", t_.DIFS(k));
        std::vector<std::string> cols;
        if (!intensity_) {
            cols = {fexp, fcao, diff};
        } else if (t_.SEXP(k) == 0.0) {
            cols = {fexp, fcao, diff, std::string(13, ' '), cell(t_.SCAL(k)), std::string(10, ' ')};
        } else if (t_.FEXP(k) == 0.0) {
            cols = {std::string(13, ' '), fcao, std::string(11, ' '), cell(t_.SEXP(k)), cell(t_.SCAL(k)), difs};
        } else {
            cols = {fexp, fcao, diff, cell(t_.SEXP(k)), cell(t_.SCAL(k)), difs};
        }
        cols.push_back(fio::format("(I3)", t_.JI(k)));
        cols.push_back(species(t_.SYINF(k).view(), t_.PAINF(k).view()));
        cols.push_back(fio::format("(I3)", t_.NINF(k)));
        cols.push_back(fio::format("(I3)", t_.JS(k)));
        cols.push_back(species(t_.SYSUP(k).view(), t_.PASUP(k).view()));
        cols.push_back(fio::format("(I3)", t_.NSUP(k)));
        std::string r;
        for (std::size_t i = 0; i < cols.size(); ++i) r += (i ? " & " : "") + cols[i];
        return r + "\\\\";
    }

    void write_tables() {
        std::int32_t counter = 0;
        bool first = true;
        for (std::int32_t i = 1; i <= nobs_; ++i) {
            const std::int32_t k = t_.IND(i);
            // An intensity transition with neither an observed position nor an observed intensity has no
            // row; it opens no table either, so that no table is left without its end.
            if (intensity_ && t_.FEXP(k) == 0.0 && t_.SEXP(k) == 0.0) continue;
            if (counter == 0) {
                table_head(first);
                first = false;
            }
            line(row(k));
            if (++counter == s_.lpp) {
                table_end();
                counter = 0;
            }
        }
        if (counter != 0) table_end();
        const std::string tex(trim(tex_name_));
        if (written_ == 0 && tex_existed_) {
            tex_.discard();  // nothing written: the earlier file stays as it was
            return;
        }
        if (!tex_.flush_ok() || !tex_.close()) run_.stop({" !!! ERROR WRITING LaTeX FILE : " + tex_name_});
    }

    mod_main_texout m_;
    mod_com_texout& t_ = m_.texout;
    RunFrame run_{"TEXOUT"};
    Settings s_;
    fio::TextReader listing_;
    fio::TextWriter tex_;
    std::string tex_name_;
    bool tex_existed_ = false;
    bool intensity_ = false;
    std::int32_t nobs_ = 0;
    long written_ = 0;
};

int body() {
    TexOut t;
    return t.run();
}

}  // namespace

int main() { return vorn::run_program(body); }
