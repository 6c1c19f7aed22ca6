/*
 * Writes and reads the unformatted record files of normal equations and variances, and writes and
 * reads the text list of fitted parameters. Each writer first builds one fio::RecordBuilder per
 * record and then writes them in order. NormalEqReader reads the same layout back, checking each
 * record's length against the Shape widths. A block is seven head records, the fifth holding the
 * operator count, then one record per operator; sums are a head record, the y vector and the
 * columns of a lower triangle. The reader keeps its first problem and that record's number for
 * message(), and fails every later call until rewind.
 */
#include "common/normal/normal_eq.hpp"

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"

namespace vorn::param {

namespace {

// The four leading and two trailing slashes put empty lines around the count; reading with the
// same format passes over them.
const std::string_view kListCountFmt = "(////,                 I4,//)";

fio::RecordBuilder reals(const std::vector<double>& v, std::size_t from = 0) {
    fio::RecordBuilder b;
    for (std::size_t i = from; i < v.size(); ++i) b.f64(v[i]);
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Writers.

std::vector<fio::RecordBuilder> block_records(const Shape& shape, const Part& part) {
    std::vector<fio::RecordBuilder> r;
    for (int i = 0; i < 7; ++i) {
        const std::string& s = part.head[static_cast<std::size_t>(i)];
        fio::RecordBuilder b;
        // The fifth head record carries the count as an int32 and, only when line5_width is
        // positive, a text. The seventh uses line7_width and the others header_width; these are
        // the lengths that block() later requires exactly.
        if (i == 4) {
            b.i32(part.count);
            if (shape.line5_width > 0) b.text(s, static_cast<std::size_t>(shape.line5_width));
        } else {
            b.text(s, static_cast<std::size_t>(i == 6 ? shape.line7_width : shape.header_width));
        }
        r.push_back(std::move(b));
    }
    for (const Op& op : part.ops) {
        fio::RecordBuilder b;
        b.text(op.name, static_cast<std::size_t>(shape.name_width)).f64(op.value);
        // The sdev field is present only when the shape asks for it; the reader checks each
        // operator record against shape_.op_record_length().
        if (shape.with_sdev) b.f64(op.sdev);
        r.push_back(std::move(b));
    }
    return r;
}

std::vector<fio::RecordBuilder> sums_records(const NormalSums& s) {
    std::vector<fio::RecordBuilder> r;
    fio::RecordBuilder head;
    // Two int32 values and two doubles make 24 bytes, the minimum length NormalEqReader::sums
    // accepts for this record.
    head.i32(s.nfit).i32(s.jmax).f64(s.ss0).f64(s.ss1);
    r.push_back(std::move(head));
    r.push_back(reals(s.y));
    for (const auto& c : s.columns) r.push_back(reals(c));
    return r;
}

std::vector<fio::RecordBuilder> normal_eq_records(const Shape& shape, const NormalEq& f) {
    std::vector<fio::RecordBuilder> r = block_records(shape, f.a);
    for (auto& x : block_records(shape, f.b)) r.push_back(std::move(x));
    for (auto& x : sums_records(f.sums)) r.push_back(std::move(x));
    return r;
}

void write_sums(fio::RecordWriter& out, const NormalSums& s) {
    for (const auto& r : sums_records(s)) out.write(r);
}

void write_sums(fio::RecordWriter& out, std::int32_t nfit, std::int32_t jmax, double ss0, double ss1, int n,
                const std::function<double(int i)>& y, const std::function<double(int k, int i)>& a) {
    fio::RecordBuilder b;
    b.i32(nfit).i32(jmax).f64(ss0).f64(ss1);
    out.write(b);
    b.clear();
    for (int i = 1; i <= n; ++i) b.f64(y(i));
    out.write(b);
    for (int i = 1; i <= n; ++i) {
        b.clear();
        // Record i holds a(k, i) for k = i..n, the lower triangle by columns: for n = 3 the
        // records have 3, 2 and 1 values, as rows() expects.
        for (int k = i; k <= n; ++k) b.f64(a(k, i));
        out.write(b);
    }
}

void write_normal_eq(fio::RecordWriter& out, const Shape& shape, const NormalEq& f) {
    for (const auto& r : normal_eq_records(shape, f)) out.write(r);
}

std::vector<fio::RecordBuilder> variance_records(const Shape& shape, const VarianceFile& f) {
    std::vector<fio::RecordBuilder> r = block_records(shape, f.block);
    for (const auto& row : f.rows) r.push_back(reals(row));
    return r;
}

void write_variance(fio::RecordWriter& out, const Shape& shape, const VarianceFile& f) {
    for (const auto& r : variance_records(shape, f)) out.write(r);
}

// ---------------------------------------------------------------------------------------------------
// Reader.

bool NormalEqReader::next(fio::Record& r) {
    if (problem_ != Problem::None) return false;
    // Counted before the read, so that record_ names the record that failed.
    ++record_;
    bool got = false;
    try {
        got = in_.next(r);
    } catch (const fio::RecordError&) {
        problem_ = Problem::Short;  // a broken frame: the record is not all there
        return false;
    }
    if (!got) {
        problem_ = Problem::End;
        return false;
    }
    return true;
}

bool NormalEqReader::exact(const fio::Record& r, std::size_t length) {
    if (r.size() == length) return true;
    problem_ = Problem::Width;
    // Both lengths are kept for the Width message.
    length_ = r.size();
    expected_ = length;
    return false;
}

bool NormalEqReader::least(const fio::Record& r, std::size_t length) {
    if (r.size() >= length) return true;
    problem_ = Problem::Short;
    return false;
}

bool NormalEqReader::block(Part* part, int& count) {
    fio::Record r;
    count = 0;
    // A null part skips the block: the lengths are still checked, but nothing is kept.
    if (part) {
        part->count = 0;
        part->ops.clear();
    }
    for (int i = 0; i < 7; ++i) {
        if (!next(r)) return false;
        if (i == 4) {
            if (!exact(r, static_cast<std::size_t>(shape_.count_record_length()))) return false;
            count = r.i32();
            const std::string s = shape_.line5_width > 0 ? r.text(static_cast<std::size_t>(shape_.line5_width)) : "";
            if (part) {
                part->count = count;
                part->head[4] = s;
            }
        } else {
            const int w = i == 6 ? shape_.line7_width : shape_.header_width;
            if (!exact(r, static_cast<std::size_t>(w))) return false;
            if (part) part->head[static_cast<std::size_t>(i)] = r.text(static_cast<std::size_t>(w));
        }
    }
    // A negative count reads no operator records.
    for (int i = 0; i < count; ++i) {
        if (!next(r) || !exact(r, static_cast<std::size_t>(shape_.op_record_length()))) return false;
        if (!part) continue;
        Op op;
        op.name = r.text(static_cast<std::size_t>(shape_.name_width));
        op.value = r.f64();
        if (shape_.with_sdev) op.sdev = r.f64();
        part->ops.push_back(std::move(op));
    }
    return true;
}

bool NormalEqReader::section(Part& part) {
    int count = 0;
    return block(&part, count);
}

bool NormalEqReader::skip_section(int& count) { return block(nullptr, count); }

bool NormalEqReader::sums(int n, NormalSums& s) {
    fio::Record r;
    s = NormalSums{};
    if (!next(r) || !least(r, 24)) return false;
    s.nfit = r.i32();
    s.jmax = r.i32();
    s.ss0 = r.f64();
    s.ss1 = r.f64();
    // Eight bytes per double; a negative n is taken as 0, and longer records are accepted.
    if (!next(r) || !least(r, 8 * static_cast<std::size_t>(std::max(n, 0)))) return false;
    s.y.resize(static_cast<std::size_t>(std::max(n, 0)));
    for (double& v : s.y) v = r.f64();
    return rows(n, s.columns);
}

bool NormalEqReader::rows(int n, std::vector<std::vector<double>>& out) {
    out.clear();
    fio::Record r;
    for (int i = 1; i <= n; ++i) {
        // Record i holds n - i + 1 values: with n = 4, the records hold 4, 3, 2 and 1 values.
        const std::size_t len = static_cast<std::size_t>(n - i + 1);
        if (!next(r) || !least(r, 8 * len)) return false;
        std::vector<double> c(len);
        for (double& v : c) v = r.f64();
        out.push_back(std::move(c));
    }
    return true;
}

void NormalEqReader::rewind() {
    // Clearing the problem lets the same reader start over after a failure.
    in_.rewind();
    record_ = 0;
    problem_ = Problem::None;
}

std::string NormalEqReader::message() const {
    const std::string file(fio::trim(in_.name()));
    switch (problem_) {
        case Problem::None: return {};
        case Problem::End: return fio::format("(' !!! UNEXPECTED END OF ',A,' AT RECORD ',I0)", file, record_);
        case Problem::Short: return fio::format("(' !!! RECORD ',I0,' OF ',A,' TOO SHORT')", record_, file);
        case Problem::Width:
            return fio::format("(' !!! RECORD ',I0,' OF ',A,' : LENGTH ',I0,' INSTEAD OF ',I0,' (FILE OF OTHER TEXT WIDTHS)')",
                               record_, file, static_cast<std::int64_t>(length_), static_cast<std::int64_t>(expected_));
    }
    return {};
}

bool read_variance(NormalEqReader& in, VarianceFile& f) {
    // The variance rows form a triangle of the block's operator count and are read like the
    // columns of the sums.
    return in.section(f.block) && in.rows(std::max(f.block.count, 0), f.rows);
}

// ---------------------------------------------------------------------------------------------------
// Fitted-parameter list.

void write_fitted_list(fio::TextWriter& out, const ListWidths& w, const std::vector<ListedOp>& ops) {
    std::int32_t n = 0;
    // Only codes above 1 count as fitted; a code-5 entry also writes its dependency line right
    // after its own line.
    for (const auto& op : ops)
        if (op.code > 1) ++n;
    fio::write(out, kListCountFmt, n);
    for (const auto& op : ops) {
        if (op.code <= 1) continue;
        out.write_record(fio::pad(op.line, w.line_width));
        if (op.code == 5) out.write_record(fio::pad(op.dependency, w.line_width));
    }
    // Then an empty line and the code-0 names, then another empty line and the code-1 names, all
    // padded to name_width; the reader splits the two groups at these empty lines.
    for (int code : {0, 1}) {
        out.write_record("");
        for (const auto& op : ops)
            if (op.code == code) out.write_record(fio::pad(op.line, w.name_width));
    }
}

fio::ReadStatus read_fitted_list(fio::TextReader& in, const ListWidths& w, FittedList& list,
                                 const std::function<bool(std::string_view)>& continues) {
    list = FittedList{};
    std::int32_t n = 0;
    if (auto st = fio::read(in, kListCountFmt, n); st != fio::ReadStatus::Ok) return st;
    list.count = n;
    std::string line;
    // The next line when it holds "*" (the file stays after it), else nothing (the file stays before it).
    auto dependency_line = [&](std::string& dep) {
        if (!in.next_record(line)) return false;
        dep = fio::pad(line, w.line_width);
        if (fio::trim(dep).find('*') != std::string_view::npos) return true;
        in.backspace();
        return false;
    };
    for (int k = 0; k < n; ++k) {
        // Fewer lines than the announced count give End.
        if (!in.next_record(line)) return fio::ReadStatus::End;
        FittedList::Entry e;
        e.line = fio::pad(line, w.line_width);
        e.number = in.line_number();
        std::string dep;
        // A line holding '*' after an entry is its dependency. While continues accepts the last
        // such line, further lines with '*' go to more.
        if (dependency_line(dep)) {
            e.dependency = dep;
            while (continues && continues(dep) && dependency_line(dep)) e.more.push_back(dep);
        }
        list.fitted.push_back(std::move(e));
    }
    // This is the empty line the writer puts before the code-0 names. Names up to the next empty
    // line go to fixed_zero, and only once that empty line is found are the remaining lines read
    // into fixed_initial.
    if (!in.next_record(line)) return fio::ReadStatus::Ok;  // no tail
    while (in.next_record(line)) {
        const std::string name = fio::pad(line, w.name_width);
        if (fio::trim(name).empty()) {
            list.tail = true;
            break;
        }
        list.fixed_zero.push_back(name);
    }
    if (!list.tail) return fio::ReadStatus::Ok;
    while (in.next_record(line)) list.fixed_initial.push_back(fio::pad(line, w.name_width));
    return fio::ReadStatus::Ok;
}

}  // namespace vorn::param
