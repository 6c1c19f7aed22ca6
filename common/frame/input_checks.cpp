/*
 * Turns a value read from input into either the checked value or a stop. Each check tests the
 * value; on failure it formats one " !!! " line naming the value and its InputPlace and passes it
 * to the caller's Stop. The integer checks all end in check_range, which narrows to int32, and the
 * count checks first derive its upper bound from the file's size divided by the caller's per-item
 * cost. The real checks share check_real and differ only in the test and the word printed.
 */
#include "common/frame/input_checks.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"

namespace vorn {

// The file name is trimmed once here, so every text() of this place prints it without trailing
// blanks.
InputPlace::InputPlace(Kind kind, std::string_view file, long number)
    : kind_(kind), file_(fio::trim(file)), number_(number) {}

InputPlace InputPlace::record(const fio::RecordReader& in) { return {Kind::Record, in.name(), in.record_number()}; }
InputPlace InputPlace::record(std::string_view file, long number) { return {Kind::Record, file, number}; }
InputPlace InputPlace::line(std::string_view file, long number) { return {Kind::Line, file, number}; }
InputPlace InputPlace::file(std::string_view file) { return {Kind::File, file, 0}; }

std::string InputPlace::text() const {
    switch (kind_) {
        case Kind::Record: return fio::format("(A,' RECORD ',I0)", file_, number_);
        case Kind::Line: return fio::format("(A,' LINE ',I0)", file_, number_);
        // A whole-file place has no number to print, so it falls out of the switch and gives the
        // name alone.
        case Kind::File: break;
    }
    return file_;
}

std::string out_of_range_line(std::string_view what, long long value, const InputPlace& where) {
    return fio::format("(' !!! ',A,' OUT OF RANGE IN ',A,' : ',I0)", what, where.text(), value);
}

void stop_out_of_range(const Stop& stop, std::string_view what, long long value, const InputPlace& where) {
    stop({out_of_range_line(what, value, where)});
}

bool in_range(long long value, long long lo, long long hi) {
    // The caller's bounds and the int32 range are tested together, so a hi beyond int32 acts as
    // the int32 maximum and the cast in check_range cannot wrap.
    return value >= lo && value <= hi && value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t check_range(const Stop& stop, std::string_view what, long long value, long long lo, long long hi,
                         const InputPlace& where) {
    // stop_out_of_range is declared noreturn, so the cast below is reached only for values that
    // passed in_range.
    if (!in_range(value, lo, hi)) stop_out_of_range(stop, what, value, where);
    return static_cast<std::int32_t>(value);
}

namespace {

// The bytes (lines) per item of a count check: a constant of the caller, at least 1.
long long per_item(std::string_view what, long long per) {
    // Besides flagging the caller's fault, this keeps the callers' division by per from dividing
    // by zero.
    if (per < 1)
        throw std::logic_error("check of " + std::string(what) + ": " + std::to_string(per) + " bytes or lines per item");
    return per;
}

}  // namespace

std::int32_t check_fits(const Stop& stop, std::string_view what, long long count, const fio::RecordReader& in,
                        long long bytes_per_item) {
    const long long per = per_item(what, bytes_per_item);
    // A file of 800 bytes with 8 bytes per item allows counts 0 to 100; the place is the record
    // read last.
    return check_range(stop, what, count, 0, in.file_bytes() / per, InputPlace::record(in));
}

std::int32_t check_triangle_fits(const Stop& stop, std::string_view what, long long n, const fio::RecordReader& in,
                                 long long bytes_per_item) {
    const long long per = per_item(what, bytes_per_item);
    // items is the most whole items the file could hold. The lines below find the largest most
    // with most (most + 1) / 2 <= items, starting from sqrt(2 × items) and correcting floating
    // rounding either way. With 10 items, sqrt(20) gives 4; 4·5/2 = 10 fits and 5·6/2 = 15 does
    // not, so n may be 0 to 4. With 9 items, 4 steps down to 3.
    const long long items = in.file_bytes() / per;
    // The largest dimension whose triangle the items can fill.
    long long most = static_cast<long long>(std::sqrt(2.0 * static_cast<double>(items)));
    while (most > 0 && most * (most + 1) / 2 > items) --most;
    while ((most + 1) * (most + 2) / 2 <= items) ++most;
    return check_range(stop, what, n, 0, most, InputPlace::record(in));
}

std::int32_t check_fits(const Stop& stop, std::string_view what, long long count, const fio::TextReader& in,
                        long long lines_per_item) {
    const long long per = per_item(what, lines_per_item);
    // The place reported is the line read last, not the first line of the items being counted.
    return check_range(stop, what, count, 0, in.line_count() / per, InputPlace::line(in.name(), in.line_number()));
}

namespace {

double check_real(const Stop& stop, std::string_view what, double value, const InputPlace& where, bool ok,
                  std::string_view must) {
    // Callers pass the test already evaluated, so the message line is formatted only on failure.
    if (!ok) stop({must_be_line(what, must, value, where)});
    return value;
}

}  // namespace

double check_positive(const Stop& stop, std::string_view what, double value, const InputPlace& where) {
    // NaN fails here because isfinite is tested first and any comparison with NaN is false as
    // well.
    return check_real(stop, what, value, where, std::isfinite(value) && value > 0.0, "POSITIVE");
}

double check_non_negative(const Stop& stop, std::string_view what, double value, const InputPlace& where) {
    return check_real(stop, what, value, where, std::isfinite(value) && value >= 0.0, "NON-NEGATIVE");
}

double check_finite(const Stop& stop, std::string_view what, double value, const InputPlace& where) {
    return check_real(stop, what, value, where, std::isfinite(value), "FINITE");
}

double check_magnitude(const Stop& stop, std::string_view what, double value, double bound, const InputPlace& where) {
    // Written as a negated conjunction so that NaN and infinities fail. The line says OUT OF RANGE
    // like the integer checks but prints the value in real form.
    if (!(std::isfinite(value) && std::fabs(value) <= bound))
        stop({fio::format("(' !!! ',A,' OUT OF RANGE IN ',A,' : ',1PE13.6)", what, where.text(), value)});
    return value;
}

std::string must_be_line(std::string_view what, std::string_view must, double value, const InputPlace& where) {
    return fio::format("(' !!! ',A,' MUST BE ',A,' IN ',A,' : ',1PE13.6)", what, must, where.text(), value);
}

void stop_not_finite(const Stop& stop, std::string_view what, double value, std::string_view where) {
    stop({fio::format("(' !!! ',A,' NOT FINITE FROM ',A,' : ',1PE13.6)", what, where, value)});
}

}  // namespace vorn
