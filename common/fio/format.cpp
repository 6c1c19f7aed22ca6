// Formatted and list-directed output.
#include "common/fio/format.hpp"

#include <stdexcept>
#include <string>

#include "common/fio/format_edit.hpp"
#include "common/fio/format_program.hpp"

namespace fio {

using detail::Op;
using detail::OpKind;

namespace {

// Names an item's kind for the mismatch message.
const char* kind_name(Item::Kind k) {
    switch (k) {
    case Item::Kind::Int: return "integer";
    case Item::Kind::Real: return "real";
    case Item::Kind::Text: return "character";
    case Item::Kind::Logical: return "logical";
    }
    return "?";
}

// Builds output records from a compiled format: control descriptors move a column pointer or set
// sign and scale state, and data descriptors edit one item each into the record at that column.
class Writer {
public:
    explicit Writer(const detail::Program& p) : p_(p) {}

    // Finished records; the one in progress is cur_.
    std::vector<std::string> recs;

    // Control edit descriptors.
    void control(const Op& op) {
        switch (op.kind) {
        case OpKind::Literal: put(op.text); break;
        case OpKind::X:
        // Moves only the column; put pads the gap with blanks if text follows.
        case OpKind::TR: pos_ += static_cast<std::size_t>(op.n); break;
        case OpKind::TL: pos_ = pos_ > static_cast<std::size_t>(op.n) ? pos_ - static_cast<std::size_t>(op.n) : 0; break;
        // T columns count from 1, so T1 puts the next text at index 0.
        case OpKind::T: pos_ = static_cast<std::size_t>(op.n - 1); break;
        case OpKind::Slash:
            // Each slash closes the current record, so two slashes in a row leave an empty record
            // between them.
            for (int i = 0; i < op.n; ++i) end_record();
            break;
        case OpKind::Scale: scale_ = op.n; break;
        case OpKind::SP: plus_ = true; break;
        case OpKind::SS:
        case OpKind::S: plus_ = false; break;
        default: break;  // BN, BZ: input only
        }
    }
    void reversion() { end_record(); }
    [[noreturn]] void no_data() {
        throw std::logic_error("format \"" + p_.source + "\" has items to write but no data edit descriptor");
    }

    void data(const Op& op, const Item& it) { put(edit(op, it)); }

    // Pushes the last record even when empty, so the result always holds at least one record.
    void finish() { recs.push_back(std::move(cur_)); }

private:
    const detail::Program& p_;
    std::string cur_;
    std::size_t pos_ = 0;
    // Set by P editing and kept for every later F, E, D and G item of the write.
    int scale_ = 0;
    bool plus_ = false;

    void end_record() {
        recs.push_back(std::move(cur_));
        cur_.clear();
        pos_ = 0;
    }
    // Overwrites from pos_, widening the record with blanks first: with cur_ "AB", pos_ 5 and s
    // "X", the record becomes "AB   X" and pos_ becomes 6.
    void put(const std::string& s) {
        if (cur_.size() < pos_ + s.size()) cur_.resize(pos_ + s.size(), ' ');
        cur_.replace(pos_, s.size(), s);
        pos_ += s.size();
    }

    [[noreturn]] void mismatch(const Op& op, const Item& it) const {
        throw std::logic_error("format \"" + p_.source + "\": " + kind_name(it.kind()) + " item under " +
                               detail::op_name(op.kind) + " editing");
    }

    // Checks the item kind against the descriptor and picks the editing routine; a kind the
    // descriptor cannot take throws through mismatch.
    std::string edit(const Op& op, const Item& it) {
        using K = Item::Kind;
        switch (op.kind) {
        case OpKind::I:
            if (it.kind() != K::Int) mismatch(op, it);
            if (it.widens()) return detail::edit_int_widened(it.int_value(), op.w, op.d, plus_);
            return detail::edit_int(it.int_value(), op.w, op.d, plus_);
        case OpKind::F:
            if (it.kind() != K::Real) mismatch(op, it);
            // Both flags lead to the widened form, kept width alone to the decimal-dropping form,
            // otherwise plain F.
            if (it.keeps_width() && it.widens())
                return detail::edit_f_widened(it.real_value(), op.w, op.d, scale_, plus_);
            if (it.keeps_width()) return detail::edit_f_kept(it.real_value(), op.w, op.d, scale_, plus_);
            return detail::edit_f(it.real_value(), op.w, op.d, scale_, plus_);
        case OpKind::E:
        case OpKind::D:
            if (it.kind() != K::Real) mismatch(op, it);
            return detail::edit_e(it.real_value(), op.w, op.d, op.e, scale_, op.kind == OpKind::E ? 'E' : 'D',
                                  plus_);
        case OpKind::ES:
            if (it.kind() != K::Real) mismatch(op, it);
            return detail::edit_es(it.real_value(), op.w, op.d, op.e, plus_);
        case OpKind::G:
            switch (it.kind()) {
            case K::Int: return detail::edit_int(it.int_value(), op.w, -1, plus_);
            // G0 writes the whole text; a negative width tells text to skip truncation.
            case K::Text: return text(it.text_value(), op.w == 0 ? -1 : op.w);
            case K::Logical: return logical(it.logical_value(), op.w == 0 ? 1 : op.w);
            case K::Real:
                if (op.w == 0) return detail::edit_g0(it.real_value());
                return detail::edit_g(it.real_value(), op.w, op.d, op.e, scale_, plus_);
            }
            break;
        case OpKind::A:
            if (it.kind() != K::Text) mismatch(op, it);
            return text(it.text_value(), op.w);
        case OpKind::L:
            if (it.kind() != K::Logical) mismatch(op, it);
            return logical(it.logical_value(), op.w);
        default: break;
        }
        mismatch(op, it);
    }

    // Longer text keeps its leftmost w characters, shorter text is right-justified: "AB" under A4
    // gives "  AB", "ABCDEF" gives "ABCD".
    static std::string text(std::string_view s, int w) {
        if (w < 0) return std::string(s);
        std::size_t uw = static_cast<std::size_t>(w);
        if (s.size() >= uw) return std::string(s.substr(0, uw));
        return std::string(uw - s.size(), ' ') + std::string(s);
    }
    static std::string logical(bool b, int w) {
        return std::string(static_cast<std::size_t>(w - 1), ' ') + (b ? "T" : "F");
    }
};

}  // namespace

std::vector<std::string> format_records(std::string_view fmt, std::span<const Item> items) {
    const detail::Program& p = detail::compiled(fmt);
    Writer w(p);
    detail::Walker walk(p);
    std::size_t k = 0;
    while (const Op* op = walk.next(w, k < items.size())) w.data(*op, items[k++]);
    w.finish();
    return std::move(w.recs);
}

std::string format_items(std::string_view fmt, std::span<const Item> items) {
    std::vector<std::string> recs = format_records(fmt, items);
    std::string out;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        // A newline goes between records only, none after the last: "A" and "B" join as "A\nB".
        if (i) out += '\n';
        out += recs[i];
    }
    return out;
}

std::vector<std::string> list_records(std::span<const Item> items) {
    // gfortran's list-directed layout: a blank opens the record, a blank separates items except between
    // two consecutive texts; integers in 11 columns (20 beyond the 32-bit range), reals as G25.17E3,
    // logicals as T or F, texts as they are. Records are not split.
    if (items.empty()) return {std::string()};
    std::string rec = " ";
    bool prev_text = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        bool is_text = it.kind() == Item::Kind::Text;
        // Items 5, "AB", "CD" give a blank, 5 right-justified in 11 columns, a blank, then "ABCD"
        // with no blank between the texts.
        if (i > 0 && !(is_text && prev_text)) rec += ' ';
        switch (it.kind()) {
        case Item::Kind::Int: {
            std::int64_t v = it.int_value();
            bool wide = v > 2147483647LL || v < -2147483648LL;
            rec += detail::edit_int(v, wide ? 20 : 11, -1, false);
            break;
        }
        case Item::Kind::Real: rec += detail::list_real(it.real_value()); break;
        case Item::Kind::Text: rec += std::string(it.text_value()); break;
        case Item::Kind::Logical: rec += it.logical_value() ? "T" : "F"; break;
        }
        prev_text = is_text;
    }
    return {rec};
}

}  // namespace fio
