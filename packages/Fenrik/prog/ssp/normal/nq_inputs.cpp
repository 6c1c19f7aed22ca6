/*
 * Reads and checks the inputs of the normal-equation run and prepares its outputs: control lines
 * and options, fit codes from the parameter control file, energy-derivative level files, the
 * assignments and the variances. Each NqSource pairs a reader with a file name and a record count,
 * and NqRun stores it in current_ before reading, so a record error names the file it came from.
 * The order of calls is set by the state they share: read_control_codes fills listed_ before
 * store_fit_codes and write_fitted_list use it, and common_option sets unit_ before clear_sums
 * turns it into b_.
 */
#include "packages/Fenrik/prog/ssp/normal/nq_inputs.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "common/fio/temporaries.hpp"
#include "common/fio/text.hpp"
#include "common/names/file_names.hpp"
#include "common/param/param_file.hpp"
#include "common/units/constants.hpp"
#include "packages/Fenrik/prog/mod/mod_com_statf.hpp"

namespace vorn::fenrik {

namespace {
constexpr int kOpLine = 61;  // descriptor, code field, blank
// One-based column of the fit code in the padded operator line, read as head[kCodeColumn - 1].
constexpr int kCodeColumn = 60;
// Width the line after an operator is padded to before it is searched for '*'.
constexpr int kLine = 140;
constexpr std::string_view kBadItemFmt = "(' !!! BAD ',A,' IN ',A,' RECORD ',I0,' : ',I0)";
constexpr std::string_view kOperatorsDifferFmt =
    "(' !!! NB OF OPERATORS MUST BE EQUAL IN'   ,/,   '         PARAMETER CONTROL FILE:',I8,2X,A,/,   '     AND PARAMETER         FILE:',I8,2X,A   )";
// In this Fortran-style format the four slashes pass four records before the count, and the
// trailing two pass two more records of the control file.
constexpr std::string_view kPcfCountFmt = "(////,                 I4,//)";
constexpr std::string_view kParamCountFmt = "(////,                 I4   )";
constexpr std::string_view kJmaxTooLargeFmt = "(' !!! JMAX ABOVE ',I0,' IN CONTROL FILE : ',I0)";
constexpr std::string_view kVariance = names::kParameterVariance;
constexpr std::string_view kPrediction = names::kPrediction;
constexpr std::string_view kMix = names::kPredictionMix;
constexpr std::string_view kNormalEq = names::kNormalEquations;
constexpr std::string_view kStatistics = "statistics.t";
constexpr int kOptionWidth = 10;
// A temporary directory that is missing, or where the scratch copy can not be made.
constexpr std::string_view kNoDirectory = " !!! NO TEMPORARY DIRECTORY FOR THE LOWER LEVELS : ";
// Layout of the energy-derivative records used by every level reader here.
const levels::EdLayout& kLay = levels::kEdFenrik;

}  // namespace

// Removes the scratch copy only when name() has set a path, so a failed name() leaves nothing to
// delete.
NqScratch::~NqScratch() {
    if (!path.empty()) fio::remove_temporary(path);
}

// Returns the failure text when there is no temporary directory and an empty string on success;
// directory is set in both cases so messages can name it. The process id in the name keeps runs
// started at the same time apart.
std::string NqScratch::name(const std::string& program) {
    const fio::TemporaryDirectory tmp = fio::temporary_directory();
    directory = tmp.named;
    if (tmp.path.empty()) return tmp.failure;
    path = (std::filesystem::path(tmp.path) / (program + "_lower_" + std::to_string(::getpid()))).string();
    // Listed before the file is made: a run stopped by a signal removes it from the moment it exists.
    fio::list_temporary(path);
    return "";
}

void NqRun::bad(const NqSource& s, std::string_view item, std::int64_t value) {
    run_.stop_print(kBadItemFmt, item, s.name, s.record, value);
}

void NqRun::record_error(const NqSource& s) { run_.stop_print(kRecordErrorFmt, s.name, s.record); }

// The stops end the run by unwinding, so the End case never reaches the Error case.
void NqRun::read_count(fio::TextReader& in, const std::string& name, std::string_view fmt, std::int32_t& n) {
    switch (fio::read(in, fmt, n)) {
        case fio::ReadStatus::Ok: return;
        case fio::ReadStatus::End: run_.stop_eof(name);
        case fio::ReadStatus::Error: run_.stop_read_error(name, in.line_number());
    }
}

// An empty eof_message gives the generic end-of-file stop for the source; any other text becomes
// the stop message.
fio::Record& NqRun::need(NqSource& s, std::string_view eof_message) {
    current_ = &s;
    if (!s.next(rec_)) {
        if (eof_message.empty()) run_.stop_eof(s.name);
        run_.stop({eof_message});
    }
    return rec_;
}

// Rejects negative counts, and counts the whole file could not hold at bytes_per_item each: a
// 1000-byte file at 20 bytes per item allows at most 50. This bounds anything later sized by n.
std::int32_t NqRun::count(NqSource& s, std::string_view item, long long bytes_per_item) {
    const std::int32_t n = need(s).i32();
    if (n < 0) bad(s, item, n);
    if (n > s.in.file_bytes() / bytes_per_item) stop_out_of_range(run_.stopper(), item, n, InputPlace::record(s.name, s.record));
    return n;
}

// Each sublevel takes its text width plus 8 bytes.
std::int32_t NqRun::sublevel_count(NqSource& s) { return count(s, "NSV", kLay.sublevel_width() + 8); }

// J must lie in 0..max_j, C in 1..4, P in 1..2, and N must be non-negative and within file_bytes /
// 16.
levels::EdBlockHeader NqRun::checked_header(NqSource& s, fio::Record& r, std::int32_t max_j) {
    current_ = &s;
    const levels::EdBlockHeader h = levels::read_ed_block_header(r, kLay);
    if (h.j < 0 || h.j > max_j) bad(s, "J", h.j);
    if (h.c < 1 || h.c > 4) bad(s, "C", h.c);
    if (h.p < 1 || h.p > 2) bad(s, "P", h.p);
    if (h.n < 0) bad(s, "N", h.n);
    // Each level of the block is one record of at least an energy.
    if (h.n > s.in.file_bytes() / 16) stop_out_of_range(run_.stopper(), "N", h.n, InputPlace::record(s.name, s.record));
    return h;
}

fio::Record& NqRun::level_record(NqSource& s, std::string_view eof_message, std::int32_t nboph, std::int32_t nsv) {
    current_ = &s;
    if (!s.next(rec_)) run_.stop({eof_message});
    // A level holds 8 bytes, 8 per operator and 4 per sublevel: with nboph 10 and nsv 3 the record
    // needs 8 + 80 + 12 = 100 bytes, and a shorter one stops the run.
    const std::size_t bytes = 8 + 8 * static_cast<std::size_t>(nboph) + 4 * static_cast<std::size_t>(nsv);
    if (rec_.size() < bytes) record_error(s);
    return rec_;
}

void NqRun::read_level_tokens() {
    run_.start();
    // The upper polyad comes first in the control file, then the lower.
    upper_token_ = fio::pad(run_.control_line(), kToken);
    lower_token_ = fio::pad(run_.control_line(), kToken);
}

void NqRun::read_parameter_names() {
    param_name_ = fio::trimmed(fio::pad(run_.control_line(), kName));
    pcf_name_ = fio::trimmed(fio::pad(run_.control_line(), kName));
}

// Tokens become parts of file names, so one that would leave the working directory stops the run.
void NqRun::check_control(std::initializer_list<const std::string*> tokens) {
    // The per-J statistics hold upper J from 0 to 198.
    if (jmax_ > kStatfMaxJ) run_.stop({fio::format(kJmaxTooLargeFmt, kStatfMaxJ, jmax_)});
    for (const std::string* t : tokens)
        if (fio::leaves_directory(*t)) run_.stop({" !!! INVALID LABEL IN A FILE NAME : " + fio::trimmed(*t)});
}

// Returns true only for the options handled here. "prec" takes effect only when the variance file
// exists; giving MHz or GHz twice stops the run; unit_ becomes 1 for MHz and 2 for GHz.
bool NqRun::common_option(const std::string& line) {
    const std::string key = fio::pad(line, kOptionWidth);
    auto is = [&](std::string_view word) { return key == fio::pad(word, kOptionWidth); };
    if (is("prec")) {
        std::error_code ec;
        if (std::filesystem::exists(kVariance, ec)) precision_ = true;
    } else if (is("MHz") || is("GHz")) {
        if (unit_ != 0) run_.stop({kIncomplete});
        unit_ = key[0] == 'M' ? 1 : 2;
    } else if (is("mix")) {
        control_list(mix_);
    } else {
        return false;
    }
    return true;
}

// The operator count is bounded by the file's line count before grow sizes anything, and must
// equal the parameter file's count. With transition set, the Hamiltonian part of the parameter
// file is passed first, so the count compared is the one that follows it.
void NqRun::read_control_codes(bool transition, const std::function<void(std::int32_t nbop)>& grow,
                               const std::function<void(const std::string& head)>& bad_dependency) {
    run_.input_file(pcf_name_);
    if (!pcf_.open(pcf_name_)) run_.stop({" !!! ERROR OPENING " + pcf_name_});
    read_count(pcf_, pcf_name_, kPcfCountFmt, nbop_);
    // One line per operator follows: a count that the whole file could not hold sizes nothing.
    if (nbop_ > pcf_.line_count())
        stop_out_of_range(run_.stopper(), "NUMBER OF OPERATORS", nbop_, InputPlace::line(pcf_name_, 5));
    grow(nbop_);
    std::int32_t n = 0;
    {
        fio::TextReader pa;
        if (!pa.open(param_name_)) run_.stop({" !!! ERROR OPENING " + param_name_});
        if (transition) pass_hamiltonian_part(pa);
        n = parameter_count(pa);
    }
    if (n != nbop_) {
        fio::print(kOperatorsDifferFmt, nbop_, pcf_name_, n, param_name_);
        run_.stop({});
    }
    FitCodeHooks h;
    h.read_error = [this](long line) { run_.stop_read_error(pcf_name_, line); };
    h.end_of_file = [this] { run_.stop_eof(pcf_name_); };
    h.bad_dependency = bad_dependency;
    listed_ = read_fit_codes(pcf_, nbop_, h);
}

std::int32_t NqRun::parameter_count(fio::TextReader& pa) {
    std::int32_t n = 0;
    read_count(pa, param_name_, kParamCountFmt, n);
    return n;
}

// Passes nh + 2 records after the count; the 64-bit index keeps nh + 2 from overflowing when nh is
// the largest int32.
void NqRun::pass_hamiltonian_part(fio::TextReader& pa) {
    const std::int32_t nh = parameter_count(pa);
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(nh) + 2; ++i) {
        std::string line;
        if (!pa.next_record(line)) run_.stop_eof(param_name_);
    }
}

// Codes above 1 mark fitted operators, and ixcl maps each fitted index to its operator: codes 0,
// 2, 1, 3 give nbfit 2, ixcl(1) = 2 and ixcl(2) = 4. grow_fitted runs before each store so the
// arrays can grow to nbfit_.
void NqRun::store_fit_codes(GArray<std::int32_t, 1>& isfit, GArray<std::int32_t, 1>& ixcl,
                            const std::function<void(std::int32_t nbfit)>& grow_fitted) {
    for (std::int32_t i = 1; i <= nbop_; ++i) {
        const int code = listed_[static_cast<std::size_t>(i - 1)].code;
        isfit(i) = code;
        if (code > 1) {
            ++nbfit_;
            if (grow_fitted) grow_fitted(nbfit_);
            ixcl(nbfit_) = i;
        }
    }
}

void NqRun::level_names() {
    upper_.name = names::energy_derivatives(fio::without_blanks(upper_token_));
    lower_.name = names::energy_derivatives(fio::without_blanks(lower_token_));
    // same_ selects the scratch-copy path of copy_lower_levels.
    same_ = upper_.name == lower_.name;
}

void NqRun::write_fitted_list(std::string_view list) {
    run_.output_file(list);
    // Checked against both inputs so the list can not overwrite the parameter or control file;
    // pcf_ is closed once the list is written.
    run_.check_output_name(list, {param_name_, pcf_name_});
    fio::TextWriter out;
    if (!out.open(std::string(list))) run_.stop({" !!! ERROR OPENING " + std::string(list)});
    param::write_fitted_list(out, param::ListWidths::of(param::Layout::of(Package::Fenrik)), listed_);
    out.close();
    pcf_.close();
    run_.check_outputs();
}

void NqRun::open_level_file(NqSource& s, std::string_view which) {
    run_.input_file(s.name);
    if (!s.in.open(s.name))
        run_.stop(
            {" !!! ERROR OPENING " + std::string(which) + " EIGENVAL. AND VECT. FILE: " + fio::pad(s.name, kName)});
}

// Copies the upper file's header, the sublevel records written by the callback and every block up
// to the first one with J above jmax_ + 2 into a scratch file. The upper file is then rewound and
// the copy opened as the lower source, so the two can be read side by side in one pass. A record
// failure inside the copy is reported against current_.
void NqRun::copy_lower_levels(std::string_view program, const param::Hooks& hooks, std::int32_t max_j,
                              const std::function<std::int32_t(fio::RecordWriter& out)>& sublevels) {
    reading_or([&] {
        const std::string no_directory = scratch_.name(std::string(program));
        if (!no_directory.empty()) run_.stop({std::string(kNoDirectory) + no_directory});
        fio::RecordWriter out;
        // Direct: a scratch file of this run, read back below and removed at its end, never a result. A
        // directory where no file can be made (read-only, not ours) is as useless as a missing one, and
        // is named the same way, with the system's reason.
        if (!out.open(scratch_.path, fio::RecordWriter::Mode::Direct)) {
            const std::string reason = std::generic_category().message(errno);
            run_.stop({std::string(kNoDirectory) + scratch_.directory + " : " + reason});
        }
        current_ = &upper_;
        upper_.record =
            block_records(param::iopba0_(upper_.in, nullptr, kLay.block_shape(), param::Headers::FullWidth, hooks));
        // sublevels(out) is evaluated first, so whatever it writes goes before the record built
        // from its returned count.
        out.write(levels::ed_operator_count(sublevels(out)));
        fio::Record r;
        while (upper_.next(r)) {
            const levels::EdBlockHeader h = checked_header(upper_, r, max_j);
            if (h.j > jmax_ + 2) break;
            out.write(levels::ed_block_header(kLay, h));
            for (std::int32_t k = 0; k < h.n; ++k) {
                if (!upper_.next(r)) run_.stop({" !!! LOWER LEVEL FILE => UNEXPECTED EOF"});
                fio::RecordBuilder b;
                b.bytes(r.data().data(), r.data().size());
                out.write(b);
            }
        }
        out.close();
    }, [&] { record_error(*current_); });
    upper_.rewind();
    if (!lower_.in.open(scratch_.path)) run_.stop({" !!! ERROR OPENING " + scratch_.path});
    lower_.name = "scratch copy of " + upper_.name;
    lower_.record = 0;
}

// Every input name is collected so that no output can overwrite one; the lower file is added only
// when it is a separate file, and the variance file is required whenever precision_ is set.
void NqRun::open_inputs_and_outputs(const std::vector<std::string>& others, std::string_view variance_message) {
    run_.input_file(kAssignments);
    if (!asg_.open(std::string(kAssignments))) run_.stop({" !!! ERROR OPENING EXPERIMENTAL FILE: assignments.t"});
    std::vector<std::string> inputs = {param_name_, pcf_name_, upper_.name, std::string(kAssignments)};
    if (!same_) inputs.push_back(lower_.name);
    inputs.insert(inputs.end(), others.begin(), others.end());
    if (precision_) {
        run_.input_file(kVariance);
        var_.name = std::string(kVariance);
        if (!var_.in.open(var_.name)) run_.stop({variance_message});
        inputs.push_back(var_.name);
    }
    auto open_text = [&](fio::TextWriter& w, std::string_view name) {
        run_.output_file(name);
        run_.check_output_name(name, inputs);
        if (!w.open(std::string(name))) run_.stop({" !!! ERROR OPENING " + std::string(name) + " FILE"});
    };
    open_text(pred_, kPrediction);
    open_text(mix_out_, kMix);
    run_.output_file(kNormalEq);
    run_.check_output_name(kNormalEq, inputs);
    if (!neq_.open(std::string(kNormalEq))) run_.stop({" !!! ERROR OPENING normal_eq.t FILE"});
    open_text(stat_, kStatistics);
}

// b_ converts positions to the chosen unit: 1 for wavenumbers, otherwise the MHz or GHz factor per
// wavenumber.
void NqRun::clear_sums(GArray<double, 2>& as, GArray<double, 1>& ys) {
    for (std::int32_t k = 1; k <= nbfit_; ++k) {
        ys(k) = 0.0;
        for (std::int32_t i = 1; i <= nbfit_; ++i) as(i, k) = 0.0;
    }
    b_ = unit_ == 1 ? units::kMhzPerWavenumber : unit_ == 2 ? units::kGhzPerWavenumber : 1.0;
}

// Record k holds columns k..nbfit_ of the lower triangle, stored as vaco(j, k) with j at least k:
// with nbfit_ 3 the records hold 3, 2 and 1 values.
void NqRun::read_variances(GArray<double, 2>& vaco) {
    if (!precision_) return;
    for (std::int32_t k = 1; k <= nbfit_; ++k) {
        fio::Record& r = need(var_);
        for (std::int32_t j = k; j <= nbfit_; ++j) vaco(j, k) = r.f64();
    }
}

void NqRun::write_dates() {
    for (fio::TextWriter* w : {&pred_, &stat_}) {
        w->write_record(mod_com_fdate::FDATE);
        w->write_record("");
    }
}

void NqRun::write_sums(GArray<double, 2>& as, GArray<double, 1>& ys) {
    param::write_sums(
        neq_, nfit_, jmax_, ss0_, ss1_, nbfit_, [&](int i) { return ys(i); }, [&](int k, int i) { return as(k, i); });
}

// Only the diagonal of the normal matrix is checked, together with the right-hand side and both
// totals; where() supplies the place named in a stop.
void NqRun::check_sums(const GArray<double, 2>& as, const GArray<double, 1>& ys,
                       const std::function<std::string()>& where) {
    check_computed(run_.stopper(), "SUM OF WEIGHTS", ss0_, where);
    check_computed(run_.stopper(), "SUM OF WEIGHTED SQUARED RESIDUALS", ss1_, where);
    for (std::int32_t k = 1; k <= nbfit_; ++k) {
        check_computed(run_.stopper(), "NORMAL MATRIX SUM", as(k, k), where);
        check_computed(run_.stopper(), "NORMAL EQUATION RIGHT-HAND SIDE", ys(k), where);
    }
}

void NqRun::close_files() {
    upper_.in.close();
    lower_.in.close();
    var_.in.close();
    pred_.close();
    neq_.close();
    stat_.close();
    mix_out_.close();
}

// Each of the n records is cut to the sublevel width; a negative n gives an empty list.
std::vector<std::string> NqRun::sublevel_texts(NqSource& s, std::int32_t n) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (std::int32_t i = 0; i < n; ++i) texts.push_back(need(s).text(static_cast<std::size_t>(kLay.sublevel_width())));
    return texts;
}

// A blank code column gives code 0, a digit gives its value and anything else is a read error. A
// following line that holds '*' is the operator's dependency: the code becomes 5, and
// bad_dependency is called first if the operator was already coded above 1. Any other line is
// stepped back over so it is read as the next operator.
std::vector<param::ListedOp> read_fit_codes(fio::TextReader& pcf, std::int32_t nbop, const FitCodeHooks& hooks) {
    std::vector<param::ListedOp> ops;
    for (std::int32_t i = 1; i <= nbop; ++i) {
        param::ListedOp op;
        if (!pcf.next_record(op.line)) hooks.end_of_file();
        const std::string head = fio::pad(op.line, kOpLine);
        const char c = head[kCodeColumn - 1];
        if (c == ' ')
            op.code = 0;
        else if (c >= '0' && c <= '9')
            op.code = c - '0';
        else
            hooks.read_error(pcf.line_number());
        std::string next;
        if (pcf.next_record(next)) {
            if (fio::trim(fio::pad(next, kLine)).find('*') != std::string_view::npos) {
                if (op.code > 1) hooks.bad_dependency(std::string(fio::trim(head)));
                op.code = 5;
                op.dependency = next;
            } else {
                pcf.backspace();
            }
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

// Each pass takes the largest unchosen percentage, and >= lets a tie go to the later sublevel:
// percentages 30, 50, 50 with mix 2 give sublevel 3 and then sublevel 2. Once every sublevel is
// chosen, the remaining entries stay at percent 0 and sublevel 0.
void largest_percentages(const GArray<std::int32_t, 1>& icent, std::int32_t nsv, std::int32_t mix, TopSublevels& top) {
    const auto n = static_cast<std::size_t>(std::max(mix, 0));
    top.percent.assign(n, 0);
    top.sublevel.assign(n, 0);
    std::vector<char> chosen(static_cast<std::size_t>(std::max(nsv, 0)) + 1, 0);
    for (std::size_t q = 0; q < n; ++q) {
        for (std::int32_t s = 1; s <= nsv; ++s) {
            if (chosen[static_cast<std::size_t>(s)]) continue;
            if (icent(s) >= top.percent[q]) {
                top.percent[q] = icent(s);
                top.sublevel[q] = s;
            }
        }
        if (top.sublevel[q] > 0) chosen[static_cast<std::size_t>(top.sublevel[q])] = 1;
    }
}

// A negative exponent would make the precision p * J'^e infinite at J' = 0, so that case stops the
// run.
void NqRun::check_precision_model(std::int32_t jup, const std::function<std::string()>& place) {
    if (prec_e_ >= 0 || jup != 0) return;
    run_.stop({fio::format("(' !!! IMEGA = ',I0,' IN ',A,': PRECISION PNEG*J''**IMEGA INFINITE AT J''=0 OF ',A)",
                           prec_e_, InputPlace::record(upper_.name, 5).text(), place())});
}

// With p 0.001, e 1 and j 10 the result is 0.01; e of 0 returns p for any j.
double theoretical_precision(double p, std::int32_t e, std::int32_t j) {
    if (e == 0) return p;
    return p * std::pow(static_cast<double>(j), e);
}

}  // namespace vorn::fenrik
