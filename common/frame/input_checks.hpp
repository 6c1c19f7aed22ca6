// Checks of numbers read from input files and control lines, before they index an array, size an
// allocation, drive a loop or enter int32 arithmetic.
//
// A count, index or size read from a file is held against what the whole file can hold and
// against the range of the arithmetic that follows; a physical setting is held against what the formula
// that uses it can take. A value outside stops the run at once, before any growth or allocation, with one
// " !!! " line that names the value, the file and the record or line, then the program's stop line:
//
//     " !!! NUMBER OF BASIS FUNCTIONS OUT OF RANGE IN FN_P0_ RECORD 36 : 2147483647"
//     " !!! ROTATIONAL TEMPERATURE MUST BE POSITIVE IN control LINE 6 : 0.000000E+00"
//
//     fio::RecordReader in; ...; in.next(rec);
//     const std::int32_t nfb = rec.i32();
//     // the codes of the block follow in one record of two 4-byte codes per function
//     vorn::check_fits(run.stopper(), "NUMBER OF BASIS FUNCTIONS", nfb, in, 8);
//     const std::int32_t j = vorn::check_range(run.stopper(), "J", jread, 0, jmax,
//                                              vorn::InputPlace::record(in));
//     const double trot = vorn::check_positive(run.stopper(), "ROTATIONAL TEMPERATURE", t,
//                                              vorn::InputPlace::line("control", 6));
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace vorn {

// Where a number was read: a record of a record file, a line of a text file, or a file as a whole.
class InputPlace {
public:
    // The record that `in` read last (its number counted from 1 since the file was opened or rewound).
    static InputPlace record(const fio::RecordReader& in);
    static InputPlace record(std::string_view file, long number);
    static InputPlace line(std::string_view file, long number);
    static InputPlace file(std::string_view file);
    // "FN_P0_ RECORD 36", "control LINE 7", "HA_P1_D01_" (file name with trailing blanks trimmed).
    std::string text() const;

private:
    enum class Kind { Record, Line, File };
    InputPlace(Kind kind, std::string_view file, long number);
    Kind kind_;
    std::string file_;
    long number_;
};

// " !!! <what> OUT OF RANGE IN <place> : <value>", then the stop line; exit status 1.
[[noreturn]] void stop_out_of_range(const Stop& stop, std::string_view what, long long value, const InputPlace& where);
// The message line alone, for a stop path that prints lines of its own after the stop line (the J line of
// the level programs).
std::string out_of_range_line(std::string_view what, long long value, const InputPlace& where);
// True when lo <= value <= hi and the value lies in the int32 range.
bool in_range(long long value, long long lo, long long hi);

// The value when lo <= value <= hi and it lies in the int32 range, as an int32 (a bound beyond the int32
// range holds as the end of that range); otherwise stop_out_of_range.
std::int32_t check_range(const Stop& stop, std::string_view what, long long value, long long lo, long long hi,
                         const InputPlace& where);

// The count checks hold a count against the whole file it was read from: a count that the file could not
// hold even if every byte (line) of it were one of its items can not be right and stops the run before it
// sizes anything. A count that the file only fails to reach because the file was cut short passes: the
// reads that follow meet the end of the file and report it with the program's own end-of-file message.
// The bytes (lines) per item are the caller's constant, at least 1: a smaller one is a programming fault
// (std::logic_error).
//
// A count of items to be read from `in`, each taking at least `bytes_per_item` bytes of the file (record
// framing included: an item that is one record of k bytes takes k + 8): the count when
// 0 <= count <= file bytes / bytes_per_item, otherwise stop_out_of_range at the record read last.
std::int32_t check_fits(const Stop& stop, std::string_view what, long long count, const fio::RecordReader& in,
                        long long bytes_per_item);

// A block dimension n whose packed triangle, n (n + 1) / 2 items of at least `bytes_per_item` bytes each
// (framing included), is to be read from `in`: n when n (n + 1) / 2 <= file bytes / bytes_per_item,
// otherwise stop_out_of_range at the record read last.
std::int32_t check_triangle_fits(const Stop& stop, std::string_view what, long long n, const fio::RecordReader& in,
                                 long long bytes_per_item);

// A count of items to be read from the text file `in`, each taking at least `lines_per_item` lines:
// the count when 0 <= count <= lines of the file / lines_per_item, otherwise stop_out_of_range at the line read
// last.
std::int32_t check_fits(const Stop& stop, std::string_view what, long long count, const fio::TextReader& in,
                        long long lines_per_item);

// Physical settings: the value when it is finite and > 0 (check_positive), >= 0 (check_non_negative) or
// finite (check_finite); otherwise
// " !!! <what> MUST BE POSITIVE IN <place> : <value>" (NON-NEGATIVE, FINITE), value in (1PE13.6).
double check_positive(const Stop& stop, std::string_view what, double value, const InputPlace& where);
double check_non_negative(const Stop& stop, std::string_view what, double value, const InputPlace& where);
double check_finite(const Stop& stop, std::string_view what, double value, const InputPlace& where);
// A real that no valid file holds beyond a magnitude (a component of a normalised vector: 1): the value
// when it is finite and |value| <= bound; otherwise " !!! <what> OUT OF RANGE IN <place> : <value>",
// value in (1PE13.6).
double check_magnitude(const Stop& stop, std::string_view what, double value, double bound, const InputPlace& where);

// The message line of check_positive, check_non_negative or check_finite alone (must: "POSITIVE",
// "NON-NEGATIVE" or "FINITE"), for a stop path that prints lines of its own after the stop line (the run
// frame's stops).
std::string must_be_line(std::string_view what, std::string_view must, double value, const InputPlace& where);

// A number that the run computed from numbers it read (an intensity, a position, an energy, a sum of
// them) and is about to write: finite numbers in a file can still give a result beyond the double range
// (an overflow) or no number at all (a division by a value read as 0). Such a result is never written:
// " !!! <what> NOT FINITE FROM <where> : <value>", value in (1PE13.6), then the stop line. `where` names
// the file and the record, line or block that the value came from; check_computed builds it only for the
// message, so that a check in a loop over many lines costs one comparison:
//
//     " !!! INTENSITY NOT FINITE FROM trans.t RECORD 12 :      Infinity"
//
//     check_computed(run.stopper(), "INTENSITY", inten, [&] { return InputPlace::record(list.file).text(); });
[[noreturn]] void stop_not_finite(const Stop& stop, std::string_view what, double value, std::string_view where);
template <class Where>
double check_computed(const Stop& stop, std::string_view what, double value, const Where& where) {
    if (!std::isfinite(value)) stop_not_finite(stop, what, value, where());
    return value;
}

}  // namespace vorn
