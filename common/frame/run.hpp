// The run frame of a console program: title stamp, control file, banner, file lines, stop path, J line,
// normal end, and the high-water marks appended to debug.t.
//
// A typical main program:
//
//     int body() {
//         mod_main_enform m;
//         m.alloc_all();
//         vorn::HighWater mark_snv;                        // starts at -1
//         vorn::RunFrame run("ENFORM");                    // name padded to 6 in banner and stop line
//         run.start();                                     // control file, title stamp, banner
//         std::int32_t nlev;
//         run.read_control("(I4)", nlev);                  // one control line, fixed columns
//         std::string line = run.control_line();           // or the whole line as text
//         double t = run.control_value("TEMP");            // a real in free form; finite, or a stop
//         double x1 = 0, x2 = 0;                           // reals of one free-form read, each named
//         run.read_control_list(vorn::named("X1", x1), vorn::named("X2", x2));
//         run.close_control();
//         if (nlev < 0) run.stop({" !!! BAD LEVEL COUNT"}); // messages, stop line, empty line, exit 1
//         run.output_file(name);                           // " >> name"
//         fio::TextWriter out;
//         if (!out.open(name)) run.stop({" !!! ERROR OPENING " + name});
//         ...                                              // a stop removes the unfinished file
//         out.close();                                     // complete: it waits for the normal end
//         ...
//         vorn::debug_("ENFORM => MXSNV=", mark_snv.value);
//         return run.finish();                             // every output takes its name; empty line, exit 0
//     }
//     int main() { return vorn::run_program(body); }
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/high_water.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/stop.hpp"

namespace vorn {

namespace mod_com_fdate {
inline constexpr int kFdateLength = 32;
// Title stamp: line 1 of the control file, cut or blank-padded to 32 characters.
inline std::string FDATE(kFdateLength, ' ');
}  // namespace mod_com_fdate

// Appends "<label> <value>" (format "(a,' ',i0)") to debug.t in the working directory: one
// open-append-close per call, so each line is on disk even if the run stops later. The label is written
// exactly as passed, trailing blanks included. A debug.t that cannot be opened is skipped silently.
void debug_(std::string_view label, std::int32_t value);

// A value of a list-directed control read with the name of its setting, which the message names when the
// value is a real that is not finite: run.read_control_list(named("X1", x1), named("X2", x2)).
template <class T>
struct Named {
    std::string_view what;
    T& value;
};
template <class T>
Named<T> named(std::string_view what, T& value) {
    return {what, value};
}

class RunFrame {
public:
    // name: the upper-case program name; pad: the width it is padded to with blanks in the banner, the
    // stop line and the J line (6 for most programs); end: what follows the stop line of the program's
    // stops (an empty line for most programs).
    explicit RunFrame(std::string name, int pad = 6, Stop::End end = Stop::End::EmptyLine);
    // A program whose stop line is not made of its banner name: its stops end as `stop` does.
    RunFrame(std::string name, int pad, Stop stop);

    const std::string& padded_name() const { return padded_; }
    // The program's stop value, for routines that stop the run under the program's name.
    const Stop& stopper() const { return stop_; }
    // The program's stop with another end after its stop line, for the routines of a program whose stops
    // do not all end alike.
    Stop stopper(Stop::End end) const { return Stop(name_, pad_, end); }
    // A J line whose name is padded to another width than the banner (default: the same width).
    void set_j_pad(int pad);

    // Opens the control file (status OLD): " !!! ERROR OPENING CONTROL FILE" and the stop path otherwise.
    void open_control(const std::string& path = "control");
    // Reads line 1 into mod_com_fdate::FDATE; " !!! INCOMPLETE CONTROL FILE" at end of file.
    void read_title();
    // Empty line, then "<NAME padded> : <FDATE>" (format "(/,A,' : ',A)").
    void banner();
    // open_control, read_title, banner.
    void start(const std::string& path = "control");

    // The next control line as text (trailing carriage return dropped); " !!! INCOMPLETE CONTROL FILE"
    // at end of file.
    std::string control_line();
    // One formatted read of the next control line(s). End of file: " !!! INCOMPLETE CONTROL FILE";
    // a field that does not read as its type: stop_read_error("control", line number); a real that is not
    // finite: as check_control_reals.
    template <class... T>
    void read_control(std::string_view fmt, T&... t) {
        auto v = fio::targets(t...);
        check_control_read(fio::read_items(control_, fmt, v));
        check_control_reals(t...);
    }
    // One list-directed read of the next control line(s) (values separated by blanks or commas, the read
    // going on to the next line while the values are not all found); stops as read_control.
    template <class... T>
    void read_control_list(T&... t) {
        check_control_read(fio::read_list(control_, t...));
        check_control_reals(t...);
    }
    // The same for values that may be missing: false at the end of the control file (nothing read).
    template <class... T>
    bool read_control_list_or_end(T&... t) {
        const fio::ReadStatus st = fio::read_list(control_, t...);
        if (st == fio::ReadStatus::End) return false;
        check_control_read(st);
        check_control_reals(t...);
        return true;
    }
    // The same reads with a name per value: a real that is not finite is named as its setting.
    template <class... T>
    void read_control_list(Named<T>... t) {
        check_control_read(fio::read_list(control_, t.value...));
        (check_control_real(t.value, t.what), ...);
    }
    template <class... T>
    bool read_control_list_or_end(Named<T>... t) {
        const fio::ReadStatus st = fio::read_list(control_, t.value...);
        if (st == fio::ReadStatus::End) return false;
        check_control_read(st);
        (check_control_real(t.value, t.what), ...);
        return true;
    }
    // One real setting read as read_control_list; `what` names it in the message when it is not finite.
    double control_value(std::string_view what = kControlValue);
    // A temperature of the Boltzmann factors and the partition function, read as control_value: positive,
    // else " !!! <what> MUST BE POSITIVE IN control LINE <n> : <value>".
    double control_temperature(std::string_view what);
    // Every real read from the control file is a setting or a size that a formula or a loop uses: the reals
    // among the values just read must be finite. NaN, an infinity, or a number beyond the range of a real
    // (which the reader gives as an infinity) stops the run: " !!! <what> MUST BE FINITE IN <control file>
    // LINE <n> : <value>" (value in 1PE13.6; n the line read last), then as stop(). Other types pass.
    template <class... T>
    void check_control_reals(const T&... t) {
        (check_control_real(t), ...);
    }
    // One value, named `what` in the message.
    template <class T>
    void check_control_real(const T& v, std::string_view what = kControlValue) {
        if constexpr (std::is_floating_point_v<T>) check_finite_setting(static_cast<double>(v), what);
    }
    void close_control() { control_.close(); }
    fio::TextReader& control() { return control_; }

    // " <  name" for an input file, trailing blanks trimmed; " >> name" for an output file, as passed.
    void input_file(std::string_view name);
    void output_file(std::string_view name);

    // Stop path of the main program (stopper() after closing the control file): each message line as
    // given, the stop line, the line of follow_stops_with (if any), an empty line, then the run ends with
    // exit status 1.
    [[noreturn]] void stop(std::initializer_list<std::string_view> messages = {});
    [[noreturn]] void stop_lines(const std::vector<std::string>& messages);
    // Every stop of the frame from here on (not those of stopper()) prints the line that `after` gives
    // after its stop line: the J line of a program that ends each stop with the J reached.
    void follow_stops_with(std::function<std::string()> after) { after_ = std::move(after); }
    // " !!! ERROR READING <file> LINE <n>", then as stop().
    [[noreturn]] void stop_read_error(std::string_view file, long line);
    // " !!! UNEXPECTED EOF IN <file>", then as stop().
    [[noreturn]] void stop_eof(std::string_view file);
    // " !!! ERROR READING <file> : RECORD TOO SHORT", then as stop().
    [[noreturn]] void stop_short_record(std::string_view file);
    // The records that the format writes with the items, then as stop().
    template <class... A>
    [[noreturn]] void stop_print(std::string_view fmt, const A&... a) {
        stop_lines(fio::format_records(fmt, fio::items(a...)));
    }
    // Runs f, the reads of one record of `file`; a record that falls short of them stops the run as
    // stop_short_record(file).
    template <class F>
    decltype(auto) reading(std::string_view file, F&& f) {
        return reading_or(std::forward<F>(f), [&] { stop_short_record(file); });
    }
    // J line, integer J: "(' ',A,' -> J = ',I3,'/',I3)"; half-integer J: "(' ',A,' -> J = ',F5.1,'/',F5.1)".
    // j_text gives the line, j_line prints it.
    std::string j_text(std::int32_t j, std::int32_t jmax) const;
    std::string j_text(double j, double jmax) const;
    void j_line(std::int32_t j, std::int32_t jmax);
    void j_line(double j, double jmax);

    // Stops the run before an output is written over one of the run's inputs: when `output` names the
    // same file as the control file or one of `inputs` (existing files compared as files, whatever the
    // spelling of their names), " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : <output>", then stop().
    void check_output_name(std::string_view output, const std::vector<std::string>& inputs);

    // Stops the run when an output file could not take its real name since the last check: one line
    // " !!! ERROR WRITING <name>" per file (the earlier file of that name is left as it was), then the
    // stop line and one empty line, whatever the end of the program's other stops.
    void check_outputs();

    // Normal end: the output files of the run take their real names (fio::commit_outputs; a file that
    // cannot is reported by check_outputs and the run stops), then one empty line; returns the exit
    // status 0.
    int finish();

    // The name that the message of check_control_reals gives a real read without a name of its own.
    static constexpr std::string_view kControlValue = "VALUE";

private:
    void check_control_read(fio::ReadStatus st);
    void check_finite_setting(double v, std::string_view what);
    InputPlace control_place() const;
    std::string name_;
    int pad_;
    std::string padded_;
    Stop stop_;
    std::string j_name_;
    fio::TextReader control_;
    std::string control_path_ = "control";
    std::function<std::string()> after_;
};

}  // namespace vorn
