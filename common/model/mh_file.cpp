#include "common/model/mh_file.hpp"

#include <cstdlib>

#include "common/fio/format.hpp"
#include "common/coupling/irder.hpp"

namespace vorn::model {

namespace {

// Formats of the file.
constexpr std::string_view kHeadFormat =
    "('   EFFECTIVE ROVIBRATIONIC HAMILTONIAN :',/,' VIBRONIC REDUCED MATRIX ELEMENTS (RME)',/,/,A)";
constexpr std::string_view kPolyadFormat = "(/,' POLYAD NUMBER : ',I2,/)";
constexpr std::string_view kLevelFormat = "(5X,'(v1;v2;v3;v4;v5;v6) = (',5(I2,';'),I2,')')";
constexpr std::string_view kCountFormat = "(/,I4,' VIBRATIONIC SUBLEVEL(S) :',/)";
constexpr std::string_view kSublevelFormat =
    "(I6,'  |[[[',4(I2,'(',I1,',',A3,')*'),I2,'(',I1,',',A3,')]',A3,'*',I2,'(',I1,',',A3,')]',A3,"
    "'*[',I2,'(',I2,',',A5,')*',F3.1,'(',F3.1,',',A5,')]',A5,']',A5,' >')";
constexpr std::string_view kOrderFormat = "(/,' HAMILTONIAN DEVELOPMENT ORDER :  ',10I2)";
constexpr std::string_view kRuleFormat = "(/,1X,46('-'))";
constexpr std::string_view kBlockFormat = "(I4,' TH VIBRONIC OPERATOR',/)";
constexpr std::string_view kCreationFormat =
    "(A1,1X,' {[[',4(I2,'(',I1,',',A3,')*'),I2,'(',I1,',',A3,')]',A3,'*',I2,'(',I1,',',A3,')]',A3,'} ')";
constexpr std::string_view kAnnihilationFormat =
    "(2X,' {[[',4(I2,'(',I1,',',A3,')*'),I2,'(',I1,',',A3,')]',A3,'*',I2,'(',I1,',',A3,')]',A3,'}',A3,"
    "'*[[',I2,'(',I1,',',A3,')','*',I2,'(',I1,',',A3,')',']',A3,']',A3)";
constexpr std::string_view kElementCountFormat = "(/,I5,' NON ZERO RME',/)";
constexpr std::string_view kElementFormat = "(2X,A1,'<',I5,'|',3X,'|',I5,'>',3X,F19.13)";
constexpr std::string_view kRotCountFormat = "(/,I4,' ROTATIONAL OPERATOR(S)',/)";
constexpr std::string_view kOperatorCountFormat = "(I4,' ROVIBRONIC OPERATORS',/)";
constexpr std::string_view kOperatorFormat =
    "(I4,I3,'(',I1,',',A3,')',I3,'(',I1,',',A3,')',I3,'(',I1,',',A3,')',1X,A3,1X,6I1,1X,A3,1X,6I1,1X,A3,"
    "1X,A3,1X,A3,1X,A3,4I8)";

constexpr std::string_view kLevelPrefix = "     (v1;v2;v3;v4;v5;v6) = (";
constexpr std::string_view kOrderText = " HAMILTONIAN DEVELOPMENT ORDER :  ";

// The six modes of a sublevel code as output items: v, l, label of l per mode, with the labels of K45
// after mode 5 and of the total label after mode 6.
std::vector<fio::Item> mode_items(const SublevelCode& s, std::vector<std::string>& keep) {
    keep.clear();
    keep.reserve(8);
    std::vector<fio::Item> it;
    for (int m = 0; m < 6; ++m) {
        const int v = s[m] / 10, l = s[m] % 10;
        it.emplace_back(v);
        it.emplace_back(l);
        keep.push_back(label3(l + 2));
        it.emplace_back(std::string_view(keep.back()));
        if (m == 4) {
            keep.push_back(label3(s[6] / 10));
            it.emplace_back(std::string_view(keep.back()));
        }
        if (m == 5) {
            keep.push_back(label3(s[6] % 10));
            it.emplace_back(std::string_view(keep.back()));
        }
    }
    return it;
}

}  // namespace

std::string mh_file_name(int polyad, const std::vector<int>& orders) {
    std::string name = "MH_P" + fio::format("(I1)", polyad) + "_D";
    for (int o : orders) name += fio::format("(I1)", o);
    return name;
}

std::string label3(int code) { return kc_(code); }
std::string label5(int code) { return kce_(code); }

std::int32_t quanta_code(const SublevelCode& s) {
    std::int32_t q = 0;
    for (int m = 0; m < 6; ++m) q = q * 10 + s[m] / 10;
    return q;
}

std::array<std::int32_t, 6> quanta_digits(std::int32_t code) {
    std::array<std::int32_t, 6> d{};
    for (int m = 5; m >= 0; --m) {
        d[m] = code % 10;
        code /= 10;
    }
    return d;
}

std::string operator_line(int number, const MhOperator& op) {
    const int omega = op.rot / 1000, rank = (op.rot / 100) % 10;
    const std::string comp = label3((op.rot / 10) % 10), kel = label3(op.rot % 10);
    const std::string ls = label3(op.spin % 10), ll = label3(op.orb % 10);
    const std::string kc = label3((op.sym / 100) % 10), ka = label3((op.sym / 10) % 10), ov = label3(op.sym % 10);
    const std::string kve = label3((op.vib / 100) % 10), e = label3(op.vib % 10);
    return fio::format(kOperatorFormat, number, omega, rank, comp, op.spin / 100, op.spin / 100, ls, op.orb / 100,
                       op.orb / 100, ll, kel, quanta_digits(op.crea), kc, quanta_digits(op.anni), ka, ov, kve, e,
                       op.rot, op.vib, op.spin, op.orb);
}

void MhWriter::fit(std::string_view what, long long value, long long max) {
    if (value <= max) return;
    overflow_(fio::format("(' !!! ',A,' ',I0,' EXCEEDS ITS FIELD IN THE MODEL FILE (AT MOST ',I0,')')", what,
                          value, max));
}

void MhWriter::head(std::string_view stamp, int polyad, const std::vector<LevelQuanta>& levels) {
    fio::write(w_, kHeadFormat, stamp);
    fio::write(w_, kPolyadFormat, polyad);
    for (const LevelQuanta& q : levels) fio::write(w_, kLevelFormat, q);
}

void MhWriter::sublevel_count(int nse) {
    fit("NUMBER OF VIBRONIC SUBLEVELS", nse, 9999);
    fio::write(w_, kCountFormat, nse);
}

void MhWriter::sublevel_line(int number, const SublevelCode& s, double ke, double k) {
    std::vector<std::string> keep;
    std::vector<fio::Item> it;
    it.emplace_back(number);
    for (const fio::Item& x : mode_items(s, keep)) it.push_back(x);
    const std::string p = label5(3), half = label5(51), tke = label5(half_label_code(ke)),
                      tk = label5(half_label_code(k));
    it.emplace_back(1);
    it.emplace_back(1);
    it.emplace_back(std::string_view(p));
    it.emplace_back(0.5);
    it.emplace_back(0.5);
    it.emplace_back(std::string_view(half));
    it.emplace_back(std::string_view(tke));
    it.emplace_back(std::string_view(tk));
    fio::write_items(w_, kSublevelFormat, it);
}

void MhWriter::order_line(const std::vector<int>& orders) { fio::write(w_, kOrderFormat, orders); }

void MhWriter::block_start(int nvo, int sign, const SublevelCode& c, const SublevelCode& a, int omega_v, int spin,
                           int orbital, int kel, int kve) {
    fit("NUMBER OF VIBRONIC OPERATORS", nvo, 9999);
    fio::write(w_, kRuleFormat);
    fio::write(w_, kBlockFormat, nvo);
    std::vector<std::string> keep;
    std::vector<fio::Item> it;
    const std::string sg(1, sign > 0 ? '+' : '-');
    it.emplace_back(std::string_view(sg));
    for (const fio::Item& x : mode_items(c, keep)) it.push_back(x);
    fio::write_items(w_, kCreationFormat, it);

    std::vector<std::string> keep2;
    it = mode_items(a, keep2);
    const std::string tov = label3(omega_v + 2), tls = label3(spin % 10), tll = label3(orbital % 10),
                      tkel = label3(kel + 2), tkve = label3(kve + 2);
    it.emplace_back(std::string_view(tov));
    it.emplace_back(spin / 100);
    it.emplace_back(spin / 100);
    it.emplace_back(std::string_view(tls));
    it.emplace_back(orbital / 100);
    it.emplace_back(orbital / 100);
    it.emplace_back(std::string_view(tll));
    it.emplace_back(std::string_view(tkel));
    it.emplace_back(std::string_view(tkve));
    fio::write_items(w_, kAnnihilationFormat, it);
}

void MhWriter::block_elements(char mark, const std::vector<MhElement>& elements) {
    fit("NUMBER OF NON ZERO RME", static_cast<long long>(elements.size()), 99999);
    fio::write(w_, kElementCountFormat, static_cast<int>(elements.size()));
    const std::string m(1, mark);
    for (const MhElement& e : elements) {
        fit("VIBRONIC SUBLEVEL NUMBER", e.j, 99999);
        fio::write(w_, kElementFormat, m, e.i, e.j, e.value);
    }
}

void MhWriter::block_rotational_count(int nr) {
    fit("NUMBER OF ROTATIONAL OPERATORS", nr, 9999);
    fio::write(w_, kRotCountFormat, nr);
}

void MhWriter::operator_list(const std::vector<MhOperator>& ops) {
    fit("NUMBER OF ROVIBRONIC OPERATORS", static_cast<long long>(ops.size()), 9999);
    fio::write(w_, "(//)");
    fio::write(w_, kOperatorCountFormat, static_cast<int>(ops.size()));
    for (std::size_t n = 0; n < ops.size(); ++n) w_.write_record(operator_line(static_cast<int>(n + 1), ops[n]));
}

// ---------------------------------------------------------------------------------------------------
// Reading

int code_of_label3(std::string_view text) {
    for (int c = 1; c <= 50; ++c)
        if (label3(c) == text) return c;
    return 0;
}

int code_of_label5(std::string_view text) {
    for (int c = 1; c <= 100; ++c)
        if (label5(c) == text) return c;
    return 0;
}

namespace {

class LineSource {
public:
    LineSource(fio::TextReader& r, std::string& error) : r_(r), error_(error) {}
    // Next line; false (with the error set) at end of file.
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
        if (line.find_first_not_of(' ') != std::string::npos) return fail("EMPTY LINE EXPECTED BEFORE " + std::string(what));
        return true;
    }

private:
    fio::TextReader& r_;
    std::string& error_;
};

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string pad(std::string s, std::size_t w) {
    if (s.size() < w) s.resize(w, ' ');
    return s;
}

bool contains(const std::string& s, std::string_view t) { return s.find(t) != std::string::npos; }

}  // namespace

bool read_mh(const std::string& path, MhFile& out, std::string& error) {
    out = MhFile{};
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
    if (!src.expect_empty("THE POLYAD NUMBER")) return false;
    if (!src.next(line, "THE POLYAD NUMBER")) return false;
    if (!contains(line, "POLYAD NUMBER :")) return src.fail("POLYAD NUMBER LINE EXPECTED");
    if (!src.read(line, "(17X,I2)", "THE POLYAD NUMBER", out.polyad)) return false;
    if (!src.expect_empty("THE LEVELS")) return false;
    for (;;) {
        if (!src.next(line, "THE SUBLEVEL COUNT")) return false;
        if (line.compare(0, kLevelPrefix.size(), kLevelPrefix) != 0) break;
        LevelQuanta q{};
        if (!src.read(line, "(28X,6(I2,1X))", "A LEVEL LINE", q)) return false;
        out.levels.push_back(q);
    }
    if (!blank(line)) return src.fail("EMPTY LINE EXPECTED AFTER THE LEVELS");
    if (!src.next(line, "THE SUBLEVEL COUNT")) return false;
    if (!contains(line, "VIBRATIONIC SUBLEVEL(S) :")) return src.fail("SUBLEVEL COUNT LINE EXPECTED");
    if (!src.read(line, "(I4)", "THE SUBLEVEL COUNT", out.sublevel_count)) return false;
    if (out.sublevel_count < 0) return src.fail("NEGATIVE SUBLEVEL COUNT");
    if (!src.expect_empty("THE SUBLEVELS")) return false;
    for (int k = 0; k < out.sublevel_count; ++k) {
        if (!src.next(line, "THE LAST SUBLEVEL LINE")) return false;
        out.sublevel_lines.push_back(pad(line, 122));
    }
    if (!src.expect_empty("THE ORDER LINE")) return false;
    if (!src.next(line, "THE ORDER LINE")) return false;
    if (line.compare(0, kOrderText.size(), kOrderText) != 0) return src.fail("ORDER LINE EXPECTED");
    for (std::size_t c = kOrderText.size(); c + 2 <= line.size(); c += 2) {
        std::int32_t o = 0;
        if (!src.read(line.substr(c, 2), "(I2)", "AN ORDER", o)) return false;
        out.orders.push_back(o);
    }
    // Vibronic-operator blocks, then the operator list.
    for (;;) {
        int empties = 0;
        do {
            if (!src.next(line, "THE OPERATOR LIST")) return false;
        } while (blank(line) && ++empties);
        if (contains(line, " ROVIBRONIC OPERATORS")) break;
        if (line.compare(0, 4, " ---") != 0) return src.fail("VIBRONIC OPERATOR BLOCK EXPECTED");
        MhBlock b;
        if (!src.next(line, "A VIBRONIC OPERATOR NUMBER")) return false;
        if (!src.read(line, "(I4)", "A VIBRONIC OPERATOR NUMBER", b.number)) return false;
        if (!src.expect_empty("A CREATION LINE")) return false;
        if (!src.next(b.creation_line, "A CREATION LINE")) return false;
        if (!src.next(b.annihilation_line, "AN ANNIHILATION LINE")) return false;
        b.sign = b.creation_line.empty() ? ' ' : b.creation_line[0];
        if (!src.expect_empty("AN ELEMENT COUNT")) return false;
        if (!src.next(line, "AN ELEMENT COUNT")) return false;
        std::int32_t nem = 0;
        if (!contains(line, " NON ZERO RME")) return src.fail("ELEMENT COUNT LINE EXPECTED");
        if (!src.read(line, "(I5)", "AN ELEMENT COUNT", nem)) return false;
        if (nem < 0) return src.fail("NEGATIVE ELEMENT COUNT");
        if (!src.expect_empty("THE ELEMENTS")) return false;
        for (int k = 0; k < nem; ++k) {
            if (!src.next(line, "THE LAST ELEMENT LINE")) return false;
            MhElement e;
            std::string mark(1, ' ');
            if (!src.read(line, "(2X,A1,1X,I5,5X,I5,4X,F19.13)", "AN ELEMENT LINE", mark, e.i, e.j, e.value)) return false;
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
        MhOperatorLine op;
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
        const int kc = code_of_label3(p.substr(46, 3)), ka = code_of_label3(p.substr(57, 3)),
                  ov = code_of_label3(p.substr(61, 3));
        op.codes.sym = 100 * kc + 10 * ka + ov;
        out.operators.push_back(std::move(op));
    }
    return true;
}

}  // namespace vorn::model
