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
//     run.stopper().eof("trans.t");                      // " !!! UNEXPECTED EOF IN trans.t" first
//     run.stopper().short_record("trans.t");             // " !!! ERROR READING trans.t : RECORD TOO SHORT"
//     run.stopper().reading("trans.t", [&] { return rec.i32(); });   // the same when a read falls short
//     vorn::reading_or([&] { return in.next(rec); }, [&] { run.stop_eof(name); });   // its own message
//     run.stopper().print("(' !!! BAD J : ',I4)", j);    // a formatted message (one or more records)
//     vorn::Stop::message_only()({" !!! WRONG CALLING INTEGER ARGUMENT IN KC:    51"});   // that line alone
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"

namespace vorn {

struct StopRun {
    int status;
};

// Ends the run: every temporary of the run is removed, those of the outputs still open and those of the
// completed outputs waiting for the commit (their earlier files stay as they were), standard output is
// flushed and the program exits with the status (1 after an error).
[[noreturn]] void stop_run(int status = 1);

// Runs a program body, turning a stop into its exit status. While it runs, a signal from outside (Ctrl-C,
// a time limit: fio::kStopSignals) removes every temporary of the run and then ends the program as the
// signal does (StopSignalsEnd). A body that returns 0 has its outputs committed (each takes its real
// name); a file that can not is reported (" !!! ERROR WRITING <name>") and the status is 1. Another
// status is returned as it is, the waiting outputs removed. Storage that could not be had anywhere in the
// body (std::bad_alloc, or std::length_error for a container size beyond its largest) ends as the
// allocation stop of err_alloc (status 5020, or 5014 for a size too large, label kWorkStorageLabel), exit
// status 1. Any other exception ends as a stop too (ended_run_status), so that no run ends in an abort.
int run_program(int (*body)());

// The exit status of a run ended by the exception being handled (to be called inside a catch block):
// a stop's own status; the allocation stop above for storage that could not be had; for any other
// exception the line " !!! UNEXPECTED ERROR : <what it says>" and the stop without a name (exit
// status 1). Every temporary of the run is removed, as on every stop.
int ended_run_status();
inline constexpr std::string_view kWorkStorageLabel = "WORK STORAGE";

// The message lines of the stops of a file reader, the file name trimmed or as passed.
std::string read_error_line(std::string_view file, long line);  // " !!! ERROR READING <file trimmed> LINE <n>"
std::string eof_line(std::string_view file);                    // " !!! UNEXPECTED EOF IN <file>"
std::string short_record_line(std::string_view file);           // " !!! ERROR READING <file> : RECORD TOO SHORT"

// Runs f, the reads of one record (or of a file's next record), and returns what it returns; when the
// file layer finds the record or its frame short of the reads (fio::RecordError), the run ends through
// `stops`, a call of one of the frame's stops that gives the message the reader specifies for it, e.g.
//     vorn::reading_or([&] { return rec.i32(); }, [&] { run.stop_eof(name); });
// (stop_run ends the run silently should `stops` ever return.)
template <class F, class S>
decltype(auto) reading_or(F&& f, S&& stops) {
    try {
        return f();
    } catch (const fio::RecordError&) {
        stops();
        stop_run();
    }
}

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
    // " !!! UNEXPECTED EOF IN <file, as passed>", then as above.
    [[noreturn]] void eof(std::string_view file) const;
    // " !!! ERROR READING <file, as passed> : RECORD TOO SHORT", then as above.
    [[noreturn]] void short_record(std::string_view file) const;
    // The records that the format writes with the items, then as above.
    template <class... A>
    [[noreturn]] void print(std::string_view fmt, const A&... a) const {
        formatted(fmt, fio::items(a...));
    }
    [[noreturn]] void formatted(std::string_view fmt, std::span<const fio::Item> items) const;
    // Runs f, the reads of one record of `file`, and returns what it returns; a frame or a record that
    // falls short of the reads (fio::RecordError) stops the run as short_record(file).
    template <class F>
    decltype(auto) reading(std::string_view file, F&& f) const {
        return reading_or(std::forward<F>(f), [&] { short_record(file); });
    }

private:
    std::string name_;
    std::string line_;
    End end_;
};

}  // namespace vorn
