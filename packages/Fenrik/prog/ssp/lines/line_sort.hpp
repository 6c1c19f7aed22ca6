// Routines of lnpick and lnsort on their line table (mod/line_table.hpp): selection, key comparison,
// the key order, and the replacement of a text file by new lines.
//
//     t.set_fields({{74, 103}});
//     t.ligne = ...;  if (valide_(t, test)) ...          // selection on columns 74-103
//     t.set_fields({{63, 69}, {52, 58}, {70, 72}, {59, 61}});
//     ... fill t.chaine(1..n), t.nblgn = n ...
//     order_(t);                                         // t.ind(1..n): positions in key order
//     replace_with_lines("assign.t", sorted);            // temporary beside it, renamed over it
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packages/Fenrik/prog/mod/line_table.hpp"

namespace vorn::fenrik {

// True when, for every field in use, the columns of t.ligne equal as many first characters of test
// (blank-padded) as the field is long: exact characters, case and blanks included.
bool valide_(const LineTable& t, std::string_view test);

// Compares lines a and b of t.chaine (positions 1..nblgn) on the fields in use, in order, as texts in
// byte order: -1 when a sorts before b, 1 after, at the first field that differs; 0 when all are equal.
int comp_(const LineTable& t, std::int32_t a, std::int32_t b);

// Fills t.ind(1..nblgn) with the positions of the lines in ascending key order, the order an insertion
// with binary search builds (computed by one sort in n log n). ind(1) = 1 (also for fewer than 2 lines). Line i goes to the front when it does not sort after
// the line first in order at that time (so in front of a first line with equal keys); otherwise it goes
// after every placed line it does not sort before.
void order_(LineTable& t);

// Replaces the file at path by the lines, each followed by a newline: they are written to a new
// temporary file in the same directory, which is renamed over path once complete (in a program run: at
// its normal end, see common/fio/output.hpp). An existing file
// keeps its permission bits (a symbolic link is followed: the file it names is replaced); a missing one is
// created; a file that may not be written is refused (fio::TextWriter, the shared output file). On any
// failure the temporary is removed and the file keeps its old bytes; returns false.
// Test hook: fail_at_line = n > 0 makes the write of line n fail as a full disk would.
bool replace_with_lines(const std::string& path, const std::vector<std::string>& lines, std::size_t fail_at_line = 0);

}  // namespace vorn::fenrik
