// Behaviour of the format library beyond the gfortran tables: the calling interface, multi-record
// writes, internal-file reads, programming errors, and rounding checked against the C library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/fio/format.hpp"
#include "common/fio/format_edit.hpp"
#include "common/fio/textfile.hpp"

namespace {

TEST(FormatWrite, RecordsAreJoinedByNewlines) {
    EXPECT_EQ(fio::format("(/,'ENFORM : ',A)", "stamp"), "\nENFORM : stamp");
    EXPECT_EQ(fio::format("(2I3)", 1, 2, 3), "  1  2\n  3");
    std::vector<double> v{1.0, 2.0, 3.0};
    EXPECT_EQ(fio::format("(I2,3F5.1)", 7, v), " 7  1.0  2.0  3.0");
    EXPECT_EQ(fio::format("(L2,1X,A)", true, std::string("x")), " T x");
    auto recs = fio::format_records("(A,/,2(I2,:,','))", fio::items("h", 1, 2, 3));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0], "h");
    EXPECT_EQ(recs[1], " 1, 2,");  // the colon stops only when no item is left
    EXPECT_EQ(recs[2], " 3");
}

TEST(FormatWrite, NoItemsWritesUpToFirstDataDescriptor) {
    EXPECT_EQ(fio::format("(' total',I5,' end')"), " total");
    EXPECT_EQ(fio::format("(' a',/,' b',//)"), " a\n b\n\n");
    EXPECT_EQ(fio::list_records({}), std::vector<std::string>{""});
}

TEST(FormatWrite, SameFormatGivesSameResultAgain) {
    // The second call comes from the cache of parsed formats; a scale factor of one statement must not
    // leak into the next.
    EXPECT_EQ(fio::format("(1PE11.3,F7.2)", 1.5, 1.5), "  1.500E+00  15.00");
    EXPECT_EQ(fio::format("(1PE11.3,F7.2)", 1.5, 1.5), "  1.500E+00  15.00");
    EXPECT_EQ(fio::format("(F7.2)", 1.5), "   1.50");
}

TEST(FormatWrite, MalformedFormatsAreProgrammingErrors) {
    const char* bad[] = {"I5", "(I5", "(I5))", "(F10)", "(E12)", "(Q5)", "(I)", "('abc)", "(0I5)",
                         "(-I5)", "(T0)", "(A0)", "(EN12.3)", "(G0.3)"};
    for (const char* f : bad) {
        try {
            fio::format(f, 1);
            ADD_FAILURE() << "no error for " << f;
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
        }
    }
}

TEST(FormatWrite, ItemOfWrongTypeIsAProgrammingError) {
    EXPECT_THROW(fio::format("(I5)", 1.5), std::logic_error);
    EXPECT_THROW(fio::format("(F5.1)", 1), std::logic_error);
    EXPECT_THROW(fio::format("(A)", 1), std::logic_error);
    EXPECT_THROW(fio::format("(L2)", 1), std::logic_error);
    // Items left over with no data descriptor to take them: no endless reversion.
    EXPECT_THROW(fio::format("('x')", 1), std::logic_error);
    // gfortran stops on a scale factor outside the range E editing allows.
    EXPECT_THROW(fio::format("(-4PE12.4)", 1.0), std::logic_error);
    EXPECT_THROW(fio::format("(6PE12.4)", 1.0), std::logic_error);
}

TEST(FormatWrite, WritesToTextFile) {
    auto path = std::filesystem::temp_directory_path() / ("fio_format_" + std::to_string(::getpid()) + ".txt");
    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open(path.string()));
        fio::write(w, "(I3/I3)", 1, 2);
        fio::write_list(w, 5, "ab");
        fio::write_list(w);
        w.write_record(std::string_view{});  // an empty record without a buffer (a blank line trimmed away)
        fio::write(w, "('end')");
        EXPECT_TRUE(w.flush_ok());
    }
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "  1\n  2\n           5 ab\n\n\nend\n");
    std::filesystem::remove(path);
}

// Ew.d and Fw.d digits against glibc's printf, which rounds the exact binary value half to even.
TEST(FormatRounding, AgreesWithCorrectlyRoundedPrintf) {
    std::mt19937_64 rng(12345);
    int failures = 0;
    for (int n = 0; n < 20000 && failures < 10; ++n) {
        std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
        int d = static_cast<int>(rng() % 20) + 1;
        // E: printf gives d.ddd e+X with d significant digits; Fortran writes 0.dddd E+(X+1).
        char buf[1200];
        std::snprintf(buf, sizeof buf, "%.*e", d - 1, x);
        std::string p(buf);
        bool neg = p[0] == '-';
        if (neg) p.erase(0, 1);
        std::size_t epos = p.find('e');
        std::string digits = p.substr(0, 1) + (d > 1 ? p.substr(2, epos - 2) : "");
        int ex = std::atoi(p.c_str() + epos + 1) + 1;
        if (x == 0) ex = 0;
        int mag = std::abs(ex);
        std::string es = (ex < 0 ? "-" : "+") + std::string(mag < 10 ? "0" : "") + std::to_string(mag);
        std::string want = (neg ? "-0." : "0.") + digits + (mag <= 99 ? "E" + es : es);
        std::string got = fio::detail::edit_e(x, 0, d, -1, 0, 'E', false);
        if (got != want) {
            ++failures;
            ADD_FAILURE() << std::hexfloat << x << " E" << d << ": " << got << " vs " << want;
        }
        // F on values of moderate size.
        double y = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 140));
        std::snprintf(buf, sizeof buf, "%.*f", d, y);
        std::string fw(buf);
        std::string fg = fio::detail::edit_f(y, static_cast<int>(fw.size()), d, 0, false);
        if (fg != fw) {
            ++failures;
            ADD_FAILURE() << std::hexfloat << y << " F." << d << ": " << fg << " vs " << fw;
        }
    }
    EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------------------------------------------
// Input

TEST(FormatRead, InternalReadOfOneRecord) {
    int i = 0;
    double x = 0;
    std::string name(6, ' ');
    EXPECT_EQ(fio::read_str("  12  3.5 abc", "(I4,F5.1,1X,A)", i, x, name), fio::ReadStatus::Ok);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(x, 3.5);
    EXPECT_EQ(name, "abc   ");
    // A text of size 0 under A takes the rest of the record.
    std::string rest;
    EXPECT_EQ(fio::read_str("key = some value", "(6X,A)", rest), fio::ReadStatus::Ok);
    EXPECT_EQ(rest, "some value");
}

TEST(FormatRead, InternalReadOverSeveralRecords) {
    fio::StringSource src(std::vector<std::string>{"header", "  1  2", "  3", "1.5"});
    std::vector<std::int32_t> v(3);
    double x = 0;
    EXPECT_EQ(fio::read(src, "(/,2I3)", v[0], v[1]), fio::ReadStatus::Ok);
    EXPECT_EQ(fio::read(src, "(I3)", v[2]), fio::ReadStatus::Ok);
    EXPECT_EQ(fio::read(src, "(F5.0)", x), fio::ReadStatus::Ok);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(fio::read(src, "(F5.0)", x), fio::ReadStatus::End);
}

TEST(FormatRead, ValuesBeforeABadFieldAreKept) {
    int a = 0, b = 0, c = -1;
    EXPECT_EQ(fio::read_str("  1  2  x", "(3I3)", a, b, c), fio::ReadStatus::Error);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, -1);
}

TEST(FormatRead, TargetOfWrongTypeIsAProgrammingError) {
    int i = 0;
    double x = 0;
    std::string s(3, ' ');
    EXPECT_THROW(fio::read_str("1", "(F5.1)", i), std::logic_error);
    EXPECT_THROW(fio::read_str("1", "(I5)", x), std::logic_error);
    EXPECT_THROW(fio::read_str("1", "(I5)", s), std::logic_error);
    EXPECT_THROW(fio::read_str("1", "('x',I5)", i), std::logic_error);
}

TEST(ListRead, TextTargetsAndSizes) {
    fio::StringSource src(std::vector<std::string>{"  'a b'  word  'it''s' "});
    std::string a, b(2, '?'), c(8, '?');
    EXPECT_EQ(fio::read_list(src, a, b, c), fio::ReadStatus::Ok);
    EXPECT_EQ(a, "a b");  // size 0: takes the whole value
    EXPECT_EQ(b, "wo");
    EXPECT_EQ(c, "it's    ");
}

TEST(ListRead, EachReadStartsOnANewRecord) {
    fio::StringSource src(std::vector<std::string>{"1 2 3", "4 5"});
    int a = 0, b = 0;
    EXPECT_EQ(fio::read_list(src, a), fio::ReadStatus::Ok);
    EXPECT_EQ(fio::read_list(src, b), fio::ReadStatus::Ok);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(fio::read_list(src, b), fio::ReadStatus::End);
}

TEST(ListRead, HugeRepeatCountIsBounded) {
    fio::StringSource src(std::vector<std::string>{"99999999999999999999*3"});
    std::vector<std::int32_t> v(4, 0);
    EXPECT_EQ(fio::read_list_items(src, fio::targets(v)), fio::ReadStatus::Ok);
    EXPECT_EQ(v, (std::vector<std::int32_t>{3, 3, 3, 3}));
}

}  // namespace

// A sign with no digits is an error under I (as gfortran reports it), but reads as zero under F and E.
TEST(FormatRead, LoneSignInNumericFields) {
    std::int32_t i = 7;
    EXPECT_EQ(fio::read_str("   -    ", "(I8)", i), fio::ReadStatus::Error);
    EXPECT_EQ(fio::read_str("   +    ", "(I8)", i), fio::ReadStatus::Error);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(fio::read_str("        ", "(I8)", i), fio::ReadStatus::Ok);
    EXPECT_EQ(i, 0);
    double x = 7;
    EXPECT_EQ(fio::read_str("   -    ", "(F8.2)", x), fio::ReadStatus::Ok);
    EXPECT_EQ(x, 0.0);
    EXPECT_TRUE(std::signbit(x));
    x = 7;
    EXPECT_EQ(fio::read_str("   +    ", "(E8.2)", x), fio::ReadStatus::Ok);
    EXPECT_EQ(x, 0.0);
}

// A user value under F that keeps its field: it gives up decimals rather than the column. The expected
// fields are gfortran's F editing of the same value at the width and the decimals it ends with (or the
// asterisks F writes where even no decimal fits), and each reads back under the F read of the same width.
TEST(KeptWidth, GivesUpDecimalsBeforeTheField) {
    struct Case {
        const char* fmt;
        double x;
        const char* field;
        double read_back_tolerance;  // half a unit of the last decimal kept; -1: asterisks, not read back
    };
    const Case cases[] = {
        {"(F13.6)", 1234.5678901, "  1234.567890", 5e-7},     // fits: the bytes of F
        {"(F7.3)", 1.5, "  1.500", 0.0},                      // fits
        {"(F13.6)", 1301099.367, "1301099.36700", 0.0},       // one decimal less
        {"(F12.6)", 110000.0, "110000.00000", 0.0},           // one decimal less
        {"(F8.3)", 22360.68, "22360.68", 0.0},                // one decimal less
        {"(F7.3)", 29979.2458, "29979.2", 0.05},              // two decimals less
        {"(F5.2)", 99.996, "100.0", 0.005},                   // the rounding carry costs one more
        {"(F7.3)", 123456.7, "123457.", 0.5},                 // no decimal left
        {"(F7.1)", -2997.92458, "-2997.9", 0.05},             // negative
        {"(F7.3)", -12345.6, "-12346.", 0.5},                 // negative, no decimal left
        {"(F7.3)", 12345678.0, "*******", -1},                // integer digits pass the width
        {"(F7.0)", 999999.6, "*******", -1},                  // rounded up past the width
        {"(F7.3)", -999999.4, "*******", -1},                 // the sign passes the width
        {"(F8.3)", 1.7976931348623157e308, "********", -1},   // the largest real: the no-value mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fmt) + " " + std::to_string(c.x));
        const std::string field = fio::format(c.fmt, fio::fitted(c.x));
        EXPECT_EQ(field, c.field);
        if (c.read_back_tolerance >= 0) {
            double back = 0;
            ASSERT_EQ(fio::read_str(field, c.fmt, back), fio::ReadStatus::Ok);
            EXPECT_NEAR(back, c.x, c.read_back_tolerance);
        }
    }
}

// The same value in a record: the columns after it stay where a fixed-column reader expects them, and the
// plain F edit is untouched by the kept-width one.
TEST(KeptWidth, KeepsTheColumnsOfTheRecordAndLeavesPlainF) {
    EXPECT_EQ(fio::format("(F13.6,1X,A)", fio::fitted(1301099.367), "M"), "1301099.36700 M");
    EXPECT_EQ(fio::format("(F13.6,1X,A)", 1301099.367, "M"), "************* M");
    EXPECT_EQ(fio::format("(2F7.3)", fio::fitted(29979.2458), 29979.2458), "29979.2*******");
    EXPECT_EQ(fio::format("(E12.4)", fio::fitted(29979.2458)), fio::format("(E12.4)", 29979.2458));
    double a = 0, b = 0;
    ASSERT_EQ(fio::read_str("1301099.36700   -2997.9", "(F13.6,F10.3)", a, b), fio::ReadStatus::Ok);
    EXPECT_DOUBLE_EQ(a, 1301099.367);
    EXPECT_DOUBLE_EQ(b, -2997.9);
}

// A real for the eye under F: as the kept-width edit while some decimals, or none, fit the field; past that,
// in as many characters as it takes. The expected fields are gfortran's Fw.d editing at the decimals kept,
// or its F0.0 editing where F9.0 writes asterisks.
TEST(Widened, RealFitsAsFKeptAndWidensAsF0) {
    struct Case {
        const char* fmt;
        double x;
        const char* field;
    };
    const Case cases[] = {
        {"(F9.1)", 12.34, "     12.3"},                    // fits: the bytes of F
        {"(F9.1)", 12322304.25, "12322304."},              // no decimal left, still the field
        {"(F9.1)", 99999999.4, "99999999."},               // the largest that fills the field
        {"(F9.1)", 99999999.5, "100000000."},              // rounded past the field: widens
        {"(F9.1)", 616263045.7, "616263046."},             // nine integer digits
        {"(F9.1)", -12345678.6, "-12345679."},             // the sign passes the field
        {"(F9.1)", 1.23e15, "1230000000000000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fmt) + " " + std::to_string(c.x));
        EXPECT_EQ(fio::format(c.fmt, fio::fitted_or_widened(c.x)), c.field);
    }
    // In a record the text after it moves right; the kept-width edit alone still writes asterisks there.
    EXPECT_EQ(fio::format("('STEPS : ',F9.1,' END')", fio::fitted_or_widened(616263045.7)), "STEPS : 616263046. END");
    EXPECT_EQ(fio::format("('STEPS : ',F9.1,' END')", fio::fitted(616263045.7)), "STEPS : ********* END");
}

// A count under I that widens where its digits do not fit: the expected fields are gfortran's I editing
// of the same value where it fits, and gfortran's I0 editing of it where I writes asterisks.
TEST(Widened, FitsAsIAndWidensAsI0) {
    struct Case {
        const char* fmt;
        std::int64_t n;
        const char* field;
    };
    const Case cases[] = {
        {"(I7)", 20001, "  20001"},              // fits: the bytes of I
        {"(I7)", 9999999, "9999999"},            // fills the field
        {"(I7)", 10000000, "10000000"},          // one digit past the field
        {"(I7)", 2147483647, "2147483647"},      // the largest count of drawing points
        {"(I7)", 10000000000LL, "10000000000"},  // a product of two counts
        {"(I7)", -999999, "-999999"},            // negative, fits
        {"(I7)", -1000000, "-1000000"},          // the sign passes the field
        {"(I5.3)", 7, "  007"},                  // minimum digits kept
        {"(I2.1)", 12345, "12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fmt) + " " + std::to_string(c.n));
        EXPECT_EQ(fio::format(c.fmt, fio::widened(c.n)), c.field);
    }
    // In a record the text after it moves right by the digits added; the plain I edit is untouched.
    EXPECT_EQ(fio::format("(' POINTS : ',I7,' END')", fio::widened(12345678)), " POINTS : 12345678 END");
    EXPECT_EQ(fio::format("(' POINTS : ',I7,' END')", 12345678), " POINTS : ******* END");
    EXPECT_EQ(fio::format("(I0)", fio::widened(12345678)), "12345678");
}
