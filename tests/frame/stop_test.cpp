// The one stop value: its stop line for each kind of name, the lines around it, the end after it, and
// the exit status it hands to the program's main.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

TEST(Stop, LinesForEachKindOfName) {
    struct Case {
        Stop stop;
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {Stop("CALKM"), "CALKM ", " !!! CALKM  : STOP ON ERROR"},
        {Stop("FITJOB"), "FITJOB", " !!! FITJOB : STOP ON ERROR"},
        {Stop("MMAXS", 0), "MMAXS", " !!! MMAXS : STOP ON ERROR"},
        {Stop("TOOLONGNAME", 6), "TOOLONGNAME", " !!! TOOLONGNAME : STOP ON ERROR"},  // never cut
        {Stop("BANDSZ", 10), "BANDSZ    ", " !!! BANDSZ     : STOP ON ERROR"},
        {Stop(), "", " !!! STOP ON ERROR"},
        {Stop::message_only(), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stop.name(), c.name);
        EXPECT_EQ(c.stop.line(), c.line);
    }
}

TEST(Stop, MessagesStopLineLinesAfterAndTheEnd) {
    EXPECT_EQ(test::stop_output([] { Stop("CALKM")({" !!! A", " !!! B"}); }),
              " !!! A\n !!! B\n !!! CALKM  : STOP ON ERROR\n\n");
    EXPECT_EQ(test::stop_output([] { Stop()(); }), " !!! STOP ON ERROR\n\n");
    EXPECT_EQ(test::stop_output([] { Stop("SIGVI", 6, Stop::End::Bare)({}, {"              IKX UNEXPECTED"}); }),
              " !!! SIGVI  : STOP ON ERROR\n              IKX UNEXPECTED\n");
    // A message of several records keeps them.
    EXPECT_EQ(test::stop_output([] { Stop("ERR_ALLOC", 0, Stop::End::Bare)({" !!! ERROR : 5014\n     WHILE"}); }),
              " !!! ERROR : 5014\n     WHILE\n !!! ERR_ALLOC : STOP ON ERROR\n");
    // The message alone: no stop line and nothing after it.
    EXPECT_EQ(test::stop_output([] { Stop::message_only()({" !!! A"}, {" !!! B"}); }), " !!! A\n !!! B\n");
}

TEST(Stop, ReadErrorTrimsTheFileName) {
    EXPECT_EQ(test::stop_output([] { Stop("EIGVL").read_error("Pa_P2   ", 12); }),
              " !!! ERROR READING Pa_P2 LINE 12\n !!! EIGVL  : STOP ON ERROR\n\n");
}

// The run frame hands out its own stop: the same lines as its stop path.
TEST(Stop, TheRunFramesStop) {
    RunFrame run("ENFORM");
    EXPECT_EQ(run.stopper().line(), " !!! ENFORM : STOP ON ERROR");
    EXPECT_EQ(test::stop_output([&] { run.stop({" !!! X"}); }), test::stop_output([&] { run.stopper()({" !!! X"}); }));
}

TEST(Stop, StatusOfTheRun) {
    EXPECT_EQ(run_program([]() -> int { Stop("X")(); }), 1);
    EXPECT_EQ(run_program([]() -> int { Stop::message_only()({" !!! X"}); }), 1);
    EXPECT_EQ(run_program([] { return 0; }), 0);
}

// Storage refused anywhere in a program ends as the allocation stop, never as an abort: a container
// asked for more than the machine can give, or for a size beyond its largest.
TEST(Stop, StorageRefusedEndsAsTheAllocationStop) {
    struct Case {
        int (*body)();
        const char* out;
    };
    const Case cases[] = {
        {[]() -> int { throw std::bad_alloc(); },
         " !!! ERROR : 5020\n     WHILE ALLOCATING ARRAY : WORK STORAGE\n !!! ERR_ALLOC : STOP ON ERROR\n"},
        {[]() -> int {
             std::vector<double> v;
             v.reserve(v.max_size() + 1);
             return 0;
         },
         " !!! ERROR : 5014\n     WHILE ALLOCATING ARRAY : WORK STORAGE\n !!! ERR_ALLOC : STOP ON ERROR\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        const int status = run_program(c.body);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(status, 1);
    }
}

}  // namespace
}  // namespace vorn
