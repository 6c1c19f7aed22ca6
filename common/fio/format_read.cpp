// Formatted and list-directed input.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/fio/format.hpp"
#include "common/fio/format_program.hpp"

namespace fio {

using detail::Op;
using detail::OpKind;

namespace {

char up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
// Only ASCII 0–9, independent of locale.
bool digit(char c) { return c >= '0' && c <= '9'; }

// Parses an optionally signed integer (no blanks). Empty or malformed: nullopt.
std::optional<std::int64_t> parse_int(const std::string& s, std::int64_t lo, std::int64_t hi) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= s.size()) return std::nullopt;
    std::uint64_t mag = 0;
    // The allowed magnitude; for a negative value it is |lo|, computed as -(lo+1)+1 to avoid
    // signed overflow, e.g. int32 gives 2147483647 + 1 = 2147483648.
    const std::uint64_t limit = neg ? static_cast<std::uint64_t>(-(lo + 1)) + 1 : static_cast<std::uint64_t>(hi);
    for (; i < s.size(); ++i) {
        if (!digit(s[i])) return std::nullopt;
        std::uint64_t dgt = static_cast<std::uint64_t>(s[i] - '0');
        // Checks before multiplying whether mag*10+dgt would pass the limit: with limit
        // 2147483647, mag 214748364 and dgt 8, (2147483647-8)/10 = 214748363 < mag, so the value
        // is rejected.
        if (mag > (limit - dgt) / 10) return std::nullopt;
        mag = mag * 10 + dgt;
    }
    // Negating mag-1 and then subtracting 1 lets mag equal |lo| without overflow.
    if (neg) return mag == 0 ? 0 : -static_cast<std::int64_t>(mag - 1) - 1;
    return static_cast<std::int64_t>(mag);
}

// Parses a real (no blanks): sign, digits with an optional point, an optional exponent written with
// E, D or Q and an optional sign, or with a bare sign. Without a point the last `implied` digits are
// decimals; without an exponent the value is divided by 10^scale. Also Inf, Infinity and NaN.
std::optional<double> parse_real(const std::string& s, int implied, int scale) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    std::string rest;
    // The uppercase copy of the text after the sign lets Inf, INFINITY and nan(...) match in any
    // case.
    for (std::size_t j = i; j < s.size(); ++j) rest += up(s[j]);
    if (rest == "INF" || rest == "INFINITY") return neg ? -HUGE_VAL : HUGE_VAL;
    if (rest == "NAN" || (rest.rfind("NAN(", 0) == 0 && rest.back() == ')')) return std::nan("");
    std::string mant;
    bool point = false;
    long frac = 0;
    // Digits are collected without the point and frac counts those after it; "12.5" gives mant
    // "125" and frac 1.
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (digit(c)) {
            mant += c;
            if (point) ++frac;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (mant.empty()) return std::nullopt;
    bool has_exp = false;
    long expo = 0;
    // Whatever follows the mantissa must be an exponent: a letter E, D or Q with an optional sign,
    // or a bare sign as in "1.5-3" for 1.5e-3; a letter or sign with no digits after it fails.
    if (i < s.size()) {
        char c = up(s[i]);
        if (c == 'E' || c == 'D' || c == 'Q') {
            ++i;
        } else if (c != '+' && c != '-') {
            return std::nullopt;
        }
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        if (i >= s.size()) return std::nullopt;
        for (; i < s.size(); ++i) {
            if (!digit(s[i])) return std::nullopt;
            // Accumulation stops past 100000 so expo cannot overflow, and strtod then saturates to
            // infinity or zero.
            if (expo < 100000) expo = expo * 10 + (s[i] - '0');
        }
        if (eneg) expo = -expo;
        has_exp = true;
    }
    // With F8.2, "12345" has no point, so two implied decimals give "12345e-2" = 123.45; with
    // "1.5", frac 1 gives "15e-1". Under a scale of 1 with no exponent, "25." gives 25e-1; an
    // explicit exponent ignores the scale.
    long e10 = expo - (point ? frac : implied) - (has_exp ? 0 : scale);
    std::string text = (neg ? "-" : "") + mant + "e" + std::to_string(e10);
    // The reassembled decimal text is converted to binary in a single strtod call.
    return std::strtod(text.c_str(), nullptr);
}

// Stores an integer into an integer target; false if it does not fit.
bool store_int(const Target& t, const std::string& s) {
    // Int32 targets are range-checked against 32-bit limits; every other target kind takes the
    // 64-bit path.
    if (t.kind() == Target::Kind::Int32) {
        auto v = parse_int(s, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        if (!v) return false;
        *static_cast<std::int32_t*>(t.ptr()) = static_cast<std::int32_t>(*v);
        return true;
    }
    auto v = parse_int(s, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    if (!v) return false;
    *static_cast<std::int64_t*>(t.ptr()) = *v;
    return true;
}

const char* target_name(Target::Kind k) {
    switch (k) {
    case Target::Kind::Int32:
    case Target::Kind::Int64: return "integer";
    case Target::Kind::Real: return "real";
    case Target::Kind::Text: return "character";
    }
    return "?";
}

// Acts as the handler for Walker (control, reversion, no_data) and also reads data items. It holds
// the current record and the read position, and sets at_end once fetching a record fails.
class Reader {
public:
    Reader(const detail::Program& p, RecordSource& src) : p_(p), src_(src) {}

    bool start() { return next(); }
    bool at_end = false;

    void control(const Op& op) {
        switch (op.kind) {
        case OpKind::X:
        case OpKind::TR: pos_ += static_cast<std::size_t>(op.n); break;
        // TL stops at column 0; T is 1-based, so T1 means position 0.
        case OpKind::TL: pos_ = pos_ > static_cast<std::size_t>(op.n) ? pos_ - static_cast<std::size_t>(op.n) : 0; break;
        case OpKind::T: pos_ = static_cast<std::size_t>(op.n - 1); break;
        case OpKind::Slash:
            // Each slash starts a new record; after the end of the file is met, the remaining
            // slashes do nothing.
            for (int i = 0; i < op.n && !at_end; ++i)
                if (!next()) at_end = true;
            break;
        case OpKind::Scale: scale_ = op.n; break;
        case OpKind::BN: bz_ = false; break;
        case OpKind::BZ: bz_ = true; break;
        case OpKind::Literal:
            throw std::logic_error("format \"" + p_.source + "\": character constant in an input format");
        default: break;  // SP, SS, S: output only
        }
    }
    // Format reversion always begins a new record.
    void reversion() {
        if (!at_end && !next()) at_end = true;
    }
    // Reached when items remain but the format has no data descriptor, where walking would
    // otherwise loop without end.
    [[noreturn]] void no_data() {
        throw std::logic_error("format \"" + p_.source + "\" has items to read but no data edit descriptor");
    }

    // Reads one item; false when the field does not read as the target's type.
    bool data(const Op& op, const Target& t) {
        using K = Target::Kind;
        // A descriptor that does not suit the target's type throws logic_error, while field text
        // that fails to parse returns false.
        bool is_int = t.kind() == K::Int32 || t.kind() == K::Int64;
        switch (op.kind) {
        case OpKind::I:
            if (!is_int) mismatch(op, t);
            return read_int(t, op.w);
        case OpKind::F:
        case OpKind::E:
        case OpKind::D:
        case OpKind::ES:
            if (t.kind() != K::Real) mismatch(op, t);
            return read_real(t, op.w, op.d);
        case OpKind::G:
            // G0 is refused on input; G on a character target reads like A with width w.
            if (op.w == 0) mismatch(op, t);
            if (is_int) return read_int(t, op.w);
            if (t.kind() == K::Real) return read_real(t, op.w, op.d);
            read_text(t, op.w);
            return true;
        case OpKind::A:
            if (t.kind() != K::Text) mismatch(op, t);
            read_text(t, op.w);
            return true;
        default: mismatch(op, t);
        }
    }

private:
    const detail::Program& p_;
    RecordSource& src_;
    std::string rec_;
    std::size_t pos_ = 0;
    int scale_ = 0;
    bool bz_ = false;

    bool next() {
        pos_ = 0;
        if (!src_.next_record(rec_)) {
            rec_.clear();
            return false;
        }
        return true;
    }

    [[noreturn]] void mismatch(const Op& op, const Target& t) const {
        throw std::logic_error("format \"" + p_.source + "\": " + target_name(t.kind()) + " variable under " +
                               detail::op_name(op.kind) + " editing");
    }

    // The w characters of a numeric field that the record really holds (a short record contributes
    // blanks, which are ignored), ended early by a comma; blanks dropped (BN) or made zeros (BZ)
    // after the leading ones.
    std::string numeric_field(int w) {
        // Under BZ, the field " 1 2 " gives "1020": the leading blank is dropped and every later
        // blank becomes 0. Under BN the same field gives "12".
        std::string out;
        std::size_t end = pos_ + static_cast<std::size_t>(w);
        std::size_t i = pos_;
        bool lead = true;
        for (; i < end; ++i) {
            // A short record counts as blank padding, and the position still moves to the end of
            // the field.
            if (i >= rec_.size()) {
                i = end;
                break;
            }
            char c = rec_[i];
            // A comma ends the field early and is consumed, so with I5 on "12,34" the field reads
            // 12 and the next field starts at 34.
            if (c == ',') {
                ++i;
                break;
            }
            if (c == ' ' || c == '\t') {
                if (bz_ && !lead) out += '0';
                continue;
            }
            lead = false;
            out += c;
        }
        pos_ = i;
        return out;
    }

    bool read_int(const Target& t, int w) {
        std::string s = numeric_field(w);
        // An all-blank field is 0; a sign without digits is no integer (gfortran rejects it too).
        if (s.empty()) s.assign(1, '0');
        if (s == "+" || s == "-") return false;
        return store_int(t, s);
    }

    bool read_real(const Target& t, int w, int d) {
        std::string s = numeric_field(w);
        double* out = static_cast<double*>(t.ptr());
        // An empty field, or a lone sign or point, reads as zero, and "-" gives negative zero.
        if (s.empty() || s == "+" || s == "-" || s == ".") {
            *out = s == "-" ? -0.0 : 0.0;
            return true;
        }
        // A negative d means there are no implied decimals.
        auto v = parse_real(s, d < 0 ? 0 : d, scale_);
        if (!v) return false;
        *out = *v;
        return true;
    }

    void read_text(const Target& t, int w) {
        std::string& dst = *static_cast<std::string*>(t.ptr());
        // The target's current length serves as its declared length.
        std::size_t len = dst.size();
        if (w < 0 && len == 0) {  // no declared length: the rest of the record
            dst = pos_ < rec_.size() ? rec_.substr(pos_) : std::string();
            pos_ = std::max(pos_, rec_.size());
            return;
        }
        std::size_t uw = w < 0 ? len : static_cast<std::size_t>(w);
        // A field cut short by the end of the record is as wide as the characters that remain.
        std::size_t avail = pos_ < rec_.size() ? std::min(uw, rec_.size() - pos_) : 0;
        std::string field = avail ? rec_.substr(pos_, avail) : std::string();
        // The position moves by the full width even when the record ran short.
        pos_ += uw;
        uw = avail;
        // A field wider than the variable keeps its rightmost characters and a narrower one is
        // padded on the right: A5 "hello" into length 3 gives "llo", and A2 "hi" into length 4
        // gives "hi  ".
        if (uw >= len) {
            dst = field.substr(uw - len);
        } else {
            dst = field + std::string(len - uw, ' ');
        }
    }
};

}  // namespace

// An empty source gives End before any item; a malformed format or a type mismatch throws rather
// than returning a status.
ReadStatus read_items(RecordSource& src, std::string_view fmt, std::span<const Target> targets) {
    const detail::Program& p = detail::compiled(fmt);
    Reader r(p, src);
    if (!r.start()) return ReadStatus::End;
    detail::Walker walk(p);
    std::size_t k = 0;
    // Passing k < size lets the walker stop at a colon or at the next data descriptor once every
    // target is filled.
    while (const Op* op = walk.next(r, k < targets.size())) {
        // A slash or reversion before this item may have run past the last record.
        if (r.at_end) return ReadStatus::End;
        if (!r.data(*op, targets[k])) return ReadStatus::Error;
        ++k;
    }
    if (r.at_end) return ReadStatus::End;  // a "/" after the last item met the end of the file
    return ReadStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------
// List-directed input

namespace {

// Splits records into values, null values, a slash, or end of input, fetching records only when
// the current one is exhausted.
class ListLexer {
public:
    explicit ListLexer(RecordSource& src) : src_(src) {}

    enum class Tok { Value, Null, Slash, End };
    struct Value {
        Tok tok = Tok::End;
        std::string text;
        bool quoted = false;
        long repeat = 1;
    };

    Value next() {
        Value v;
        for (;;) {
            if (!have_) {
                if (!src_.next_record(rec_)) {
                    v.tok = Tok::End;
                    return v;
                }
                have_ = true;
                pos_ = 0;
            }
            while (pos_ < rec_.size() && blank(rec_[pos_])) ++pos_;
            if (pos_ >= rec_.size()) {  // the end of a record separates like a blank
                have_ = false;
                continue;
            }
            char c = rec_[pos_];
            // A comma right after a value only ends that value; any other comma is a null, so
            // "1,,2" gives 1, a null and 2. need_sep_ survives record ends, so a comma leading the
            // next record still counts as the separator.
            if (c == ',') {
                ++pos_;
                if (need_sep_) {
                    need_sep_ = false;
                    continue;
                }
                v.tok = Tok::Null;
                return v;
            }
            // The slash is left unconsumed; the caller stops reading at it.
            if (c == '/') {
                v.tok = Tok::Slash;
                return v;
            }
            break;
        }
        need_sep_ = true;
        // A repeat count r* before the value (or alone: r null values).
        std::size_t j = pos_;
        while (j < rec_.size() && digit(rec_[j])) ++j;
        // Digits followed directly by '*' form a repeat count, capped at 100000000: "2*5" gives
        // the value 5 twice, and "3*" alone gives three nulls.
        if (j > pos_ && j < rec_.size() && rec_[j] == '*') {
            long r = 0;
            for (std::size_t i = pos_; i < j; ++i) r = std::min(r * 10 + (rec_[i] - '0'), 100000000L);
            pos_ = j + 1;
            v.repeat = r;
            if (pos_ >= rec_.size() || blank(rec_[pos_]) || rec_[pos_] == ',' || rec_[pos_] == '/') {
                v.tok = Tok::Null;
                return v;
            }
        }
        v.tok = Tok::Value;
        char c = rec_[pos_];
        // A quoted constant continues into the next record, with no character added for the record
        // break; at end of input the text read so far is returned.
        if (c == '\'' || c == '"') {
            v.quoted = true;
            ++pos_;
            for (;;) {
                if (pos_ >= rec_.size()) {  // a character constant may go on in the next record
                    if (!src_.next_record(rec_)) break;
                    pos_ = 0;
                    continue;
                }
                char q = rec_[pos_++];
                if (q == c) {
                    if (pos_ < rec_.size() && rec_[pos_] == c) {
                        v.text += c;
                        ++pos_;
                        continue;
                    }
                    break;
                }
                v.text += q;
            }
            return v;
        }
        // An unquoted value ends at a blank, comma or slash.
        while (pos_ < rec_.size() && !blank(rec_[pos_]) && rec_[pos_] != ',' && rec_[pos_] != '/')
            v.text += rec_[pos_++];
        return v;
    }

private:
    RecordSource& src_;
    std::string rec_;
    std::size_t pos_ = 0;
    bool have_ = false;
    bool need_sep_ = false;

    // A carriage return counts as a blank, so one at the end of a record separates like the end
    // itself.
    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
};

// Quoted text is never stored into a number. A character target that is empty takes the whole
// text; otherwise the text is cut or blank-padded on the right to the target's length, keeping its
// left end, unlike formatted A input.
bool store_list(const Target& t, const ListLexer::Value& v) {
    switch (t.kind()) {
    case Target::Kind::Int32:
    case Target::Kind::Int64:
        if (v.quoted) return false;
        return store_int(t, v.text);
    case Target::Kind::Real: {
        if (v.quoted) return false;
        // Neither implied decimals nor a scale factor apply to list-directed input.
        auto x = parse_real(v.text, 0, 0);
        if (!x) return false;
        *static_cast<double*>(t.ptr()) = *x;
        return true;
    }
    case Target::Kind::Text: {
        std::string& dst = *static_cast<std::string*>(t.ptr());
        if (dst.empty()) {
            dst = v.text;
        } else {
            std::size_t len = dst.size();
            dst = v.text.substr(0, std::min(len, v.text.size()));
            dst.resize(len, ' ');
        }
        return true;
    }
    }
    return false;
}

}  // namespace

// cur and left carry a repeated value across targets. A slash returns Ok and leaves the remaining
// targets untouched, while the end of input returns End even when some targets were already
// filled.
ReadStatus read_list_items(RecordSource& src, std::span<const Target> targets) {
    ListLexer lex(src);
    ListLexer::Value cur;
    long left = 0;
    for (const Target& t : targets) {
        if (left == 0) {
            cur = lex.next();
            if (cur.tok == ListLexer::Tok::End) return ReadStatus::End;
            if (cur.tok == ListLexer::Tok::Slash) return ReadStatus::Ok;
            left = cur.repeat;
        }
        --left;
        // A null value leaves the target with its previous contents.
        if (cur.tok == ListLexer::Tok::Null) continue;
        if (!store_list(t, cur)) return ReadStatus::Error;
    }
    return ReadStatus::Ok;
}

}  // namespace fio
