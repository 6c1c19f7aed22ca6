/*
 * Writes the Hamiltonian model file record by record and parses it back. Each MhWriter method
 * formats one group of fixed-column records onto the shared TextWriter. Counts too wide for their
 * integer fields go to fit, which hands a field_overflow message to the stored Stop. The methods
 * must be called in the order their records appear in the file: head, sublevel count and lines,
 * orders, one block per vibronic operator, then the operator list. read_mh expects exactly that
 * order and returns false at the first mismatch, with the message left by the LineSource helpers.
 */
#include "common/model/mh_file.hpp"

#include <cstdlib>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/coupling/irder.hpp"
#include "common/model/model_text.hpp"

namespace vorn::model {

namespace {

// Formats of the file.
constexpr std::string_view kHeadFormat =
    "('   EFFECTIVE ROVIBRATIONIC HAMILTONIAN :',/,' VIBRONIC REDUCED MATRIX ELEMENTS (RME)',/,/,A)";
// One empty record, the polyad record, then one empty record; read_mh skips the 17 characters of '
// POLYAD NUMBER : ' to reach the I2 number.
constexpr std::string_view kPolyadFormat = "(/,' POLYAD NUMBER : ',I2,/)";
constexpr std::string_view kLevelFormat = "(5X,'(v1;v2;v3;v4;v5;v6) = (',5(I2,';'),I2,')')";
constexpr std::string_view kCountFormat = "(/,I4,' VIBRATIONIC SUBLEVEL(S) :',/)";
// Items come in the order sublevel_line builds them: the number, the 20 items of mode_items, then
// two integers, a label, two reals and three labels.
constexpr std::string_view kSublevelFormat =
    "(I6,'  |[[[',4(I2,'(',I1,',',A3,')*'),I2,'(',I1,',',A3,')]',A3,'*',I2,'(',I1,',',A3,')]',A3,"
    "'*[',I2,'(',I2,',',A5,')*',F3.1,'(',F3.1,',',A5,')]',A5,']',A5,' >')";
constexpr std::string_view kOrderFormat = "(/,' HAMILTONIAN DEVELOPMENT ORDER :  ',10I2)";
constexpr std::string_view kRuleFormat = "(/,1X,46('-'))";
constexpr std::string_view kBlockFormat = "(I4,' TH VIBRONIC OPERATOR',/)";
// The sign character, then the 20 mode items, with the two extra labels after modes 5 and 6 where
// mode_items emits them.
constexpr std::string_view kCreationFormat =
    "(A1,1X,' {[[',4(I2,'(',I1,',',A3,')*'),I2,'(',I1,',',A3,')]',A3,'*',I2,'(',I1,',',A3,')]',A3,'} ')";
// The 20 mode items of the annihilation sublevel, followed by the nine items block_start appends
// for the electronic operators and labels.
constexpr std::string_view kAnnihilationFormat =
    "(2X,' {[[',4(I2,'(',I1,',',A3,')*'),I2,'(',I1,',',A3,')]',A3,'*',I2,'(',I1,',',A3,')]',A3,'}',A3,"
    "'*[[',I2,'(',I1,',',A3,')','*',I2,'(',I1,',',A3,')',']',A3,']',A3)";
constexpr std::string_view kElementCountFormat = "(/,I5,' NON ZERO RME',/)";
constexpr std::string_view kRotCountFormat = "(/,I4,' ROTATIONAL OPERATOR(S)',/)";
constexpr std::string_view kOperatorCountFormat = "(I4,' ROVIBRONIC OPERATORS',/)";

// The literal text kLevelFormat writes before the six quanta, 28 characters long, which is why
// level lines are read with 28X; read_mh also uses it to tell level lines from the record that
// follows them.
constexpr std::string_view kLevelPrefix = "     (v1;v2;v3;v4;v5;v6) = (";
// The 34 characters kOrderFormat writes before the orders; read_mh takes the orders from the
// two-character columns that follow.
constexpr std::string_view kOrderText = " HAMILTONIAN DEVELOPMENT ORDER :  ";

// The six modes of a sublevel code as output items: v, l, label of l per mode, with the labels of K45
// after mode 5 and of the total label after mode 6.
std::vector<fio::Item> mode_items(const SublevelCode& s, std::vector<std::string>& keep) {
    // Exactly eight labels are pushed, one per mode plus one after each of modes 5 and 6.
    // Reserving eight keeps the strings from moving while items hold string_views into them, and
    // keep must outlive every use of the returned items.
    keep.clear();
    keep.reserve(8);
    std::vector<fio::Item> it;
    for (int m = 0; m < 6; ++m) {
        // A mode code is 10 v + l: 31 gives v = 3, l = 1 and the label text of code 3.
        const int v = s[m] / 10, l = s[m] % 10;
        it.emplace_back(v);
        it.emplace_back(l);
        keep.push_back(label3(l + 2));
        it.emplace_back(std::string_view(keep.back()));
        if (m == 4) {
            // The tens and units digits of the seventh code are used as label codes as they stand,
            // with no + 2 added here.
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

// code_of_label3 and code_of_label5 below look texts up by calling these over codes 1..50 and
// 1..100.
std::string label3(int code) { return kc_(code); }
std::string label5(int code) { return kce_(code); }

// Takes v (code / 10) of modes 1..6 as one decimal digit each, v1 first: codes 21, 10, 0, 0, 11, 0
// give 210010.
std::int32_t quanta_code(const SublevelCode& s) {
    std::int32_t q = 0;
    for (int m = 0; m < 6; ++m) q = q * 10 + s[m] / 10;
    return q;
}

// Peels digits from the units upward, so d[5] is v6: 210010 gives 2, 1, 0, 0, 1, 0. Digits above
// the sixth are dropped.
std::array<std::int32_t, 6> quanta_digits(std::int32_t code) {
    std::array<std::int32_t, 6> d{};
    for (int m = 5; m >= 0; --m) {
        d[m] = code % 10;
        code /= 10;
    }
    return d;
}

// Splits each packed code into the fields of kOperatorFormat. rot 2131 gives Omega 2, rank 1 and
// the labels of codes 3 and 1. spin and orb each give their degree (code / 100) twice and the
// label of their units digit, and sym gives three labels from its hundreds, tens and units. The
// four raw codes close the line, where read_operator_line reads them back with (I4,68X,4I8).
std::string operator_line(int number, const MhOperator& op) {
    const int omega = op.rot / 1000, rank = (op.rot / 100) % 10;
    const std::string comp = label3((op.rot / 10) % 10), kel = label3(op.rot % 10);
    const std::string ls = label3(op.spin % 10), ll = label3(op.orb % 10);
    const std::string kc = label3((op.sym / 100) % 10), ka = label3((op.sym / 10) % 10), ov = label3(op.sym % 10);
    const std::string kve = label3((op.vib / 100) % 10), e = label3(op.vib % 10);
    return fio::format(text::kOperatorFormat, number, omega, rank, comp, op.spin / 100, op.spin / 100, ls, op.orb / 100,
                       op.orb / 100, ll, kel, quanta_digits(op.crea), kc, quanta_digits(op.anni), ka, ov, kve, e,
                       op.rot, op.vib, op.spin, op.orb);
}

// Values above max are handed to stop_ with the field_overflow text; values at or below max pass
// without effect.
void MhWriter::fit(std::string_view what, long long value, long long max) {
    if (value > max) stop_({text::field_overflow(what, value, max)});
}

// The stamp fills the A field of the fourth record, after two fixed title records and an empty
// one, which is where read_title takes it.
void MhWriter::head(std::string_view stamp, int polyad, const std::vector<LevelQuanta>& levels) {
    fio::write(w_, kHeadFormat, stamp);
    fio::write(w_, kPolyadFormat, polyad);
    for (const LevelQuanta& q : levels) fio::write(w_, kLevelFormat, q);
}

void MhWriter::sublevel_count(int nse) {
    // 9999 is the largest value the I4 count field holds.
    fit("NUMBER OF VIBRONIC SUBLEVELS", nse, 9999);
    fio::write(w_, kCountFormat, nse);
}

// keep holds the label texts of the mode items, and p, half, tke and tk hold the rest; all must
// live until write_items, because the items only view them.
void MhWriter::sublevel_line(int number, const SublevelCode& s, double ke, double k) {
    std::vector<std::string> keep;
    std::vector<fio::Item> it;
    it.emplace_back(number);
    for (const fio::Item& x : mode_items(s, keep)) it.push_back(x);
    // A half-integer label maps to the truncated value of label + 50.5: ke = 0.5 gives 51, the
    // same code as half, and k = 1.5 gives 52.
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
    // Every sign that is not positive, zero included, is written as '-'.
    const std::string sg(1, sign > 0 ? '+' : '-');
    it.emplace_back(std::string_view(sg));
    for (const fio::Item& x : mode_items(c, keep)) it.push_back(x);
    fio::write_items(w_, kCreationFormat, it);

    std::vector<std::string> keep2;
    it = mode_items(a, keep2);
    // omega_v, kel and kve arrive as plain labels and get + 2 to become label codes. spin and
    // orbital are already codes, split into a degree (code / 100), written twice, and the label of
    // the units digit.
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
    // The count is bounded by its I5 field, and so is each element's j column.
    fit("NUMBER OF NON ZERO RME", static_cast<long long>(elements.size()), 99999);
    fio::write(w_, kElementCountFormat, static_cast<int>(elements.size()));
    const std::string m(1, mark);
    for (const MhElement& e : elements) {
        fit("VIBRONIC SUBLEVEL NUMBER", e.j, 99999);
        fio::write(w_, text::kElementFormat, m, e.i, e.j, e.value);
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
    // Operators are numbered from 1 in list order.
    for (std::size_t n = 0; n < ops.size(); ++n) w_.write_record(operator_line(static_cast<int>(n + 1), ops[n]));
}

// ---------------------------------------------------------------------------------------------------
// Reading

int code_of_label3(std::string_view text) {
    // Linear search in which the first code whose text matches wins; 0 means no code 1..50 has
    // this text.
    for (int c = 1; c <= 50; ++c)
        if (label3(c) == text) return c;
    return 0;
}

int code_of_label5(std::string_view text) {
    for (int c = 1; c <= 100; ++c)
        if (label5(c) == text) return c;
    return 0;
}

bool read_mh(const std::string& path, MhFile& out, std::string& error) {
    using namespace text;
    // Starts from an empty MhFile, so after a failure out holds only what this call parsed before
    // the fault.
    out = MhFile{};
    LineSource src(error);
    if (!src.open(path)) return false;
    std::string line;
    if (!read_title(src, out.head, out.stamp)) return false;
    if (!src.expect_empty("THE POLYAD NUMBER")) return false;
    if (!src.next(line, "THE POLYAD NUMBER")) return false;
    if (!fio::contains(line, "POLYAD NUMBER :")) return src.fail("POLYAD NUMBER LINE EXPECTED");
    if (!src.read(line, "(17X,I2)", "THE POLYAD NUMBER", out.polyad)) return false;
    if (!src.expect_empty("THE LEVELS")) return false;
    for (;;) {
        if (!src.next(line, "THE SUBLEVEL COUNT")) return false;
        // Level lines continue as long as records start with kLevelPrefix. The first other record
        // ends them and must be the empty record that opens the sublevel count.
        if (!line.starts_with(kLevelPrefix)) break;
        LevelQuanta q{};
        if (!src.read(line, "(28X,6(I2,1X))", "A LEVEL LINE", q)) return false;
        out.levels.push_back(q);
    }
    if (!fio::blank(line)) return src.fail("EMPTY LINE EXPECTED AFTER THE LEVELS");
    // Consumes the count record, its following empty record and as many sublevel lines as the
    // count says.
    if (!read_sublevels(src, "VIBRATIONIC SUBLEVEL(S) :", "THE SUBLEVEL COUNT", out.sublevel_count,
                        out.sublevel_lines))
        return false;
    if (!read_order_record(src, kOrderText, line)) return false;
    // Orders are two characters wide after the prefix, and a trailing odd character is ignored; a
    // 40-character record yields three orders, from offsets 34, 36 and 38.
    for (std::size_t c = kOrderText.size(); c + 2 <= line.size(); c += 2) {
        std::int32_t o = 0;
        if (!src.read(line.substr(c, 2), "(I2)", "AN ORDER", o)) return false;
        out.orders.push_back(o);
    }
    // Vibronic-operator blocks, then the operator list.
    static constexpr BlockWording kWording{"ELEMENT", "", " ROVIBRONIC OPERATORS"};
    // read_blocks stops on the record holding ' ROVIBRONIC OPERATORS' and leaves it in line, which
    // read_operator_lines then parses for the count.
    if (!read_blocks(src, kWording, out.blocks, line)) return false;
    // The Omega_v digit of each operator's sym code is rebuilt from its label text.
    return read_operator_lines(src, line, OmegaV::Label, out.operator_count, out.operators);
}

}  // namespace vorn::model
