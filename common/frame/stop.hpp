// The stop path shared by every program: a routine prints its " !!! " lines through fio, then calls
// stop_run(), which unwinds to the program's main (run_program) and ends the run with exit status 1.
#pragma once

namespace vorn {

struct StopRun {
    int status;
};

// Ends the run: the output files still open are removed (their earlier files stay as they were),
// standard output is flushed and the program exits with the status (1 after an error).
[[noreturn]] void stop_run(int status = 1);

// Runs a program body, turning a stop into its exit status. Returns the body's status otherwise.
int run_program(int (*body)());

}  // namespace vorn
