// The parameter block: one part of a parameter file stored as unformatted sequential records at the
// head of the level, transition, normal-equation and variance files, and the io routines that copy a
// part between its text form and its block form.
//
// Block of one part (T the header width, W the descriptor width of the package):
//
//   records 1-4          header lines 1-4, texts of T characters                      T bytes
//   record 5             the count (4-byte integer), then columns 5..T+4 of line 5     4+T bytes
//   records 6-7          header lines 6 and 7, texts of T characters                  T bytes
//   records 8..7+count   name field (W+7 characters), value (8-byte real), standard
//                        deviation (8-byte real)                                       W+23 bytes
//
// The text form of a block is the parameter-file part itself (param_file.hpp).
//
// The io routines are written once for every package: each takes the Shape of its package (widths,
// Shape::of(Layout::of(profile))) and Hooks that carry what a program adds to the copy — its stop,
// the growth of its operator arrays, where it stores the values and, for the filtering routines, which
// operators it keeps. Every routine reads and writes record by record, so what was written before an
// early end of the input stays written. A routine whose output may be 0 takes a pointer: nullptr turns
// it into a reader that skips one part or block.
//
// End of the input before the part or block is complete: " !!! UNEXPECTED EOF IN <ROUTINE>", then the
// stop of Hooks (its stop line, an empty line, exit status 1). A number that does not read (text
// input) or a record that is too short or badly framed (block input): " !!! ERROR READING <file> LINE
// <n>" (n the line or record number), then the same.
//
// Example (momc: copy the H block of an eigenvector file to the listing, skipping nothing):
//
//     vorn::param::Hooks h;
//     h.stop = run.stopper();                               // " !!! MOMC   : STOP ON ERROR"
//     vorn::param::iopba0_(vp_file, &listing, vorn::param::Shape::of(lay), vorn::param::Headers::FullWidth, h);
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"
#include "common/param/param_file.hpp"

namespace vorn::param {

// Widths of the texts of one part, in text and block form.
struct Shape {
    int header_width = 112;   // T: header lines 1-4 and 6
    int line5_width = 112;    // text after the count in line 5 / record 5 (0: the count alone)
    int line7_width = 112;    // header line 7
    int name_width = 49;      // W+7: name field of an operator
    bool with_sdev = true;    // operator lines and records carry the standard deviation

    // Operator line format: "(A,E18.11,E14.7)", or "(A,E18.11,2E15.8)" for name field and value only.
    std::string_view op_format() const { return with_sdev ? kOpFmt : std::string_view("(A,E18.11,2E15.8)"); }
    // Record lengths in bytes: header records, count record, operator record.
    int header_record_length() const { return header_width; }
    int count_record_length() const { return 4 + line5_width; }
    int op_record_length() const { return name_width + (with_sdev ? 16 : 8); }

    static Shape of(const Layout& lay) {
        return Shape{lay.header_width, lay.header_width, lay.header_width, lay.name_width(), true};
    }
    // The shapes in which the members of one program differ (the Stark-coefficient program's name
    // field and value only, its 41-character line 5 text or line 7) are rows of copiers.hpp.
};

// What a program adds to a copy.
struct Hooks {
    // The program's stop, e.g. vorn::Stop("EIGVL") (" !!! EIGVL  : STOP ON ERROR"); by default the
    // stop without a name (" !!! STOP ON ERROR").
    Stop stop;
    // Growth of the operator arrays: called with the count before it is written; the program grows its
    // limit until it is at least the count. A block count beyond any count a text part can hold (9999)
    // is not trusted for growth: grow is then called with each operator number as it arrives.
    std::function<void(int count)> grow;
    // Stores the value of operator i (1-based), e.g. in PARA(i) or PARAT(i).
    std::function<void(int i, double value)> store;
    // Filtering routines: whether operator i (1-based) is written.
    std::function<bool(int i)> keep;
};

// Largest count a text part can hold (I4).
inline constexpr int kMaxTextCount = 9999;

// ---------------------------------------------------------------------------------------------------
// Whole blocks, for programs and tests that hold a part in memory. Status: Ok, End (the block ended
// early), Error (a record too short or badly framed).

fio::ReadStatus read_block(fio::RecordReader& in, const Shape& shape, Part& part);
void write_block(fio::RecordWriter& out, const Shape& shape, const Part& part);

// ---------------------------------------------------------------------------------------------------
// The io routines. Each returns the count read from its input. Letters: a = text form, b = block.

// Text -> block (eigvl, egv, momc, linemo). Stores each value, grows; writes only when out is set.
int iopab_(fio::TextReader& in, fio::RecordWriter* out, const Shape& shape, const Hooks& hooks);
// The same, the block written in another shape than the text is read in (every text cut or padded to
// its block width).
int iopab_(fio::TextReader& in, fio::RecordWriter* out, const Shape& text, const Shape& block, const Hooks& hooks);
// Text -> text, header lines trimmed (muelems: the header of its Stark line list).
int iopab_(fio::TextReader& in, fio::TextWriter* out, const Shape& shape, const Hooks& hooks);
// Text -> text, header lines trimmed (fzlevs, with Shape::fzlevs()).
int iopaa_(fio::TextReader& in, fio::TextWriter* out, const Shape& shape, const Hooks& hooks);
// Text -> block and text (nq_abs): every header line to both outputs (text trimmed), `nfit` as the
// count, every value stored, an operator written only when hooks.keep(i).
int iopaab_(fio::TextReader& in, fio::TextWriter* text, fio::RecordWriter* out, int nfit, const Shape& shape,
            const Hooks& hooks);
// Reads past one text part.
int iopa0_(fio::TextReader& in, const Shape& shape, const Hooks& hooks);

// Block -> text (momc, linemo, nq_frq, nq_abs, accur: FullWidth; bandc, fzlevs: Trimmed).
int iopba0_(fio::RecordReader& in, fio::TextWriter* out, const Shape& shape, Headers headers, const Hooks& hooks);
// Text -> text, header lines trimmed (bandsz: the header of a Stark line list).
int iopba0_(fio::TextReader& in, fio::TextWriter* out, const Shape& shape, const Hooks& hooks);
// Block -> block (momc, linemo, lns).
int iopbb0_(fio::RecordReader& in, fio::RecordWriter* out, const Shape& shape, const Hooks& hooks);
// Block -> text, header lines trimmed (tvtmom, tvev, tvel, tvwv).
int iopbas_(fio::RecordReader& in, fio::TextWriter& out, const Shape& shape, const Hooks& hooks);
// As iopbas_; the count is also returned in `count` (tvneqs).
int iopbac_(fio::RecordReader& in, fio::TextWriter& out, int& count, const Shape& shape, const Hooks& hooks);
// Block -> text, header lines at full width (entab).
int iopba_(fio::RecordReader& in, fio::TextWriter& out, const Shape& shape, const Hooks& hooks);
// Block read past (bandh): the count record read as the count alone; record 6 written trimmed as one
// line "(A)" when out is set.
int iopbax_(fio::RecordReader& in, fio::TextWriter* out, const Shape& shape, const Hooks& hooks);
// Block -> block and text (nq_frq): `nfit` as the count, an operator written only when hooks.keep(i);
// the text form (header lines trimmed) when text is set. Grows through hooks.grow.
int ioba0b_(fio::RecordReader& in, fio::TextWriter* text, fio::RecordWriter& out, int nfit, const Shape& shape,
            const Hooks& hooks);
// Block -> block and text (nq_abs): everything, count as read.
int ioba0b_(fio::RecordReader& in, fio::TextWriter* text, fio::RecordWriter& out, const Shape& shape,
            const Hooks& hooks);
// As the filtering ioba0b_, for nq_abs (its own fit flags; pass no grow hook).
int ioba0c_(fio::RecordReader& in, fio::TextWriter* text, fio::RecordWriter& out, int nfit, const Shape& shape,
            const Hooks& hooks);

// Text -> text, header lines trimmed, `nfit` as the count, operator i written only when hooks.keep(i)
// (the fit: the H part of an adjusted parameter file into a listing; see fit_tables.hpp for the
// versions that take the counts and fit codes from the fit's tables).
int ioaas_(fio::TextReader& in, fio::TextWriter& out, int nfit, const Shape& shape, const Hooks& hooks);
// Reads past the H part (line 5 read with "(////,                 I4,//)", then that many lines), then
// copies the T part as ioaas_ does.
int ioaax_(fio::TextReader& in, fio::TextWriter& out, int nfit, const Shape& shape, const Hooks& hooks);

}  // namespace vorn::param
