// The dipole model file MD_P<u>mP<l>_D<orders> of a band system between an upper polyad Pu and a lower
// polyad Pl: writer and reader.
//
// The file is text. Its head names the two polyads, lists the vibrational levels of Pu and of Pl and the
// vibronic sublevels of each; then the development orders of the lower polyads P0..Pl (nine per
// record, a tenth on a record of its own); then one block per vibronic operator (its creation and
// annihilation sublevels, electronic operators and labels, the non-zero reduced matrix elements between
// a lower and an upper vibronic sublevel, the number of its rotational operators); then the numbered
// list of rovibronic dipole operators with their codes.
//
// Writing (the dipole model builder):
//
//     fio::TextWriter w; w.open(vorn::names::moment_model(names::Operator::dipole, names::polyad_label(u),
//                                                        names::polyad_label(l), names::order_label(orders)));
//     vorn::model::MdWriter md(w, [&](const std::string& msg) { run.stop({msg}); });
//     md.head(FDATE, u, l, upper_levels, lower_levels);
//     md.sublevel_count(true, nsevs);  md.sublevel_line(b, iffs_code, ke, k);   // upper polyad
//     md.sublevel_count(false, nsevi); md.sublevel_line(a, iffi_code, ke, k);   // lower polyad
//     md.order_line(orders);
//     md.block_start(nv, sign, c, a, omega_v, spin, orbital, kel, kve);          // per vibronic operator
//     md.block_elements(mark, elements);                                         // i = lower, j = upper
//     md.block_rotational_count(nr);
//     md.operator_list(ops);
//
// The block records share their layout with the Hamiltonian model file and are written by its writer.
// A count or code wider than its fixed column is never written as asterisks: the writer passes a
// " !!! " message naming the value to the overflow handler, which is expected to stop the run.
//
// Reading: read_md() parses the whole file back into MdFile.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/model/mh_file.hpp"

namespace vorn::model {

// The seven codes of a rovibronic dipole operator, with
//   rot = 10000 Omega + 1000 K + 100 (k + 2) + 10 (Kve + 2) + (Kel + 2),
//   vib = 10000 nv + 1000 (Omega_v + 2) + 100 (L + 2) + 10 (c + 2) + (p + 2),
//   crea the quanta code of the creation level (a lower-set level), anni of the annihilation level (an
//   upper-set level).
using MdOperator = OperatorCodes;

// The 104-character operator line of operator number `number`.
std::string md_operator_line(int number, const MdOperator& op);

class MdWriter {
public:
    // stop: as for MhWriter.
    MdWriter(fio::TextWriter& w, const Stop& stop);

    // Header, title stamp, polyad line and one level line per level of Pu, then of Pl.
    void head(std::string_view stamp, int upper, int lower, const std::vector<LevelQuanta>& upper_levels,
              const std::vector<LevelQuanta>& lower_levels);
    // Empty record, "<n> VIBRATIONAL SUBLEVEL(S) OF UPPER (LOWER) POLYAD :", empty record.
    void sublevel_count(bool upper, int n);
    // One vibronic sublevel line: vibrational sublevel s, electronic label ke, vibronic label k.
    void sublevel_line(int number, const SublevelCode& s, double ke, double k) { mh_.sublevel_line(number, s, ke, k); }
    // Empty record and the development orders of P0..Pl, nine per record.
    void order_line(const std::vector<int>& orders);
    // Separator, operator number, creation and annihilation lines of a vibronic operator. sign: +1 or -1;
    // spin and orbital: electronic operator codes (110 degree + label + 2).
    void block_start(int nv, int sign, const SublevelCode& c, const SublevelCode& a, int omega_v, int spin,
                     int orbital, int kel, int kve) {
        mh_.block_start(nv, sign, c, a, omega_v, spin, orbital, kel, kve);
    }
    // The RME count and one line per element (i: lower sublevel a, j: upper sublevel b), mark ' ' or 'I'.
    void block_elements(char mark, const std::vector<MhElement>& elements) { mh_.block_elements(mark, elements); }
    // The count of rotational operators of the block.
    void block_rotational_count(int nr) { mh_.block_rotational_count(nr); }
    // Three empty records, the operator count, an empty record and the operator lines.
    void operator_list(const std::vector<MdOperator>& ops);

private:
    void fit(std::string_view what, long long value, long long max);
    fio::TextWriter& w_;
    Stop stop_;
    MhWriter mh_;
};

// ---------------------------------------------------------------------------------------------------
// Reading

struct MdOperatorLine {
    std::int32_t number = 0;
    std::string text;  // the whole line
    // The codes written on the line; crea and anni from the digit groups; sym rebuilt from the labels
    // KC and KA and the Omega_v digit of the vibronic code.
    MdOperator codes;
};

struct MdFile {
    std::array<std::string, 3> head;  // records 1 to 3
    std::string stamp;                // record 4
    std::int32_t upper = 0;
    std::int32_t lower = 0;
    std::vector<LevelQuanta> upper_levels;
    std::vector<LevelQuanta> lower_levels;
    std::int32_t upper_count = 0;             // NSEVS
    std::vector<std::string> upper_sublevels;  // 122 characters each (blank-padded)
    std::int32_t lower_count = 0;             // NSEVI
    std::vector<std::string> lower_sublevels;
    std::vector<std::int32_t> orders;  // P0..Pl
    std::vector<std::string> order_records;  // the order line and its continuation, as written
    std::vector<MhBlock> blocks;       // elements: i = lower sublevel a, j = upper sublevel b
    std::int32_t operator_count = 0;
    std::vector<MdOperatorLine> operators;
};

// Reads the whole file. false with a message in `error` ("<file> LINE <n>: <what>") when the file is
// missing, truncated or does not follow the layout.
bool read_md(const std::string& path, MdFile& out, std::string& error);

}  // namespace vorn::model
