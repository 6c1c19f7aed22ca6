// The run of the ruvazium simulation, shared by profl and profls: they differ only in the edit
// descriptors of the line files and in the name of their stop line.
//
//     int body() { return vorn::fenrik::profl_run(vorn::fenrik::kProfl); }
//     int main() { return vorn::run_program(body); }
#pragma once

#include <string_view>

namespace vorn::fenrik {

struct ProflSettings {
    std::string_view name;         // upper-case name of the stop line
    std::string_view line_format;  // edit descriptors of one line of a line file
};

inline constexpr ProflSettings kProfl{"PROFL", "(F12.6,E9.2)"};
inline constexpr ProflSettings kProfls{"PROFLS", "(F12.6,1PE11.4)"};

// Control file `control` in the working directory; outputs profl.xy and profl.log. Returns the exit
// status of a normal end; a stop unwinds to run_program.
int profl_run(const ProflSettings& settings);

}  // namespace vorn::fenrik
