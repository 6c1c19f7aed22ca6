/*
 * Runs one dump program. run builds a Dump, whose open asks for the input name (and, if the form
 * wants it, the parameter type H or T), then opens the input record file and a text output named
 * after it with "_ASC". The program's body then copies records through the need, copy_ and label
 * helpers. run turns every way the run can end into an exit status. A StopRun supplies its own
 * status, a FileFailure or RecordError prints one line on stderr with status 1, and anything else
 * goes to ended_run_status.
 */
#include "common/dump/dump.hpp"

#include <cstdio>
#include <iostream>

#include "common/fio/output.hpp"
#include "common/fio/text.hpp"

namespace vorn::dump {

namespace {

// Thrown by file_failure and turned into the exit status by run().
struct FileFailure {
    // The full message for stderr, already prefixed with the trimmed form name.
    std::string line;
};

}  // namespace

Dump::Dump(const Form& form) : form_(form), stop_(form.name, form.pad) {}

param::Hooks Dump::hooks() const {
    param::Hooks h;
    h.stop = stop_;
    return h;
}

// The console and stdout are flushed first so the prompt appears before the read. A trailing
// carriage return is dropped so CRLF answers compare like plain ones, and an ended standard input
// becomes a FileFailure.
std::string Dump::read_answer() {
    std::string line;
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    if (!std::getline(std::cin, line)) file_failure("standard input ended before an answer");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void Dump::open() {
    // Banner (no title stamp), prompt, the name (a blank answer takes the default name, if any).
    fio::print("(/,A,' : ')", stop_.name());
    if (form_.default_name.empty())
        fio::print("('ENTER ',A,' TYPE FILE NAME :')", form_.type_word);
    else
        fio::print("('ENTER ',A,' TYPE FILE NAME [',A,'] :')", form_.type_word, form_.default_name);
    std::string name = fio::pad(read_answer(), kInputNameLength);
    // A blank answer is replaced only when the form has a default name.
    if (!form_.default_name.empty() && fio::len_trim(name) == 0) name = fio::pad(form_.default_name, kInputNameLength);
    input_ = std::string(fio::trim(name));

    // The parameter type (tvneqs), asked until its first character is H or T.
    if (form_.ask_type) {
        // The question repeats until the first character is an upper-case H or T; only that
        // character is kept.
        for (;;) {
            fio::print("(A)", "ENTER Hamiltonian OR Transition PARAMETER TYPE (H/T) :");
            const std::string a = read_answer();
            if (!a.empty() && (a[0] == 'H' || a[0] == 'T')) {
                type_ = a[0];
                break;
            }
        }
    }

    // Each name echoed before its file is opened: the input first, then the dump file (input name + "_ASC").
    fio::print("(' <  ',A)", input_);
    if (!in_.open(input_)) file_failure(fio::format("('cannot open input file ',A)", input_));
    output_ = input_;
    output_ += "_ASC";
    fio::print("(' >> ',A)", output_);
    // The dump's partial content is its point: it keeps its real name from the start.
    if (!out_.open(output_, fio::OpenMode::Overwrite)) file_failure(fio::format("('cannot create dump file ',A)", output_));
}

void Dump::label(std::string_view text) { fio::write_list(out_, text); }

void Dump::line_items(std::span<const fio::Item> items) { fio::write_list_items(out_, items); }

bool Dump::next(fio::Record& r) { return in_.next(r); }

// End of input here stops the run through unexpected_eof, naming the input file.
fio::Record Dump::need() {
    fio::Record r;
    if (!in_.next(r)) unexpected_eof();
    return r;
}

void Dump::elements(fio::Record& r, std::int32_t nbelm) {
    // Each element is two int32 and one double, 16 bytes; for example, nbelm = 3 needs 48 bytes
    // and writes nine items on one line.
    need_bytes(r, 16 * static_cast<std::int64_t>(nbelm));
    std::vector<fio::Item> items;
    items.reserve(3 * static_cast<std::size_t>(nbelm));
    for (std::int32_t i = 0; i < nbelm; ++i) {
        items.emplace_back(r.i32());
        items.emplace_back(r.i32());
        items.emplace_back(r.f64());
    }
    line_items(items);
}

std::int32_t Dump::count(std::int32_t n) {
    // A negative count stops the run; zero passes and copies nothing.
    if (n < 0) stop_({fio::format("(' !!! INVALID COUNT ',I0,' IN ',A)", n, input_)});
    return n;
}

void Dump::copy_text(std::size_t width) {
    fio::Record r = need();
    line(r.text(width));
}

std::int32_t Dump::copy_count(std::size_t width) {
    fio::Record r = need();
    const std::int32_t n = r.i32();
    line(n, r.text(width));
    return count(n);
}

void Dump::copy_level_lines(std::size_t width, bool (*is_level)(std::string_view)) {
    for (;;) {
        fio::Record r = need();
        const std::string t = r.text(width);
        if (!is_level(t)) {
            // The first record that is not a level line is pushed back, so the next need reads it
            // again.
            in_.backspace();
            return;
        }
        line(t);
    }
}

void Dump::copy_model_head(std::size_t width, bool (*is_level)(std::string_view)) {
    // The head layout is three lines at width, one 40 wide, three more at width, the level lines,
    // and one closing line.
    for (int i = 0; i < 3; ++i) copy_text(width);
    copy_text(40);
    for (int i = 0; i < 3; ++i) copy_text(width);
    copy_level_lines(width, is_level);
    copy_text(width);
}

std::int32_t Dump::copy_sublevels(std::string_view text, std::size_t width, std::size_t sublevel, int between) {
    label(text);
    const std::int32_t nsv = copy_count(width);
    // The between records lie between the count line and the nsv sublevel lines.
    for (int i = 0; i < between; ++i) copy_text(width);
    for (std::int32_t i = 0; i < nsv; ++i) copy_text(sublevel);
    return nsv;
}

std::int32_t Dump::copy_operator_count(std::size_t width, std::string_view text) {
    for (int i = 0; i < 3; ++i) copy_text(width);
    copy_text(67);
    if (!text.empty()) label(text);
    return copy_count(24);
}

Dump::LevelHead Dump::copy_level_head(Package package, std::size_t width, std::size_t sublevel) {
    // The parameter basis is copied by iopbas_ with the layout of this package; its stops go
    // through this dump's stop_.
    param::iopbas_(in_, out_, param::Shape::of(param::Layout::of(package)), hooks());
    LevelHead h;
    h.nsv = copy_sublevels(">>> NSV", width, sublevel);
    label(">>> NBOPH");
    fio::Record r = need();
    h.nboph = r.i32();
    line(h.nboph);
    return h;
}

bool is_vibrational_level_line(std::string_view text) {
    // substr from 0 never throws, and a shorter text simply compares unequal.
    return text.substr(0, 28) == "     (v1;v2;v3;v4;v5;v6) = (";
}

// The size test keeps substr(4, 9) within the text.
bool is_transition_level_line(std::string_view text) { return text.size() >= 13 && text.substr(4, 9) == "ER LEVEL "; }

void Dump::unexpected_eof() const { stop_({fio::format("(' !!! UNEXPECTED EOF FOR ',A)", input_)}); }

void Dump::file_failure(std::string_view what) const {
    throw FileFailure{fio::format("(A,': ',A)", fio::trim(form_.name), what)};
}

void need_bytes(fio::Record& r, std::int64_t n) {
    // A negative or too large n asks the record to skip one byte more than remains, so the
    // shortfall is met before any value is read.
    if (n < 0 || static_cast<std::uint64_t>(n) > r.remaining()) r.skip(r.remaining() + 1);  // too short
}

std::vector<std::int32_t> ints(fio::Record& r, std::int64_t n) {
    // Four bytes per value; for example, n = 5 needs 20.
    need_bytes(r, n < 0 ? -1 : 4 * n);
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = r.i32();
    return v;
}

std::vector<double> reals(fio::Record& r, std::int64_t n) {
    // Eight bytes per value; for example, n = 5 needs 40.
    need_bytes(r, n < 0 ? -1 : 8 * n);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = r.f64();
    return v;
}

int run(const Form& form, void (*body)(Dump&)) {
    int status = 0;
    try {
        Dump d(form);
        d.open();
        body(d);
        // The output is closed only when the body ends normally.
        d.out().close();
        fio::TextWriter::console().write_record("");
    } catch (const StopRun& s) {
        status = s.status;
    } catch (const FileFailure& f) {
        // Pending outputs are discarded, and stdout is flushed before stderr is written so the
        // message follows the console text.
        fio::discard_outputs();
        fio::TextWriter::console().flush();
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", f.line.c_str());
        status = 1;
    } catch (const fio::RecordError& e) {
        fio::discard_outputs();
        fio::TextWriter::console().flush();
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", std::string(fio::trim(form.name)).c_str(), e.what());
        status = 1;
    } catch (...) {
        // Storage that could not be had, or any other exception: a stop, never an abort.
        status = ended_run_status();
    }
    // Every path flushes the console and stdout before the status is returned.
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    return status;
}

}  // namespace vorn::dump
