// The one stop value: its stop line for each kind of name, the lines around it, the end after it, and
// the exit status it hands to the program's main.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "tests/support/scratch.hpp"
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

// The stops every reader of a file needs: the end of the file come too soon, a record shorter than its
// reads, a message of formatted records; the file name is shown as passed.
TEST(Stop, ReadingStopsOfAFile) {
    const Stop bare("BANDH", 6, Stop::End::Bare);
    EXPECT_EQ(test::stop_output([&] { bare.eof("VP_P2 "); }),
              " !!! UNEXPECTED EOF IN VP_P2 \n !!! BANDH  : STOP ON ERROR\n");
    EXPECT_EQ(test::stop_output([] { Stop("LNS").short_record("trans.t"); }),
              " !!! ERROR READING trans.t : RECORD TOO SHORT\n !!! LNS    : STOP ON ERROR\n\n");
    EXPECT_EQ(test::stop_output([] { Stop("XWF").print("(' !!! BAD J : ',I4,/,' !!! IN ',A)", 7, "ED_P2"); }),
              " !!! BAD J :    7\n !!! IN ED_P2\n !!! XWF    : STOP ON ERROR\n\n");
    // A vector gives its elements in turn, as in a print of the same format.
    EXPECT_EQ(test::stop_output([] { Stop().print("(' !!! OUT OF RANGE',3I4)", std::vector<int>{1, 2, 3}); }),
              " !!! OUT OF RANGE   1   2   3\n !!! STOP ON ERROR\n\n");
}

// The reads of a record run as they are while the record holds them; the first read beyond its end stops
// the run naming the file.
TEST(Stop, ReadingARecord) {
    fio::Record rec(fio::RecordBuilder().i32(5).f64(2.5).data(), "trans.t");
    const Stop stop("BANDC");
    EXPECT_EQ(stop.reading("trans.t", [&] { return rec.i32(); }), 5);
    EXPECT_EQ(stop.reading("trans.t", [&] { return rec.f64(); }), 2.5);
    EXPECT_EQ(test::stop_output([&] { stop.reading("trans.t", [&] { return rec.i32(); }); }),
              " !!! ERROR READING trans.t : RECORD TOO SHORT\n !!! BANDC  : STOP ON ERROR\n\n");
}

// A reader that names a short record its own way: the reads run while the record holds them, and the
// first read beyond its end (or a broken frame) ends the run through the stop the reader gives.
TEST(Stop, ReadingWithTheReadersOwnStop) {
    fio::Record rec(fio::RecordBuilder().i32(5).data(), "ED_P2");
    RunFrame run("ENTAB");
    EXPECT_EQ(reading_or([&] { return rec.i32(); }, [&] { run.stop_eof("ED_P2"); }), 5);
    EXPECT_EQ(test::stop_output([&] { reading_or([&] { return rec.i32(); }, [&] { run.stop_eof("ED_P2"); }); }),
              " !!! UNEXPECTED EOF IN ED_P2\n !!! ENTAB  : STOP ON ERROR\n\n");
    EXPECT_EQ(test::stop_output([&] {
                  reading_or([&] { rec.skip(8); }, [&] { run.stopper().read_error("ED_P2", 3); });
              }),
              " !!! ERROR READING ED_P2 LINE 3\n !!! ENTAB  : STOP ON ERROR\n\n");
}

// A run frame whose stops end bare gives that end to each of its stops.
TEST(Stop, TheRunFramesStopsEndAsItsProgramsDo) {
    RunFrame run("BANDSZ", 6, Stop::End::Bare);
    EXPECT_EQ(test::stop_output([&] { run.stop({" !!! X"}); }), " !!! X\n !!! BANDSZ : STOP ON ERROR\n");
    EXPECT_EQ(test::stop_output([&] { run.stop_eof("trans.t"); }),
              " !!! UNEXPECTED EOF IN trans.t\n !!! BANDSZ : STOP ON ERROR\n");
    EXPECT_EQ(test::stop_output([&] { run.stop_short_record("trans.t"); }),
              " !!! ERROR READING trans.t : RECORD TOO SHORT\n !!! BANDSZ : STOP ON ERROR\n");
    EXPECT_EQ(test::stop_output([&] { run.stop_print("(' !!! N =',I3)", 12); }),
              " !!! N = 12\n !!! BANDSZ : STOP ON ERROR\n");
    EXPECT_EQ(test::stop_output([&] { run.stop_read_error("control", 4); }),
              " !!! ERROR READING control LINE 4\n !!! BANDSZ : STOP ON ERROR\n");
    EXPECT_EQ(test::stop_output([&] { run.stopper(Stop::End::EmptyLine)({" !!! X"}); }),
              " !!! X\n !!! BANDSZ : STOP ON ERROR\n\n");
    fio::Record rec(fio::RecordBuilder().i32(5).data(), "trans.t");
    EXPECT_EQ(test::stop_output([&] { run.reading("trans.t", [&] { return rec.f64(); }); }),
              " !!! ERROR READING trans.t : RECORD TOO SHORT\n !!! BANDSZ : STOP ON ERROR\n");
}

// A frame told to follow its stops with a line prints that line, as it is at the stop, after the stop
// line of each of its stops; the stop it hands out to shared routines does not.
TEST(Stop, TheRunFramesStopsFollowedByALine) {
    RunFrame run("EIGVL");
    int j = 3;
    run.follow_stops_with([&] { return run.j_text(j, 10); });
    const std::string end = " !!! EIGVL  : STOP ON ERROR\n EIGVL  -> J =   4/ 10\n\n";
    j = 4;
    EXPECT_EQ(test::stop_output([&] { run.stop({" !!! X"}); }), " !!! X\n" + end);
    EXPECT_EQ(test::stop_output([&] { run.stop_eof("HA_P2_D1_"); }), " !!! UNEXPECTED EOF IN HA_P2_D1_\n" + end);
    EXPECT_EQ(test::stop_output([&] { run.stop_read_error("control", 3); }), " !!! ERROR READING control LINE 3\n" + end);
    EXPECT_EQ(test::stop_output([&] { run.stop_print("(' !!! A',/,' !!! B')"); }), " !!! A\n !!! B\n" + end);
    EXPECT_EQ(test::stop_output([&] { run.stopper()({" !!! X"}); }), " !!! X\n !!! EIGVL  : STOP ON ERROR\n\n");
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

// Any other exception that reaches the program's main ends as a stop, never as an abort: one line that
// says what failed, the stop line, exit status 1, and the run's files (one complete and waiting for the
// end, one still open) removed, the earlier file as it was.
TEST(Stop, AnyOtherExceptionEndsAsAStop) {
    struct Case {
        int (*body)();
        const char* what;  // what the message line carries
    };
    static int (*const write_then)(void (*)()) = [](void (*fail)()) -> int {
        fio::TextWriter done, open;
        done.open("done.t");
        fio::write(done, "(A)", "NEW");
        done.close();
        open.open("earlier.t");
        fio::write(open, "(A)", "NEW");
        fail();
        return 0;
    };
    const Case cases[] = {
        {[] {
             return write_then([] {
                 throw std::filesystem::filesystem_error("temp_directory_path",
                                                         std::make_error_code(std::errc::no_such_file_or_directory));
             });
         },
         "temp_directory_path: No such file or directory"},
        {[] { return write_then([] { (void)std::vector<int>(2).at(5); }); }, "vector"},
        {[] { return write_then([] { throw std::runtime_error("a reason"); }); }, "a reason"},
        {[] { return write_then([] { throw 42; }); }, "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ScratchDir d(true);
        test::spill(d.path() / "earlier.t", "EARLIER\n");
        ::testing::internal::CaptureStdout();
        const int status = run_program(c.body);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 1);
        const std::vector<std::string> lines = test::split_lines(out);
        ASSERT_EQ(lines.size(), 3u) << out;
        EXPECT_EQ(lines[0].rfind(" !!! ", 0), 0u) << out;
        EXPECT_NE(lines[0].find(c.what), std::string::npos) << out;
        EXPECT_EQ(lines[1], Stop().line());
        EXPECT_EQ(lines[2], "");
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(d.path())) names.insert(e.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{"earlier.t"});
        EXPECT_EQ(test::slurp(d.path() / "earlier.t"), "EARLIER\n");
    }
}

}  // namespace
}  // namespace vorn
