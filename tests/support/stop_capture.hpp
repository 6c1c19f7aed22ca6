// Captures what a routine prints on the console up to the point where it stops the run.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "common/fio/textfile.hpp"
#include "common/frame/stop.hpp"

namespace vorn::test {

struct Captured {
    std::string out;  // everything printed on standard output
    int status = 0;   // exit status of the stop; 0 when the routine returned
};

// Runs f, capturing standard output and turning a stop into its status.
template <class F>
Captured capture_stop(F&& f) {
    Captured c;
    ::testing::internal::CaptureStdout();
    try {
        std::forward<F>(f)();
    } catch (const StopRun& s) {
        c.status = s.status;
    }
    fio::TextWriter::console().flush();
    std::fflush(stdout);
    c.out = ::testing::internal::GetCapturedStdout();
    return c;
}

// Runs f, which must stop the run with status 1; returns what it printed.
template <class F>
std::string stop_output(F&& f) {
    Captured c = capture_stop(std::forward<F>(f));
    EXPECT_EQ(c.status, 1) << c.out;
    return c.out;
}

}  // namespace vorn::test
