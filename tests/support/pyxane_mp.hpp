// Test-support writer of the polarizability model file MP_ in the layout the integer-J C3v package reads
// (no program of the suite writes it): 112-character head lines, 80-character sublevel lines, one block
// per vibrational operator with its reduced matrix elements, then the list of polarizability operators
// with their three codes.
//
//     vorn::test::PyxaneMp mp;
//     mp.upper_levels = 1;  mp.lower_levels = 1;
//     mp.upper_sublevels = {"ground"};  mp.lower_sublevels = {"ground"};
//     mp.vibrational.push_back({{1, 1, 1.0}});                 // operator 1: <1|| ||1> = 1
//     mp.operators.push_back({2, 12222, 1});                   // ICODR, ICODV, ICODPO
//     put("MP_P0mP0_D2", mp.text());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/fio/format.hpp"

namespace vorn::test {

struct PyxaneMp {
    struct Element {
        std::int32_t lower = 0, upper = 0;  // sublevel indices (LIR, KOR)
        double value = 0.0;
    };
    struct Operator {
        std::int32_t icodr = 0, icodv = 0, icodpo = 0;
    };

    std::string title = "POLARIZABILITY MODEL";
    int upper_levels = 1, lower_levels = 1;
    std::vector<std::string> upper_sublevels, lower_sublevels;  // sublevel texts
    std::vector<std::vector<Element>> vibrational;              // reduced elements of each operator
    std::vector<Operator> operators;
    // The count written on a sublevel-count line (-1: the number of texts).
    int upper_count = -1, lower_count = -1;

    std::string text() const {
        std::string s;
        auto line = [&](const std::string& l) { s += l + "\n"; };
        line(" MODEL HEADER 1");
        line(" MODEL HEADER 2");
        line(" MODEL HEADER 3");
        line(" " + title);
        for (int k = 0; k < upper_levels + lower_levels + 4; ++k) line(fio::format("(' LEVEL LINE ',I0)", k + 1));
        sublevels(s, upper_count < 0 ? static_cast<int>(upper_sublevels.size()) : upper_count, upper_sublevels,
                  "UPPER");
        line("");
        sublevels(s, lower_count < 0 ? static_cast<int>(lower_sublevels.size()) : lower_count, lower_sublevels,
                  "LOWER");
        line(" ORDERS");
        line(" D2");
        line("");
        int n = 0;
        for (const auto& els : vibrational) {
            line(fio::format("(' VIBRATIONAL OPERATOR ',I4)", ++n));
            for (int k = 0; k < 5; ++k) line(" ....");
            line(fio::format("(I5,' REDUCED MATRIX ELEMENTS')", static_cast<std::int32_t>(els.size())));
            line("");
            for (const Element& e : els)
                line(fio::format("(4X,I5,5X,I5,4X,F19.13)", e.lower, e.upper, e.value));
            for (int k = 0; k < 4; ++k) line("");
        }
        line("");  // the blank start ends the vibrational operators
        line("");
        line(fio::format("(I4,' POLARIZABILITY OPERATORS')", static_cast<std::int32_t>(operators.size())));
        line("");
        n = 0;
        for (const Operator& o : operators)
            line(fio::format("(I4,A,I7,I8,I6)", ++n, std::string(45, ' ').replace(1, 8, "OPERATOR"), o.icodr,
                             o.icodv, o.icodpo));
        return s;
    }

private:
    static void sublevels(std::string& s, int count, const std::vector<std::string>& texts, const std::string& side) {
        s += fio::format("(I4,A)", count, " " + side + " SUBLEVELS") + "\n";
        s += "\n";
        for (const std::string& t : texts) s += t + "\n";
    }
};

}  // namespace vorn::test
