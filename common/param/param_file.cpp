/*
 * Reads, writes and builds the text lines of parameter files. read_part fills a Part from seven
 * header lines and `count` operator lines. read_file chains two read_part calls for the H part and
 * an optional T part, and write_part/write_file write them back. All widths come from the Layout
 * passed in. The remaining functions build single lines (scheme line, descriptor, adjusted
 * heading, summary and operator lines), locate and read the 14-line skeleton, and derive the
 * "_adj" file name.
 */
#include "common/param/param_file.hpp"

#include <algorithm>
#include <cstdint>

namespace vorn::param {

using fio::ReadStatus;
using fio::trim;

namespace {

ReadStatus read_text(fio::TextReader& in, int width, std::string& text) {
    // The target is set to `width` blanks before the read, so a short line leaves blank padding up
    // to the width.
    text.assign(static_cast<std::size_t>(width), ' ');
    return fio::read(in, kTextFmt, text);
}

}  // namespace

ReadStatus read_part(fio::TextReader& in, const Layout& lay, Part& part) {
    // Count and operators are cleared first, so on an early return the part holds only what was
    // read up to that point.
    part.ops.clear();
    part.count = 0;
    for (int i = 0; i < 4; ++i) {
        if (auto st = read_text(in, lay.header_width, part.head[i]); st != ReadStatus::Ok) return st;
    }
    std::int32_t n = 0;
    // head[4] gets the same width as the other header texts before the "(I4,A)" read fills it
    // after the count.
    part.head[4].assign(static_cast<std::size_t>(lay.header_width), ' ');
    if (auto st = fio::read(in, kCountFmt, n, part.head[4]); st != ReadStatus::Ok) return st;
    part.count = n;
    for (int i = 5; i < 7; ++i) {
        if (auto st = read_text(in, lay.header_width, part.head[i]); st != ReadStatus::Ok) return st;
    }
    // A count of 0 or below reads no operator line. On End or Error, ops is left shorter than
    // count.
    for (int i = 0; i < n; ++i) {
        Op op;
        op.name.assign(static_cast<std::size_t>(lay.name_width()), ' ');
        if (auto st = fio::read(in, kOpFmt, op.name, op.value, op.sdev); st != ReadStatus::Ok) return st;
        part.ops.push_back(std::move(op));
    }
    return ReadStatus::Ok;
}

ReadStatus skip_part(fio::TextReader& in, const Layout& lay) {
    Part p;
    return read_part(in, lay, p);
}

ReadStatus read_file(fio::TextReader& in, const Layout& lay, ParamFile& pf) {
    pf.t.reset();
    if (auto st = read_part(in, lay, pf.h); st != ReadStatus::Ok) return st;
    // The line number after H is what tells a file that simply stops after its H part from one
    // whose T part is cut short.
    const long after_h = in.line_number();
    Part t;
    const auto st = read_part(in, lay, t);
    // End with no line consumed means no T part: Ok, and t stays empty. End or Error after some T
    // lines stores the partial T part and returns that status.
    if (st == ReadStatus::End && in.line_number() == after_h) return ReadStatus::Ok;  // no T part
    pf.t = std::move(t);
    return st;
}

void write_part(fio::TextWriter& out, const Layout& lay, const Part& part, Headers headers) {
    auto text = [&](const std::string& s) -> std::string {
        // pad cuts or pads to T first, so Trimmed output never exceeds T characters.
        std::string full = fio::pad(s, lay.header_width);
        return headers == Headers::Trimmed ? std::string(trim(full)) : full;
    };
    for (int i = 0; i < 4; ++i) fio::write(out, kTextFmt, text(part.head[i]));
    fio::write(out, kCountFmt, part.count, text(part.head[4]));
    for (int i = 5; i < 7; ++i) fio::write(out, kTextFmt, text(part.head[i]));
    // The name field is padded or cut to W+7, so every operator line has the full fixed width
    // whatever name length the Op holds.
    for (const Op& op : part.ops) fio::write(out, kOpFmt, fio::pad(op.name, lay.name_width()), op.value, op.sdev);
}

void write_file(fio::TextWriter& out, const Layout& lay, const ParamFile& pf, Headers headers) {
    write_part(out, lay, pf.h, headers);
    if (pf.t) write_part(out, lay, *pf.t, headers);
}

std::string fresh_op_line(const Layout& lay, std::string_view descriptor) {
    // W characters, I6 and 1X make the same W+7 name field that kOpFmt reads.
    return fio::format("(A,I6,1X,E18.11,E14.7)", fio::pad(descriptor, lay.descriptor_width), 0, 0.0, 0.0);
}

// ---------------------------------------------------------------------------------------------------

std::string mode_field(int vmax) {
    // One digit and a blank; I1 overflows to "*" from 10 on. (A trailing 1X would write nothing.)
    return fio::format("(I1,A)", vmax, " ");
}

std::string scheme_line(std::string_view polyad, std::string_view order, const std::vector<int>& vmax,
                        const std::optional<SchemeLower>& lower) {
    std::vector<std::string> fields;
    fields.push_back(fio::pad(polyad, 3));
    fields.push_back(fio::pad(order, 12));
    for (int v : vmax) fields.push_back(mode_field(v));
    if (lower) {
        fields.push_back(fio::pad(lower->polyad, 3));
        // The order label is cut to n+2 characters and padded back to 12, e.g. polyad_number 3
        // keeps 5 characters. The clamp keeps the cut within 0..12.
        const int cut = std::clamp(lower->polyad_number + 2, 0, 12);
        fields.push_back(fio::pad(fio::pad(order, cut), 12));
        for (int v : lower->vmax) fields.push_back(mode_field(v));
        fields.push_back(fio::pad(lower->moment_order, 12));
        fields.push_back(fio::pad(lower->kind, 3));
    }
    // "(20A)" reverts onto a new record past twenty fields; the line is one record whatever N is.
    std::string line;
    // Fields go out in chunks of 20, each one "(20A)" call, joined into one line. With N=9 and a
    // lower polyad there are 25 fields: chunks of 20 and 5.
    for (std::size_t i = 0; i < fields.size(); i += 20) {
        std::vector<std::string> chunk(fields.begin() + static_cast<long>(i),
                                       fields.begin() + static_cast<long>(std::min(fields.size(), i + 20)));
        line += fio::format("(20A)", chunk);
    }
    return line;
}

std::optional<std::string> make_descriptor(std::string_view model_line, const Layout& lay,
                                           const std::vector<int>& power_columns) {
    const int w = lay.descriptor_width;
    // Padding to at least 7 characters makes src[6] (column 7) exist even for a short line or a
    // small W.
    const std::string src = fio::pad(model_line, std::max(w, 7));
    int degree = 0;
    for (int col : power_columns) {
        if (col < 1) return std::nullopt;
        // A power column past the end of the model line counts as a blank, which is degree 0.
        const std::string digit = col <= static_cast<int>(model_line.size())
                                      ? std::string(1, model_line[static_cast<std::size_t>(col - 1)])
                                      : std::string(" ");
        std::int32_t d = 0;
        if (digit != " " && (digit[0] < '0' || digit[0] > '9')) return std::nullopt;
        if (fio::read_str(digit, "(I1)", d) != ReadStatus::Ok) return std::nullopt;
        degree += d;
    }
    // With W=42: columns 1-39 of the model line, a blank in column 40, the degree in 41 and column
    // 7 in 42. Power digits "2" and "1" give degree 3.
    std::string desc = fio::pad(src, w - 3) + " " + fio::format("(I1)", degree);
    desc += src[6];
    return fio::pad(desc, w);
}

// ---------------------------------------------------------------------------------------------------

// A blank directory is the working directory, never the root.
std::string skeleton_path(std::string_view dir) {
    const std::string_view d = trim(dir);
    return d.empty() ? std::string("Pa_skel") : std::string(d) + "/Pa_skel";
}

ReadStatus read_skeleton(fio::TextReader& in, Skeleton& sk, int need) {
    for (auto& l : sk.line) l.assign(kSkeletonWidth, ' ');
    sk.lines_read = 0;
    // With need 7 and a 7-line file, End comes at i=7, which is not below 7, so the result is Ok
    // with lines_read 7.
    const int want = std::clamp(need, 0, 14);
    for (int i = 0; i < 14; ++i) {
        const auto st = read_text(in, kSkeletonWidth, sk.line[static_cast<std::size_t>(i)]);
        if (st == ReadStatus::End) {
            // The slot where End arrived is blanked again, so it does not keep what the failed
            // read left in it.
            sk.line[static_cast<std::size_t>(i)].assign(kSkeletonWidth, ' ');
            return i < want ? ReadStatus::End : ReadStatus::Ok;
        }
        if (st != ReadStatus::Ok) return st;
        sk.lines_read = i + 1;
    }
    return ReadStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------

std::string adjusted_name(std::string_view name, int limit) {
    std::string adj = std::string(trim(name)) + "_adj";
    // pad cuts to `limit`: with limit 120, a 118-character name becomes the name plus "_a".
    return std::string(trim(fio::pad(adj, limit)));
}

std::string checked_adjusted_name(std::string_view name, const Stop& stop, int limit) {
    // A name at its length limit loses the whole suffix: writing the "adjusted" file would replace the
    // input it is made from.
    if (static_cast<int>(trim(name).size()) >= limit) {
        const std::string msg =
            fio::format("(' !!! ADJUSTED FILE NAME EQUALS PARAMETER FILE NAME : ',A)", trim(name));
        stop({msg});
    }
    return adjusted_name(name, limit);
}

std::string adjusted_heading(const Layout& lay, std::string_view fdate) {
    // The stamp takes columns 1-32 and "Hmn" starts in column W-2; a descriptor narrower than 35
    // columns leaves no room for the whole stamp, which is then cut.
    const int blanks = lay.descriptor_width - 35;
    // With W=42, blanks is 7 and "Hmn" starts in column 40. With W=33, blanks is -2 and the stamp
    // is cut to 30 characters.
    const std::string lead =
        blanks >= 0 ? fio::pad(fdate, 32) + std::string(static_cast<std::size_t>(blanks), ' ') : fio::pad(fdate, 32 + blanks);
    return fio::format("(A,'Hmn  Frdm         Value/cm-1  St.Dev./cm-1')", lead);
}

std::string fit_summary_line(int ndata, int jmax, double stdev) {
    return fio::format("(I5,' Data ; Jmax ',I3,' ; St Dev ',F8.3)", ndata, jmax, stdev);
}

std::string normal_summary_line(int ndata, int jmax, double previous, double predicted) {
    return fio::format("(I5,' Data ; Jmax ',I3,' ; St Dev previous',F8.3,' , predicted',F8.3)", ndata, jmax,
                       fio::fitted(previous), fio::fitted(predicted));
}

std::string adjusted_op_line(const Layout& lay, std::string_view descriptor, int freedom, double value, double sdev) {
    // W characters, 2X and I4 put the last digit of the freedom in column W+6, which is
    // Layout::code_column(). 1X then closes the W+7 name field that kOpFmt reads.
    return fio::format("(A,2X,I4,1X,E18.11,E14.7)", fio::pad(descriptor, lay.descriptor_width), freedom, value, sdev);
}

}  // namespace vorn::param
