#include "common/model/model_text.hpp"

#include "common/fio/text.hpp"

namespace vorn::model::text {

void write_band_levels(fio::TextWriter& w, const std::vector<std::array<std::int32_t, 6>>& upper,
                       const std::vector<std::array<std::int32_t, 6>>& lower) {
    // Each set is numbered from 1, so n restarts for the lower levels.
    int n = 0;
    for (const auto& q : upper) fio::write(w, kUpperLevelFormat, ++n, q);
    n = 0;
    for (const auto& q : lower) fio::write(w, kLowerLevelFormat, ++n, q);
}

std::string field_overflow(std::string_view what, long long value, long long max) {
    return fio::format("(' !!! ',A,' ',I0,' EXCEEDS ITS FIELD IN THE MODEL FILE (AT MOST ',I0,')')", what, value,
                       max);
}

bool LineSource::open(const std::string& path) {
    if (r_.open(path)) return true;
    error_ = path + ": CANNOT BE OPENED";
    return false;
}

// At end of file the message names the line after the last record read.
bool LineSource::next(std::string& line, std::string_view what) {
    if (r_.next_record(line)) return true;
    return fail("END OF FILE BEFORE " + std::string(what), r_.line_number() + 1);
}

bool LineSource::fail(const std::string& what, long line) {
    // A negative line, the default, means the last record read.
    error_ = r_.name() + " LINE " + std::to_string(line < 0 ? r_.line_number() : line) + ": " + what;
    return false;
}

bool LineSource::expect_empty(std::string_view what) {
    std::string line;
    if (!next(line, what)) return false;
    // The test is fio::blank, not an exact comparison with an empty string.
    if (!fio::blank(line)) return fail("EMPTY LINE EXPECTED BEFORE " + std::string(what));
    return true;
}

// Reads a record when one is left, so it only fits where nothing more is to be parsed.
bool LineSource::at_end() {
    std::string line;
    return !r_.next_record(line);
}

// Three title records, then the stamp as the fourth record.
bool read_title(LineSource& src, std::array<std::string, 3>& head, std::string& stamp) {
    for (std::string& h : head)
        if (!src.next(h, "THE TITLE")) return false;
    return src.next(stamp, "THE TITLE");
}

bool read_sublevels(LineSource& src, std::string_view text, std::string_view what, std::int32_t& count,
                    std::vector<std::string>& lines) {
    std::string line;
    if (!src.next(line, what)) return false;
    if (!fio::contains(line, text)) return src.fail("SUBLEVEL COUNT LINE EXPECTED");
    if (!src.read(line, "(I4)", what, count)) return false;
    // A count of zero reads no lines; a negative count is rejected before the loop.
    if (count < 0) return src.fail("NEGATIVE SUBLEVEL COUNT");
    if (!src.expect_empty("THE SUBLEVELS")) return false;
    for (std::int32_t k = 0; k < count; ++k) {
        if (!src.next(line, "THE LAST SUBLEVEL LINE")) return false;
        lines.push_back(fio::widen_to(line, 122));
    }
    return true;
}

bool read_order_record(LineSource& src, std::string_view text, std::string& line) {
    if (!src.expect_empty("THE ORDER LINE")) return false;
    if (!src.next(line, "THE ORDER LINE")) return false;
    if (!line.starts_with(text)) return src.fail("ORDER LINE EXPECTED");
    return true;
}

bool read_blocks(LineSource& src, const BlockWording& wording, std::vector<MhBlock>& blocks, std::string& line) {
    const std::string el(wording.element);
    for (;;) {
        // Any number of empty records may precede a block or the operator count.
        do {
            if (!src.next(line, "THE OPERATOR LIST")) return false;
        } while (fio::blank(line));
        // The operator count record ends the loop and stays in line for the caller.
        if (fio::contains(line, wording.operator_count)) return true;
        // A block opens with the dashed rule that kRuleFormat writes after its empty record.
        if (!line.starts_with(" ---")) return src.fail("VIBRONIC OPERATOR BLOCK EXPECTED");
        MhBlock b;
        if (!src.next(line, "A VIBRONIC OPERATOR NUMBER")) return false;
        if (!wording.number_text.empty() && !fio::contains(line, wording.number_text))
            return src.fail("VIBRONIC OPERATOR NUMBER EXPECTED");
        if (!src.read(line, "(I4)", "A VIBRONIC OPERATOR NUMBER", b.number)) return false;
        if (!src.expect_empty("A CREATION LINE")) return false;
        if (!src.next(b.creation_line, "A CREATION LINE")) return false;
        if (!src.next(b.annihilation_line, "AN ANNIHILATION LINE")) return false;
        // An empty creation line leaves the sign as ' '.
        b.sign = b.creation_line.empty() ? ' ' : b.creation_line[0];
        if (!src.expect_empty("AN " + el + " COUNT")) return false;
        if (!src.next(line, "AN " + el + " COUNT")) return false;
        if (!fio::contains(line, " NON ZERO RME")) return src.fail(el + " COUNT LINE EXPECTED");
        std::int32_t n = 0;
        if (!src.read(line, "(I5)", "AN " + el + " COUNT", n)) return false;
        if (n < 0) return src.fail("NEGATIVE " + el + " COUNT");
        if (!src.expect_empty("THE " + el + "S")) return false;
        for (std::int32_t k = 0; k < n; ++k) {
            if (!src.next(line, "THE LAST " + el + " LINE")) return false;
            MhElement e;
            std::string mark(1, ' ');
            // The skips step over the literal characters of kElementFormat: 1X over '<', 5X over
            // '|   |', and 4X over '>' and three blanks.
            if (!src.read(line, "(2X,A1,1X,I5,5X,I5,4X,F19.13)", "AN " + el + " LINE", mark, e.i, e.j, e.value))
                return false;
            // The block keeps the mark of its last element; with no elements it stays ' '.
            b.mark = mark[0];
            b.elements.push_back(e);
        }
        if (!src.expect_empty("A ROTATIONAL COUNT")) return false;
        if (!src.next(line, "A ROTATIONAL COUNT")) return false;
        if (!fio::contains(line, " ROTATIONAL OPERATOR(S)")) return src.fail("ROTATIONAL COUNT LINE EXPECTED");
        if (!src.read(line, "(I4)", "A ROTATIONAL COUNT", b.rotational_count)) return false;
        blocks.push_back(std::move(b));
    }
}

bool read_operator_line(LineSource& src, const std::string& line, OmegaV omega_v, OperatorCodes& out) {
    // Padded to 104 columns, the length of an operator line, before any column is read.
    const std::string p = fio::widen_to(line, 104);
    std::array<std::int32_t, 6> c{}, a{};
    // Columns 73-104 hold the four raw codes the writer appends; the 68 skipped columns hold the
    // labels and digit groups.
    if (!src.read(p, "(I4,68X,4I8)", "AN OPERATOR LINE", out.number, out.rot, out.vib, out.spin, out.orb))
        return false;
    // Creation digits sit in columns 40-45 and annihilation digits in columns 51-56.
    if (!src.read(p, "(39X,6I1,5X,6I1)", "AN OPERATOR LINE", c, a)) return false;
    out.crea = out.anni = 0;
    for (int m = 0; m < 6; ++m) {
        out.crea = out.crea * 10 + c[m];
        out.anni = out.anni * 10 + a[m];
    }
    // The label texts at offsets 46 and 57 follow the creation and annihilation digit groups; a
    // text that is no label gives digit 0.
    const int kc = code_of_label3(p.substr(46, 3)), ka = code_of_label3(p.substr(57, 3));
    const int ov = omega_v == OmegaV::Label ? code_of_label3(p.substr(61, 3)) : (out.vib / 1000) % 10;
    // Rebuilds sym the way operator_line splits it: KC in the hundreds, KA in the tens, Omega_v in
    // the units.
    out.sym = 100 * kc + 10 * ka + ov;
    return true;
}

}  // namespace vorn::model::text
