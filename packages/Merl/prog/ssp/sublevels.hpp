// Vibrational sublevels of an octahedral XY6 molecule and the reduced matrix element of a vibrational
// operator [creation sublevel x annihilation sublevel] between two of them.
//
// A sublevel is eight code words:
//   1     mode 1: 10000 v1 + 11
//   2..6  modes 2..6: 10000 v + 1000 l + 100 n + 10 C + p (the mode function as listed by tcube_)
//   7     10000 C12 + 1000 C123 + 100 C1234 + 10 C12345 + C123456, the species of the coupled products
//   8     10000 + 1000 p3 + 100 p34 + 10 p34 + p346, their parities
//
// sigvi_ writes into one of five named lists that belong to the program's data modules: "IFFS" and "IFFI"
// (sized by the limit MXSNV), "IKVC", "IKVA" and "IPK" (MXSNB), each a GArray of shape (8, limit). The
// program binds them, with its growth procedure, before the first call:
//
//     vorn::merl::bind_sigvi_lists({&dipomod.IFFS, &dipomod.IFFI, &sigvi.IKVC, &sigvi.IKVA, &sigvi.IPK,
//                                   [](vorn::Limit l) { growth.resize(l); }});
//
// The growth procedure must grow every array sized by the limit (mod_main_alform::resize_mxsnv or
// resize_mxsnb) and store the new limit in mod_par_qzr.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/frame/garray.hpp"
#include "common/frame/par_qzr.hpp"

namespace vorn::merl {

using SublevelTable = GArray<std::int32_t, 2>;

struct SigviLists {
    SublevelTable* IFFS = nullptr;
    SublevelTable* IFFI = nullptr;
    SublevelTable* IKVC = nullptr;
    SublevelTable* IKVA = nullptr;
    SublevelTable* IPK = nullptr;
    std::function<void(Limit)> grow;  // grows one limit (MXSNV or MXSNB) once
};

// Binds the lists that sigvi_ fills (replacing any earlier binding).
void bind_sigvi_lists(const SigviLists& lists);

// Lists the sublevels of the level v (six quantum numbers, each 0..9) into the list called name, at
// positions start + 1, start + 2, ...; count receives the number added. A level with a quantum number
// outside 0..9 has no sublevel (count 0). Trailing blanks of name are ignored; any other name prints
//   " !!! SIGVI  : STOP ON ERROR"
//   "              <name> UNEXPECTED"
// and stops the run. Throws std::logic_error when no lists are bound.
void sigvi_(const int* v, std::string_view name, int start, int& count);

// Reduced matrix element of the operator [S2 x S3] of species gamma (1..5) between the bra S1 and the ket
// S4 (eight words each); 0 when the operator cannot connect them. Lists the intermediate level into "IPK";
// the four sublevels are copied on entry, so they may lie in any list, including one that grows meanwhile.
double elmr_(const std::int32_t* s1, const std::int32_t* s2, const std::int32_t* s3, const std::int32_t* s4,
             int gamma);

}  // namespace vorn::merl
