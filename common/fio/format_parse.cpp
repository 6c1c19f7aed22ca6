// Parsing of Fortran format strings into edit-descriptor programs, with a cache keyed by the text.
#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "common/fio/format_program.hpp"

namespace fio::detail {

// True only for the eight data edit descriptors (I, F, E, D, ES, G, A, L), which consume an item;
// groups, literals, positioning, Scale and the sign and blank modes all count as control, and
// parse() uses this to set has_data.
bool is_data(OpKind k) {
    switch (k) {
    case OpKind::I: case OpKind::F: case OpKind::E: case OpKind::D: case OpKind::ES:
    case OpKind::G: case OpKind::A: case OpKind::L:
        return true;
    default:
        return false;
    }
}

// Any kind that is not a data descriptor is reported as "control", so callers get a name only for
// the descriptors that can mismatch an item.
const char* op_name(OpKind k) {
    switch (k) {
    case OpKind::I: return "I";
    case OpKind::F: return "F";
    case OpKind::E: return "E";
    case OpKind::D: return "D";
    case OpKind::ES: return "ES";
    case OpKind::G: return "G";
    case OpKind::A: return "A";
    case OpKind::L: return "L";
    default: return "control";
    }
}

namespace {

// Recursive descent over the text with one cursor i_: every item is appended to one flat op
// vector, and each parenthesised level becomes a GroupStart/GroupEnd pair whose link fields point
// at each other, so the walker can loop without a tree.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Program parse() {
        Program p;
        p.source = std::string(s_);
        skip_blanks();
        // Leading blanks and tabs are allowed, but the first real character must be the opening
        // parenthesis.
        if (peek() != '(') fail("format must start with '('");
        ++i_;
        // SIZE_MAX means no parenthesised group has been seen at the outermost level.
        std::size_t last_top_group = SIZE_MAX;
        parse_list(p, 0, last_top_group);
        skip_blanks();
        if (i_ < s_.size()) fail("text after the closing parenthesis");
        // Reversion restarts at the last top-level group, or at the whole format when there is
        // none; e.g. "(I3,(F5.2,A))" gives I3 at 0 and the inner GroupStart at 1, so revert is 1,
        // while "(3I2)" gives 0 because a repeated descriptor does not count as a group.
        p.revert = last_top_group == SIZE_MAX ? 0 : last_top_group;
        for (const Op& op : p.ops)
            if (is_data(op.kind)) p.has_data = true;
        return p;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;

    // The message carries the whole format text and the 1-based column of the cursor where parsing
    // stopped.
    [[noreturn]] void fail(const std::string& why) const {
        throw std::logic_error("bad format \"" + std::string(s_) + "\": " + why + " at column " +
                               std::to_string(i_ + 1));
    }
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    char upeek() const { return static_cast<char>(std::toupper(static_cast<unsigned char>(peek()))); }
    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    // Skips blanks as a side effect, so a later peek() sees the digit itself.
    bool at_digit() {
        skip_blanks();
        return std::isdigit(static_cast<unsigned char>(peek())) != 0;
    }
    // Spaces between digits are skipped, so "1 0" reads as 10, but tabs end the number; the
    // 1000000 limit also keeps the cast to int in range.
    int number() {
        skip_blanks();
        if (!std::isdigit(static_cast<unsigned char>(peek()))) fail("number expected");
        long v = 0;
        while (i_ < s_.size()) {
            if (std::isdigit(static_cast<unsigned char>(s_[i_]))) {
                v = v * 10 + (s_[i_] - '0');
                if (v > 1000000) fail("number too large");
                ++i_;
            } else if (s_[i_] == ' ') {
                ++i_;
            } else {
                break;
            }
        }
        return static_cast<int>(v);
    }
    // -1 stands for an absent number, matching the Op defaults.
    int opt_number() { return at_digit() ? number() : -1; }

    // A repeated descriptor such as 3I4 is wrapped in its own group: with an empty vector it
    // becomes GroupStart(n=3) at 0 with link 2, I4 at 1, and GroupEnd at 2 with link 0; a count of
    // 1 adds the bare op.
    void add(Program& p, Op op, int repeat) {
        if (repeat > 1) {
            std::size_t start = p.ops.size();
            Op g{OpKind::GroupStart};
            g.n = repeat;
            p.ops.push_back(g);
            p.ops.push_back(std::move(op));
            Op e{OpKind::GroupEnd};
            e.link = start;
            p.ops[start].link = p.ops.size();
            p.ops.push_back(e);
        } else {
            p.ops.push_back(std::move(op));
        }
    }

    // Parses items up to and including the closing parenthesis of the current level.
    void parse_list(Program& p, int depth, std::size_t& last_top_group) {
        for (;;) {
            skip_blanks();
            if (i_ >= s_.size()) fail("missing ')'");
            char c = peek();
            if (c == ')') {
                ++i_;
                return;
            }
            // Separators, literals, slashes and colons are tested before any count is read, so a
            // count is never applied to a quoted literal.
            if (punctuation(p, c)) continue;
            int sign = 1;
            bool has_sign = false;
            if (c == '-' || c == '+') {
                sign = c == '-' ? -1 : 1;
                has_sign = true;
                ++i_;
            }
            int n = -1;
            if (at_digit()) n = number();
            if (has_sign && n < 0) fail("number expected after sign");
            skip_blanks();
            char u = upeek();
            // kP emits only a Scale op and continues, so "1PE10.3" yields Scale(1) and then, on
            // the next pass, E10.3.
            if (u == 'P') {
                ++i_;
                if (n < 0) fail("scale factor needs a number");
                Op op{OpKind::Scale};
                op.n = sign * n;
                p.ops.push_back(op);
                continue;
            }
            if (has_sign) fail("sign allowed only before P");
            if (n == 0) fail("repeat count of zero");
            // No count means one repetition; an explicit 0 was rejected just above.
            int repeat = n < 0 ? 1 : n;
            if (u == '(') {
                ++i_;
                const std::size_t start = group(p, depth, repeat);
                // Each new group at depth 0 overwrites the previous start, so the last one wins;
                // nested groups report to their own local tracker instead.
                if (depth == 0) last_top_group = start;
                continue;
            }
            // Slash, X and H are tried first because they use the count as a record count, a
            // number of positions or a text length rather than as a repeat.
            if (counted_item(p, u, n, repeat)) continue;
            descriptor(p, u, n, repeat);
        }
    }

    // A separator, a quoted literal, a slash or a colon at c (consumed); false for anything else.
    bool punctuation(Program& p, char c) {
        // Commas produce no op; they only separate items.
        if (c == ',') {
            ++i_;
            return true;
        }
        if (c == '\'' || c == '"') {
            Op op{OpKind::Literal};
            op.text = quoted();
            p.ops.push_back(std::move(op));
            return true;
        }
        // A bare slash keeps the default n = 1, meaning one record end.
        if (c == '/') {
            ++i_;
            Op op{OpKind::Slash};
            p.ops.push_back(op);
            return true;
        }
        if (c == ':') {
            ++i_;
            p.ops.push_back(Op{OpKind::Colon});
            return true;
        }
        return false;
    }

    // A parenthesised group repeated `repeat` times, its opening parenthesis consumed; returns the index of
    // its start.
    std::size_t group(Program& p, int depth, int repeat) {
        // The repeat is stored on GroupStart, and the GroupEnd index is patched into it once the
        // inner list, including its ')', has been parsed.
        std::size_t start = p.ops.size();
        Op g{OpKind::GroupStart};
        g.n = repeat;
        p.ops.push_back(g);
        std::size_t inner_last = SIZE_MAX;
        // inner_last receives the starts of groups nested one level down, so they never affect the
        // program's reversion point.
        parse_list(p, depth + 1, inner_last);
        Op e{OpKind::GroupEnd};
        e.link = start;
        p.ops[start].link = p.ops.size();
        p.ops.push_back(e);
        return start;
    }

    // A counted slash, nX or nH text at u (consumed); false for anything else.
    bool counted_item(Program& p, char u, int n, int repeat) {
        // "3/" becomes one Slash op with n = 3, not a group of three slashes.
        if (u == '/') {
            ++i_;
            Op op{OpKind::Slash};
            op.n = repeat;
            p.ops.push_back(op);
            return true;
        }
        // "5X" becomes X with n = 5, and a bare X becomes n = 1.
        if (u == 'X') {
            ++i_;
            Op op{OpKind::X};
            op.n = repeat;
            p.ops.push_back(op);
            return true;
        }
        // The n characters after H are copied verbatim, including blanks, commas and parentheses;
        // e.g. "3Ha,b" yields the literal "a,b".
        if (u == 'H') {
            ++i_;
            if (n < 1) fail("Hollerith needs a count");
            if (i_ + static_cast<std::size_t>(n) > s_.size()) fail("Hollerith text too short");
            Op op{OpKind::Literal};
            op.text = std::string(s_.substr(i_, static_cast<std::size_t>(n)));
            i_ += static_cast<std::size_t>(n);
            p.ops.push_back(std::move(op));
            return true;
        }
        return false;
    }

    // An edit descriptor starting with the letter u (not yet consumed), n its count (-1 for none).
    void descriptor(Program& p, char u, int n, int repeat) {
        if (!std::isalpha(static_cast<unsigned char>(u))) fail("edit descriptor expected");
        ++i_;
        // u has been consumed; u2 is the letter after it, and it is consumed only by the
        // two-letter forms ES, TL, TR, BN, BZ, SP and SS.
        char u2 = upeek();
        // The kind is a placeholder that every accepted case overwrites.
        Op op{OpKind::I};
        switch (u) {
        case 'I':
            op.kind = OpKind::I;
            op.w = number();
            if (peek() == '.') {
                ++i_;
                op.d = number();
            }
            add(p, op, repeat);
            break;
        case 'F':
            op.kind = OpKind::F;
            op.w = number();
            expect_dot();
            op.d = number();
            add(p, op, repeat);
            break;
        case 'E':
        case 'D':
        case 'G':
            if (u == 'E' && u2 == 'S') {
                ++i_;
                op.kind = OpKind::ES;
            } else if (u == 'E' && u2 == 'N') {
                fail("EN editing is not supported");
            } else {
                op.kind = u == 'E' ? OpKind::E : u == 'D' ? OpKind::D : OpKind::G;
            }
            op.w = number();
            // G0 with no decimal part is the only w == 0 form kept for G; G0.d is rejected on the
            // next line.
            if (op.kind == OpKind::G && op.w == 0 && peek() != '.') {
                add(p, op, repeat);
                break;
            }
            if (op.kind == OpKind::G && op.w == 0) fail("G0.d editing is not supported");
            expect_dot();
            op.d = number();
            // D never takes an exponent width; for E, ES and G a trailing E introduces it, e.g.
            // "E12.4E3" gives w = 12, d = 4, e = 3.
            if (op.kind != OpKind::D && upeek() == 'E') {
                ++i_;
                op.e = number();
                if (op.e == 0) fail("exponent width of zero");
            }
            add(p, op, repeat);
            break;
        case 'A':
            op.kind = OpKind::A;
            // A without a width keeps w = -1, so the width comes from the item; L without a width
            // defaults to 1.
            op.w = opt_number();
            if (op.w == 0) fail("A width of zero");
            add(p, op, repeat);
            break;
        case 'L':
            op.kind = OpKind::L;
            op.w = opt_number();
            if (op.w < 0) op.w = 1;
            if (op.w == 0) fail("L width of zero");
            add(p, op, repeat);
            break;
        case 'T': {
            // T, TL and TR take their number after the letters, so any number in front of them is
            // rejected; only the absolute column T must be at least 1.
            if (n >= 0) fail("T takes no repeat count");
            op.kind = OpKind::T;
            if (u2 == 'L' || u2 == 'R') {
                ++i_;
                op.kind = u2 == 'L' ? OpKind::TL : OpKind::TR;
            }
            op.n = number();
            if (op.kind == OpKind::T && op.n < 1) fail("T column must be positive");
            p.ops.push_back(op);
            break;
        }
        case 'B':
            if (n >= 0) fail("BN/BZ take no count");
            if (u2 == 'N' || u2 == 'Z') {
                ++i_;
                op.kind = u2 == 'N' ? OpKind::BN : OpKind::BZ;
                p.ops.push_back(op);
            } else {
                fail("BN or BZ expected");
            }
            break;
        case 'S':
            if (n >= 0) fail("S/SP/SS take no count");
            if (u2 == 'P' || u2 == 'S') {
                ++i_;
                op.kind = u2 == 'P' ? OpKind::SP : OpKind::SS;
            } else {
                op.kind = OpKind::S;
            }
            p.ops.push_back(op);
            break;
        default:
            // Steps back onto the letter so the reported column points at the unknown descriptor.
            --i_;
            fail("unknown edit descriptor");
        }
    }

    void expect_dot() {
        skip_blanks();
        if (peek() != '.') fail("'.' expected");
        ++i_;
    }

    // Called with the cursor on the opening quote; a doubled quote stands for one, so 'it''s'
    // yields it's, and end of text before the closing quote fails.
    std::string quoted() {
        char q = s_[i_++];
        std::string out;
        for (;;) {
            if (i_ >= s_.size()) fail("unterminated character constant");
            char c = s_[i_++];
            if (c == q) {
                if (peek() == q) {
                    out += q;
                    ++i_;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }
};

}  // namespace

// Each distinct text is parsed once and then served from a static map; texts that differ only in
// blanks or case are separate entries. The Program sits behind a unique_ptr, so the returned
// reference keeps its address as the map grows. A parse that throws inserts nothing.
const Program& compiled(std::string_view fmt) {
    static std::unordered_map<std::string, std::unique_ptr<Program>> cache;
    std::string key(fmt);
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;
    auto prog = std::make_unique<Program>(Parser(fmt).parse());
    const Program& ref = *prog;
    cache.emplace(std::move(key), std::move(prog));
    return ref;
}

}  // namespace fio::detail
