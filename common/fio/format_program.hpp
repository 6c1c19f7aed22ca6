// Parsed form of a Fortran format string, shared by the formatted write and read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fio::detail {

enum class OpKind {
    GroupStart,  // n = repeat count, link = index of the matching GroupEnd
    GroupEnd,    // link = index of the matching GroupStart
    Literal,     // text
    I, F, E, D, ES, G, A, L,  // data edit descriptors
    X,           // n = positions
    T, TL, TR,   // n = column / positions
    Slash,       // n = number of record ends
    Colon,
    Scale,       // n = scale factor
    BN, BZ, SP, SS, S,
};

struct Op {
    explicit Op(OpKind k) : kind(k) {}
    OpKind kind;
    int n = 1;
    int w = -1;     // field width; -1 when absent
    int d = -1;     // digits after the point (or minimum digits m of Iw.m); -1 when absent
    int e = -1;     // exponent digits of Ew.dEe; -1 when absent
    std::size_t link = 0;
    std::string text;
};

struct Program {
    std::string source;       // the format text, for messages
    std::vector<Op> ops;
    std::size_t revert = 0;   // where format reversion resumes
    bool has_data = false;    // at least one data edit descriptor
};

// Parses (once) and returns the cached program of a format. Throws std::logic_error on a malformed format.
const Program& compiled(std::string_view fmt);

bool is_data(OpKind k);
// The letters of a data edit descriptor, for messages.
const char* op_name(OpKind k);

// Walks a program the way a data transfer statement does: control edit descriptors go to the handler,
// data edit descriptors are returned one at a time. Returns nullptr when the statement ends: a data
// descriptor, a colon or the end of the format reached with no item left.
class Walker {
public:
    explicit Walker(const Program& p) : p_(p) {}

    template <class H>
    const Op* next(H& h, bool more_items) {
        for (;;) {
            if (pc_ >= p_.ops.size()) {
                if (!more_items) return nullptr;
                if (!p_.has_data) h.no_data();
                h.reversion();
                pc_ = p_.revert;
                stack_.clear();
                continue;
            }
            const Op& op = p_.ops[pc_];
            switch (op.kind) {
            case OpKind::GroupStart:
                stack_.push_back({pc_, op.n});
                ++pc_;
                break;
            case OpKind::GroupEnd:
                if (!stack_.empty() && --stack_.back().left > 0) {
                    pc_ = stack_.back().start + 1;
                } else {
                    if (!stack_.empty()) stack_.pop_back();
                    ++pc_;
                }
                break;
            case OpKind::Colon:
                if (!more_items) return nullptr;
                ++pc_;
                break;
            default:
                if (is_data(op.kind)) {
                    if (!more_items) return nullptr;
                    ++pc_;
                    return &op;
                }
                h.control(op);
                ++pc_;
                break;
            }
        }
    }

private:
    struct Level {
        std::size_t start;
        int left;
    };
    const Program& p_;
    std::size_t pc_ = 0;
    std::vector<Level> stack_;
};

}  // namespace fio::detail
