// The frame of the text dumps: programs that print every record of one record file as lines of text.
//
// A dump asks for the file name on standard input, echoes the input and the dump file, and writes the
// dump file, the input name followed by "_ASC": label lines (" >>> ..."), one list-directed line per
// record read (no line length limit), and the text copies of parameter blocks.
//
//     void body(vorn::dump::Dump& d) {
//         d.label(">>> NSV");
//         fio::Record r = d.need();                      // end of file: the unexpected-end lines, exit 1
//         const std::int32_t nsv = d.count(r.i32());     // a negative count stops the run
//         d.line(nsv);
//         ...
//         while (d.next(r)) { ... }                      // end of file where a block header would stand
//     }
//     int main() { return vorn::dump::run({"TVEDR", 6, "XED_"}, body); }
//
// Stops: the unexpected-end lines (" !!! UNEXPECTED EOF FOR <name>", the stop line, an empty line) and
// the other " !!! " stops end the run with exit status 1; what was written stays in the dump file.
// Failures of the file layer (input missing, standard input ended, a record shorter than the items read
// or badly framed, the dump file not creatable) write one line on standard error naming the program and
// the file, and nothing more on standard output; exit status 1. Storage that could not be had, and any
// other exception, end as in every program (vorn::ended_run_status): a stop, exit status 1.
//
// The dump file is opened after the input file; it is created when missing, and an earlier file of
// that name is cut at the first line written (a run that writes nothing leaves it as it was).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/stop.hpp"
#include "common/param/param_block.hpp"

namespace vorn::dump {

// What sets one dump program apart in the frame.
struct Form {
    std::string_view name;               // upper-case program name, "TVEDR"
    int pad = 6;                         // width the name is padded to (tvdm: 5)
    std::string_view type_word;          // "XED_" in "ENTER XED_ TYPE FILE NAME :"
    std::string_view default_name = {};  // name taken for a blank answer, shown in brackets
    bool ask_type = false;               // the H/T question (tvneqs)
};

inline constexpr int kInputNameLength = 150;

class Dump {
public:
    explicit Dump(const Form& form);

    // The dialogue: banner, prompt, name, [H/T question], the echoes of both names, both files opened.
    void open();

    const Form& form() const { return form_; }
    const std::string& input_name() const { return input_; }   // trimmed
    const std::string& output_name() const { return output_; }
    // The H/T answer ('H' or 'T'), when the program asks for it.
    char parameter_type() const { return type_; }
    fio::RecordReader& in() { return in_; }
    fio::TextWriter& out() { return out_; }
    const Stop& stopper() const { return stop_; }
    // Hooks for the parameter-block copiers: the program's stop.
    param::Hooks hooks() const;

    // A label line: one blank, then the text.
    void label(std::string_view text);
    // One list-directed record line of the items (scalars, vectors, texts).
    template <class... A>
    void line(const A&... a) {
        auto v = fio::items(a...);
        line_items(v);
    }
    void line_items(std::span<const fio::Item> items);
    // A line written with an edit-descriptor format.
    template <class... A>
    void write(std::string_view fmt, const A&... a) {
        fio::write(out_, fmt, a...);
    }

    // The next record; false at the end of the file (where a new outermost block would begin).
    bool next(fio::Record& r);
    // The next record; the end of the file here is unexpected.
    fio::Record need();
    // One record back, so that it is read again.
    void backspace() { in_.backspace(); }

    // An element record of `nbelm` triples (row index, column index, value) as one record line.
    void elements(fio::Record& r, std::int32_t nbelm);
    // `nop` operator records of a block pair, each written by `record` (which returns the element count
    // it read) and followed by its element record when that count is not 0.
    template <class Record>
    void operator_records(std::int32_t nop, Record record) {
        for (std::int32_t iop = 0; iop < nop; ++iop) {
            fio::Record r = need();
            const std::int32_t nbelm = count(record(r));
            if (nbelm == 0) continue;
            r = need();
            elements(r, nbelm);
        }
    }

    // A count read from the file that governs later records: a negative one stops the run.
    std::int32_t count(std::int32_t n);

    // Copies of the header records shared by several dumps: one text of `width` characters; a count and
    // a text (the count returned, checked as count() does).
    void copy_text(std::size_t width);
    std::int32_t copy_count(std::size_t width);
    // The level lines copied from a model file, whose number the file does not store: texts of `width`
    // characters are read and written while `is_level` holds; the first one that fails is stepped back
    // over, so that it is read again by the next read.
    void copy_level_lines(std::size_t width, bool (*is_level)(std::string_view));
    // The head a matrix-element or basis file copies from its model file: three texts, the title (40
    // characters), three texts, the level lines, one text; texts of `width` characters.
    void copy_model_head(std::size_t width, bool (*is_level)(std::string_view));
    // A sublevel list: the label, the count and its text of `width` characters, `between` texts of that
    // width, then one text of `sublevel` characters a sublevel; the count.
    std::int32_t copy_sublevels(std::string_view label, std::size_t width, std::size_t sublevel, int between = 0);
    // The operator head of a matrix-element file: three texts of `width` characters, the operator title
    // (67 characters), the label when one is given, the operator count and its text (24 characters); the
    // count.
    std::int32_t copy_operator_count(std::size_t width, std::string_view label = {});
    // The head of a file of levels (eigenvectors, energies, derivatives): the parameter block in the
    // package's form, the sublevel list (texts of `width` and `sublevel` characters) and the labelled
    // operator count, written as read.
    struct LevelHead {
        std::int32_t nsv = 0;
        std::int32_t nboph = 0;
    };
    LevelHead copy_level_head(Package package, std::size_t width, std::size_t sublevel);

    // " !!! UNEXPECTED EOF FOR <name>", the stop line, an empty line; exit status 1.
    [[noreturn]] void unexpected_eof() const;
    // A failure of the file layer: one line on standard error, exit status 1.
    [[noreturn]] void file_failure(std::string_view what) const;

private:
    std::string read_answer();
    Form form_;
    Stop stop_;
    std::string input_;
    std::string output_;
    char type_ = ' ';
    fio::RecordReader in_;
    fio::TextWriter out_;
};

// Level-line tests: a vibrational level line of a Hamiltonian model file ("     (v1;v2;v3;v4;v5;v6) = ("
// in characters 1-28), and an upper or lower level line of a transition model file ("ER LEVEL " in
// characters 5-13).
bool is_vibrational_level_line(std::string_view text);
bool is_transition_level_line(std::string_view text);

// Items read from a record: `n` 4-byte integers, `n` 8-byte reals, a text of `width` characters. A
// record with fewer bytes left than asked for is a failure of the file layer (fio::RecordError).
std::vector<std::int32_t> ints(fio::Record& r, std::int64_t n);
// Checks that `n` bytes are left in the record (fio::RecordError otherwise).
void need_bytes(fio::Record& r, std::int64_t n);
std::vector<double> reals(fio::Record& r, std::int64_t n);

// Runs one dump: the dialogue, the body, the normal end (dump file closed, an empty line); returns
// the exit status.
int run(const Form& form, void (*body)(Dump&));

}  // namespace vorn::dump
