// The parameter control file: for every operator of the parameter files of a fit, how its parameter is
// treated by the adjustment. It is laid out like a parameter file: an H part, then one T part per
// transition type, each part seven header lines and one line per operator. An operator line holds the
// descriptor (W characters), five blanks, the fit code in column W+6, a blank, an attached value
// (E18.11) and its standard deviation (E14.7). A line holding "*" after an operator line is a
// dependency line: terms c*k (a real number, "*", the 1-based number of an operator of the same part).
//
//   setch_, setct_        write the H part and the T part of type it, with code 1 and zero numbers
//   read_control_part     reads one part (codes, attached values, dependency lines) for one road
//   parse_dependency_terms, solve_dependency   the terms of dependency lines and the relation they state
//
// Usage (fitjob):
//
//     fio::TextWriter ctl; ctl.open(name);
//     vorn::param::setch_(m, vorn::mod_com_fdate::FDATE, ctl);
//     for (int it = 1; it <= m.xtran.NTRT; ++it) vorn::param::setct_(it, m, vorn::mod_com_fdate::FDATE, ctl);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/fit/fit_tables.hpp"
#include "common/param/param_file.hpp"

namespace vorn::param {

// Writes the H part of the control file on `out` from the H part of the reference H parameter file
// FPARA(ITRHT(0)) (its name copied into FPARAC first). Title line from the 32-character stamp `fdate`.
// Failures: " !!! ERROR OPENING PARAMETER FILE" / " !!! ERROR READING PARAMETER FILE" / " !!! ERROR
// WRITING PARAMETER CONTROL FILE" (`out` not open), then the caller's `stop` (what was written stays
// written).
void setch_(mod_main_fitjob& m, std::string_view fdate, fio::TextWriter& out, const Stop& stop);
// Writes the T part of type it from the T part of FPARA(ITRHT(it)).
void setct_(std::int32_t it, mod_main_fitjob& m, std::string_view fdate, fio::TextWriter& out, const Stop& stop);

// The road on which a control file is read decides which lines count as dependency lines.
enum class Road {
    Fit,             // after an operator with code 5: every following line with "*"
    NormalEquations, // after any operator: at most one line with "*"
    ZeroOp,          // after any operator: at most one line with "*" (skipped)
};

struct ControlOp {
    std::string name;        // name field, W+7 characters
    int code = 0;            // digit of column W+6; a blank reads as 0
    double attached = 0.0;   // attached value
    double sdev = 0.0;       // its standard deviation
    std::vector<std::string> dependency_lines;
};

struct ControlPart {
    int count = 0;               // count of line 5
    std::vector<ControlOp> ops;  // max(count, 0) operators
};

// Fit code of a name field: the character in column W+6, blank -> 0, digit -> its value, anything else
// -> empty.
std::optional<int> fit_code(std::string_view name_field, const Layout& lay);

// Reads one part of a control file. End: the file ended inside the part; Error: a field that does not
// read as a number or a code column that holds neither a digit nor a blank (in.line_number() is the
// offending line). The line after the part is not consumed.
fio::ReadStatus read_control_part(fio::TextReader& in, const Layout& lay, Road road, ControlPart& part);

// One term c*k of a dependency line.
struct DependencyTerm {
    double c = 0.0;
    std::int32_t k = 0;
};

// The terms of a dependency line (blank-separated c*k, no blank between "*" and k); empty when a term
// does not read.
std::optional<std::vector<DependencyTerm>> parse_dependency_terms(std::string_view line);

// The relation sum c_k p_k = 0 stated for dependent operator i of a part of n operators, solved for
// p_i: the pairs (k, -c_k/c_i) for k != i. Empty when the terms name i with a zero coefficient or not at
// all, name no other operator with a nonzero coefficient, name some k twice, or a k outside 1..n.
std::optional<std::vector<DependencyTerm>> solve_dependency(const std::vector<DependencyTerm>& terms, std::int32_t i,
                                                            std::int32_t n);

}  // namespace vorn::param
