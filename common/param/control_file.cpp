/*
 * Writes the H part and the T parts of a parameter control file from the reference parameter
 * files, reads one part of such a file back for a given road, and turns dependency lines into
 * solved relations. setch_ and setct_ each build a Writer that opens FPARA(ITRHT(entry)), stops
 * unless `out` is open, reads the part's count from the reference file, then copies the heading
 * line and each operator descriptor with code 1 and two zero numbers before closing the reference
 * file. read_control_part reads the seven header lines, then each operator line with its
 * dependency lines; the road decides how many "*" lines an operator takes, and the first line that
 * is not one is given back. parse_dependency_terms splits a line into c*k terms, which
 * solve_dependency rewrites as coefficients of p_i.
 */
#include "common/param/control_file.hpp"

#include <algorithm>
#include <set>

namespace vorn::param {

using fio::ReadStatus;

namespace {

constexpr std::string_view kHeadHFmt = "(////,                 I4,/ )";
constexpr std::string_view kSkipHFmt = "(////,                 I4,//)";
constexpr std::string_view kHeadTFmt = "(///,                  A ,/,                 I4,/ )";
constexpr std::string_view kTitleFmt = "(A, 7X,'Hmn  Frdm         Attac/cm-1  St.Dev./cm-1')";
constexpr std::string_view kFreshFmt = "(A,5X,'1',1X,E18.11,E14.7)";

struct Writer {
    mod_main_fitjob& m;
    const Stop& stop;
    fio::TextReader in;

    void open(std::int32_t entry) {
        // The name is kept blank-padded to 120 characters in FPARAC and opened trimmed.
        m.fitjob.FPARAC = fio::pad(m.xtran.FPARA.at(entry).view(), 120);
        if (!in.open(std::string(fio::trim(m.fitjob.FPARAC)))) stop({" !!! ERROR OPENING PARAMETER FILE"});
    }
    // The control file must be open for writing; the text writer reports no later write failure.
    void check_output(const fio::TextWriter& out) {
        if (!out.is_open()) stop({" !!! ERROR WRITING PARAMETER CONTROL FILE"});
    }
    void check(ReadStatus st) {
        if (st != ReadStatus::Ok) stop({" !!! ERROR READING PARAMETER FILE"});
    }
    // Title line and the operator lines: the first NCL1 characters of each, code 1, zero numbers.
    void operators(std::int32_t n, std::string_view fdate, fio::TextWriter& out) {
        std::string line;
        check(fio::read(in, kTextFmt, line));  // column headings of the parameter file
        fio::write(out, kTitleFmt, fio::pad(fdate, 32));
        std::string desc;
        for (std::int32_t i = 0; i < n; ++i) {
            // The A read fills a text of the length it is given, so sizing it to NCL1 first keeps
            // only the first NCL1 characters of each operator line; a negative NCL1 gives an empty
            // descriptor.
            desc.assign(static_cast<std::size_t>(std::max(m.fitjob.NCL1, 0)), ' ');
            check(fio::read(in, kTextFmt, desc));
            fio::write(out, kFreshFmt, desc, 0.0, 0.0);
        }
        in.close();
    }
};

}  // namespace

void setch_(mod_main_fitjob& m, std::string_view fdate, fio::TextWriter& out, const Stop& stop) {
    Writer w{m, stop, {}};
    w.open(m.xtran.ITRHT.at(0));
    w.check_output(out);
    std::int32_t n = 0;
    w.check(fio::read(w.in, kHeadHFmt, n));
    fio::write(out, kHeadHFmt, n);
    w.operators(n, fdate, out);
}

void setct_(std::int32_t it, mod_main_fitjob& m, std::string_view fdate, fio::TextWriter& out,
            const Stop& stop) {
    Writer w{m, stop, {}};
    w.open(m.xtran.ITRHT.at(it));
    w.check_output(out);
    std::int32_t n = 0;
    w.check(fio::read(w.in, kSkipHFmt, n));
    std::string line;
    // The H operator lines of this file come before its T part and are read past.
    for (std::int32_t i = 0; i < n; ++i) w.check(fio::read(w.in, kTextFmt, line));
    std::string text(112, ' ');
    std::int32_t nt = 0;
    w.check(fio::read(w.in, kHeadTFmt, text, nt));
    fio::write(out, kHeadTFmt, fio::trim(text), nt);
    w.operators(nt, fdate, out);
}

// ---------------------------------------------------------------------------------------------------

std::optional<int> fit_code(std::string_view name_field, const Layout& lay) {
    const auto col = static_cast<std::size_t>(lay.code_column());
    // A name field too short to reach the code column reads as blank, so as code 0; for example
    // '5' gives 5 and 'x' gives empty.
    const char c = col <= name_field.size() ? name_field[col - 1] : ' ';
    if (c == ' ') return 0;
    if (c >= '0' && c <= '9') return c - '0';
    return std::nullopt;
}

ReadStatus read_control_part(fio::TextReader& in, const Layout& lay, Road road, ControlPart& part) {
    part.ops.clear();
    part.count = 0;
    std::string line;
    // With the count line and the two lines after it, these make up the seven header lines.
    for (int i = 0; i < 4; ++i)
        if (auto st = fio::read(in, kTextFmt, line); st != ReadStatus::Ok) return st;
    std::int32_t n = 0;
    if (auto st = fio::read(in, "(I4)", n); st != ReadStatus::Ok) return st;
    part.count = n;
    for (int i = 0; i < 2; ++i)
        if (auto st = fio::read(in, kTextFmt, line); st != ReadStatus::Ok) return st;

    // The next line when it is a dependency line; any other line is given back.
    auto dependency = [&](std::string& dep) -> bool {
        dep.clear();
        if (fio::read(in, kTextFmt, dep) != ReadStatus::Ok) return false;
        // zeroop reads the line as a text of 112 characters: a "*" beyond them does not count.
        const std::string_view seen = road == Road::ZeroOp ? std::string_view(dep).substr(0, std::min<std::size_t>(dep.size(), 112))
                                                           : std::string_view(dep);
        if (seen.find('*') != std::string_view::npos) return true;
        // A line without "*" is given back, so the next operator read, or the caller after the
        // part, sees it.
        in.backspace();
        return false;
    };

    for (std::int32_t i = 0; i < n; ++i) {
        ControlOp op;
        line.clear();
        if (auto st = fio::read(in, kTextFmt, line); st != ReadStatus::Ok) return st;
        op.name = fio::pad(line, lay.name_width());
        const auto code = fit_code(op.name, lay);
        if (!code) return ReadStatus::Error;
        op.code = *code;
        std::string name(static_cast<std::size_t>(lay.name_width()), ' ');
        // A field that does not read is refused only for code 2; any other code continues with
        // both numbers zero.
        if (fio::read_str(line, kOpFmt, name, op.attached, op.sdev) != ReadStatus::Ok) {
            // Only a bound parameter uses its attached value.
            if (op.code == 2) return ReadStatus::Error;
            op.attached = op.sdev = 0.0;
        }
        std::string dep;
        // On the fit road only code 5 takes dependency lines, as many as follow; on the other
        // roads every operator takes at most one.
        if (road == Road::Fit) {
            if (op.code == 5)
                while (dependency(dep)) op.dependency_lines.push_back(dep);
        } else if (dependency(dep)) {
            op.dependency_lines.push_back(dep);
        }
        part.ops.push_back(std::move(op));
    }
    return ReadStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------

std::optional<std::vector<DependencyTerm>> parse_dependency_terms(std::string_view line) {
    std::vector<DependencyTerm> terms;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t", pos);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view tok = line.substr(pos, end - pos);
        pos = end;
        const std::size_t star = tok.find('*');
        // The "*" must split the token into two nonempty sides: "1.5*3" gives c = 1.5 and k = 3,
        // while "*3" and "1.5*" refuse the whole line.
        if (star == std::string_view::npos || star == 0 || star + 1 == tok.size()) return std::nullopt;
        const std::string_view ctext = tok.substr(0, star);
        const std::string_view ktext = tok.substr(star + 1);
        // The list-directed read would take ',' or '/' as a separator or an end and '*' as a
        // repeat count, so a coefficient holding any of them is refused.
        if (ctext.find_first_of(",/*") != std::string_view::npos) return std::nullopt;
        // At most nine digits, the width of the I9 read.
        if (ktext.size() > 9 || !std::all_of(ktext.begin(), ktext.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return std::nullopt;
        DependencyTerm t;
        fio::StringSource src{std::string(ctext)};
        if (fio::read_list(src, t.c) != ReadStatus::Ok) return std::nullopt;
        if (fio::read_str(ktext, "(I9)", t.k) != ReadStatus::Ok) return std::nullopt;
        terms.push_back(t);
    }
    // A line of blanks states no term and is refused.
    if (terms.empty()) return std::nullopt;
    return terms;
}

std::optional<std::vector<DependencyTerm>> solve_dependency(const std::vector<DependencyTerm>& terms, std::int32_t i,
                                                            std::int32_t n) {
    std::set<std::int32_t> seen;
    double ci = 0.0;
    bool other = false;
    for (const auto& t : terms) {
        // A k outside 1..n, or a k named twice, refuses the relation.
        if (t.k < 1 || t.k > n || !seen.insert(t.k).second) return std::nullopt;
        if (t.k == i)
            ci = t.c;
        else if (t.c != 0.0)
            other = true;
    }
    // For example terms 2*3 and -1*5 with i = 3 give c_i = 2 and the single pair (0.5, 5), that is
    // p3 = 0.5 p5.
    if (ci == 0.0 || !other) return std::nullopt;
    std::vector<DependencyTerm> out;
    for (const auto& t : terms)
        if (t.k != i) out.push_back(DependencyTerm{-t.c / ci, t.k});
    return out;
}

}  // namespace vorn::param
