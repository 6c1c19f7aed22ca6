/*
 * Writes and reads the basis-function file as sequential unformatted records through the fio
 * record writer and reader. FnSettings fixes the layout for both sides: line widths, whether J is
 * an 8-byte real or a 4-byte integer, the number of codes per function, and whether block headers
 * carry a parity. FnWriter::head must run once before any FnWriter::block call, because read_fn
 * expects the head records first and then takes every following record pair as a block until end
 * of file. read_fn resets `out` first and names the failing record by its number.
 */
#include "common/model/fn_file.hpp"

#include <cmath>

namespace vorn::model {

// title_width keeps its default of 40; only the header width, the kind of J, the code count and
// the parity depend on the package.
FnSettings FnSettings::for_package(Package p, int sublevel_width) {
    const Profile& pr = profile(p);
    FnSettings s;
    s.header_width = pr.header_width;
    s.sublevel_width = sublevel_width;
    s.j_real = pr.half_integer_j;
    // Tolvan and Fenrik write two codes per function (NVCOD, NRCOD); the others three.
    s.codes = (p == Package::Tolvan || p == Package::Fenrik) ? 2 : 3;
    s.parity = (p == Package::Fenrik);
    return s;
}

void FnWriter::head(const FnHead& h) {
    fio::RecordBuilder r;
    const std::size_t hw = static_cast<std::size_t>(s_.header_width);
    for (const std::string& l : h.header) {
        r.clear();
        w_.write(r.text(l, hw));
    }
    r.clear();
    w_.write(r.text(h.title, static_cast<std::size_t>(s_.title_width)));
    for (const std::string& l : h.lines) {
        r.clear();
        w_.write(r.text(l, hw));
    }
    r.clear();
    // The count record is the only head record made of a 4-byte integer followed by a header-width
    // text, and read_fn finds it by that length.
    w_.write(r.i32(h.nsv).text(h.count_text, hw));
    r.clear();
    w_.write(r.text(h.after_count, hw));
    for (const std::string& l : h.sublevels) {
        r.clear();
        w_.write(r.text(l, static_cast<std::size_t>(s_.sublevel_width)));
    }
}

void FnWriter::block(const FnBlock& b) {
    fio::RecordBuilder r;
    // An integer J goes through lround, so a value held as 2.9999999 is written as 3 rather than
    // truncated to 2.
    if (s_.j_real)
        r.f64(b.j);
    else
        r.i32(static_cast<std::int32_t>(std::lround(b.j)));
    r.i32(b.c);
    if (s_.parity) r.i32(b.p);
    r.i32(b.nelma).i32(b.n);
    w_.write(r);
    // An empty block has no code record, so the reader must take the next record as another block
    // header.
    if (b.n <= 0) return;
    r.clear();
    // Only the first s_.codes entries of each function are written, so the third code is dropped
    // with two codes. One group is written per element of codes, whatever n says.
    for (const auto& c : b.codes)
        for (int k = 0; k < s_.codes; ++k) r.i32(c[static_cast<std::size_t>(k)]);
    w_.write(r);
}

bool read_fn(const std::string& path, const FnSettings& s, FnFile& out, std::string& error) {
    out = FnFile{};
    fio::RecordReader rd;
    if (!rd.open(path)) {
        error = path + ": CANNOT BE OPENED";
        return false;
    }
    const std::size_t hw = static_cast<std::size_t>(s.header_width);
    // Counts every record read, including a failed read at end of file, so messages name the
    // record being sought.
    long nrec = 0;
    fio::Record rec;
    auto fail = [&](const std::string& what) {
        error = path + " RECORD " + std::to_string(nrec) + ": " + what;
        return false;
    };
    auto next = [&](std::string_view what) {
        ++nrec;
        if (rd.next(rec)) return true;
        error = path + " RECORD " + std::to_string(nrec) + ": END OF FILE BEFORE " + std::string(what);
        return false;
    };
    try {
        for (std::string& l : out.head.header) {
            if (!next("THE HEADER")) return false;
            l = rec.text(hw);
        }
        if (!next("THE TITLE")) return false;
        out.head.title = rec.text(static_cast<std::size_t>(s.title_width));
        // Model-file lines up to the sublevel count, which is the first record holding a count and a line.
        for (;;) {
            if (!next("THE SUBLEVEL COUNT")) return false;
            // A text line is hw long and the count record is 4 + hw long, for example 140 against
            // 144 with the default width. The first record of the longer length ends the
            // model-file lines.
            if (rec.size() == 4 + hw) break;
            out.head.lines.push_back(rec.text(hw));
        }
        out.head.nsv = rec.i32();
        out.head.count_text = rec.text(hw);
        if (out.head.nsv < 0) return fail("NEGATIVE SUBLEVEL COUNT");
        if (!next("THE LINE AFTER THE SUBLEVEL COUNT")) return false;
        out.head.after_count = rec.text(hw);
        for (int k = 0; k < out.head.nsv; ++k) {
            if (!next("THE LAST SUBLEVEL LINE")) return false;
            out.head.sublevels.push_back(rec.text(static_cast<std::size_t>(s.sublevel_width)));
        }
        // A failed read at a block header is the normal end of the file. A failed read of a code
        // record after a header with n > 0 is an error.
        for (;;) {
            ++nrec;
            if (!rd.next(rec)) break;
            FnBlock b;
            b.j = s.j_real ? rec.f64() : rec.i32();
            b.c = rec.i32();
            if (s.parity) b.p = rec.i32();
            b.nelma = rec.i32();
            b.n = rec.i32();
            if (b.n < 0) return fail("NEGATIVE BLOCK SIZE");
            if (b.n > 0) {
                if (!next("THE CODES OF A BLOCK")) return false;
                // Three codes for five functions need 4 × 3 × 5 = 60 bytes; any other length means
                // the header's N and its code record disagree.
                const std::size_t want = 4u * static_cast<std::size_t>(s.codes) * static_cast<std::size_t>(b.n);
                if (rec.size() != want) return fail("CODE RECORD DOES NOT HOLD THE BLOCK SIZE");
                b.codes.resize(static_cast<std::size_t>(b.n));
                for (auto& c : b.codes)
                    for (int k = 0; k < s.codes; ++k) c[static_cast<std::size_t>(k)] = rec.i32();
            }
            out.blocks.push_back(std::move(b));
        }
    } catch (const fio::RecordError& e) {
        // A RecordError thrown while reading an item of a record that is too short is turned into
        // the same record-numbered message.
        return fail(e.what());
    }
    return true;
}

}  // namespace vorn::model
