/*
 * Reads what the normal-equation programs share: record files whose record numbers go into stop
 * messages, the scratch copy of the lower levels, energy-derivative file names, fit codes of a
 * parameter control file, the largest sublevel percentages and the theoretical precision. The
 * NqRun readers set current_ to the source they read, so a later record error names that file.
 * need, count, level_record and sublevel_texts all read into the one shared rec_, so a returned
 * record is valid only until the next read. Every check that fails stops the run through fail with
 * a formatted message.
 */
#include "packages/Fenrik/prog/ssp/nq_inputs.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "common/fio/text.hpp"

namespace vorn::fenrik {

namespace {
// Padding each operator line to this width makes column 60 exist even on a short line.
constexpr int kOpLine = 61;  // descriptor, code field, blank
constexpr int kCodeColumn = 60;
constexpr int kLine = 140;
constexpr std::string_view kBadItemFmt = "(' !!! BAD ',A,' IN ',A,' RECORD ',I0,' : ',I0)";
constexpr std::string_view kRecordErrorFmt = "(' !!! ERROR READING ',A,' RECORD ',I0)";
constexpr std::string_view kEofFmt = "(' !!! UNEXPECTED EOF IN ',A)";
// The energy-derivative layout that gives the block header fields and the sublevel text width.
const levels::EdLayout& kLay = levels::kEdFenrik;
}  // namespace

NqScratch::~NqScratch() {
    if (!path.empty()) {
        std::error_code ec;
        // Errors go into ec, so the destructor does not throw and a name whose file was never
        // written is passed over.
        std::filesystem::remove(path, ec);
    }
}

void NqScratch::name(const std::string& program) {
    // The process id keeps the names of concurrent runs of one program apart.
    path = (std::filesystem::temp_directory_path() / (program + "_lower_" + std::to_string(::getpid()))).string();
}

std::string without_blanks(const std::string& token) {
    std::string t;
    for (char c : token)
        if (c != ' ') t += c;
    return t;
}

// For example, token " 2 v1" gives "ED_2v1_".
std::string ed_name(const std::string& token) { return "ED_" + without_blanks(token) + "_"; }

void NqRun::bad(const NqSource& s, std::string_view item, std::int64_t value) {
    fail({fio::format(kBadItemFmt, item, s.name, s.record, value)});
}

void NqRun::record_error(const NqSource& s) { fail({fio::format(kRecordErrorFmt, s.name, s.record)}); }

void NqRun::end_of_file(std::string_view name) { fail({fio::format(kEofFmt, name)}); }

void NqRun::read_count(fio::TextReader& in, const std::string& name, std::string_view fmt, std::int32_t& n) {
    switch (fio::read(in, fmt, n)) {
        case fio::ReadStatus::Ok: return;
        case fio::ReadStatus::End: end_of_file(name);
        case fio::ReadStatus::Error: run_.stop_read_error(name, in.line_number());
    }
}

fio::Record& NqRun::need(NqSource& s, std::string_view eof_message) {
    current_ = &s;
    if (!s.next(rec_)) {
        // With no message given, the unexpected-EOF message names the file.
        if (eof_message.empty()) end_of_file(s.name);
        fail({eof_message});
    }
    return rec_;
}

std::int32_t NqRun::count(NqSource& s, std::string_view item) {
    const std::int32_t n = need(s).i32();
    if (n < 0) bad(s, item, n);
    return n;
}

levels::EdBlockHeader NqRun::checked_header(NqSource& s, fio::Record& r, std::int32_t max_j) {
    current_ = &s;
    const levels::EdBlockHeader h = levels::read_ed_block_header(r, kLay);
    // max_j defaults to the int32 maximum, so without a bound only a negative J stops.
    if (h.j < 0 || h.j > max_j) bad(s, "J", h.j);
    if (h.c < 1 || h.c > 4) bad(s, "C", h.c);
    if (h.p < 1 || h.p > 2) bad(s, "P", h.p);
    if (h.n < 0) bad(s, "N", h.n);
    return h;
}

fio::Record& NqRun::level_record(NqSource& s, std::string_view eof_message, std::int32_t nboph, std::int32_t nsv) {
    current_ = &s;
    if (!s.next(rec_)) fail({eof_message});
    // 8 leading bytes, 8 per derivative and 4 per percentage: nboph = 3, nsv = 2 needs 40 bytes. A
    // longer record passes.
    const std::size_t bytes = 8 + 8 * static_cast<std::size_t>(nboph) + 4 * static_cast<std::size_t>(nsv);
    if (rec_.size() < bytes) record_error(s);
    return rec_;
}

std::vector<std::string> NqRun::sublevel_texts(NqSource& s, std::int32_t n) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (std::int32_t i = 0; i < n; ++i) texts.push_back(need(s).text(static_cast<std::size_t>(kLay.sublevel_width())));
    return texts;
}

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
        // Looks one line ahead for a dependency line; at the end of the file there is nothing to
        // give back.
        if (pcf.next_record(next)) {
            if (fio::trim(fio::pad(next, kLine)).find('*') != std::string_view::npos) {
                if (op.code > 1) hooks.bad_dependency(std::string(fio::trim(head)));
                op.code = 5;
                op.dependency = next;
            } else {
                // The line is given back so it is read as the next operator line.
                pcf.backspace();
            }
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

void largest_percentages(const GArray<std::int32_t, 1>& icent, std::int32_t nsv, std::int32_t mix, TopSublevels& top) {
    const auto n = static_cast<std::size_t>(std::max(mix, 0));
    top.percent.assign(n, 0);
    top.sublevel.assign(n, 0);
    std::vector<char> chosen(static_cast<std::size_t>(std::max(nsv, 0)) + 1, 0);
    for (std::size_t q = 0; q < n; ++q) {
        for (std::int32_t s = 1; s <= nsv; ++s) {
            if (chosen[static_cast<std::size_t>(s)]) continue;
            // Using >= lets a later sublevel win a tie, and because percent starts at 0 a 0 %
            // sublevel can be taken. For icent = {30, 50, 50} and mix = 2 this picks sublevel 3,
            // then sublevel 2. When nsv < mix, the entries left over stay 0.
            if (icent(s) >= top.percent[q]) {
                top.percent[q] = icent(s);
                top.sublevel[q] = s;
            }
        }
        if (top.sublevel[q] > 0) chosen[static_cast<std::size_t>(top.sublevel[q])] = 1;
    }
}

double theoretical_precision(double p, std::int32_t e, std::int32_t j) {
    // For example, p = 0.001, e = 2, J = 10 gives 0.1.
    if (e == 0) return p;
    return p * std::pow(static_cast<double>(j), e);
}

}  // namespace vorn::fenrik
