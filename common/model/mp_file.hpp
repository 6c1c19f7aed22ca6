// The polarizability model file MP_P<u>mP<l>_D<orders> of an octahedral XY6 molecule: writer and reader.
//
// The file is text. Its head lists the vibrational levels of the upper and lower polyads and their
// sublevels, then the development orders; then one block per vibrational operator [creation sublevel x
// annihilation sublevel] with its reduced matrix elements (RME) between the lower and upper sublevels and
// the number of rotational operators built on it; then the numbered list of rovibrational operators.
//
// Writing (alform):
//
//     fio::TextWriter w; w.open(vorn::names::moment_model(names::Operator::polarizability, names::polyad_label(u),
//                                                        names::polyad_label(l), names::order_label(orders)));
//     vorn::model::MpWriter mp(w);
//     mp.head(FDATE, u, l, upper_levels, lower_levels);
//     mp.sublevel_count(true, nsvs);  mp.sublevel_line(i, words);    // upper polyad, then lower (false)
//     mp.order_line(orders);
//     mp.block_start(nb, odd, creation, annihilation, gamma, 1);      // per vibrational operator
//     mp.block_elements(odd, elements);
//     mp.block_rotational_count(nr);
//     mp.operator_list(ops);
//
// Counts wider than their fields are written as asterisks, as the format gives them.
//
// Reading (tests, programs that take the model): read_mp() parses the whole file back into MpFile.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/textfile.hpp"

namespace vorn::model {

// Eight code words of a sublevel: words 1..6 the mode functions 10000 v + 1000 l + 100 n + 10 C + p,
// word 7 the coupled species C12 C123 C1234 C12345 C123456, word 8 the parities 1 p3 p34 p34 p346.
using MpSublevel = std::array<std::int32_t, 8>;
// Quanta v1..v6 of a level.
using MpLevel = std::array<std::int32_t, 6>;

// Species label (2 characters) of species 1..5: "A1", "A2", "E ", "F1", "F2"; parity label of 1, 2:
// "g", "u". Anything else gives "??" or "?".
std::string species_label(int c);
std::string parity_label(int p);

// The 96-character sublevel line, the 85-character creation line (sign "+" for even, "-" for odd
// rotational degree) and the 88-character annihilation line (with the species and parity of the
// vibrational operator).
std::string mp_sublevel_line(int index, const MpSublevel& s);
std::string mp_creation_line(bool odd, const MpSublevel& s);
std::string mp_annihilation_line(const MpSublevel& s, int gamma, int gamma_parity);

// One RME of a vibrational operator: lower-polyad sublevel, upper-polyad sublevel, value.
struct MpElement {
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    double value = 0.0;
    bool operator==(const MpElement&) const = default;
};

// The code words of one rovibrational operator.
struct MpOperator {
    std::int32_t icodro = 0;  // 1000 Omega + 100 K + 10 C + n
    std::int32_t icodan = 0;  // 10 rank + species of the polarizability component (1, 23, 25)
    std::int32_t icodvc = 0;  // v1..v5 of the creation level
    std::int32_t icodva = 0;  // v1..v5 of the annihilation level
    std::int32_t icodsy = 0;  // 10000 Ccre + 1000 Cann + 100 Gamma + 10 v6cre + v6ann
    std::int32_t icodvi = 0;  // 10000 block + 1000 Cann + 100 pcre + 10 pann + pGamma
    bool operator==(const MpOperator&) const = default;
};

// The 58-character operator line of operator number `number`.
std::string mp_operator_line(int number, const MpOperator& op);

class MpWriter {
public:
    explicit MpWriter(fio::TextWriter& w) : w_(w) {}

    // Header texts, title, polyad line, level lines of Pu then Pl.
    void head(std::string_view title, int upper, int lower, const std::vector<MpLevel>& upper_levels,
              const std::vector<MpLevel>& lower_levels);
    // Empty, count, empty: the sublevels of the upper (true) or lower (false) polyad.
    void sublevel_count(bool upper, int n);
    void sublevel_line(int index, const MpSublevel& s);
    // Empty, then the development orders, seven per record.
    void order_line(const std::vector<int>& orders);
    // Empty, separator, number, empty, creation line, annihilation line.
    void block_start(int number, bool odd, const MpSublevel& creation, const MpSublevel& annihilation, int gamma,
                     int gamma_parity);
    // Empty, count, empty, the RME lines (mark "I" when odd).
    void block_elements(bool odd, const std::vector<MpElement>& elements);
    // Empty, count, empty.
    void block_rotational_count(int n);
    // Three empty records, count, empty, the operator lines.
    void operator_list(const std::vector<MpOperator>& ops);

private:
    fio::TextWriter& w_;
};

// ---- Reading ---------------------------------------------------------------------------------------------

// A malformed file: the message names the file and line.
struct MpFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MpBlock {
    int number = 0;
    char sign = ' ';             // '+' or '-'
    MpSublevel creation{};       // parsed from the creation line (multiplicity indices 0)
    MpSublevel annihilation{};   // parsed from the annihilation line
    int gamma = 0;               // species of the vibrational operator
    int gamma_parity = 0;
    char mark = ' ';             // mark of the RME lines (' ' when there are none)
    std::vector<MpElement> elements;
    int rotational_count = 0;
};

// The fields of an operator line.
struct MpOperatorLine {
    int number = 0;
    int omega = 0, k = 0, n = 0, rot_species = 0;
    MpLevel creation_level{};
    int creation_species = 0, creation_parity = 0;
    MpLevel annihilation_level{};
    int annihilation_species = 0, annihilation_parity = 0;
    int gamma = 0, gamma_parity = 0;
    std::int32_t rot_code = 0;
    std::int32_t block_code = 0;  // 10 block + annihilation species
    int rank = 0, component = 0;
    bool operator==(const MpOperatorLine&) const = default;
};

struct MpFile {
    std::string title;
    int upper = 0, lower = 0;
    std::vector<MpLevel> upper_levels, lower_levels;
    std::vector<MpSublevel> upper_sublevels, lower_sublevels;
    std::vector<int> orders;
    std::vector<MpBlock> blocks;
    std::vector<MpOperatorLine> operators;
};

// Parses a sublevel line back into its eight words (index returned separately).
MpSublevel parse_sublevel_line(std::string_view line, int& index);
// Parses a whole file; MpFormatError when it does not follow the layout.
MpFile read_mp(const std::string& path);

}  // namespace vorn::model
