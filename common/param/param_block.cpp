/*
 * Copies one part of a parameter file between text lines and unformatted records. A part is four
 * header lines, a count line, two more header lines and then the counted operator items. A Source
 * reads one item in either form and a Sink writes one. copy drives them in the fixed order and
 * hands each item to every sink; the Hooks grow a limit, store values and choose which operators
 * are written. The public routines differ only in their source, their sinks, how header lines are
 * trimmed, and the Plan, which gives the end-of-file routine name, an optional replacement count
 * and filtering. Inside copy, any failed read goes through fail; read_block instead returns its
 * status to the caller.
 */
#include "common/param/param_block.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::param {

using fio::ReadStatus;

namespace {

// Width of header line i (0-based: 0..3 lines 1-4, 5 line 6, 6 line 7).
int head_width(const Shape& sh, int i) { return i == 6 ? sh.line7_width : sh.header_width; }

// Where a part is read from: the text form or the block form.
class Source {
public:
    virtual ~Source() = default;
    // Reads one header item of the given width.
    virtual ReadStatus text(int width, std::string& s) = 0;
    virtual ReadStatus count(int text_width, std::int32_t& n, std::string& s) = 0;
    virtual ReadStatus op(Op& op) = 0;
    virtual std::string file() const = 0;
    virtual long position() const = 0;  // line or record number of the last item read
};

class TextSource : public Source {
public:
    TextSource(fio::TextReader& in, const Shape& sh) : in_(in), sh_(sh) {}
    ReadStatus text(int width, std::string& s) override {
        // The blank buffer of width characters sets how many characters the A-format read takes.
        s.assign(static_cast<std::size_t>(width), ' ');
        return fio::read(in_, kTextFmt, s);
    }
    ReadStatus count(int text_width, std::int32_t& n, std::string& s) override {
        n = 0;
        s.assign(static_cast<std::size_t>(text_width), ' ');
        if (text_width <= 0) return fio::read(in_, "(I4)", n);
        return fio::read(in_, kCountFmt, n, s);
    }
    ReadStatus op(Op& op) override {
        op.name.assign(static_cast<std::size_t>(sh_.name_width), ' ');
        // Both values are reset first, so a shape without a standard deviation leaves sdev at 0.
        op.value = op.sdev = 0.0;
        if (sh_.with_sdev) return fio::read(in_, sh_.op_format(), op.name, op.value, op.sdev);
        return fio::read(in_, sh_.op_format(), op.name, op.value);
    }
    std::string file() const override { return in_.name(); }
    long position() const override { return in_.line_number(); }

private:
    fio::TextReader& in_;
    Shape sh_;
};

class BlockSource : public Source {
public:
    BlockSource(fio::RecordReader& in, const Shape& sh) : in_(in), sh_(sh) {}
    ReadStatus text(int width, std::string& s) override {
        return guarded([&](fio::Record& r) { s = r.text(static_cast<std::size_t>(width)); });
    }
    ReadStatus count(int text_width, std::int32_t& n, std::string& s) override {
        return guarded([&](fio::Record& r) {
            n = r.i32();
            s = text_width > 0 ? r.text(static_cast<std::size_t>(text_width)) : std::string();
        });
    }
    ReadStatus op(Op& op) override {
        return guarded([&](fio::Record& r) {
            op.name = r.text(static_cast<std::size_t>(sh_.name_width));
            op.value = r.f64();
            // The record carries a standard deviation only when the shape has one. Otherwise sdev
            // is set to 0, matching TextSource.
            op.sdev = sh_.with_sdev ? r.f64() : 0.0;
        });
    }
    // Reads past one record.
    ReadStatus skip() {
        return guarded([](fio::Record&) {});
    }
    std::string file() const override { return in_.name(); }
    // The number of records read through this object, counted from its construction, not from the
    // start of the file.
    long position() const override { return recno_; }

private:
    template <class F>
    ReadStatus guarded(F&& take) {
        fio::Record r;
        try {
            if (!in_.next(r)) return ReadStatus::End;
            ++recno_;
            take(r);
        } catch (const fio::RecordError&) {
            return ReadStatus::Error;
        }
        return ReadStatus::Ok;
    }
    fio::RecordReader& in_;
    Shape sh_;
    long recno_ = 0;
};

// Where a part is written to.
class Sink {
public:
    virtual ~Sink() = default;
    // i is the 0-based header index and picks the width through head_width.
    virtual void text(int i, const std::string& s) = 0;
    virtual void count(int n, const std::string& s) = 0;
    virtual void op(const Op& op) = 0;
};

class TextSink : public Sink {
public:
    TextSink(fio::TextWriter& out, const Shape& sh, Headers h) : out_(out), sh_(sh), h_(h) {}
    // The line is padded to its header width and then trimmed when the sink is Trimmed; a
    // FullWidth sink writes it padded.
    void text(int i, const std::string& s) override { fio::write(out_, kTextFmt, form(s, head_width(sh_, i))); }
    // The text after the count is formed at line5_width, like the header lines.
    void count(int n, const std::string& s) override { fio::write(out_, kCountFmt, n, form(s, sh_.line5_width)); }
    void op(const Op& op) override {
        // The name is padded to name_width, so short or long names keep the operator columns
        // aligned.
        const std::string name = fio::pad(op.name, sh_.name_width);
        if (sh_.with_sdev)
            fio::write(out_, sh_.op_format(), name, op.value, op.sdev);
        else
            fio::write(out_, sh_.op_format(), name, op.value);
    }

private:
    std::string form(const std::string& s, int width) const {
        std::string full = fio::pad(s, width);
        return h_ == Headers::Trimmed ? std::string(fio::trim(full)) : full;
    }
    fio::TextWriter& out_;
    Shape sh_;
    Headers h_;
};

class BlockSink : public Sink {
public:
    BlockSink(fio::RecordWriter& out, const Shape& sh) : out_(out), sh_(sh) {}
    void text(int i, const std::string& s) override {
        fio::RecordBuilder b;
        b.text(s, static_cast<std::size_t>(head_width(sh_, i)));
        out_.write(b);
    }
    void count(int n, const std::string& s) override {
        fio::RecordBuilder b;
        b.i32(n);
        // The text is added only when line5_width > 0, matching BlockSource::count, which reads
        // text only for a positive width.
        if (sh_.line5_width > 0) b.text(s, static_cast<std::size_t>(sh_.line5_width));
        out_.write(b);
    }
    void op(const Op& op) override {
        fio::RecordBuilder b;
        b.text(op.name, static_cast<std::size_t>(sh_.name_width)).f64(op.value);
        if (sh_.with_sdev) b.f64(op.sdev);
        out_.write(b);
    }

private:
    fio::RecordWriter& out_;
    Shape sh_;
};

[[noreturn]] void fail(ReadStatus st, const Source& src, std::string_view member, const Hooks& hooks) {
    // An End status first calls hooks.stop.eof with the routine name. read_error then follows with
    // the source's file name and the position of the last item read.
    if (st == ReadStatus::End) hooks.stop.eof(member);
    hooks.stop.read_error(src.file(), src.position());
}

struct Plan {
    std::string_view member;        // routine name for the end-of-file message
    std::optional<int> count_out;   // count written in place of the one read
    bool filter = false;            // write operator i only when hooks.keep(i)
};

// Copies one part from src to every sink, record by record.
int copy(Source& src, const std::vector<Sink*>& sinks, const Shape& sh, const Hooks& hooks, const Plan& plan) {
    std::string s;
    auto header = [&](int i) {
        // Any failed header read ends the run through fail. Every sink receives the same text, at
        // the width of line i.
        if (auto st = src.text(head_width(sh, i), s); st != ReadStatus::Ok) fail(st, src, plan.member, hooks);
        for (Sink* k : sinks) k->text(i, s);
    };
    for (int i = 0; i < 4; ++i) header(i);
    std::int32_t n = 0;
    if (auto st = src.count(sh.line5_width, n, s); st != ReadStatus::Ok) fail(st, src, plan.member, hooks);
    // A count up to kMaxTextCount grows the limit once, to n, before any operator is read. A
    // larger count is not grown to at once: the limit is grown to i after each operator i that
    // reads. A count of n ≤ 0 grows nothing.
    const bool trusted = n <= kMaxTextCount;
    if (hooks.grow && trusted && n > 0) hooks.grow(n);
    for (Sink* k : sinks) k->count(plan.count_out.value_or(n), s);
    header(5);
    header(6);
    Op op;
    for (int i = 1; i <= n; ++i) {
        if (auto st = src.op(op); st != ReadStatus::Ok) fail(st, src, plan.member, hooks);
        if (hooks.grow && !trusted) hooks.grow(i);
        // Every value is stored, including those of operators the filter below does not write.
        if (hooks.store) hooks.store(i, op.value);
        // A filtering plan without a keep hook writes no operator lines.
        if (plan.filter && !(hooks.keep && hooks.keep(i))) continue;
        for (Sink* k : sinks) k->op(op);
    }
    // Returns the count read, not the number of operators written; a zero or negative count
    // returns as it is, after no operator reads.
    return n;
}

std::vector<Sink*> present(std::initializer_list<Sink*> l) {
    // Null sinks are dropped and the others keep their order, so iopaab_ and ioba0* write each
    // item to the block before the text.
    std::vector<Sink*> v;
    for (Sink* k : l)
        if (k) v.push_back(k);
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

ReadStatus read_block(fio::RecordReader& in, const Shape& shape, Part& part) {
    // Unlike copy, a failed read does not stop the run; the status is returned and part holds what
    // was read up to that point.
    BlockSource src(in, shape);
    part.ops.clear();
    // Cleared first, so a part read earlier into the same object does not leak into this one. A
    // zero or negative count reads no operators.
    part.count = 0;
    for (int i = 0; i < 7; ++i) {
        if (i == 4) {
            std::int32_t n = 0;
            if (auto st = src.count(shape.line5_width, n, part.head[4]); st != ReadStatus::Ok) return st;
            part.count = n;
            continue;
        }
        if (auto st = src.text(head_width(shape, i), part.head[static_cast<std::size_t>(i)]); st != ReadStatus::Ok)
            return st;
    }
    for (int i = 0; i < part.count; ++i) {
        Op op;
        if (auto st = src.op(op); st != ReadStatus::Ok) return st;
        part.ops.push_back(std::move(op));
    }
    return ReadStatus::Ok;
}

void write_block(fio::RecordWriter& out, const Shape& shape, const Part& part) {
    BlockSink sink(out, shape);
    // part.count is written as it is, and every op in part.ops follows it whether or not their
    // number matches the count.
    for (int i = 0; i < 7; ++i) {
        if (i == 4)
            sink.count(part.count, part.head[4]);
        else
            sink.text(i, part.head[static_cast<std::size_t>(i)]);
    }
    for (const Op& op : part.ops) sink.op(op);
}

// ---------------------------------------------------------------------------------------------------

int iopab_(fio::TextReader& in, fio::RecordWriter* out, const Shape& shape, const Hooks& hooks) {
    // The same shape is used for reading the text and writing the records.
    return iopab_(in, out, shape, shape, hooks);
}

// The text shape drives the reading and copy's widths. The block shape sets only the widths of the
// records written.
int iopab_(fio::TextReader& in, fio::RecordWriter* out, const Shape& text, const Shape& block, const Hooks& hooks) {
    TextSource src(in, text);
    std::optional<BlockSink> sink;
    // A null output leaves the sink list empty: the part is read past, but growth and storing
    // still happen through the hooks.
    if (out) sink.emplace(*out, block);
    return copy(src, present({sink ? &*sink : nullptr}), text, hooks, Plan{"IOPAB", {}, false});
}

int iopab_(fio::TextReader& in, fio::TextWriter* out, const Shape& shape, const Hooks& hooks) {
    TextSource src(in, shape);
    std::optional<TextSink> sink;
    if (out) sink.emplace(*out, shape, Headers::Trimmed);
    return copy(src, present({sink ? &*sink : nullptr}), shape, hooks, Plan{"IOPAB", {}, false});
}

int iopaa_(fio::TextReader& in, fio::TextWriter* out, const Shape& shape, const Hooks& hooks) {
    TextSource src(in, shape);
    std::optional<TextSink> sink;
    if (out) sink.emplace(*out, shape, Headers::Trimmed);
    return copy(src, present({sink ? &*sink : nullptr}), shape, hooks, Plan{"IOPAA", {}, false});
}

int iopaab_(fio::TextReader& in, fio::TextWriter* text, fio::RecordWriter* out, int nfit, const Shape& shape,
            const Hooks& hooks) {
    TextSource src(in, shape);
    std::optional<TextSink> ts;
    std::optional<BlockSink> bs;
    if (text) ts.emplace(*text, shape, Headers::Trimmed);
    if (out) bs.emplace(*out, shape);
    // The count written is nfit, and operators are written only where hooks.keep approves.
    return copy(src, present({bs ? &*bs : nullptr, ts ? &*ts : nullptr}), shape, hooks, Plan{"IOPAAB", nfit, true});
}

int iopa0_(fio::TextReader& in, const Shape& shape, const Hooks& hooks) {
    TextSource src(in, shape);
    // Only the stop hooks are copied, so reading past grows, stores and filters nothing.
    Hooks quiet;  // reads past: stores and grows nothing
    quiet.stop = hooks.stop;
    return copy(src, {}, shape, quiet, Plan{"IOPA0", {}, false});
}

// The caller chooses whether header lines are trimmed or kept at full width.
int iopba0_(fio::RecordReader& in, fio::TextWriter* out, const Shape& shape, Headers headers, const Hooks& hooks) {
    BlockSource src(in, shape);
    std::optional<TextSink> sink;
    if (out) sink.emplace(*out, shape, headers);
    return copy(src, present({sink ? &*sink : nullptr}), shape, hooks, Plan{"IOPBA0", {}, false});
}

// Reads the text form, yet reports end of file under the IOPBA0 name.
int iopba0_(fio::TextReader& in, fio::TextWriter* out, const Shape& shape, const Hooks& hooks) {
    TextSource src(in, shape);
    std::optional<TextSink> sink;
    if (out) sink.emplace(*out, shape, Headers::Trimmed);
    return copy(src, present({sink ? &*sink : nullptr}), shape, hooks, Plan{"IOPBA0", {}, false});
}

int iopbb0_(fio::RecordReader& in, fio::RecordWriter* out, const Shape& shape, const Hooks& hooks) {
    BlockSource src(in, shape);
    std::optional<BlockSink> sink;
    if (out) sink.emplace(*out, shape);
    return copy(src, present({sink ? &*sink : nullptr}), shape, hooks, Plan{"IOPBB0", {}, false});
}

int iopbas_(fio::RecordReader& in, fio::TextWriter& out, const Shape& shape, const Hooks& hooks) {
    BlockSource src(in, shape);
    TextSink sink(out, shape, Headers::Trimmed);
    return copy(src, {&sink}, shape, hooks, Plan{"IOPBAS", {}, false});
}

// count is set to the count read, even when it is zero or negative.
int iopbac_(fio::RecordReader& in, fio::TextWriter& out, int& count, const Shape& shape, const Hooks& hooks) {
    BlockSource src(in, shape);
    TextSink sink(out, shape, Headers::Trimmed);
    count = copy(src, {&sink}, shape, hooks, Plan{"IOPBAC", {}, false});
    return count;
}

int iopba_(fio::RecordReader& in, fio::TextWriter& out, const Shape& shape, const Hooks& hooks) {
    BlockSource src(in, shape);
    // Header lines are written at full width, not trimmed.
    TextSink sink(out, shape, Headers::FullWidth);
    return copy(src, {&sink}, shape, hooks, Plan{"IOPBA", {}, false});
}

int iopbax_(fio::RecordReader& in, fio::TextWriter* out, const Shape& shape, const Hooks& hooks) {
    BlockSource src(in, shape);
    std::string s;
    auto check = [&](ReadStatus st) {
        if (st != ReadStatus::Ok) fail(st, src, "IOPBAX", hooks);
    };
    for (int i = 0; i < 4; ++i) check(src.skip());
    std::int32_t n = 0;
    // A text width of 0 makes the count record yield only its count.
    check(src.count(0, n, s));  // the count alone
    check(src.text(shape.header_width, s));
    if (out) fio::write(*out, kTextFmt, fio::trim(s));
    check(src.skip());
    for (int i = 1; i <= n; ++i) check(src.skip());
    return n;
}

int ioba0b_(fio::RecordReader& in, fio::TextWriter* text, fio::RecordWriter& out, int nfit, const Shape& shape,
            const Hooks& hooks) {
    BlockSource src(in, shape);
    BlockSink bs(out, shape);
    std::optional<TextSink> ts;
    if (text) ts.emplace(*text, shape, Headers::Trimmed);
    return copy(src, present({&bs, ts ? &*ts : nullptr}), shape, hooks, Plan{"IOBA0B", nfit, true});
}

// Without nfit: the read count is written, and every operator is written.
int ioba0b_(fio::RecordReader& in, fio::TextWriter* text, fio::RecordWriter& out, const Shape& shape,
            const Hooks& hooks) {
    BlockSource src(in, shape);
    BlockSink bs(out, shape);
    std::optional<TextSink> ts;
    if (text) ts.emplace(*text, shape, Headers::Trimmed);
    return copy(src, present({&bs, ts ? &*ts : nullptr}), shape, hooks, Plan{"IOBA0B", {}, false});
}

int ioba0c_(fio::RecordReader& in, fio::TextWriter* text, fio::RecordWriter& out, int nfit, const Shape& shape,
            const Hooks& hooks) {
    BlockSource src(in, shape);
    BlockSink bs(out, shape);
    std::optional<TextSink> ts;
    if (text) ts.emplace(*text, shape, Headers::Trimmed);
    return copy(src, present({&bs, ts ? &*ts : nullptr}), shape, hooks, Plan{"IOBA0C", nfit, true});
}

int ioaas_(fio::TextReader& in, fio::TextWriter& out, int nfit, const Shape& shape, const Hooks& hooks) {
    TextSource src(in, shape);
    TextSink sink(out, shape, Headers::Trimmed);
    return copy(src, {&sink}, shape, hooks, Plan{"IOAAS", nfit, true});
}

// A leading part is read past first, with its count taken through the fixed format and then that
// many lines. Only the part after it is copied. src shares the reader, so its positions still
// match the file lines.
int ioaax_(fio::TextReader& in, fio::TextWriter& out, int nfit, const Shape& shape, const Hooks& hooks) {
    TextSource src(in, shape);
    std::int32_t n = 0;
    if (auto st = fio::read(in, "(////,                 I4,//)", n); st != ReadStatus::Ok) fail(st, src, "IOAAX", hooks);
    std::string line;
    for (int i = 0; i < n; ++i) {
        if (auto st = fio::read(in, kTextFmt, line); st != ReadStatus::Ok) fail(st, src, "IOAAX", hooks);
    }
    TextSink sink(out, shape, Headers::Trimmed);
    return copy(src, {&sink}, shape, hooks, Plan{"IOAAX", nfit, true});
}

}  // namespace vorn::param
