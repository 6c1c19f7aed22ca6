// Runs of the text-dump programs in scratch directories: the answer typed on standard input, the dump
// file read back as lines, and the numbers of a record line.
#pragma once

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"
#include "tests/support/record_plan.hpp"

namespace vorn::test {

// The console of a dump run that ends normally.
inline std::string dump_console(const std::string& padded, const std::string& prompt, const std::string& name) {
    return "\n" + padded + " : \n" + prompt + "\n <  " + name + "\n >> " + name + "_ASC\n\n";
}

// The console of a run that stops after the echoes: the lines given, the stop line, an empty line.
inline std::string dump_stop_console(const std::string& padded, const std::string& prompt, const std::string& name,
                                     const std::string& messages) {
    return "\n" + padded + " : \n" + prompt + "\n <  " + name + "\n >> " + name + "_ASC\n" + messages +
           " !!! " + padded + " : STOP ON ERROR\n\n";
}

// An integer as a record line writes it: right-aligned in 11 characters.
inline std::string li(long v) {
    std::string s = std::to_string(v);
    return std::string(s.size() < 11 ? 11 - s.size() : 0, ' ') + s;
}

// The whitespace-separated fields of a line as numbers.
inline std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> out;
    std::string tok;
    while (in >> tok) out.push_back(std::strtod(tok.c_str(), nullptr));
    return out;
}

class DumpRun : public ProgramRun {
protected:
    // Runs the dump with `answer` (a newline is added) on standard input.
    int dump(const std::string& program, const std::string& answer) { return run_with(program, answer + "\n"); }
    void records(const std::string& name, const RecordPlan& plan, std::size_t count = static_cast<std::size_t>(-1)) {
        write_records(dir_ / name, plan, count);
    }
    std::vector<std::string> asc(const std::string& name) const { return split_lines(get(name + "_ASC")); }
};

}  // namespace vorn::test
