// Vibrational sublevel lists: sigvi_ enumerates the sublevels of one vibrational level of a C3v molecule
// (modes 1-3 non-degenerate, 4-6 doubly degenerate) and appends their 7-integer sublevel codes to one of
// the named lists IFF (sublevels of a polyad, sized by MXSNV), IKVC, IKVA or IPK (sublevels of one level,
// sized by MXSNB).
//
// Code of a sublevel: 10*v1, 10*v2, 10*v3, 10*v4 + l4, 10*v5 + l5, 10*v6 + l6, 10*(K45 + 2) + (K + 2),
// with K45 in l4 x l5 and K in K45 x l6 (O(2) products, -1 = 0-, 0 = 0+).
//
// Usage:
//   struct mod_main_enform : vorn::GrowthModule {           // the program's growth module
//       mod_com_enform enform; vorn::mod_com_sigvi sigvi;
//       mod_main_enform() : GrowthModule(vorn::Package::Brunzel) { add(enform); add(sigvi); }
//   } m;
//   m.alloc_all();
//   vorn::SigviLists lists{m, m.sigvi, &m.enform.IFF};
//   int nb = 0;
//   vorn::sigvi_({0, 0, 0, 1, 1, 0}, "IKVC", 0, nb, lists);  // nb = 3, IKVC(7, 1..3) = 11, 22, 44
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/frame/module.hpp"
#include "common/frame/stop.hpp"

namespace vorn {

// Sublevel lists of one vibrational level: IKVA (annihilation part of an operator), IKVC (creation
// part), IPK (intermediate sublevels of a reduced-element sum); 7 codes per sublevel, MXSNB sublevels.
struct mod_com_sigvi : DataModule {
    mod_com_sigvi() : DataModule("SIGVI") {}
    GArray<std::int32_t, 2> IKVA{*this, "IKVA", {7, Limit::MXSNB}};
    GArray<std::int32_t, 2> IKVC{*this, "IKVC", {7, Limit::MXSNB}};
    GArray<std::int32_t, 2> IPK{*this, "IPK", {7, Limit::MXSNB}};
};

// What sigvi_ writes to: the lists of mod_com_sigvi, the polyad list IFF(7, MXSNV) of the program (none
// when the program has no such list), and the growth module that grows MXSNV and MXSNB.
struct SigviLists {
    GrowthModule& growth;
    mod_com_sigvi& sigvi;
    GArray<std::int32_t, 2>* iff = nullptr;
};

// Appends the sublevels of level v to the list named name ("IFF", "IKVA", "IKVC", "IPK"; trailing
// blanks ignored) at entries start + 1, start + 2, ...; nb is the number appended. The list's limit
// grows when an entry lies beyond it. An unknown name, a negative start, or a sublevel whose l or
// K + 2 needs more than the one digit of its code stops the run.
void sigvi_(const std::array<int, 6>& v, std::string_view name, int start, int& nb, SigviLists& lists);

// The stop of every sublevel-list routine (this one and the packages' own): " !!! SIGVI  : STOP ON
// ERROR", nothing after it.
Stop sigvi_stop();
// A list name the routine does not know: the stop line, then 14 blanks, the name as passed and
// " UNEXPECTED".
[[noreturn]] void sigvi_unexpected(std::string_view name);

}  // namespace vorn
