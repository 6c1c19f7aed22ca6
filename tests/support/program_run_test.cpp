// The test support that the tables of damaged inputs rely on: the kill bound of a program run, the
// fixture of a table row, and the record edits of a record plan.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/record_plan.hpp"

namespace vorn::test {
namespace {

// A program that never ends is killed at the bound: its control file is a named pipe that no one writes,
// so the program waits in its first open. The run returns the status of the kill (128 + 9), not before
// the bound (the shell reports the kill on standard error).
TEST(ProgramRunSupport, KillBoundEndsAProgramThatNeverEnds) {
    RowRun<> r;
    r.stderr_mode_ = Stderr::kept;
    ASSERT_EQ(mkfifo(r.path("control").c_str(), 0600), 0);
    EXPECT_EQ(r.run_bounded("enform", 1), 137);
    EXPECT_GE(r.elapsed_, 1.0);
}

// A program that ends keeps its own status under the bound.
TEST(ProgramRunSupport, KillBoundKeepsTheStatusOfARunThatEnds) {
    RowRun<> r;
    EXPECT_EQ(r.run_bounded("enform"), 1);
    EXPECT_NE(r.out_.find(" !!! ERROR OPENING CONTROL FILE"), std::string::npos) << r.out_;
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
