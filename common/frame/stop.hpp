// The stop path shared by every program.
//
// A run stops in one way: a `Stop` value prints the " !!! " lines that explain the stop, its stop line
// (" !!! <NAME padded> : STOP ON ERROR"), and, for most names, one empty line; then stop_run() unwinds
// to the program's main (run_program), which ends the run with exit status 1.
//
// The run frame hands out the program's own value (RunFrame::stopper()); a routine that stops under
// its own name builds its value itself; shared code takes the caller's value as a parameter.
//
//     const vorn::Stop calkm("CALKM");                    // " !!! CALKM  : STOP ON ERROR", empty line
//     if (jmax > 9) calkm({" !!! CALKM  : JMAXK TOO LARGE"});
//     const vorn::Stop mmaxs("MMAXS", 0);                 // " !!! MMAXS : STOP ON ERROR" (no padding)
//     const vorn::Stop lectg;                             // " !!! STOP ON ERROR" (no name)
//     const vorn::Stop sigvi("SIGVI", 6, vorn::Stop::End::Bare);   // no empty line after the stop line
//     sigvi({}, {"              IKX UNEXPECTED"});        // lines may follow the stop line
//     run.stopper().read_error("MH_P2_D1", 12);          // " !!! ERROR READING MH_P2_D1 LINE 12" first
//     vorn::Stop::message_only()({" !!! WRONG CALLING INTEGER ARGUMENT IN KC:    51"});   // that line alone
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct StopRun {
    int status;
};

// Ends the run: the output files still open are removed (their earlier files stay as they were),
// standard output is flushed and the program exits with the status (1 after an error).
[[noreturn]] void stop_run(int status = 1);

// Runs a program body, turning a stop into its exit status. Returns the body's status otherwise. Storage
// that could not be had anywhere in the body (std::bad_alloc, or std::length_error for a container size
// beyond its largest) ends as the allocation stop of err_alloc (status 5020, or 5014 for a size too large,
// label kWorkStorageLabel), exit status 1.
int run_program(int (*body)());
inline constexpr std::string_view kWorkStorageLabel = "WORK STORAGE";

class Stop {
public:
    // What follows the stop line (and the lines after it): one empty line, or nothing.
    enum class End { EmptyLine, Bare };

    // The stop without a name: " !!! STOP ON ERROR".
    Stop() : Stop(End::EmptyLine) {}
    explicit Stop(End end);
    // name: the upper-case name, blank-padded to `pad` characters (never cut).
    explicit Stop(std::string_view name, int pad = 6, End end = End::EmptyLine);
    // The stop that prints its message lines and nothing else: no stop line, no empty line.
    static Stop message_only();

    // The padded name ("" for the stop without a name) and the stop line ("" for message_only()).
    const std::string& name() const { return name_; }
    const std::string& line() const { return line_; }

    // Each line of `before` with "(A)", the stop line (if any), each line of `after`, the end, exit
    // status 1.
    [[noreturn]] void operator()(std::initializer_list<std::string_view> before = {},
                                 std::initializer_list<std::string_view> after = {}) const;
    // The same with lines built at run time (a formatted message of several records).
    [[noreturn]] void lines(const std::vector<std::string>& before, const std::vector<std::string>& after = {}) const;
    // " !!! ERROR READING <file, trailing blanks trimmed> LINE <n>", then as above.
    [[noreturn]] void read_error(std::string_view file, long line) const;

private:
    std::string name_;
    std::string line_;
    End end_;
};

}  // namespace vorn
