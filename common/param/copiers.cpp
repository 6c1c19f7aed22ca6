#include "common/param/copiers.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace vorn::param {

namespace {

// Widths by package: header text T and name field A (descriptor with its code field).
constexpr Shape full(int t, int a) { return Shape{t, t, t, a, true}; }
constexpr Shape kPyxane = full(112, 54);
constexpr Shape kBrunzel = full(140, 85);
constexpr Shape kFenrik = full(140, 61);
constexpr Shape kMerl = full(112, 49);
// Kalt, as fzlevs reads a block (and its text part in iopaa_): line 5 as the count and 41 characters,
// lines 6 and 7 at 112, operators as name field and value only.
constexpr Shape kKaltBlock{112, 41, 112, 41, false};
// Kalt, as fzlevs's iopab_ reads a text part: line 5 text at 112, line 7 into 41 characters. A block it
// writes takes the shape fzlevs reads blocks in, so that one shape serves both inside the program.
constexpr Shape kKaltPassOver{112, 112, 41, 41, false};

using D = Direction;
using R = Routine;
using S = Stores;
using H = Headers;
constexpr std::optional<Limit> kNone = std::nullopt;

// clang-format off
const std::array<Copier, 13> kTable = {{
    // member                 program   routine    direction         in              out           headers        stop     grows         stores        count  always
    {Member::muelems_iopab, "muelems", R::iopab,  D::TextToText,   kFenrik,        kFenrik,      H::Trimmed,   "MUELEMS", Limit::MXOPT, S::WhenAsked, true,  false},
    {Member::eigvl_iopab,   "eigvl",   R::iopab,  D::TextToBlock,  kPyxane,        kPyxane,      H::Trimmed,   "EIGVL",  Limit::MXOPH, S::Always,    false, true},
    {Member::egv_iopab,     "egv",     R::iopab,  D::TextToBlock,  kBrunzel,       kBrunzel,     H::Trimmed,   "EGV",    Limit::MXOPH, S::Always,    false, true},
    {Member::momc_iopba0,   "momc",    R::iopba0, D::BlockToText,  kPyxane,        kPyxane,      H::FullWidth, "MOMC",   kNone,        S::Nothing,   false, false},
    {Member::momc_iopab,    "momc",    R::iopab,  D::TextToBlock,  kPyxane,        kPyxane,      H::Trimmed,   "MOMC",   Limit::MXOPT, S::WhenAsked, true,  false},
    {Member::momc_iopbb0,   "momc",    R::iopbb0, D::BlockToBlock, kPyxane,        kPyxane,      H::Trimmed,   "MOMC",   kNone,        S::Nothing,   false, false},
    {Member::linemo_iopba0, "linemo",  R::iopba0, D::BlockToText,  kFenrik,        kFenrik,      H::FullWidth, "LINEMO", kNone,        S::Nothing,   false, false},
    {Member::linemo_iopab,  "linemo",  R::iopab,  D::TextToBlock,  kFenrik,        kFenrik,      H::Trimmed,   "LINEMO", Limit::MXOPT, S::WhenAsked, true,  false},
    {Member::linemo_iopbb0, "linemo",  R::iopbb0, D::BlockToBlock, kFenrik,        kFenrik,      H::Trimmed,   "LINEMO", kNone,        S::Nothing,   false, false},
    {Member::fzlevs_iopba0, "fzlevs",  R::iopba0, D::BlockToText,  kKaltBlock,     kKaltBlock,   H::Trimmed,   "FZLEVS", kNone,        S::Nothing,   false, false},
    {Member::fzlevs_iopaa,  "fzlevs",  R::iopaa,  D::TextToText,   kKaltBlock,     kKaltBlock,   H::Trimmed,   "FZLEVS", Limit::MXOPT, S::Always,    false, false},
    {Member::fzlevs_iopab,  "fzlevs",  R::iopab,  D::TextToBlock,  kKaltPassOver,  kKaltBlock,   H::Trimmed,   "FZLEVS", kNone,        S::Nothing,   false, false},
    {Member::lns_iopbb0,    "lns",     R::iopbb0, D::BlockToBlock, kMerl,          kMerl,        H::Trimmed,   "LNS",    kNone,        S::Nothing,   false, false},
}};
// clang-format on

std::string label(const Copier& c) { return std::string(c.program) + "'s copier"; }

void expect(const Copier& c, Routine r, Direction d) {
    if (c.routine != r || c.direction != d) throw std::logic_error(label(c) + " called as another routine");
}

// Whether this call stores the values.
bool storing(const Copier& c, int store) {
    return c.stores == Stores::Always || (c.stores == Stores::WhenAsked && store == 1);
}

// The hooks of one call: the row's stop, growth of its limit through the program's growth module,
// the values into the program's array.
Hooks hooks(const Copier& c, const Targets& t, int store) {
    Hooks h;
    h.stop = stop(c);
    if (c.grows) {
        if (!t.growth) throw std::logic_error(label(c) + " needs the program's growth module");
        GrowthModule* g = t.growth;
        const Limit l = *c.grows;
        h.grow = [g, l](int n) { g->grow_to(l, n); };
    }
    if (storing(c, store)) {
        if (!t.values) throw std::logic_error(label(c) + " needs the array it stores into");
        if (c.keeps_count && !t.count) throw std::logic_error(label(c) + " needs the count it keeps");
        GArray<double, 1>* v = t.values;
        h.store = [v](int i, double value) { v->at(i) = value; };
    }
    return h;
}

// The count of a storing member that keeps one: NB, also when NB < 1.
int kept(const Copier& c, const Targets& t, int store, int nb) {
    if (c.keeps_count && storing(c, store)) *t.count = nb;
    return nb;
}

template <class Out>
void check_output(const Copier& c, const Out* out) {
    if (c.always_writes && !out) throw std::logic_error(label(c) + " always writes: it needs an output");
}

}  // namespace

Stop stop(const Copier& c) { return c.stop_name.empty() ? Stop() : Stop(c.stop_name); }

std::span<const Copier> copiers() { return kTable; }

const Copier& copier(Member m) {
    const Copier& c = kTable.at(static_cast<std::size_t>(m));
    if (c.member != m) throw std::logic_error("copier table out of order");
    return c;
}

int iopab_(const Copier& c, fio::TextReader& in, fio::RecordWriter* out, const Targets& t, int store) {
    expect(c, Routine::iopab, Direction::TextToBlock);
    check_output(c, out);
    const int nb = param::iopab_(in, out, c.in, c.out, hooks(c, t, store));
    return kept(c, t, store, nb);
}

int iopab_(const Copier& c, fio::TextReader& in, fio::TextWriter* out, const Targets& t, int store) {
    expect(c, Routine::iopab, Direction::TextToText);
    const int nb = param::iopab_(in, out, c.in, hooks(c, t, store));
    return kept(c, t, store, nb);
}

int iopaa_(const Copier& c, fio::TextReader& in, fio::TextWriter* out, const Targets& t) {
    expect(c, Routine::iopaa, Direction::TextToText);
    const int nb = param::iopaa_(in, out, c.in, hooks(c, t, 0));
    return kept(c, t, 0, nb);
}

int iopba0_(const Copier& c, fio::RecordReader& in, fio::TextWriter* out) {
    expect(c, Routine::iopba0, Direction::BlockToText);
    return param::iopba0_(in, out, c.in, c.headers, hooks(c, {}, 0));
}

int iopbb0_(const Copier& c, fio::RecordReader& in, fio::RecordWriter* out) {
    expect(c, Routine::iopbb0, Direction::BlockToBlock);
    return param::iopbb0_(in, out, c.in, hooks(c, {}, 0));
}

}  // namespace vorn::param
