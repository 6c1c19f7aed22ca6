// Fortran-compatible formatted text transfer.
//
// Format strings are written exactly as a Fortran edit-descriptor list, parentheses included,
// e.g. "(/,'ENFORM : ',A)", and behave as gfortran's formatted WRITE and READ. Parsed formats are
// cached by their text, so passing a literal every call costs one hash lookup.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fio {

// One item of an output list: an integer, a real, a text or a logical.
class Item {
public:
    enum class Kind { Int, Real, Text, Logical };
    Item(int v) : kind_(Kind::Int), i_(v) {}
    Item(long v) : kind_(Kind::Int), i_(v) {}
    Item(long long v) : kind_(Kind::Int), i_(v) {}
    Item(unsigned v) : kind_(Kind::Int), i_(v) {}
    Item(double v) : kind_(Kind::Real), r_(v) {}
    Item(float v) : kind_(Kind::Real), r_(v) {}
    Item(const char* s) : kind_(Kind::Text), s_(s) {}
    Item(std::string_view s) : kind_(Kind::Text), s_(s) {}
    Item(const std::string& s) : kind_(Kind::Text), s_(s) {}
    Item(char c) = delete;  // a single character is a text of length 1: pass std::string(1, c)
    static Item logical(bool b) { Item it(0); it.kind_ = Kind::Logical; it.l_ = b; return it; }
    // A real whose F editing keeps the field's width: see fio::fitted below.
    static Item kept_width(double v) { Item it(v); it.kept_width_ = true; return it; }
    // An integer whose I editing widens the field where its digits do not fit: see fio::widened below.
    static Item widening(std::int64_t v) { Item it(static_cast<long long>(v)); it.widens_ = true; return it; }
    // A real whose F editing keeps the field's width and, where even that fails, widens it: see
    // fio::fitted_or_widened below.
    static Item widening_real(double v) { Item it = kept_width(v); it.widens_ = true; return it; }

    Kind kind() const { return kind_; }
    std::int64_t int_value() const { return i_; }
    double real_value() const { return r_; }
    std::string_view text_value() const { return s_; }
    bool logical_value() const { return l_; }
    bool keeps_width() const { return kept_width_; }
    bool widens() const { return widens_; }

private:
    Kind kind_;
    std::int64_t i_ = 0;
    double r_ = 0.0;
    std::string_view s_;
    bool l_ = false;
    bool kept_width_ = false;
    bool widens_ = false;
};

// A user value (a position, an abscissa, a precision) written under Fw.d that keeps its column where its
// digits do not fit: it gives up decimals, as many as it takes, down to none (1301099.367 under F13.6
// writes "1301099.36700", 29979.2458 under F7.3 writes "29979.2"). Only a value whose sign, integer
// digits and decimal point together do not fit the width is written as asterisks, as F writes it:
// 12345678.0 under F8.3 ("12345678." takes nine characters), -1234567.0 under F8.3. A value that fits
// keeps the bytes of F, and an F read of the same width reads it back, the explicit decimal point
// taking precedence over d.
// Under any other edit descriptor it is an ordinary real.
//     fio::format("(F13.6)", fio::fitted(fexp))
inline Item fitted(double v) { return Item::kept_width(v); }

// A real printed for the eye only (nothing reads it back) under Fw.d: as fio::fitted, it gives up
// decimals rather than its field; where even no decimal fits, it is written in as many characters as it
// takes, as F0.0 writes it, in place of asterisks (616263045.7 under F9.1 writes "616263046."). Under any
// other edit descriptor it is an ordinary real.
//     fio::print("('STEPS IN A FWHM : ',F9.1)", fio::fitted_or_widened(ratio))
inline Item fitted_or_widened(double v) { return Item::widening_real(v); }

// A count printed for the eye only (nothing reads it back) under Iw: where its digits do not fit the
// field, it is written in as many characters as it takes, as I0 writes it, in place of asterisks. A
// count that fits keeps the bytes of I. Under any other edit descriptor it is an ordinary integer.
//     fio::print("('POINTS IN THE WINDOW : ',I7)", fio::widened(npt))
inline Item widened(std::int64_t v) { return Item::widening(v); }

// Appends the items of one argument: a scalar, or every element of a vector or span (an implied-do list).
template <class T>
void append_items(std::vector<Item>& out, const T& v) {
    if constexpr (requires { v.begin(); v.end(); } && !std::is_convertible_v<const T&, std::string_view>) {
        for (const auto& e : v) append_items(out, e);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.push_back(Item::logical(v));
    } else {
        out.push_back(Item(v));
    }
}

template <class... A>
std::vector<Item> items(const A&... a) {
    std::vector<Item> out;
    (append_items(out, a), ...);
    return out;
}

// Formats the items under a format; returns every record written (one text line each, no newline).
// An empty item list writes the records up to the first data descriptor.
std::vector<std::string> format_records(std::string_view fmt, std::span<const Item> items);

// The same records joined by '\n' (no trailing newline): the usual internal-file write.
std::string format_items(std::string_view fmt, std::span<const Item> items);

template <class... A>
std::string format(std::string_view fmt, const A&... a) {
    auto v = items(a...);
    return format_items(fmt, v);
}

// List-directed output records (gfortran's layout of WRITE(*,*)).
std::vector<std::string> list_records(std::span<const Item> items);

// ---------------------------------------------------------------------------------------------------
// Input

// A place that a formatted or list-directed read stores into.
class Target {
public:
    enum class Kind { Int32, Int64, Real, Text };
    Target(std::int32_t& v) : kind_(Kind::Int32), p_(&v) {}
    Target(std::int64_t& v) : kind_(Kind::Int64), p_(&v) {}
    Target(double& v) : kind_(Kind::Real), p_(&v) {}
    // A text variable: its declared length is the string's current size (resize it before the read).
    // A string of size 0 read under A without width takes the rest of the record instead.
    Target(std::string& v) : kind_(Kind::Text), p_(&v) {}
    Kind kind() const { return kind_; }
    void* ptr() const { return p_; }

private:
    Kind kind_;
    void* p_;
};

template <class T>
void append_targets(std::vector<Target>& out, T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        out.push_back(Target(v));
    } else if constexpr (requires { v.begin(); v.end(); }) {
        for (auto& e : v) append_targets(out, e);
    } else {
        out.push_back(Target(v));
    }
}

template <class... T>
std::vector<Target> targets(T&... t) {
    std::vector<Target> out;
    (append_targets(out, t), ...);
    return out;
}

// Where input records come from: a text file (see textfile.hpp) or an internal file.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // Next record without its line terminator; false at end of file.
    virtual bool next_record(std::string& rec) = 0;
};

// Internal file: a fixed list of records (one string is one record).
class StringSource : public RecordSource {
public:
    explicit StringSource(std::string_view rec) : recs_{std::string(rec)} {}
    explicit StringSource(std::vector<std::string> recs) : recs_(std::move(recs)) {}
    bool next_record(std::string& rec) override {
        if (pos_ >= recs_.size()) return false;
        rec = recs_[pos_++];
        return true;
    }

private:
    std::vector<std::string> recs_;
    std::size_t pos_ = 0;
};

enum class ReadStatus { Ok, End, Error };

// Formatted read of the targets from the source, as one Fortran READ statement: it consumes one record
// to start with and one more per "/" or format reversion. End: end of file met; Error: a field that does
// not read as its type. On Error the targets read before the bad field keep their new values.
ReadStatus read_items(RecordSource& src, std::string_view fmt, std::span<const Target> targets);

template <class... T>
ReadStatus read(RecordSource& src, std::string_view fmt, T&... t) {
    auto v = targets(t...);
    return read_items(src, fmt, v);
}

// Internal read from one record.
template <class... T>
ReadStatus read_str(std::string_view rec, std::string_view fmt, T&... t) {
    StringSource src(rec);
    auto v = targets(t...);
    return read_items(src, fmt, v);
}

// List-directed read (READ(u,*)): blank/comma separators, "/" ends the read, r*c repeats, continues on
// the following records while targets remain.
ReadStatus read_list_items(RecordSource& src, std::span<const Target> targets);

template <class... T>
ReadStatus read_list(RecordSource& src, T&... t) {
    auto v = targets(t...);
    return read_list_items(src, v);
}

}  // namespace fio
