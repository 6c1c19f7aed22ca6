// The Hamiltonian model file MH_P<n>_D<orders> of a polyad: writer and reader.
//
// The file is text. Its head names the polyad, its vibrational levels and the vibronic sublevels of the
// polyad; then one block per retained vibronic operator (its creation and annihilation sublevels, its
// electronic operators and labels, its non-zero reduced matrix elements between the sublevels, the number
// of rotational operators built on it); then the numbered list of rovibronic operators with their codes.
//
// Writing (the model builder):
//
//     fio::TextWriter w; w.open(vorn::names::hamiltonian_model(names::polyad_label(n), names::order_label(orders)));
//                                                                      (common/names/file_names.hpp)
//     vorn::model::MhWriter mh(w, run.stopper());
//     mh.head(FDATE, n, levels);
//     mh.sublevel_count(nse);
//     mh.sublevel_line(i, iff_code, ke, k);                       // once per vibronic sublevel
//     mh.order_line(orders);
//     mh.block_start(nvo, sign, c, a, omega_v, spin, orbital, kel, kve);   // per vibronic operator
//     mh.block_elements(mark, elements);
//     mh.block_rotational_count(nr);
//     mh.operator_list(ops);
//
// A count or code wider than its fixed column is never written as asterisks: the writer stops the run
// with a " !!! " message naming the value, then the stop it was given.
//
// Reading (programs that take the model): read_mh() parses the whole file back into MhFile.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame/stop.hpp"
#include "common/fio/textfile.hpp"
#include "common/model/operator_codes.hpp"

namespace vorn::model {

// Seven-integer vibrational sublevel code: 10 v + l for modes 1..6, then 10 (K45 + 2) + (K + 2).
using SublevelCode = std::array<std::int32_t, 7>;
// Quantum numbers v1..v6 of a vibrational level.
using LevelQuanta = std::array<std::int32_t, 6>;

// Texts of O(2) label codes as the model files print them: 3 characters for codes 1..50, 5 characters
// for codes 1..100 (half-integer labels from 51).
std::string label3(int code);
std::string label5(int code);
// Code of an integer label (label + 2) and of a half-integer label (label + 50.5).
inline int int_label_code(int label) { return label + 2; }
inline int half_label_code(double label) { return static_cast<int>(label + 50.5); }

// Quanta code 100000 v1 + 10000 v2 + ... + v6 of a sublevel code.
std::int32_t quanta_code(const SublevelCode& s);
// Its six digits, v1 first.
std::array<std::int32_t, 6> quanta_digits(std::int32_t code);

// One non-zero reduced matrix element of a vibronic operator: bra sublevel i, ket sublevel j >= i.
struct MhElement {
    std::int32_t i = 0;
    std::int32_t j = 0;
    double value = 0.0;
};

// The seven codes of a rovibronic operator of the Hamiltonian model, with
//   rot = 1000 Omega + 100 K + 10 (component + 2) + (Kel + 2),
//   vib = NVO 10000 + 1000 (KC + 2) + 100 (Kve + 2) + 10 (Omega_v + 2) + (e + 2),
//   crea, anni the quanta codes of the creation and annihilation sublevels.
using MhOperator = OperatorCodes;

// The 104-character operator line of operator number `number`.
std::string operator_line(int number, const MhOperator& op);

class MhWriter {
public:
    // stop: what a value too wide for its field stops the run with, after its " !!! " line.
    MhWriter(fio::TextWriter& w, const Stop& stop) : w_(w), stop_(stop) {}

    // Lines 1 to 7 and one level line per level of the polyad.
    void head(std::string_view stamp, int polyad, const std::vector<LevelQuanta>& levels);
    // Empty line, "<nse> VIBRATIONIC SUBLEVEL(S) :", empty line.
    void sublevel_count(int nse);
    // One vibronic sublevel line: vibrational sublevel s, electronic label ke, vibronic label k.
    void sublevel_line(int number, const SublevelCode& s, double ke, double k);
    // Empty line and the development orders of P0..Pn.
    void order_line(const std::vector<int>& orders);
    // Rule, operator number, creation and annihilation lines of a vibronic operator. sign: +1 or -1;
    // spin and orbital: electronic operator codes (110 degree + label + 2); labels as integers.
    void block_start(int nvo, int sign, const SublevelCode& c, const SublevelCode& a, int omega_v, int spin,
                     int orbital, int kel, int kve);
    // The element count and one line per element, each with the mark ' ' or 'I'.
    void block_elements(char mark, const std::vector<MhElement>& elements);
    // The count of rotational operators of the block.
    void block_rotational_count(int nr);
    // Three empty lines, the operator count, an empty line and the operator lines.
    void operator_list(const std::vector<MhOperator>& ops);

private:
    void fit(std::string_view what, long long value, long long max);
    fio::TextWriter& w_;
    Stop stop_;
};

// ---------------------------------------------------------------------------------------------------
// Reading

struct MhBlock {
    std::int32_t number = 0;       // vibronic operator number
    std::string creation_line;     // as written
    std::string annihilation_line;
    char sign = '+';               // first character of the creation line
    char mark = ' ';               // mark of the element lines (' ' when there is none)
    std::vector<MhElement> elements;
    std::int32_t rotational_count = 0;
};

struct MhOperatorLine {
    std::int32_t number = 0;
    std::string text;  // the whole line
    // The codes written on the line; crea and anni from the digit groups; sym rebuilt from the labels.
    MhOperator codes;
};

struct MhFile {
    std::array<std::string, 3> head;  // lines 1 to 3
    std::string stamp;                // line 4
    std::int32_t polyad = 0;
    std::vector<LevelQuanta> levels;
    std::int32_t sublevel_count = 0;
    std::vector<std::string> sublevel_lines;  // 122 characters each (blank-padded)
    std::vector<std::int32_t> orders;         // P0..Pn
    std::vector<MhBlock> blocks;
    std::int32_t operator_count = 0;
    std::vector<MhOperatorLine> operators;
};

// Reads the whole file. false with a message in `error` ("<file> LINE <n>: <what>") when the file is
// missing, truncated or does not follow the layout.
bool read_mh(const std::string& path, MhFile& out, std::string& error);

// Code of a label text (label3 / label5), 0 when the text is no label.
int code_of_label3(std::string_view text);
int code_of_label5(std::string_view text);

}  // namespace vorn::model
