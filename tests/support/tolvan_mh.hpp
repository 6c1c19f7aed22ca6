// Writer of the Hamiltonian model file MH_ in the layout the C4v package's matrix-element program reads
// (no program of the suite writes it): header lines, title, level lines, the sublevel count and
// sublevel lines, the vibrational operator blocks with their reduced matrix elements, and the
// rovibrational operator lines.
//
//     vorn::test::TolvanModel mdl;
//     mdl.nsv_lines = {"sublevel 1"};
//     mdl.vib.push_back({{1, 1, 1.0}});             // operator 1: <1||.||1> = 1
//     mdl.ops.push_back({101, 1100});               // ICODR, ICODV
//     vorn::test::write_tolvan_mh(dir / "MH_P0_D0", mdl);
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fio/format.hpp"

namespace vorn::test {

struct TolvanElement {
    std::int32_t kor = 0;  // column of EMRD
    std::int32_t lir = 0;  // row of EMRD
    double value = 0.0;
};

struct TolvanOperator {
    std::int32_t icodr = 0;
    std::int32_t icodv = 0;
    std::string text = " operator";  // columns 5-45
};

struct TolvanModel {
    std::vector<std::string> header = {"Hamiltonian model of a C4v molecule", "header line 2", "header line 3"};
    std::string title = "title line";
    std::vector<std::string> levels = {"     (v1;v2;v3;v4;v5;v6) = (0;0;0;0;0;0)"};  // NLEV level lines
    std::vector<std::string> nsv_lines = {"     ground sublevel"};                   // NSV sublevel lines
    std::vector<std::vector<TolvanElement>> vib;  // vibrational operators, numbered from 1
    std::vector<TolvanOperator> ops;              // rovibrational operators
    // A count line for the elements of a block other than their number (-1: the number of elements).
    std::vector<int> counts;
};

// The model's lines in file order.
inline std::vector<std::string> tolvan_mh_lines(const TolvanModel& m) {
    std::vector<std::string> l;
    for (const std::string& h : m.header) l.push_back(h);
    l.push_back(m.title);
    l.push_back(" polyad line");
    l.push_back(" levels:");
    l.push_back("");
    for (const std::string& v : m.levels) l.push_back(v);
    l.push_back(" end of levels");
    l.push_back(fio::format("(I4,A)", static_cast<int>(m.nsv_lines.size()), " VIBRATIONAL SUBLEVEL(S)"));
    l.push_back(" sublevel list");
    for (const std::string& s : m.nsv_lines) l.push_back(s);
    l.push_back(" development order line");
    l.push_back("");
    l.push_back(" VIBRATIONAL OPERATORS");
    for (std::size_t v = 0; v < m.vib.size(); ++v) {
        l.push_back(fio::format("(I3,' vibrational operator')", static_cast<int>(v + 1)));
        for (int k = 0; k < 5; ++k) l.push_back("   operator text");
        int count = static_cast<int>(m.vib[v].size());
        if (v < m.counts.size() && m.counts[v] >= 0) count = m.counts[v];
        l.push_back(fio::format("(I5,' REDUCED MATRIX ELEMENTS')", count));
        l.push_back("   KOR       LIR       VALUE");
        for (const TolvanElement& e : m.vib[v])
            l.push_back(fio::format("(4X,I5,5X,I5,4X,F19.13)", e.kor, e.lir, e.value));
        for (int k = 0; k < 4; ++k) l.push_back("");
    }
    l.push_back("   ");
    l.push_back(" ROVIBRATIONAL OPERATORS");
    l.push_back(fio::format("(I4,A)", static_cast<int>(m.ops.size()), " operators"));
    l.push_back("");
    int n = 0;
    for (const TolvanOperator& o : m.ops)
        l.push_back(fio::format("(I4,A41,I8,I7)", ++n, o.text, o.icodr, o.icodv));
    return l;
}

inline void write_tolvan_mh(const std::filesystem::path& p, const TolvanModel& m) {
    std::ofstream out(p, std::ios::binary);
    for (const std::string& line : tolvan_mh_lines(m)) out << line << '\n';
}

}  // namespace vorn::test
