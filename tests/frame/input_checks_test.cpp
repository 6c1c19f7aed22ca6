// Checks of counts and physical settings read from inputs: the message names the value and where it was
// read, a count is held against what the whole file can hold, and the run stops before it uses the
// value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/input_checks.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

const Stop kStop("EGV");

TEST(InputChecks, RangeAcceptsTheBoundsAndStopsOutside) {
    const InputPlace at = InputPlace::line("control", 7);
    EXPECT_EQ(check_range(kStop, "JMAX", 0, 0, 199, at), 0);
    EXPECT_EQ(check_range(kStop, "JMAX", 199, 0, 199, at), 199);
    EXPECT_EQ(test::stop_output([&] { check_range(kStop, "JMAX", 2147483647LL, 0, 199, at); }),
              " !!! JMAX OUT OF RANGE IN control LINE 7 : 2147483647\n !!! EGV    : STOP ON ERROR\n\n");
    EXPECT_EQ(test::stop_output([&] { check_range(kStop, "JMAX", -1, 0, 199, at); }),
              " !!! JMAX OUT OF RANGE IN control LINE 7 : -1\n !!! EGV    : STOP ON ERROR\n\n");
    // A value beyond int32 never comes back truncated, whatever bounds were given.
    EXPECT_NE(test::stop_output([&] { check_range(kStop, "N", 1LL << 40, 0, 1LL << 50, at); }), "");
}

TEST(InputChecks, PlaceTexts) {
    EXPECT_EQ(InputPlace::record("FN_P0_  ", 36).text(), "FN_P0_ RECORD 36");
    EXPECT_EQ(InputPlace::line("control", 7).text(), "control LINE 7");
    EXPECT_EQ(InputPlace::file("HA_P1_D01_").text(), "HA_P1_D01_");
}

// A file of three records: 4 + 8, 12 + 8 and 4 + 8 bytes, 44 in all. After the first, 32 bytes are left.
TEST(InputChecks, CountHeldAgainstTheWholeFile) {
    const test::ScratchDir tmp;
    const std::string path = tmp.path("input_checks.rec");
    {
        fio::RecordWriter w;
        ASSERT_TRUE(w.open(path, fio::OpenMode::Direct));
        w.write(fio::RecordBuilder().i32(2));
        w.write(fio::RecordBuilder().i32(1).f64(1.5));
        w.write(fio::RecordBuilder().i32(2));
        ASSERT_TRUE(w.close());
    }
    fio::RecordReader in;
    ASSERT_TRUE(in.open(path));
    EXPECT_EQ(in.record_number(), 0);
    fio::Record rec;
    ASSERT_TRUE(in.next(rec));
    EXPECT_EQ(in.record_number(), 1);
    EXPECT_EQ(in.file_bytes(), 44);
    // Counts are held against the whole file (44 bytes): a count beyond it can not be right; a count the
    // rest of the file merely fails to reach (a file cut short) is left to the end-of-file report.
    EXPECT_EQ(check_fits(kStop, "NUMBER OF BLOCKS", 2, in, 20), 2);   // 40 bytes: more than is left
    EXPECT_EQ(check_fits(kStop, "NUMBER OF BLOCKS", 4, in, 11), 4);
    EXPECT_EQ(test::stop_output([&] { check_fits(kStop, "NUMBER OF BLOCKS", 3, in, 20); }),
              " !!! NUMBER OF BLOCKS OUT OF RANGE IN " + path + " RECORD 1 : 3\n !!! EGV    : STOP ON ERROR\n\n");
    EXPECT_EQ(test::stop_output([&] { check_fits(kStop, "NUMBER OF BLOCKS", 2147483647, in, 12); }),
              " !!! NUMBER OF BLOCKS OUT OF RANGE IN " + path + " RECORD 1 : 2147483647\n !!! EGV    : STOP ON ERROR\n\n");
    EXPECT_NE(test::stop_output([&] { check_fits(kStop, "NUMBER OF BLOCKS", -1, in, 12); }), "");
    // A triangle of n (n + 1) / 2 items of 12 bytes: 44 bytes hold 3 items, so n = 2 fits and n = 3 does not.
    EXPECT_EQ(check_triangle_fits(kStop, "DIMENSION", 2, in, 12), 2);
    EXPECT_EQ(check_triangle_fits(kStop, "DIMENSION", 0, in, 12), 0);
    EXPECT_EQ(test::stop_output([&] { check_triangle_fits(kStop, "DIMENSION", 3, in, 12); }),
              " !!! DIMENSION OUT OF RANGE IN " + path + " RECORD 1 : 3\n !!! EGV    : STOP ON ERROR\n\n");
    EXPECT_EQ(check_triangle_fits(kStop, "DIMENSION", 3, in, 7), 3);  // 6 items of 7 bytes
    EXPECT_NE(test::stop_output([&] { check_triangle_fits(kStop, "DIMENSION", 2147483647, in, 1); }), "");
    // Fewer than one byte per item is a fault of the caller, not of the file: no stop, an exception.
    for (const long long per : {0LL, -1LL}) {
        EXPECT_THROW(check_fits(kStop, "NUMBER OF BLOCKS", 0, in, per), std::logic_error);
        EXPECT_THROW(check_triangle_fits(kStop, "DIMENSION", 0, in, per), std::logic_error);
    }
    // Backspace and rewind keep the record number, which the message names, in step with the position.
    ASSERT_TRUE(in.next(rec));
    EXPECT_EQ(in.record_number(), 2);
    in.backspace();
    EXPECT_EQ(in.record_number(), 1);
    ASSERT_TRUE(in.next(rec));
    EXPECT_EQ(rec.i32(), 1);
    in.rewind();
    EXPECT_EQ(in.record_number(), 0);
    EXPECT_EQ(in.file_bytes(), 44);
    in.close();
    EXPECT_EQ(in.file_bytes(), 0);
}

// A text file of four lines: after the first is read, three are left, and a count is still held against
// all four.
TEST(InputChecks, CountHeldAgainstTheLinesOfTheWholeFile) {
    const test::ScratchDir tmp;
    const std::string path = tmp.path("input_checks.txt");
    test::spill(path, "   3\n a\n b\n c");  // no final newline: the last line still counts
    fio::TextReader in;
    ASSERT_TRUE(in.open(path));
    EXPECT_EQ(in.lines_left(), 4);
    std::string line;
    ASSERT_TRUE(in.next_record(line));
    EXPECT_EQ(in.lines_left(), 3);
    EXPECT_EQ(in.line_count(), 4);
    // Held against the four lines of the whole file.
    EXPECT_EQ(check_fits(kStop, "NUMBER OF SUBLEVELS", 4, in, 1), 4);
    EXPECT_EQ(check_fits(kStop, "NUMBER OF OPERATORS", 2, in, 2), 2);
    EXPECT_EQ(test::stop_output([&] { check_fits(kStop, "NUMBER OF SUBLEVELS", 5, in, 1); }),
              " !!! NUMBER OF SUBLEVELS OUT OF RANGE IN " + path + " LINE 1 : 5\n !!! EGV    : STOP ON ERROR\n\n");
    EXPECT_NE(test::stop_output([&] { check_fits(kStop, "NUMBER OF SUBLEVELS", -1, in, 1); }), "");
    EXPECT_THROW(check_fits(kStop, "NUMBER OF SUBLEVELS", 0, in, 0), std::logic_error);
    in.close();
}

TEST(InputChecks, PhysicalSettings) {
    const InputPlace at = InputPlace::line("control", 6);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(check_positive(kStop, "TROT", 296.0, at), 296.0);
    EXPECT_EQ(check_non_negative(kStop, "P", 0.0, at), 0.0);
    EXPECT_EQ(check_finite(kStop, "X", -3.0, at), -3.0);
    EXPECT_EQ(test::stop_output([&] { check_positive(kStop, "ROTATIONAL TEMPERATURE", 0.0, at); }),
              " !!! ROTATIONAL TEMPERATURE MUST BE POSITIVE IN control LINE 6 :  0.000000E+00\n"
              " !!! EGV    : STOP ON ERROR\n\n");
    struct Case {
        double value;
        bool positive, non_negative, finite;
    };
    const Case cases[] = {
        {1.0, true, true, true},     {0.0, false, true, true},   {-1.0, false, false, true},
        {inf, false, false, false}, {-inf, false, false, false}, {nan, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(test::capture_stop([&] { check_positive(kStop, "V", c.value, at); }).status, c.positive ? 0 : 1);
        EXPECT_EQ(test::capture_stop([&] { check_non_negative(kStop, "V", c.value, at); }).status,
                  c.non_negative ? 0 : 1);
        EXPECT_EQ(test::capture_stop([&] { check_finite(kStop, "V", c.value, at); }).status, c.finite ? 0 : 1);
    }
}

TEST(InputChecks, MagnitudeBound) {
    const InputPlace at = InputPlace::record("VPS_P0", 11);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(check_magnitude(kStop, "C", 1.0, 1.0, at), 1.0);
    EXPECT_EQ(check_magnitude(kStop, "C", -1.0, 1.0, at), -1.0);
    EXPECT_EQ(check_magnitude(kStop, "C", 0.0, 1.0, at), 0.0);
    EXPECT_EQ(test::stop_output([&] { check_magnitude(kStop, "EIGENVECTOR COMPONENT", 1e300, 1.0, at); }),
              " !!! EIGENVECTOR COMPONENT OUT OF RANGE IN VPS_P0 RECORD 11 :  1.000000+300\n"
              " !!! EGV    : STOP ON ERROR\n\n");
    for (double v : {std::nextafter(1.0, 2.0), -std::nextafter(1.0, 2.0), inf, -inf,
                     std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(test::capture_stop([&] { check_magnitude(kStop, "C", v, 1.0, at); }).status, 1);
    }
}

}  // namespace
}  // namespace vorn
