// Test-support writer of assignments.t, the file of assigned lines that a least-squares fit reads (no
// program of the suite writes it). One line per assignment, in fixed columns:
//
//   1 unit flag (M: MHz, G: GHz, else cm-1) | 2-6 line code | 7-18 frequency F12.6 | 20 frequency mark
//   21-31 intensity E11.4 | 33 intensity mark | 34-43 frequency precision F10.6 | 44-49 intensity
//   precision F6.1 (percent) | 52-54 J'' | 56-57 C'' | 58 p'' | 59-61 n'' | 63-65 J' | 67-68 C' | 69 p' |
//   70-72 n' | 74 "P" | 75 upper polyad digit | 76-77 "mP" | 78 lower polyad digit | 80-86 temperature
//   F7.2 | 88 dipole flag I1 (0: polarizability) | 90-93 polarizability state | 94-105 vibrational
//   partition function E12.4 | 106-114 abundance F9.5
//
//     vorn::test::Assignment a;                 // defaults: a selected dipole frequency line, P0mP0
//     a.freq = 1234.5; a.lower = {3, "B1", "g", 2}; a.upper = {4, "A ", "u", 1};
//     spill(dir / "assignments.t", vorn::test::assignments_text({a, b}));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/fio/format.hpp"

namespace vorn::test {

struct AssignedLevel {
    std::int32_t j = 0;
    std::string sym = "A ";  // "A ", "B1", "B2", "B3"
    std::string par = "g";   // "g", "u"
    std::int32_t n = 1;
};

struct Assignment {
    std::string unit = " ";
    std::string code = "L0001";
    double freq = 1000.0;
    std::string fmark = "+";
    double inten = 1.0e-20;
    std::string smark = " ";
    double fprec = 1.0e-3;
    double sprec = 5.0;
    AssignedLevel lower{0, "A ", "g", 1};
    AssignedLevel upper{1, "A ", "g", 1};
    std::string upper_polyad = "0", lower_polyad = "0";
    double temp = 296.0;
    std::int32_t dipole = 1;
    std::string state = "R111";
    double fpvib = 0.0;
    double abund = 1.0;
};

inline std::string assignment_line(const Assignment& a) {
    return fio::format(
        "(2A,F12.6,1X,A,E11.4,1X,A,F10.6,F6.1,2X,2(I3,1X,2A,I3,1X),'P',A,'mP',A,1X,F7.2,1X,I1,1X,A,E12.4,F9.5)", a.unit,
        a.code, a.freq, a.fmark, a.inten, a.smark, a.fprec, a.sprec, a.lower.j, a.lower.sym, a.lower.par, a.lower.n,
        a.upper.j, a.upper.sym, a.upper.par, a.upper.n, a.upper_polyad, a.lower_polyad, a.temp, a.dipole, a.state, a.fpvib,
        a.abund);
}

inline std::string assignments_text(const std::vector<Assignment>& lines) {
    std::string s;
    for (const auto& a : lines) s += assignment_line(a) + "\n";
    return s;
}

}  // namespace vorn::test
