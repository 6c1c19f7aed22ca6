// The reals of a control file are settings and sizes: the frame's control reads give them back as read
// when they are finite, and stop the run at NaN, at an infinity or at a number beyond the range of a real,
// naming the control file, the line and the value. gfortran reads every one of those texts without an
// error, list-directed and with an F or E edit descriptor alike ("Inf", "1e999" and "-1d400" give infinities):
// the stop is the frame's rule for settings, not a read error.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/frame/run.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn {
namespace {

const std::string kStop = " !!! PROBE  : STOP ON ERROR\n\n";

// Runs `reads` on a frame whose control file (`path`) holds a title line and then `lines`; returns what
// the frame printed and the stop status (0 when the reads returned).
test::Captured on_control(const std::string& lines, const std::function<void(RunFrame&)>& reads,
                          const std::string& path = "control") {
    const test::ScratchDir d(true);
    test::spill(d.path() / path, "TITLE\n" + lines);
    return test::capture_stop([&] {
        RunFrame run("PROBE");
        run.open_control(path);
        run.read_title();
        reads(run);
    });
}

// Every entry that reads one real from the control file, with the name its message gives the value.
struct Entry {
    const char* what;
    std::function<double(RunFrame&)> read;
    const char* name;
};

std::vector<Entry> real_entries() {
    return {
        {"control_value()", [](RunFrame& r) { return r.control_value(); }, "VALUE"},
        {"control_value(name)", [](RunFrame& r) { return r.control_value("DRAWING STEP"); }, "DRAWING STEP"},
        {"read_control_list", [](RunFrame& r) { double x = 0; r.read_control_list(x); return x; }, "VALUE"},
        {"read_control_list_or_end",
         [](RunFrame& r) {
             double x = 0;
             EXPECT_TRUE(r.read_control_list_or_end(x));
             return x;
         },
         "VALUE"},
        {"read_control_list(named)",
         [](RunFrame& r) { double x = 0; r.read_control_list(named("FMIN", x)); return x; }, "FMIN"},
        {"read_control_list_or_end(named)",
         [](RunFrame& r) {
             double x = 0;
             EXPECT_TRUE(r.read_control_list_or_end(named("X1", x)));
             return x;
         },
         "X1"},
        {"read_control (F30.0)", [](RunFrame& r) { double x = 0; r.read_control("(F30.0)", x); return x; }, "VALUE"},
        {"read_control (E30.4)", [](RunFrame& r) { double x = 0; r.read_control("(E30.4)", x); return x; }, "VALUE"},
        {"control_temperature", [](RunFrame& r) { return r.control_temperature("ROTATIONAL TEMPERATURE"); },
         "ROTATIONAL TEMPERATURE"},
    };
}

TEST(ControlReals, FiniteValuesComeBackAsRead) {
    struct Case {
        const char* text;
        double value;
    };
    // Positive values only, so that the temperature reads them too; the extremes of the double range are
    // finite settings like any other.
    const Case cases[] = {{"296.0", 296.0},
                          {"0.002", 0.002},
                          {"1.7976931348623157E308", 1.7976931348623157e308},
                          {"4.9E-324", 4.9e-324},
                          {"2.5D-3", 2.5e-3},
                          {"1.0E10", 1e10}};
    for (const Entry& e : real_entries())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.what) + " of " + c.text);
            double got = -1;
            const test::Captured r = on_control(std::string(c.text) + "\n", [&](RunFrame& f) { got = e.read(f); });
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(got, c.value);
        }
}

TEST(ControlReals, NotFiniteStopsNamingFileLineAndValue) {
    struct Case {
        const char* text;
        const char* shown;  // the value as the message prints it (1PE13.6)
    };
    const Case cases[] = {{"Inf", "     Infinity"},     {"Infinity", "     Infinity"}, {"+inf", "     Infinity"},
                          {"-Infinity", "    -Infinity"}, {"NaN", "          NaN"},    {"1e999", "     Infinity"},
                          {"-1d400", "    -Infinity"}};
    for (const Entry& e : real_entries())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.what) + " of " + c.text);
            bool returned = false;
            const test::Captured r = on_control(std::string(c.text) + "\n", [&](RunFrame& f) {
                e.read(f);
                returned = true;
            });
            EXPECT_FALSE(returned);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, std::string(" !!! ") + e.name + " MUST BE FINITE IN control LINE 2 : " + c.shown + "\n" +
                                 kStop);
        }
}

// The line named is the line the value was read from: blank lines passed over, a read of several values
// going on to the next line, the second value of a line.
TEST(ControlReals, TheLineIsTheLineOfTheValue) {
    EXPECT_EQ(on_control("\n\n   Inf\n", [](RunFrame& r) { r.control_value(); }).out,
              " !!! VALUE MUST BE FINITE IN control LINE 4 :      Infinity\n" + kStop);
    EXPECT_EQ(on_control("1.0\nNaN\n", [](RunFrame& r) { double a, b; r.read_control_list(a, b); }).out,
              " !!! VALUE MUST BE FINITE IN control LINE 3 :           NaN\n" + kStop);
    EXPECT_EQ(on_control("1.0, -Inf\n2.0\n", [](RunFrame& r) { double a, b; r.read_control_list(a, b); }).out,
              " !!! VALUE MUST BE FINITE IN control LINE 2 :     -Infinity\n" + kStop);
    // Formatted: a record per line, the value in its columns.
    EXPECT_EQ(on_control("   1.0\n  1e999\n",
                         [](RunFrame& r) { double a, b; r.read_control("(F6.0,/,F7.0)", a, b); }).out,
              " !!! VALUE MUST BE FINITE IN control LINE 3 :      Infinity\n" + kStop);
}

// Several values of one read, each with its own name: the message names the value that is not finite,
// whichever place it has in the read; integers beside it pass, named or not.
TEST(ControlReals, EachNamedValueIsNamedAsItsSetting) {
    struct Case {
        const char* text;
        const char* message;  // empty: the read returns
    };
    const Case cases[] = {
        {"NaN, 2.0, 3\n", " !!! PNEG MUST BE FINITE IN control LINE 2 :           NaN\n"},
        {"1.0, -Inf, 3\n", " !!! X2 MUST BE FINITE IN control LINE 2 :     -Infinity\n"},
        {"1.0\n1e999 3\n", " !!! X2 MUST BE FINITE IN control LINE 3 :      Infinity\n"},
        {"1.0, 2.5, 3\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double a = 0, b = 0;
        std::int32_t n = 0;
        const test::Captured r = on_control(
            c.text, [&](RunFrame& f) { f.read_control_list(named("PNEG", a), named("X2", b), named("MOL", n)); });
        if (*c.message == '\0') {
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(a, 1.0);
            EXPECT_EQ(b, 2.5);
            EXPECT_EQ(n, 3);
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, c.message + kStop);
        }
    }
    // The optional read names its values alike, and at the end of the file reads nothing.
    EXPECT_EQ(on_control("12\nInf\n",
                         [](RunFrame& f) {
                             std::int32_t mol = 0;
                             double x1 = 0;
                             EXPECT_TRUE(f.read_control_list_or_end(named("MOL", mol)));
                             f.read_control_list_or_end(named("X1", x1));
                         })
                  .out,
              " !!! X1 MUST BE FINITE IN control LINE 3 :      Infinity\n" + kStop);
    double x = 4.5;
    const test::Captured end = on_control("", [&](RunFrame& f) { EXPECT_FALSE(f.read_control_list_or_end(named("X1", x))); });
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(x, 4.5);
}

// The control file is named as opened (jobh and jobl read control_argu).
TEST(ControlReals, TheFileIsTheControlFileOpened) {
    EXPECT_EQ(on_control("NaN\n", [](RunFrame& r) { r.control_value(); }, "control_argu").out,
              " !!! VALUE MUST BE FINITE IN control_argu LINE 2 :           NaN\n" + kStop);
}

// Integers and texts read beside a real pass as they are; the real among them is held to the rule.
TEST(ControlReals, OnlyRealsAreHeldToTheRule) {
    std::int32_t n = 0;
    std::string s(3, ' ');
    double x = 0;
    const test::Captured ok = on_control("  12abc\n7, 2.5\n", [&](RunFrame& r) {
        r.read_control("(I4,A)", n, s);
        r.read_control_list(n, x);
    });
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_EQ(n, 7);
    EXPECT_EQ(x, 2.5);
    EXPECT_EQ(on_control("7, NaN\n", [](RunFrame& r) { std::int32_t i; double y; r.read_control_list(i, y); }).out,
              " !!! VALUE MUST BE FINITE IN control LINE 2 :           NaN\n" + kStop);
}

// What is not a number stays a read error, and the end of the file what it was; the optional read gives
// false there, its value untouched.
TEST(ControlReals, ReadErrorAndEndOfFileKeepTheirMessages) {
    EXPECT_EQ(on_control("abc\n", [](RunFrame& r) { r.control_value("TEMPERATURE"); }).out,
              " !!! ERROR READING control LINE 2\n" + kStop);
    EXPECT_EQ(on_control("", [](RunFrame& r) { r.control_value(); }).out, " !!! INCOMPLETE CONTROL FILE\n" + kStop);
    double x = 3.5;
    const test::Captured end = on_control("", [&](RunFrame& r) { EXPECT_FALSE(r.read_control_list_or_end(x)); });
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(x, 3.5);
}

// A temperature: finite first, then positive, with the message of the other checks of physical settings.
TEST(ControlReals, TemperatureMustBePositive) {
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case& c : {Case{"0", " 0.000000E+00"}, Case{"-0.0", "-0.000000E+00"}, Case{"-296", "-2.960000E+02"}}) {
        SCOPED_TRACE(c.text);
        const test::Captured r =
            on_control(std::string(c.text) + "\n", [](RunFrame& f) { f.control_temperature("T"); });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string(" !!! T MUST BE POSITIVE IN control LINE 2 : ") + c.shown + "\n" + kStop);
    }
}

// The stop goes through the frame's stop path: a program that follows its stops with a line (the J line of
// the level programs) gets it after this stop too.
TEST(ControlReals, StopFollowsTheProgramsStops) {
    EXPECT_EQ(on_control("Inf\n",
                         [](RunFrame& r) {
                             r.follow_stops_with([] { return std::string(" PROBE  -> J =  -1/  0"); });
                             r.control_value();
                         })
                  .out,
              " !!! VALUE MUST BE FINITE IN control LINE 2 :      Infinity\n !!! PROBE  : STOP ON ERROR\n"
              " PROBE  -> J =  -1/  0\n\n");
}

}  // namespace
}  // namespace vorn
