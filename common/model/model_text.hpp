// Pieces that the text model files share: the records that the Hamiltonian (MH_), dipole (MD_) and
// polarizability (MP_) model files write alike, and the line reader with the block and operator-list
// readers of the Hamiltonian and dipole files, whose vibronic-operator blocks and operator lines have one
// layout.
//
// Internal to common/model: the public interfaces are mh_file.hpp, md_file.hpp and mp_file.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/model/mh_file.hpp"

namespace vorn::model::text {

// ---- Records written alike ------------------------------------------------------------------------------

// The 104-character rovibronic operator line of the Hamiltonian and dipole model files.
inline constexpr std::string_view kOperatorFormat =
    "(I4,I3,'(',I1,',',A3,')',I3,'(',I1,',',A3,')',I3,'(',I1,',',A3,')',1X,A3,1X,6I1,1X,A3,1X,6I1,1X,A3,"
    "1X,A3,1X,A3,1X,A3,4I8)";
// One reduced matrix element of a block: mark, bra and ket sublevel numbers, value.
inline constexpr std::string_view kElementFormat = "(2X,A1,'<',I5,'|',3X,'|',I5,'>',3X,F19.13)";
// The numbered level lines of the upper and lower polyad of a band system (dipole and polarizability).
inline constexpr std::string_view kUpperLevelFormat =
    "(' UPPER LEVEL ',I2,' : (v1;v2;v3;v4;v5;v6) = (',5(I2,';'),I2,')')";
inline constexpr std::string_view kLowerLevelFormat =
    "(' LOWER LEVEL ',I2,' : (v1;v2;v3;v4;v5;v6) = (',5(I2,';'),I2,')')";
// Texts of the sublevel count records and of the operator count record of a band system.
inline constexpr std::string_view kUpperCountText = " VIBRATIONAL SUBLEVEL(S) OF UPPER POLYAD :";
inline constexpr std::string_view kLowerCountText = " VIBRATIONAL SUBLEVEL(S) OF LOWER POLYAD :";
inline constexpr std::string_view kBandOperatorCountText = " ROVIBRATIONAL OPERATORS";

// The level lines of Pu, then those of Pl, each set numbered from 1.
void write_band_levels(fio::TextWriter& w, const std::vector<std::array<std::int32_t, 6>>& upper,
                       const std::vector<std::array<std::int32_t, 6>>& lower);

// The " !!! " line reporting a count or code too wide for its fixed column.
std::string field_overflow(std::string_view what, long long value, long long max);

// ---- Reading --------------------------------------------------------------------------------------------

// The records of a model file one by one, with the position of a failure: every failing call sets the
// error text "<file> LINE <n>: <what>" and returns false, so that a reader can stop at the first fault.
class LineSource {
public:
    explicit LineSource(std::string& error) : error_(error) {}

    // Opens the file; false with "<path>: CANNOT BE OPENED".
    bool open(const std::string& path);
    // Next record; false at end of file ("END OF FILE BEFORE <what>", on the line after the last).
    bool next(std::string& line, std::string_view what);
    // Sets the error on the given line (the last record read when -1); always false.
    bool fail(const std::string& what, long line = -1);
    // Reads the items of `line` with an edit-descriptor format; false with "CANNOT READ <what>".
    template <class... T>
    bool read(const std::string& line, std::string_view fmt, std::string_view what, T&... t) {
        if (fio::read_str(line, fmt, t...) == fio::ReadStatus::Ok) return true;
        return fail("CANNOT READ " + std::string(what));
    }
    // Next record, which must be empty ("EMPTY LINE EXPECTED BEFORE <what>").
    bool expect_empty(std::string_view what);
    // Puts the last record read back.
    void back() { r_.backspace(); }
    // True when no record is left; a record that is left is read (and so is the line of a failure).
    bool at_end();

private:
    fio::TextReader r_;
    std::string& error_;
};

// Lines 1 to 3 and the stamp of line 4.
bool read_title(LineSource& src, std::array<std::string, 3>& head, std::string& stamp);

// The sublevel count record (it must contain `text`; `what` names it in messages), an empty record and
// the sublevel lines, blank-extended to 122 characters.
bool read_sublevels(LineSource& src, std::string_view text, std::string_view what, std::int32_t& count,
                    std::vector<std::string>& lines);

// An empty record and the development-order record, which must start with `text`; left in `line`.
bool read_order_record(LineSource& src, std::string_view text, std::string& line);

// What the two files say differently about their vibronic-operator blocks.
struct BlockWording {
    std::string_view element;         // the element records in messages: "ELEMENT" or "RME"
    std::string_view number_text;     // text the operator-number record must hold; empty: not checked
    std::string_view operator_count;  // text of the operator count record that follows the last block
};

// Vibronic-operator blocks (separator, number, creation and annihilation lines, element count and
// elements, rotational count), each after any number of empty records, up to the operator count record,
// which is left in `line`.
bool read_blocks(LineSource& src, const BlockWording& wording, std::vector<MhBlock>& blocks, std::string& line);

// Where the last digit of an operator's symmetry code (Omega_v + 2) is taken from.
enum class OmegaV {
    Label,          // the label text in columns 62-64 (Hamiltonian file)
    VibronicCode,   // the thousands digit of the vibronic code (dipole file)
};

// The codes of one operator line.
struct OperatorCodes {
    std::int32_t number = 0;
    std::int32_t rot = 0, vib = 0, spin = 0, orb = 0, crea = 0, anni = 0, sym = 0;
};

// Parses one operator line: number and codes from "(I4,68X,4I8)", the creation and annihilation quanta
// from "(39X,6I1,5X,6I1)", the symmetry code from the KC and KA labels and `omega_v`.
bool read_operator_line(LineSource& src, const std::string& line, OmegaV omega_v, OperatorCodes& out);

// The operator count (read from `count_line`), an empty record and the operator lines.
template <class Line>
bool read_operator_lines(LineSource& src, const std::string& count_line, OmegaV omega_v, std::int32_t& count,
                         std::vector<Line>& ops) {
    if (!src.read(count_line, "(I4)", "THE OPERATOR COUNT", count)) return false;
    if (count < 0) return src.fail("NEGATIVE OPERATOR COUNT");
    if (!src.expect_empty("THE OPERATOR LINES")) return false;
    std::string line;
    for (std::int32_t k = 0; k < count; ++k) {
        if (!src.next(line, "THE LAST OPERATOR LINE")) return false;
        OperatorCodes c;
        if (!read_operator_line(src, line, omega_v, c)) return false;
        Line op;
        op.number = c.number;
        op.text = line;
        op.codes = {c.rot, c.vib, c.spin, c.orb, c.crea, c.anni, c.sym};
        ops.push_back(std::move(op));
    }
    return true;
}

}  // namespace vorn::model::text
