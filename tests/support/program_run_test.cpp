// The test support that the tables of damaged inputs rely on: the kill bound of a program run, the
// fixture of a table row, and the record edits of a record plan.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/fio/records.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/record_plan.hpp"

namespace vorn::test {
namespace {

// A program that never ends is killed at the bound: its control file is a named pipe that no one writes,
// so the program waits in its first open. The run returns the status of the kill (128 + 9), not before
// the bound, and the test fails with a message that names the program and the bound. A later run of the
// same test, failed already, has a few seconds at most whatever its own bound.
TEST(ProgramRunSupport, KillBoundEndsAProgramThatNeverEnds) {
    RowRun<> r;
    r.stderr_mode_ = Stderr::kept;
    ASSERT_EQ(mkfifo(r.path("control").c_str(), 0600), 0);
    ::testing::TestPartResultArray failures;
    int status = 0, later = 0;
    double later_seconds = 0.0;
    {
        const ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        status = r.run_bounded("enform", 1);
        EXPECT_GE(r.elapsed_, 1.0);
        later = r.run_bounded("enform", 100);
        later_seconds = r.elapsed_;
    }
    EXPECT_EQ(status, 137);
    EXPECT_EQ(later, 137);
    EXPECT_LT(later_seconds, 50.0);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_EQ(split_lines(failures.GetTestPartResult(0).message()).back(),
              "enform did not end within its kill bound of 1 s and was killed (status 137)");
    EXPECT_EQ(split_lines(failures.GetTestPartResult(1).message()).back(),
              "enform did not end within its kill bound of 5 s and was killed (status 137)");
}

// A shell command line under the kill bound is killed at the bound with every process it started (the
// file that a child would write once the bound is past never appears): status 137, and a failure that
// names it and the bound. A command line that ends within the bound keeps its status, quotes and all.
TEST(ProgramRunSupport, ShellLineKilledWithWhatItStarted) {
    ScratchDir dir;
    ::testing::TestPartResultArray failures;
    int killed = 0, ended = 0;
    {
        const ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        killed = run_shell("cd '" + dir.path().string() + "' && (sleep 2; touch late) & wait", "the late writer", 1);
        ended = run_shell("test 'a b' = \"a b\" && exit 3", "a quick line", 1);
    }
    EXPECT_EQ(killed, 137);
    EXPECT_EQ(ended, 3);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(split_lines(failures.GetTestPartResult(0).message()).back(),
              "the late writer did not end within its kill bound of 1 s and was killed (status 137)");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_FALSE(fs::exists(dir.path("late")));
}

// A program that ends keeps its own status under the bound.
TEST(ProgramRunSupport, KillBoundKeepsTheStatusOfARunThatEnds) {
    RowRun<> r;
    EXPECT_EQ(r.run_bounded("enform"), 1);
    EXPECT_NE(r.out_.find(" !!! ERROR OPENING CONTROL FILE"), std::string::npos) << r.out_;
}

// A row whose preparation fails holds back only itself: in the probe's table of four rows, row 2 fails an
// assertion inside a helper and row 3 throws; rows 1 and 4 run, and each of rows 2 and 3 has a failure
// that names it.
TEST(ProgramRunSupport, FailedRowPreparationHoldsBackItsOwnRowOnly) {
    RowRun<> r;
    r.stderr_mode_ = Stderr::merged;
    EXPECT_EQ(r.run("row_table_probe"), 1);
    const std::vector<std::string> lines = split_lines(r.out_);
    auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("ran row 1")) << r.out_;
    EXPECT_FALSE(has("ran row 2")) << r.out_;
    EXPECT_FALSE(has("ran row 3")) << r.out_;
    EXPECT_TRUE(has("ran row 4")) << r.out_;
    EXPECT_TRUE(has("row not run, as its preparation failed: row 2")) << r.out_;
    EXPECT_TRUE(has("the damaged input is in place")) << r.out_;
    EXPECT_TRUE(has("preparing the row threw: cannot read FN_P0_")) << r.out_;
    EXPECT_TRUE(has("row not run, as its preparation failed: row 3")) << r.out_;
}

// Each row has a scratch directory of its own, removed with its files when the row's fixture goes.
TEST(ProgramRunSupport, RowFixtureOwnsItsScratchDirectory) {
    fs::path first;
    {
        RowRun<> a;
        RowRun<> b;
        first = a.dir();
        ASSERT_TRUE(fs::is_directory(first));
        EXPECT_NE(first, b.dir());
        a.put("file", "text\n");
        EXPECT_TRUE(a.exists("file"));
        EXPECT_FALSE(b.exists("file"));
    }
    EXPECT_FALSE(fs::exists(first));
}

// The line edits of a row: a line replaced, a line appended (n = 0), a field replaced within a line. A line
// before the first (n = 0 where a line must exist) or past the last, or a field the line lacks, is a fatal
// failure of the row's preparation and leaves the file as it was.
TEST(ProgramRunSupport, LineEditsOfAFile) {
    RowRun<> r;
    r.put("f", "one 111\ntwo 222\n");
    r.edit_line("f", 2, "TWO 222");
    r.edit_line("f", 0, "three 333");
    r.edit_line("f", 1, "111", "1.1");
    EXPECT_EQ(r.get("f"), "one 1.1\nTWO 222\nthree 333\n");
    struct Edit {
        const char* what;
        std::size_t n;
        std::string from, to;
    };
    for (const Edit& e : {Edit{"line 0", 0, "1.1", "9.9"}, Edit{"past the last line", 4, "333", "999"},
                          Edit{"a field the line lacks", 2, "333", "999"}}) {
        SCOPED_TRACE(e.what);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            r.edit_line("f", e.n, e.from, e.to);
        }
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
        EXPECT_EQ(r.get("f"), "one 1.1\nTWO 222\nthree 333\n");
    }
}

// set_f64 and set_i32 change the bytes of one value only, little-endian whatever the host; a value beyond
// its record is refused.
TEST(RecordPlanSupport, ValuesReplacedInPlace) {
    RowRun<> r;
    RecordPlan recs{rec_ints({1, 2, 3}), rec_reals({0.5, 1.5}), rec_text("ABCD", 4)};
    set_i32(recs, 1, 4, -2147483647 - 1);
    set_f64(recs, 2, 8, -0.0);
    set_f64(recs, 2, 0, std::numeric_limits<double>::infinity());
    EXPECT_THROW(set_f64(recs, 2, 9, 1.0), std::out_of_range);
    EXPECT_THROW(set_i32(recs, 3, 1, 1), std::out_of_range);
    write_records(r.dir() / "plan", recs);

    const std::string bytes = slurp(r.dir() / "plan");
    // Record 2 starts after record 1 (4 + 12 + 4 bytes) and its own length: -0.0 has only its top bit set.
    EXPECT_EQ(bytes.substr(20 + 4 + 8, 8), std::string(7, '\0') + "\x80");
    fio::RecordReader in;
    ASSERT_TRUE(in.open((r.dir() / "plan").string()));
    fio::Record rec;
    ASSERT_TRUE(in.next(rec));
    EXPECT_EQ(rec.i32(), 1);
    EXPECT_EQ(rec.i32(), -2147483647 - 1);
    EXPECT_EQ(rec.i32(), 3);
    ASSERT_TRUE(in.next(rec));
    EXPECT_EQ(rec.f64(), std::numeric_limits<double>::infinity());
    const double z = rec.f64();
    EXPECT_TRUE(z == 0.0 && std::signbit(z));
    ASSERT_TRUE(in.next(rec));
    EXPECT_EQ(rec.text(4), "ABCD");
    EXPECT_FALSE(in.next(rec));
}

}  // namespace
}  // namespace vorn::test
