// The line transition file trans.t of the Merl package: the transition list that lns writes and the
// line-list program bandc reads.
//
//   parameter block of the Hamiltonian, parameter block of the transition moments (112/49 widths)
//   NSVu (I4); NSVu upper sublevel texts (C96); NSVl (I4); NSVl lower sublevel texts (C96)
//   JMAX (I4); IDIP (I4: 1 dipole, 0 polarizability)
//   one 72-byte record per transition (TransitionRecord), no count and no end marker
//
// Writing one transition and reading it back:
//
//     fio::RecordWriter out; out.open("trans.t");
//     vorn::merl::TransitionRecord t{.jl = 1, ..., .freq = 100.0, .s = 0.25};
//     out.write(vorn::merl::transition_record(t));
//     ...
//     fio::Record rec; in.next(rec);
//     vorn::merl::TransitionRecord back = vorn::merl::read_transition(rec);  // throws fio::RecordError
#pragma once

#include <cstdint>
#include <string_view>

#include "common/fio/records.hpp"

namespace vorn::merl {

inline constexpr int kSublevelTextWidth = 96;
inline constexpr int kTransitionRecordLength = 72;

// One kept transition: the lower level (J, symmetry C, parity P, rank n, dominant sublevel and its
// percentage, energy), the upper level (the same but the energy), the position and the squared moment.
struct TransitionRecord {
    std::int32_t jl = 0, cl = 0, pl = 0, nl = 0, isvl = 0, pctl = 0;
    double el = 0.0;
    std::int32_t ju = 0, cu = 0, pu = 0, nu = 0, isvu = 0, pctu = 0;
    double freq = 0.0;
    double s = 0.0;
};

fio::RecordBuilder transition_record(const TransitionRecord& t);
// Reads the fifteen items from the start of the record; a record that is too short throws fio::RecordError.
TransitionRecord read_transition(fio::Record& rec);

// Header records after the two parameter blocks: a count or flag alone (NSV, JMAX, IDIP), and one
// sublevel text.
fio::RecordBuilder integer_record(std::int32_t v);
fio::RecordBuilder sublevel_record(std::string_view text);

}  // namespace vorn::merl
