/*
 * Reads the control file of opgen and opscan and scans a Hamiltonian model file for the mode
 * maxima, the operator count and the operator descriptors. read_op_control reads the control file
 * twice: once to count its lines and choose the five- or eight-line form, then again after a
 * rewind to read the fields. The model-file readers share one TextReader and follow the file's
 * order. level_maxima leaves the line that ends the level lines unread, so operator_count can
 * still find the count line there, and operator_descriptor is then called once per counted
 * operator.
 */
#include "common/param/op_inputs.hpp"

#include <algorithm>

namespace vorn::param {

using fio::ReadStatus;

// For three modes this gives "     (v1;v2;v3) = (": six characters, then the names joined by
// semicolons, then ") = (".
std::string OpColumns::level_prefix() const {
    std::string s = "     (";
    for (int i = 1; i <= modes; ++i) s += (i > 1 ? ";v" : "v") + std::to_string(i);
    return s + ") = (";
}

// The eight columns are the four creation digits followed by the four annihilation digits, so
// power_columns holds 2 × modes entries.
OpColumns OpColumns::kalt() { return {Layout::of(Package::Kalt), 4, {16, 17, 18, 19, 23, 24, 25, 26}}; }

OpColumns OpColumns::pyxane() {
    return {Layout::of(Package::Pyxane), 6, {16, 17, 18, 19, 20, 21, 27, 28, 29, 30, 31, 32}};
}

namespace {

// The buffer is set to width blanks before the read, which gives each field its length: 11 for
// labels, 100 for the directory, 120 for the file.
std::string read_text(RunFrame& run, int width) {
    std::string s(static_cast<std::size_t>(width), ' ');
    run.read_control("(A)", s);
    return s;
}

// A label that becomes part of a file name keeps the file in the working directory.
void check_file_label(RunFrame& run, const std::string& label) {
    // The label is trimmed before the test, and the stop message names the trimmed label.
    const std::string_view t = fio::trim(label);
    if (!fio::leaves_directory(t)) return;
    const std::string msg = fio::format("(' !!! INVALID LABEL IN FILE NAME : ',A)", t);
    run.stop({msg});
}

}  // namespace

OpControl read_op_control(RunFrame& run) {
    run.open_control();
    fio::TextReader& ctl = run.control();
    // Counting consumes the whole file, so the rewind below is needed before the title and fields
    // are read. Any count other than 5 or 8 stops the run before the banner.
    long lines = 0;
    std::string rec;
    while (ctl.next_record(rec)) ++lines;
    if (lines != 5 && lines != 8) run.stop({" !!! BAD NUMBER OF LINES IN CONTROL FILE"});
    ctl.rewind();
    run.read_title();
    run.banner();

    OpControl c;
    c.transition = lines == 8;
    c.polyad = read_text(run, 11);
    c.order = read_text(run, 11);
    if (c.transition) {
        c.lower = read_text(run, 11);
        c.moment_order = read_text(run, 11);
        c.kind = read_text(run, 11);
    }
    c.skeleton_dir = read_text(run, 100);
    c.file = read_text(run, 120);
    run.close_control();
    // Of a polyad label only its first three characters count, in the file names as in the scheme line.
    c.polyad = fio::pad(c.polyad, 3);
    if (c.transition) c.lower = fio::pad(c.lower, 3);

    check_file_label(run, c.polyad);
    check_file_label(run, c.order);
    if (c.transition) {
        check_file_label(run, c.lower);
        check_file_label(run, c.moment_order);
        // n of the lower polyad: the digit in column 2 of its label (a blank reads as 0).
        const std::string digit = c.lower.substr(1, 1);
        std::int32_t n = 0;
        if ((digit != " " && (digit[0] < '0' || digit[0] > '9')) || fio::read_str(digit, "(I1)", n) != ReadStatus::Ok)
            run.stop_read_error("control", 4);
        c.lower_number = n;
    }
    return c;
}

std::string cut_order(std::string_view order, int lower_number) {
    // The inner pad truncates the order label to n+2 characters, and the outer pad refills it to
    // 12 with blanks. For n = 1, "ORD123456789" becomes "ORD" followed by nine blanks. A negative
    // n below -2 clamps to 0 and gives twelve blanks.
    return fio::pad(fio::pad(order, std::clamp(lower_number + 2, 0, 12)), 12);
}

std::string op_skeleton_path(std::string_view dir) {
    return skeleton_path(dir);
}

std::string kind3(const OpControl& c) { return fio::pad(c.kind, 3); }

ReadStatus skip_lines(fio::TextReader& in, long n) {
    // When n ≤ 0 nothing is read and the result is Ok.
    std::string rec;
    for (long i = 0; i < n; ++i)
        if (!in.next_record(rec)) return ReadStatus::End;
    return ReadStatus::Ok;
}

namespace {
ReadStatus read_line(fio::TextReader& in, std::string& line) {
    // Every model line is read into a 112-blank buffer, so the column comparisons below stay
    // inside the string.
    line.assign(static_cast<std::size_t>(kModelLineWidth), ' ');
    return fio::read(in, "(A)", line);
}
}  // namespace

ReadStatus level_maxima(fio::TextReader& in, const OpColumns& cols, std::vector<int>& vmax) {
    // A negative mode count is clamped to 0, which leaves vmax empty.
    vmax.assign(static_cast<std::size_t>(std::max(cols.modes, 0)), 0);
    if (auto st = skip_lines(in, 7); st != ReadStatus::Ok) return st;
    const std::string prefix = cols.level_prefix();
    // For six modes the prefix is 28 characters long, so the format is "(28X,6(I2,1X))".
    const std::string fmt = fio::format("('(',I0,'X,',I0,'(I2,1X))')", static_cast<int>(prefix.size()), cols.modes);
    std::string line;
    std::vector<std::int32_t> v(vmax.size());
    for (;;) {
        const ReadStatus st = read_line(in, line);
        if (st == ReadStatus::End) return ReadStatus::Ok;  // the file ends with its level lines
        if (st != ReadStatus::Ok) return st;
        if (line.compare(0, prefix.size(), prefix) != 0) {
            in.backspace();  // not a level line: it may be the count line itself
            return ReadStatus::Ok;
        }
        if (fio::read_str(line, fmt, v) != ReadStatus::Ok) return ReadStatus::Error;
        // Each entry keeps the largest value seen over all level lines. With no level lines the
        // entries stay 0.
        for (std::size_t i = 0; i < v.size(); ++i) vmax[i] = std::max(vmax[i], static_cast<int>(v[i]));
    }
}

ReadStatus operator_count(fio::TextReader& in, std::int32_t& count) {
    static constexpr std::string_view kHeader = " ROVIBRATIONAL OPERATORS";
    std::string line;
    for (;;) {
        if (auto st = read_line(in, line); st != ReadStatus::Ok) return st;
        // Lines whose columns 5-28 do not hold the header are passed over. An end of file before
        // the header returns End.
        if (line.compare(4, kHeader.size(), kHeader) != 0) continue;
        std::int32_t n = 0;
        if (fio::read_str(line, "(I4)", n) != ReadStatus::Ok || n < 0) return ReadStatus::Error;
        count = n;
        return ReadStatus::Ok;
    }
}

ReadStatus operator_descriptor(fio::TextReader& in, const OpColumns& cols, std::string& descriptor) {
    std::string line;
    if (auto st = read_line(in, line); st != ReadStatus::Ok) return st;
    // An empty result from make_descriptor is turned into Error, and descriptor is left unchanged
    // in that case.
    auto d = make_descriptor(line, cols.lay, cols.power_columns);
    if (!d) return ReadStatus::Error;
    descriptor = std::move(*d);
    return ReadStatus::Ok;
}

}  // namespace vorn::param
