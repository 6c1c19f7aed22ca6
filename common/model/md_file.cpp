#include "common/model/md_file.hpp"

#include "common/fio/format.hpp"

namespace vorn::model {

namespace {

constexpr std::string_view kHeadFormat =
    "('  EFFECTIVE ROVIBRATIONAL DIPOLE MOMENT :',/,' VIBRATIONAL REDUCED MATRIX ELEMENTS (RME)',/,/,A)";
constexpr std::string_view kPolyadFormat = "(/,' POLYAD ',I2,'  MINUS POLYAD ',I2,/)";
constexpr std::string_view kUpperLevelFormat = "(' UPPER LEVEL ',I2,' : (v1;v2;v3;v4;v5;v6) = (',5(I2,';'),I2,')')";
constexpr std::string_view kLowerLevelFormat = "(' LOWER LEVEL ',I2,' : (v1;v2;v3;v4;v5;v6) = (',5(I2,';'),I2,')')";
constexpr std::string_view kUpperCountFormat = "(/,I4,' VIBRATIONAL SUBLEVEL(S) OF UPPER POLYAD :',/)";
constexpr std::string_view kLowerCountFormat = "(/,I4,' VIBRATIONAL SUBLEVEL(S) OF LOWER POLYAD :',/)";
// Nine orders per record: format reversion puts a tenth on a record of its own.
constexpr std::string_view kOrderFormat = "(/,' DIPOLE MOMENT DEVELOPMENT ORDER :  ',(9I2))";
constexpr std::string_view kOperatorCountFormat = "(I4,' ROVIBRATIONAL OPERATORS',/)";
constexpr std::string_view kOperatorFormat =
    "(I4,I3,'(',I1,',',A3,')',I3,'(',I1,',',A3,')',I3,'(',I1,',',A3,')',1X,A3,1X,6I1,1X,A3,1X,6I1,1X,A3,"
    "1X,A3,1X,A3,1X,A3,4I8)";

constexpr std::string_view kUpperLevelPrefix = " UPPER LEVEL ";
constexpr std::string_view kLowerLevelPrefix = " LOWER LEVEL ";
constexpr std::string_view kOrderText = " DIPOLE MOMENT DEVELOPMENT ORDER :  ";
constexpr std::string_view kUpperCountText = " VIBRATIONAL SUBLEVEL(S) OF UPPER POLYAD :";
constexpr std::string_view kLowerCountText = " VIBRATIONAL SUBLEVEL(S) OF LOWER POLYAD :";
constexpr std::string_view kOperatorCountText = " ROVIBRATIONAL OPERATORS";

}  // namespace

std::string md_file_name(int upper, int lower, const std::vector<int>& orders) {
    std::string name = "MD_P" + fio::format("(I1)", upper) + "mP" + fio::format("(I1)", lower) + "_D";
    for (int o : orders) name += fio::format("(I1)", o);
    return name;
}

std::string md_operator_line(int number, const MdOperator& op) {
    const int omega = op.rot / 10000, rank = (op.rot / 1000) % 10;
    const std::string comp = label3((op.rot / 100) % 10), kel = label3(op.rot % 10);
    const std::string ls = label3(op.spin % 10), ll = label3(op.orb % 10);
    const std::string kc = label3((op.sym / 100) % 10), ka = label3((op.sym / 10) % 10);
    const std::string lab = label3((op.vib / 100) % 10), c = label3((op.vib / 10) % 10), p = label3(op.vib % 10);
    return fio::format(kOperatorFormat, number, omega, rank, comp, op.spin / 100, op.spin / 100, ls, op.orb / 100,
                       op.orb / 100, ll, kel, quanta_digits(op.crea), kc, quanta_digits(op.anni), ka, lab, c, p,
                       op.rot, op.vib, op.spin, op.orb);
}

MdWriter::MdWriter(fio::TextWriter& w, Overflow on_overflow) : w_(w), overflow_(on_overflow), mh_(w, on_overflow) {}

void MdWriter::fit(std::string_view what, long long value, long long max) {
    if (value <= max) return;
    overflow_(fio::format("(' !!! ',A,' ',I0,' EXCEEDS ITS FIELD IN THE MODEL FILE (AT MOST ',I0,')')", what,
                          value, max));
}

void MdWriter::head(std::string_view stamp, int upper, int lower, const std::vector<LevelQuanta>& upper_levels,
                    const std::vector<LevelQuanta>& lower_levels) {
    fio::write(w_, kHeadFormat, stamp);
    fio::write(w_, kPolyadFormat, upper, lower);
    int n = 0;
    for (const LevelQuanta& q : upper_levels) fio::write(w_, kUpperLevelFormat, ++n, q);
    n = 0;
    for (const LevelQuanta& q : lower_levels) fio::write(w_, kLowerLevelFormat, ++n, q);
}

void MdWriter::sublevel_count(bool upper, int n) {
    fit("NUMBER OF VIBRONIC SUBLEVELS", n, 9999);
    fio::write(w_, upper ? kUpperCountFormat : kLowerCountFormat, n);
}

void MdWriter::order_line(const std::vector<int>& orders) { fio::write(w_, kOrderFormat, orders); }

void MdWriter::operator_list(const std::vector<MdOperator>& ops) {
    fit("NUMBER OF ROVIBRATIONAL OPERATORS", static_cast<long long>(ops.size()), 9999);
    fio::write(w_, "(//)");
    fio::write(w_, kOperatorCountFormat, static_cast<int>(ops.size()));
    for (std::size_t n = 0; n < ops.size(); ++n) w_.write_record(md_operator_line(static_cast<int>(n + 1), ops[n]));
}

// ---------------------------------------------------------------------------------------------------
// Reading

namespace {

class LineSource {
public:
    LineSource(fio::TextReader& r, std::string& error) : r_(r), error_(error) {}
    bool next(std::string& line, std::string_view what) {
        if (r_.next_record(line)) return true;
        fail("END OF FILE BEFORE " + std::string(what), r_.line_number() + 1);
        return false;
    }
    bool fail(const std::string& what, long line = -1) {
        error_ = r_.name() + " LINE " + std::to_string(line < 0 ? r_.line_number() : line) + ": " + what;
        return false;
    }
    template <class... T>
    bool read(const std::string& line, std::string_view fmt, std::string_view what, T&... t) {
        if (fio::read_str(line, fmt, t...) == fio::ReadStatus::Ok) return true;
        return fail("CANNOT READ " + std::string(what));
    }
    bool expect_empty(std::string_view what) {
        std::string line;
        if (!next(line, what)) return false;
        if (line.find_first_not_of(' ') != std::string::npos)
            return fail("EMPTY LINE EXPECTED BEFORE " + std::string(what));
        return true;
    }
    void back() { r_.backspace(); }

private:
    fio::TextReader& r_;
    std::string& error_;
};

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
bool starts(const std::string& s, std::string_view t) { return s.compare(0, t.size(), t) == 0; }
bool contains(const std::string& s, std::string_view t) { return s.find(t) != std::string::npos; }
std::string pad(std::string s, std::size_t w) {
    if (s.size() < w) s.resize(w, ' ');
    return s;
}

// A sublevel count record and its sublevel lines.
bool read_sublevels(LineSource& src, std::string_view text, std::int32_t& count, std::vector<std::string>& lines) {
    std::string line;
    if (!src.expect_empty("A SUBLEVEL COUNT")) return false;
    if (!src.next(line, "A SUBLEVEL COUNT")) return false;
    if (!contains(line, text)) return src.fail("SUBLEVEL COUNT LINE EXPECTED");
    if (!src.read(line, "(I4)", "A SUBLEVEL COUNT", count)) return false;
    if (count < 0) return src.fail("NEGATIVE SUBLEVEL COUNT");
    if (!src.expect_empty("THE SUBLEVELS")) return false;
    for (int k = 0; k < count; ++k) {
        if (!src.next(line, "THE LAST SUBLEVEL LINE")) return false;
        lines.push_back(pad(line, 122));
    }
    return true;
}

// Level lines with the given prefix, numbered from 1; stops at the first other record (put back).
bool read_levels(LineSource& src, std::string_view prefix, std::vector<LevelQuanta>& levels) {
    std::string line;
    for (;;) {
        if (!src.next(line, "THE SUBLEVEL COUNT")) return false;
        if (!starts(line, prefix)) {
            src.back();
            return true;
        }
        std::int32_t n = 0;
        LevelQuanta q{};
        if (!src.read(line, "(13X,I2,26X,6(I2,1X))", "A LEVEL LINE", n, q)) return false;
        if (n != static_cast<std::int32_t>(levels.size()) + 1) return src.fail("LEVELS NOT NUMBERED IN ORDER");
        levels.push_back(q);
    }
}

}  // namespace

bool read_md(const std::string& path, MdFile& out, std::string& error) {
    out = MdFile{};
    fio::TextReader r;
    if (!r.open(path)) {
        error = path + ": CANNOT BE OPENED";
        return false;
    }
    LineSource src(r, error);
    std::string line;
    for (int k = 0; k < 3; ++k)
        if (!src.next(out.head[k], "THE TITLE")) return false;
    if (!src.next(out.stamp, "THE TITLE")) return false;
    if (!src.expect_empty("THE POLYAD LINE")) return false;
    if (!src.next(line, "THE POLYAD LINE")) return false;
    if (!starts(line, " POLYAD ") || !contains(line, "  MINUS POLYAD ")) return src.fail("POLYAD LINE EXPECTED");
    if (!src.read(line, "(8X,I2,15X,I2)", "THE POLYAD LINE", out.upper, out.lower)) return false;
    if (out.upper < 0 || out.upper > 9 || out.lower < 0 || out.lower > 9) return src.fail("POLYAD OUT OF RANGE 0-9");
    if (!src.expect_empty("THE LEVELS")) return false;
    if (!read_levels(src, kUpperLevelPrefix, out.upper_levels)) return false;
    if (!read_levels(src, kLowerLevelPrefix, out.lower_levels)) return false;
    if (!read_sublevels(src, kUpperCountText, out.upper_count, out.upper_sublevels)) return false;
    if (!read_sublevels(src, kLowerCountText, out.lower_count, out.lower_sublevels)) return false;

    // Orders of P0..Pl: nine on the order record, the rest on the following record.
    if (!src.expect_empty("THE ORDER LINE")) return false;
    if (!src.next(line, "THE ORDER LINE")) return false;
    if (!starts(line, kOrderText)) return src.fail("ORDER LINE EXPECTED");
    out.order_records.push_back(line);
    const int norder = out.lower + 1;
    for (int k = 0; k < norder; ++k) {
        std::size_t col = kOrderText.size() + 2 * static_cast<std::size_t>(k);
        if (k == 9) {
            if (!src.next(line, "THE TENTH ORDER")) return false;
            out.order_records.push_back(line);
        }
        if (k >= 9) col = 2 * static_cast<std::size_t>(k - 9);
        std::int32_t o = 0;
        if (!src.read(pad(line, col + 2).substr(col, 2), "(I2)", "AN ORDER", o)) return false;
        out.orders.push_back(o);
    }

    // Vibronic-operator blocks, then the operator list.
    for (;;) {
        do {
            if (!src.next(line, "THE OPERATOR LIST")) return false;
        } while (blank(line));
        if (contains(line, kOperatorCountText)) break;
        if (!starts(line, " ---")) return src.fail("VIBRONIC OPERATOR BLOCK EXPECTED");
        MhBlock b;
        if (!src.next(line, "A VIBRONIC OPERATOR NUMBER")) return false;
        if (!contains(line, " TH VIBRONIC OPERATOR")) return src.fail("VIBRONIC OPERATOR NUMBER EXPECTED");
        if (!src.read(line, "(I4)", "A VIBRONIC OPERATOR NUMBER", b.number)) return false;
        if (!src.expect_empty("A CREATION LINE")) return false;
        if (!src.next(b.creation_line, "A CREATION LINE")) return false;
        if (!src.next(b.annihilation_line, "AN ANNIHILATION LINE")) return false;
        b.sign = b.creation_line.empty() ? ' ' : b.creation_line[0];
        if (!src.expect_empty("AN RME COUNT")) return false;
        if (!src.next(line, "AN RME COUNT")) return false;
        if (!contains(line, " NON ZERO RME")) return src.fail("RME COUNT LINE EXPECTED");
        std::int32_t nr = 0;
        if (!src.read(line, "(I5)", "AN RME COUNT", nr)) return false;
        if (nr < 0) return src.fail("NEGATIVE RME COUNT");
        if (!src.expect_empty("THE RMES")) return false;
        for (int k = 0; k < nr; ++k) {
            if (!src.next(line, "THE LAST RME LINE")) return false;
            MhElement e;
            std::string mark(1, ' ');
            if (!src.read(line, "(2X,A1,1X,I5,5X,I5,4X,F19.13)", "AN RME LINE", mark, e.i, e.j, e.value)) return false;
            b.mark = mark[0];
            b.elements.push_back(e);
        }
        if (!src.expect_empty("A ROTATIONAL COUNT")) return false;
        if (!src.next(line, "A ROTATIONAL COUNT")) return false;
        if (!contains(line, " ROTATIONAL OPERATOR(S)")) return src.fail("ROTATIONAL COUNT LINE EXPECTED");
        if (!src.read(line, "(I4)", "A ROTATIONAL COUNT", b.rotational_count)) return false;
        out.blocks.push_back(std::move(b));
    }
    if (!src.read(line, "(I4)", "THE OPERATOR COUNT", out.operator_count)) return false;
    if (out.operator_count < 0) return src.fail("NEGATIVE OPERATOR COUNT");
    if (!src.expect_empty("THE OPERATOR LINES")) return false;
    for (int k = 0; k < out.operator_count; ++k) {
        if (!src.next(line, "THE LAST OPERATOR LINE")) return false;
        MdOperatorLine op;
        op.text = line;
        const std::string p = pad(line, 104);
        std::array<std::int32_t, 6> c{}, a{};
        if (!src.read(p, "(I4,68X,4I8)", "AN OPERATOR LINE", op.number, op.codes.rot, op.codes.vib, op.codes.spin,
                      op.codes.orb))
            return false;
        if (!src.read(p, "(39X,6I1,5X,6I1)", "AN OPERATOR LINE", c, a)) return false;
        for (int m = 0; m < 6; ++m) {
            op.codes.crea = op.codes.crea * 10 + c[m];
            op.codes.anni = op.codes.anni * 10 + a[m];
        }
        const int kc = code_of_label3(p.substr(46, 3)), ka = code_of_label3(p.substr(57, 3));
        op.codes.sym = 100 * kc + 10 * ka + (op.codes.vib / 1000) % 10;
        out.operators.push_back(std::move(op));
    }
    std::string extra;
    if (r.next_record(extra)) return src.fail("UNEXPECTED RECORD AFTER THE OPERATOR LINES");
    return true;
}

}  // namespace vorn::model
