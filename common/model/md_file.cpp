/*
 * Writes the dipole model file as text through Fortran-style format strings and reads it back into
 * MdFile. The sublevel lines and the vibronic-operator blocks use the Hamiltonian-model layout, so
 * they are delegated to an MhWriter that shares the same TextWriter and stop handler. The writer
 * must be called in file order: head, upper then lower sublevel counts with their lines, the order
 * line, the blocks, and the operator list. A count too wide for its I4 column goes to the stop
 * handler before it is written. read_md walks the same order with a LineSource that counts lines,
 * can put back one record and fails at the first mismatch.
 */
#include "common/model/md_file.hpp"

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/model/model_text.hpp"

namespace vorn::model {

namespace {

constexpr std::string_view kHeadFormat =
    "('  EFFECTIVE ROVIBRATIONAL DIPOLE MOMENT :',/,' VIBRATIONAL REDUCED MATRIX ELEMENTS (RME)',/,/,A)";
constexpr std::string_view kPolyadFormat = "(/,' POLYAD ',I2,'  MINUS POLYAD ',I2,/)";
constexpr std::string_view kUpperCountFormat = "(/,I4,' VIBRATIONAL SUBLEVEL(S) OF UPPER POLYAD :',/)";
constexpr std::string_view kLowerCountFormat = "(/,I4,' VIBRATIONAL SUBLEVEL(S) OF LOWER POLYAD :',/)";
// Nine orders per record: format reversion puts a tenth on a record of its own.
constexpr std::string_view kOrderFormat = "(/,' DIPOLE MOMENT DEVELOPMENT ORDER :  ',(9I2))";
constexpr std::string_view kOperatorCountFormat = "(I4,' ROVIBRATIONAL OPERATORS',/)";

constexpr std::string_view kUpperLevelPrefix = " UPPER LEVEL ";
constexpr std::string_view kLowerLevelPrefix = " LOWER LEVEL ";
constexpr std::string_view kOrderText = " DIPOLE MOMENT DEVELOPMENT ORDER :  ";

}  // namespace

std::string md_operator_line(int number, const MdOperator& op) {
    // The rotational code is split by decimal digits. For example, rot = 23456 gives Omega 2, rank
    // 3, the digit 4 for the component label and 6 for the Kel label.
    const int omega = op.rot / 10000, rank = (op.rot / 1000) % 10;
    const std::string comp = label3((op.rot / 100) % 10), kel = label3(op.rot % 10);
    const std::string ls = label3(op.spin % 10), ll = label3(op.orb % 10);
    const std::string kc = label3((op.sym / 100) % 10), ka = label3((op.sym / 10) % 10);
    const std::string lab = label3((op.vib / 100) % 10), c = label3((op.vib / 10) % 10), p = label3(op.vib % 10);
    // The decoded fields come first, and the raw rot, vib, spin and orb codes close the line.
    return fio::format(text::kOperatorFormat, number, omega, rank, comp, op.spin / 100, op.spin / 100, ls, op.orb / 100,
                       op.orb / 100, ll, kel, quanta_digits(op.crea), kc, quanta_digits(op.anni), ka, lab, c, p,
                       op.rot, op.vib, op.spin, op.orb);
}

MdWriter::MdWriter(fio::TextWriter& w, const Stop& stop) : w_(w), stop_(stop), mh_(w, stop) {}

void MdWriter::fit(std::string_view what, long long value, long long max) {
    if (value > max) stop_({text::field_overflow(what, value, max)});
}

void MdWriter::head(std::string_view stamp, int upper, int lower, const std::vector<LevelQuanta>& upper_levels,
                    const std::vector<LevelQuanta>& lower_levels) {
    fio::write(w_, kHeadFormat, stamp);
    fio::write(w_, kPolyadFormat, upper, lower);
    text::write_band_levels(w_, upper_levels, lower_levels);
}

void MdWriter::sublevel_count(bool upper, int n) {
    // 9999 is the largest value the I4 count field holds.
    fit("NUMBER OF VIBRONIC SUBLEVELS", n, 9999);
    fio::write(w_, upper ? kUpperCountFormat : kLowerCountFormat, n);
}

void MdWriter::order_line(const std::vector<int>& orders) { fio::write(w_, kOrderFormat, orders); }

void MdWriter::operator_list(const std::vector<MdOperator>& ops) {
    fit("NUMBER OF ROVIBRATIONAL OPERATORS", static_cast<long long>(ops.size()), 9999);
    // The empty records separate the last block from the operator count.
    fio::write(w_, "(//)");
    fio::write(w_, kOperatorCountFormat, static_cast<int>(ops.size()));
    for (std::size_t n = 0; n < ops.size(); ++n) w_.write_record(md_operator_line(static_cast<int>(n + 1), ops[n]));
}

// ---------------------------------------------------------------------------------------------------
// Reading

namespace {

using text::LineSource;

// Level lines with the given prefix, numbered from 1; stops at the first other record (put back).
bool read_levels(LineSource& src, std::string_view prefix, std::vector<LevelQuanta>& levels) {
    std::string line;
    for (;;) {
        // An end of file here is reported against the sublevel count, which is the next thing the
        // file must reach after its level lines.
        if (!src.next(line, "THE SUBLEVEL COUNT")) return false;
        // The first record without the prefix is put back for the next reader, so the upper list
        // ends at the first LOWER LEVEL line.
        if (!line.starts_with(prefix)) {
            src.back();
            return true;
        }
        std::int32_t n = 0;
        LevelQuanta q{};
        // The level number is read from columns 14-15, after the 13 prefix columns, and six quanta
        // follow in I2 fields.
        if (!src.read(line, "(13X,I2,26X,6(I2,1X))", "A LEVEL LINE", n, q)) return false;
        // Levels must be numbered 1, 2, 3 and so on in file order. A gap or a repeat fails.
        if (n != static_cast<std::int32_t>(levels.size()) + 1) return src.fail("LEVELS NOT NUMBERED IN ORDER");
        levels.push_back(q);
    }
}

// An empty record, a sublevel count record and its sublevel lines.
bool read_sublevel_set(LineSource& src, std::string_view count_text, std::int32_t& count,
                       std::vector<std::string>& lines) {
    if (!src.expect_empty("A SUBLEVEL COUNT")) return false;
    return text::read_sublevels(src, count_text, "A SUBLEVEL COUNT", count, lines);
}

}  // namespace

bool read_md(const std::string& path, MdFile& out, std::string& error) {
    using namespace text;
    out = MdFile{};
    LineSource src(error);
    if (!src.open(path)) return false;
    std::string line;
    if (!read_title(src, out.head, out.stamp)) return false;
    if (!src.expect_empty("THE POLYAD LINE")) return false;
    if (!src.next(line, "THE POLYAD LINE")) return false;
    if (!line.starts_with(" POLYAD ") || !fio::contains(line, "  MINUS POLYAD "))
        return src.fail("POLYAD LINE EXPECTED");
    if (!src.read(line, "(8X,I2,15X,I2)", "THE POLYAD LINE", out.upper, out.lower)) return false;
    // Each polyad is a single digit, 0 to 9.
    if (out.upper < 0 || out.upper > 9 || out.lower < 0 || out.lower > 9) return src.fail("POLYAD OUT OF RANGE 0-9");
    if (!src.expect_empty("THE LEVELS")) return false;
    if (!read_levels(src, kUpperLevelPrefix, out.upper_levels)) return false;
    if (!read_levels(src, kLowerLevelPrefix, out.lower_levels)) return false;
    if (!read_sublevel_set(src, kUpperCountText, out.upper_count, out.upper_sublevels)) return false;
    if (!read_sublevel_set(src, kLowerCountText, out.lower_count, out.lower_sublevels)) return false;

    // Orders of P0..Pl: nine on the order record, the rest on the following record.
    if (!read_order_record(src, kOrderText, line)) return false;
    out.order_records.push_back(line);
    // One order is read for each lower polyad P0..Pl, so lower = 3 reads four orders.
    const int norder = out.lower + 1;
    for (int k = 0; k < norder; ++k) {
        std::size_t col = kOrderText.size() + 2 * static_cast<std::size_t>(k);
        // Orders 1 to 9 sit after the order text on the first record. The tenth starts a record of
        // its own at column 0, so k = 9 reads columns 0-1 and k = 10 reads columns 2-3.
        if (k == 9) {
            if (!src.next(line, "THE TENTH ORDER")) return false;
            out.order_records.push_back(line);
        }
        if (k >= 9) col = 2 * static_cast<std::size_t>(k - 9);
        std::int32_t o = 0;
        // The line is widened to col + 2 characters before the two-character field is cut, so the
        // field always lies within the string.
        if (!src.read(fio::widen_to(line, col + 2).substr(col, 2), "(I2)", "AN ORDER", o)) return false;
        out.orders.push_back(o);
    }

    // Vibronic-operator blocks, then the operator list.
    static constexpr BlockWording kWording{"RME", " TH VIBRONIC OPERATOR", kBandOperatorCountText};
    // read_blocks leaves in `line` the first record after the blocks, and read_operator_lines
    // starts from that record.
    if (!read_blocks(src, kWording, out.blocks, line)) return false;
    if (!read_operator_lines(src, line, OmegaV::VibronicCode, out.operator_count, out.operators)) return false;
    // Any record after the operator list makes the file invalid.
    if (!src.at_end()) return src.fail("UNEXPECTED RECORD AFTER THE OPERATOR LINES");
    return true;
}

}  // namespace vorn::model
