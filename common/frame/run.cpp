/*
 * RunFrame keeps a console program's padded name, its control-file reader and its stop value.
 * start opens the control file, reads the title into FDATE and prints the banner. Later control
 * reads pass through check_control_read and check_finite_setting, which turn end of file,
 * unreadable fields and non-finite reals into stops. Every frame stop goes through stop_lines,
 * which closes the control file and adds the after_ line when one is set. finish commits the
 * outputs before check_outputs reports any that failed.
 */
#include "common/frame/run.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/fio/output.hpp"
#include "common/fio/text.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/stop.hpp"

namespace vorn {

void debug_(std::string_view label, std::int32_t value) {
    fio::TextWriter w;
    // Appended to, line by line: the file keeps its name, and the lines of a run that stops later stay.
    if (!w.open("debug.t", fio::TextWriter::Mode::Append)) return;
    fio::write(w, "(a,' ',i0)", label, value);
    w.close();
}

// The Stop is built from the same name and pad, so the stop line and the banner show the same
// padded name.
RunFrame::RunFrame(std::string name, int pad, Stop::End end) : RunFrame(name, pad, Stop(name, pad, end)) {}

// Padding never shortens the name: "ENF" with pad 6 becomes "ENF   ", while an 8-character name
// with pad 6 stays 8 characters.
RunFrame::RunFrame(std::string name, int pad, Stop stop)
    : name_(std::move(name)),
      pad_(pad),
      padded_(fio::pad(name_, std::max(pad, static_cast<int>(name_.size())))),
      stop_(std::move(stop)),
      j_name_(padded_) {}

// Same widening rule as padded_, applied to the J line only.
void RunFrame::set_j_pad(int pad) { j_name_ = fio::pad(name_, std::max(pad, static_cast<int>(name_.size()))); }

void RunFrame::open_control(const std::string& path) {
    // Stored before the open, so later read-error lines, finite-check messages and
    // check_output_name all refer to this path.
    control_path_ = path;
    if (!control_.open(path)) stop({" !!! ERROR OPENING CONTROL FILE"});
}

void RunFrame::read_title() {
    std::string& fdate = mod_com_fdate::FDATE;
    // Refilled with 32 blanks before the read, so the target has the stamp's full width and no
    // earlier stamp remains.
    fdate.assign(mod_com_fdate::kFdateLength, ' ');
    check_control_read(fio::read(control_, "(A)", fdate));
}

void RunFrame::banner() { fio::print("(/,A,' : ',A)", padded_, mod_com_fdate::FDATE); }

void RunFrame::start(const std::string& path) {
    open_control(path);
    read_title();
    banner();
}

std::string RunFrame::control_line() {
    std::string line;
    // A reader that is not open, before open_control or after close_control, is treated like end
    // of file.
    if (!control_.is_open() || !control_.next_record(line)) stop({" !!! INCOMPLETE CONTROL FILE"});
    return line;
}

void RunFrame::check_control_read(fio::ReadStatus st) {
    // Both branches stop the run, so at most one of them applies.
    if (st == fio::ReadStatus::End) stop({" !!! INCOMPLETE CONTROL FILE"});
    if (st == fio::ReadStatus::Error) stop_read_error(control_path_, control_.line_number());
}

InputPlace RunFrame::control_place() const { return InputPlace::line(control_path_, control_.line_number()); }

void RunFrame::check_finite_setting(double v, std::string_view what) {
    // NaN and both infinities fail isfinite; a value such as 1e400, which the reader gives as
    // infinity, stops here.
    if (!std::isfinite(v)) stop_lines({must_be_line(what, "FINITE", v, control_place())});
}

double RunFrame::control_value(std::string_view what) {
    double v = 0.0;
    check_control_read(fio::read_list(control_, v));
    check_finite_setting(v, what);
    return v;
}

double RunFrame::control_temperature(std::string_view what) {
    const double t = control_value(what);
    // Zero and negative temperatures stop; written as a negation so that NaN would also fail.
    if (!(t > 0.0)) stop_lines({must_be_line(what, "POSITIVE", t, control_place())});
    return t;
}

void RunFrame::input_file(std::string_view name) { fio::print("(' <  ',A)", fio::trim(name)); }

void RunFrame::output_file(std::string_view name) { fio::print("(' >> ',A)", name); }

void RunFrame::stop(std::initializer_list<std::string_view> messages) {
    stop_lines(std::vector<std::string>(messages.begin(), messages.end()));
}

void RunFrame::stop_lines(const std::vector<std::string>& messages) {
    control_.close();
    // stop_.lines never returns, so the plain call below runs only when no after_ function is set.
    if (after_) stop_.lines(messages, {after_()});
    stop_.lines(messages);
}

void RunFrame::stop_read_error(std::string_view file, long line) { stop_lines({read_error_line(file, line)}); }

void RunFrame::stop_eof(std::string_view file) { stop_lines({eof_line(file)}); }

void RunFrame::stop_short_record(std::string_view file) { stop_lines({short_record_line(file)}); }

std::string RunFrame::j_text(std::int32_t j, std::int32_t jmax) const {
    return fio::format("(' ',A,' -> J = ',I3,'/',I3)", j_name_, j, jmax);
}

std::string RunFrame::j_text(double j, double jmax) const {
    return fio::format("(' ',A,' -> J = ',F5.1,'/',F5.1)", j_name_, j, jmax);
}

void RunFrame::j_line(std::int32_t j, std::int32_t jmax) { fio::print("(A)", j_text(j, jmax)); }

void RunFrame::j_line(double j, double jmax) { fio::print("(A)", j_text(j, jmax)); }

void RunFrame::check_output_name(std::string_view output, const std::vector<std::string>& inputs) {
    const std::string out(fio::trim(output));
    // An empty name never matches. Text equality is tried first; equivalent with an error code
    // gives false instead of throwing when either file does not exist.
    auto same = [&out](std::string_view in) {
        std::error_code ec;
        const std::string name(fio::trim(in));
        return !name.empty() && (name == out || std::filesystem::equivalent(out, name, ec));
    };
    bool clash = same(control_path_);
    // Short-circuit: once a clash is found, the remaining inputs are not compared.
    for (const std::string& in : inputs) clash = clash || same(in);
    if (clash) stop({fio::format("(' !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : ',A)", out)});
}

void RunFrame::check_outputs() {
    const std::vector<std::string> failed = fio::failed_outputs();
    if (failed.empty()) return;
    control_.close();
    for (const std::string& name : failed) fio::print("(' !!! ERROR WRITING ',A)", fio::trim(name));
    // A fresh Stop with an empty-line end, independent of stop_'s own end; the after_ line is not
    // printed here.
    stopper(Stop::End::EmptyLine)();
}

int RunFrame::finish() {
    // The commit comes first, so check_outputs can report the files that failed in it.
    fio::commit_outputs();
    check_outputs();
    fio::TextWriter::console().write_record("");  // an empty list-directed write: one empty line
    return 0;
}

}  // namespace vorn
