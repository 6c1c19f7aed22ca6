// The blocks a transition program reads, each into the program's own arrays: the symmetry blocks of an
// eigenvector file (header J, C [, P], N; one energy record; N coefficient records), the header part of
// a matrix-element file (its sublevel lists and operator count) and the operator records of one block
// pair of it (per operator a record of integers, then, when it holds NBELM > 0 elements, a record of
// NBELM triples LI, KO, value).
//
//     const transition::MatrixHeader h =
//         transition::read_matrix_header(matrix, run.stopper(), m, {112, 58, 67, 8}, nlev_up + nlev_low);
//     const transition::BlockLayout layout{5, 1, false, 2};                // species, parities, ...
//     transition::BlockKey b;
//     while (transition::read_block_header(upper, layout, run.stopper(), b)) {
//         transition::read_block(upper, layout, b, kUpperEof, {m.HDK, m.TK, m.ICKRO});
//         ...
//     }
//     transition::read_pair_elements(matrix, run.stopper(), m, {false, 8, false}, up, jl, nl, q, nbopt,
//                                    {m.DIP, m.LI, m.KO, m.H});
//
// Every count and index read is checked before it sizes or indexes an array; the messages are the
// program's stop lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame/garray.hpp"
#include "common/frame/module.hpp"
#include "common/frame/stop.hpp"
#include "common/transition/record_input.hpp"

namespace vorn::transition {

// A symmetry block of an eigenvector or matrix-element file: J, species C, parity P (1 when the
// package has none) and dimension N.
struct BlockKey {
    std::int32_t j = 0, c = 0, p = 1, n = 0;
};

// The blocks of an eigenvector file.
struct BlockLayout {
    int species;            // symmetry species per J (C = 1..species)
    int parities;           // parities per species (P = 1..parities); 1: no parity index
    bool level_codes;       // an energy record holds (energy, level code) pairs
    int coefficient_codes;  // integers that open a coefficient record
};

// The next block header of `in`; false at the end of the file. A species, parity or dimension out of
// range, or a dimension the whole file cannot hold, stops the run.
bool read_block_header(RecordInput& in, const BlockLayout& layout, const Stop& stop, BlockKey& b);

// Where the energies and coefficients of one block go: hd(i) the energy of level i, t(a, i) basis
// function a in level i, ro the second integer of the last coefficient record, codes(i) the level codes
// (kept only when the layout has them and codes is given).
struct BlockArrays {
    GArray<double, 1>& hd;
    GArray<double, 2>& t;
    std::int32_t& ro;
    GArray<std::int32_t, 1>* codes = nullptr;
};

// The energy record and the N coefficient records of block b (coefficient record a fills row a); the
// end of the file stops the run with the message `eof`.
void read_block(RecordInput& in, const BlockLayout& layout, const BlockKey& b, std::string_view eof,
                const BlockArrays& a);

// The sublevel part that follows the parameter block of an eigenvector file, passed over: the count NSV,
// NSV texts and the record of the Hamiltonian operator count. The end of the file stops the run with the
// message `eof`.
void skip_sublevel_part(RecordInput& in, std::string_view eof);

// Where the scratch copy reads the blocks it copies: hd(i) the energy of level i, t(a, i) basis function a
// in level i, codes(i) the level codes (kept only when the layout has them and codes is given).
struct ScratchArrays {
    GArray<double, 1>& hd;
    GArray<double, 2>& t;
    GArray<std::int32_t, 1>* codes = nullptr;
};

// Equal polyads: the blocks of `upper` with J <= jmax + 2 copied, record by record as read, into the
// scratch copy of `lower`, which then stands for the lower eigenvector file. Each record is read as a
// lower block would be, into `a`: a record too short for it stops the run, the end of the file inside a
// block stops it with `eof`; every dimension grows MXDIMI. `upper` is left after the first block header
// beyond the window (or at its end): the caller starts it again.
void copy_to_scratch(RecordInput& upper, RecordInput& lower, const BlockLayout& layout, const Stop& stop,
                     GrowthModule& growth, std::int32_t jmax, std::string_view eof, const ScratchArrays& a);

// The header part of a matrix-element file.
struct MatrixHeaderForm {
    int caption_width;   // text beside the count of a sublevel list
    int sublevel_width;  // a sublevel text
    int title_width;     // characters read from the title record (0: the record is passed over unread)
    int operator_ints;   // integers of an operator record
};

// A sublevel list of the header: its count NSV, the text beside it and the NSV sublevel texts.
struct SublevelList {
    std::int32_t nsv = 0;
    std::string caption;
    std::vector<std::string> texts;
};

// Characters of the text beside the operator count.
inline constexpr std::size_t kOperatorsTextWidth = 24;

struct MatrixHeader {
    SublevelList upper, lower;
    std::int32_t nbopt = 0;  // transition operators: one operator record each in every block pair
    std::string operators;   // the text beside NBOPT
};

// The header part of a matrix-element file, read up to its first block: the model lines passed over
// (3 + 1 + levels + 4 records, `levels` the level counts of the two polyads together), the sublevel
// lists of the upper and the lower polyad, three records passed over, the title record, and the record
// of NBOPT and its text. An NBOPT that the whole file could not hold, at one operator record per operator,
// stops the run (" !!! NUMBER OF OPERATORS OUT OF RANGE ..."); MXOPT grows to it. The end of the file stops
// with " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF".
MatrixHeader read_matrix_header(RecordInput& matrix, const Stop& stop, GrowthModule& growth,
                                const MatrixHeaderForm& form, std::int64_t levels);

// The operator records of a matrix-element file.
struct OperatorRecords {
    bool parity;  // block keys carry a parity index
    int ints;     // integers of an operator record
    bool ranked;  // the record carries the rank code ILG after NBELM (polarizability)
};

// Where the elements of one block pair go: dip(KO, LI, q, p) the element of operator p, li, ko, h the
// buffers of one element record, rank(p) 1 (isotropic) or 2 (anisotropic) when the records are ranked.
struct ElementArrays {
    GArray<double, 4>& dip;
    GArray<std::int32_t, 1>& li;
    GArray<std::int32_t, 1>& ko;
    GArray<double, 1>& h;
    GArray<std::int32_t, 1>* rank = nullptr;
};

// The elements of operators 1..nbopt between the upper block `up` and the lower block of J = jl held
// with dimension nl (0: not held, its elements are read and dropped), into the window position q of dip
// (cleared first). For each operator, records of other block pairs or operators before its own are
// passed over. The end of the file stops with " !!! DIPOLE MOMENT FILE => UNEXPECTED EOF".
void read_pair_elements(RecordInput& matrix, const Stop& stop, GrowthModule& growth, const OperatorRecords& form,
                        const BlockKey& up, std::int32_t jl, std::int32_t nl, int q, std::int32_t nbopt,
                        const ElementArrays& a);

}  // namespace vorn::transition
