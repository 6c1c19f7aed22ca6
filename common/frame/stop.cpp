#include "common/frame/stop.hpp"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "common/fio/format.hpp"
#include "common/fio/output.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/alloc.hpp"
#include "common/frame/stop_signals.hpp"

namespace vorn {

void stop_run(int status) {
    // Outputs still being written are incomplete: their temporaries go, the earlier files stay.
    fio::discard_outputs();
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    throw StopRun{status};
}

namespace {

// The normal end of a body that does not end through RunFrame::finish: what it wrote takes its names; a
// file that cannot is reported (" !!! ERROR WRITING <name>") and the run fails.
int commit_at_end() {
    if (fio::commit_outputs()) return 0;
    for (const std::string& name : fio::failed_outputs()) fio::print("(' !!! ERROR WRITING ',A)", fio::trim(name));
    return 1;
}

// Storage that could not be had outside the module arrays (a container of the program): the allocation
// stop, as for a module array, under the label of storage without a name of its own.
int allocation_stop(int alloc_status) {
    try {
        mod_alloc::err_alloc(alloc_status, kWorkStorageLabel);
    } catch (const StopRun& s) {
        return s.status;
    }
}

// Any other exception of the run (the standard library's, a file-system call that failed without an
// error code to report it through): the stop without a name, after a line that says what failed, so
// that no run ends in a bare abort with its temporaries left behind.
int unexpected_stop(const char* what) {
    try {
        const std::string line = " !!! UNEXPECTED ERROR : " + std::string(what != nullptr ? what : "unknown");
        Stop()({line});
    } catch (const StopRun& s) {
        return s.status;
    } catch (...) {
        // The message itself could not be made: the run still ends as a stop, without it.
        fio::discard_outputs();
    }
    return 1;
}

}  // namespace

int ended_run_status() {
    try {
        throw;
    } catch (const StopRun& s) {
        return s.status;
    } catch (const std::bad_alloc&) {
        return allocation_stop(mod_alloc::kStatusNoStorage);
    } catch (const std::length_error&) {
        return allocation_stop(mod_alloc::kStatusTooLarge);
    } catch (const std::exception& e) {
        return unexpected_stop(e.what());
    } catch (...) {
        return unexpected_stop(nullptr);
    }
}

int run_program(int (*body)()) {
    // A run stopped by a signal from outside removes its temporaries before it ends. Declared first, so
    // that the handlers stay in place until the last temporary of the run has gone with `outputs`.
    const StopSignalsEnd signals;
    // While the run goes on, the files it completes wait for its normal end (RunFrame::finish, or
    // commit_at_end below); whatever still waits when it ends otherwise is removed with `outputs`.
    const fio::RunOutputs outputs;
    int status = 0;
    try {
        status = body();
        if (status == 0) status = commit_at_end();
    } catch (...) {
        status = ended_run_status();
    }
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    return status;
}

Stop::Stop(End end) : line_(" !!! STOP ON ERROR"), end_(end) {}

Stop::Stop(std::string_view name, int pad, End end)
    : name_(fio::pad(name, std::max(pad, static_cast<int>(name.size())))),
      line_(fio::format("(' !!! ',A,' : STOP ON ERROR')", name_)),
      end_(end) {}

Stop Stop::message_only() {
    Stop s(End::Bare);
    s.line_.clear();
    return s;
}

void Stop::operator()(std::initializer_list<std::string_view> before,
                      std::initializer_list<std::string_view> after) const {
    lines(std::vector<std::string>(before.begin(), before.end()), std::vector<std::string>(after.begin(), after.end()));
}

void Stop::lines(const std::vector<std::string>& before, const std::vector<std::string>& after) const {
    for (const std::string& l : before) fio::print("(A)", l);
    if (!line_.empty()) fio::print("(A)", line_);
    for (const std::string& l : after) fio::print("(A)", l);
    if (end_ == End::EmptyLine) fio::TextWriter::console().write_record("");
    stop_run(1);
}

std::string read_error_line(std::string_view file, long line) {
    return fio::format("(' !!! ERROR READING ',A,' LINE ',I0)", fio::trim(file), line);
}

std::string eof_line(std::string_view file) { return " !!! UNEXPECTED EOF IN " + std::string(file); }

std::string short_record_line(std::string_view file) {
    return " !!! ERROR READING " + std::string(file) + " : RECORD TOO SHORT";
}

void Stop::read_error(std::string_view file, long line) const { (*this)({read_error_line(file, line)}); }

void Stop::eof(std::string_view file) const { (*this)({eof_line(file)}); }

void Stop::short_record(std::string_view file) const { (*this)({short_record_line(file)}); }

void Stop::formatted(std::string_view fmt, std::span<const fio::Item> items) const {
    lines(fio::format_records(fmt, items));
}

}  // namespace vorn
