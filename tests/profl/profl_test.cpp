// profl and profls run in scratch directories: control files, line files, the console, profl.xy and
// profl.log; every stop of the run in one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

const std::string kTitle = "PROFILE TEST                    ";

// One line file of a control file.
struct LineFile {
    std::string name = "lines.xy";
    double cdae = 0, rm = 100, uk = 1, pttc = 760, pptc = 760, clen = 1;
    std::string unit;  // "", "MHz" or "GHz"
};

// A control file: the header, the line files, the apparatus function and the output unit line.
struct Control {
    std::string type = "coabs";
    std::string fmin = "999", fmax = "1001", temp = "296", res = "0", step = "1e-4", thresh = "0";
    std::vector<LineFile> files{LineFile{}};
    std::string apparatus = "dirac";  // not written for coabs
    std::string out_unit;             // "": no line

    std::string text() const {
        std::string s = kTitle + "\n" + type + "\n" + fmin + "\n" + fmax + "\n" + temp + "\n" + res + "\n" + step +
                        "\n" + thresh + "\n";
        for (std::size_t i = 0; i < files.size(); ++i) {
            const LineFile& f = files[i];
            s += f.name + "\n" + num(f.cdae) + num(f.rm) + num(f.uk) + num(f.pttc);
            if (type != "raman") s += num(f.pptc);
            if (type == "trans" || type == "absor") s += num(f.clen);
            if (!f.unit.empty()) s += f.unit + "\n";
            s += i + 1 < files.size() ? "more\n" : "end\n";
        }
        if (type != "coabs") s += apparatus + "\n";
        if (!out_unit.empty()) s += out_unit + "\n";
        return s;
    }
    static std::string num(double v) {
        char b[40];
        std::snprintf(b, sizeof b, "%.17g\n", v);
        return b;
    }
};

// A line file in the layout of ruvazi.xy (profl) or ruvazi_st.xy (profls).
std::string lines_text(const std::vector<std::pair<double, double>>& lines, bool stark = false) {
    std::string s;
    for (const auto& [f, t] : lines) s += fio::format(stark ? "(F12.6,1PE11.4)" : "(F12.6,E9.2)", f, t) + "\n";
    return s;
}

const std::string kStop = " !!! PROFL  : STOP ON ERROR\n\n";

class Profl : public ProgramRun {
protected:
    // The columns of profl.xy.
    std::vector<std::pair<double, double>> xy() const {
        std::vector<std::pair<double, double>> v;
        for (const std::string& l : split_lines(get("profl.xy"))) v.emplace_back(std::stod(l.substr(0, 12)), std::stod(l.substr(13)));
        return v;
    }
    static void expect_close(const std::vector<std::pair<double, double>>& a,
                             const std::vector<std::pair<double, double>>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].first, b[i].first) << i;
            EXPECT_NEAR(a[i].second, b[i].second, 1e-4 * std::fabs(b[i].second)) << i;
        }
    }
    std::vector<std::string> xy_column2() const {
        std::vector<std::string> v;
        for (const std::string& l : split_lines(get("profl.xy"))) v.push_back(l.substr(12));
        return v;
    }
};

// One Doppler line of unit intensity as an absorption coefficient: its area is 1, its peak the
// Gaussian's sqrt(ln 2 / pi) / gD.
TEST_F(Profl, PureDopplerLine) {
    control(Control{}.text());
    put("lines.xy", lines_text({{1000.0, 1.0}}));
    ASSERT_EQ(run("profl"), 0);
    EXPECT_EQ(out_,
              "\n** Wait , Please **\n\n"
              "First Line      :  1000.00\n"
              "Strongest Line  :  1000.00  (0.10E+01 cm-2/atm)\n"
              "Last Line       :  1000.00\n\n"
              " LINE FILE : lines.xy\n"
              "  Voigt half profil extent :     0.0100      cm-1\n\n\n"
              "NUMBER OF DRAWING    STEPS  IN A   FWHM   :      12.3\n"
              "NUMBER OF DRAWING    POINTS IN THE WINDOW :   20001\n"
              "NUMBER OF CALCULATED POINTS IN THE WINDOW :   20001\n\n");
    EXPECT_EQ(get("profl.log"),
              "SIMULATION PARAMETERS\n\n"
              "Frequency Range        :   999.0 to   1001.0 cm-1\n"
              "Temperature            :   296.0             K\n"
              "Resolution             :     0.00000         cm-1\n"
              "Drawing Steps Size     :     0.00010         cm-1\n"
              "Intensity Threshold    :     0.0000          cm-2/atm\n\n"
              " LINE FILE : lines.xy\n"
              "  Press Broadening Coeff   :     0.000       cm-1.atm-1\n"
              "  Molar Mass               :   100.0\n"
              "  Intensity scaling factor :     0.1000E+01\n"
              "  Total   Pressure         :   760.000       Torr\n"
              "  Partial Pressure         :   760.000       Torr\n"
              "  Voigt half profil extent :     0.0100      cm-1\n\n"
              " OUTPUT UNIT               : cm-1\n");
    const auto v = xy();
    ASSERT_EQ(v.size(), 20001u);
    EXPECT_EQ(split_lines(get("profl.xy"))[10000], " 1000.000000  0.76239E+003");
    EXPECT_EQ(split_lines(get("profl.xy"))[0], "  999.000000  0.00000E+000");
    double area = 0;
    for (const auto& [x, y] : v) area += y * 1e-4;
    EXPECT_NEAR(area, 1.0, 1e-5);  // the printed values carry 6 digits
}

TEST_F(Profl, DrawingPointCountTruncates) {
    Control c;
    c.type = "trans";
    c.fmin = "999.9";
    c.fmax = "1000.3";
    c.step = "0.1";
    c.files[0].cdae = 0.2;  // a pressure width that the step samples
    control(c.text());
    put("lines.xy", lines_text({{1000.0, 1.0}}));
    ASSERT_EQ(run("profl"), 0) << out_;
    const auto v = xy();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(split_lines(get("profl.xy"))[3].substr(0, 12), " 1000.200000");
}

// The 1 cm-1 margin with both bounds taken, the threshold taken when equalled, the last of equal maxima
// reported as the strongest.
TEST_F(Profl, LinesTakenAndReported) {
    Control c;
    c.thresh = "0.5";
    control(c.text());
    put("lines.xy", lines_text({{997.999999, 9.0}, {998.0, 1.0}, {1000.1, 2.0}, {1000.2, 0.49}, {999.5, 2.0},
                                {1000.4, 0.5}, {1002.0, 1.0}, {1002.000001, 9.0}}));
    ASSERT_EQ(run("profl"), 0) << out_;
    EXPECT_NE(out_.find("First Line      :   998.00\n"
                        "Strongest Line  :   999.50  (0.20E+01 cm-2/atm)\n"
                        "Last Line       :  1002.00\n"),
              std::string::npos)
        << out_;
}

TEST_F(Profl, EveryIntensityNegative) {
    Control c;
    c.thresh = "-10";
    control(c.text());
    put("lines.xy", lines_text({{1000.0, -1.0}, {1000.5, -2.0}}));
    ASSERT_EQ(run("profl"), 0) << out_;
    EXPECT_NE(out_.find("Strongest Line  :     0.00  (0.00E+00 cm-2/atm)\n"), std::string::npos) << out_;
}

// Line files in GHz and MHz give what the same lines in cm-1 give; an output unit MHz takes the window
// in MHz, logs it in cm-1 and writes the abscissa in MHz.
TEST_F(Profl, UnitsOfLineFilesAndOutput) {
    auto base = [] {
        Control c;
        c.type = "absor";
        c.fmin = "1";
        c.fmax = "3";
        c.step = "0.02";
        c.files[0].cdae = 0.1;
        return c;
    };
    const std::vector<std::pair<double, double>> cm = {{2.0123, 1.0}, {2.3456, 0.5}};
    control(base().text());
    put("lines.xy", lines_text(cm));
    ASSERT_EQ(run("profl"), 0) << out_;
    const std::string ref_xy = get("profl.xy"), ref_log = get("profl.log"), ref_out = out_;
    const auto ref = xy();

    for (const auto& [unit, factor] : {std::pair<std::string, double>{"MHz", 29979.2458}, {"GHz", 29.9792458}}) {
        SCOPED_TRACE(unit);
        Control c = base();
        c.files[0].unit = unit;
        control(c.text());
        std::vector<std::pair<double, double>> scaled;
        for (const auto& [f, t] : cm) scaled.emplace_back(f * factor, t);
        put("lines.xy", lines_text(scaled));
        ASSERT_EQ(run("profl"), 0) << out_;
        // The positions differ from the cm-1 ones by the rounding of the file's six decimals only.
        expect_close(xy(), ref);
        EXPECT_EQ(get("profl.log"), ref_log);
        EXPECT_EQ(out_, ref_out);
    }

    Control c = base();
    c.fmin = "29979.2458";
    c.fmax = "89937.7374";
    c.step = "599.584916";
    c.out_unit = "MHz";
    control(c.text());
    put("lines.xy", lines_text(cm));
    ASSERT_EQ(run("profl"), 0) << out_;
    const auto mhz = xy();
    ASSERT_EQ(mhz.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) {
        EXPECT_NEAR(mhz[i].first / 29979.2458, ref[i].first, 1e-9) << i;
        EXPECT_NEAR(mhz[i].second, ref[i].second, 1e-4 * std::fabs(ref[i].second)) << i;
    }
    EXPECT_EQ(split_lines(get("profl.xy"))[0].substr(0, 12), "29979.245800");
    EXPECT_EQ(split_lines(get("profl.log"))[2], "Frequency Range        :     1.0 to      3.0 cm-1");
    EXPECT_EQ(split_lines(get("profl.log")).back(), " OUTPUT UNIT               : MHz ");

    c = base();
    c.out_unit = "mhz";  // lower case: cm-1
    control(c.text());
    ASSERT_EQ(run("profl"), 0) << out_;
    EXPECT_TRUE(get("profl.xy") == ref_xy);
    EXPECT_EQ(split_lines(get("profl.log")).back(), " OUTPUT UNIT               : cm-1");
}

// coabs reads no apparatus line: the line after "end" is the output unit.
TEST_F(Profl, CoabsReadsNoApparatusLine) {
    Control c;
    c.out_unit = "GHz";  // window 999..1001 GHz
    control(c.text());
    put("lines.xy", lines_text({{1000.0 / 29.9792458, 1.0}}));
    ASSERT_EQ(run("profl"), 0) << out_;
    EXPECT_EQ(split_lines(get("profl.log")).back(), " OUTPUT UNIT               : GHz ");
    EXPECT_EQ(split_lines(get("profl.log"))[2], "Frequency Range        :    33.3 to     33.4 cm-1");
    EXPECT_EQ(split_lines(get("profl.xy"))[0].substr(0, 12), "  999.000000");
}

// profls reads the Stark layout (F12.6,1PE11.4): the same lines give the same ruvazium as profl on the
// layout of ruvazi.xy; its stop line carries its own name.
TEST_F(Profl, ProflsReadsTheStarkLayout) {
    const std::vector<std::pair<double, double>> lines = {{1000.0, 1.2e-3}, {1000.0003, 2.5e-2}};
    control(Control{}.text());
    put("lines.xy", lines_text(lines));
    ASSERT_EQ(run("profl"), 0) << out_;
    const std::string ref = get("profl.xy");
    put("lines.xy", lines_text(lines, true));
    ASSERT_EQ(run("profls"), 0) << out_;
    EXPECT_TRUE(get("profl.xy") == ref);
    EXPECT_NE(out_.find("(0.25E-01 cm-2/atm)"), std::string::npos) << out_;
    fs::remove(dir_ / "lines.xy");
    EXPECT_EQ(run("profls"), 1);
    EXPECT_NE(out_.find(" !!! ERROR OPENING LINE FILE : lines.xy\n !!! PROFLS : STOP ON ERROR\n\n"), std::string::npos)
        << out_;
}

// The drawing steps in the sampling width, rounded to one decimal: 2.96 prints 3.0 and passes, 2.94 stops,
// 19.96 prints 20.0 and warns.
TEST_F(Profl, SamplingCheck) {
    struct Case {
        std::string res;
        int status;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {"0.296", 0,
         "NUMBER OF DRAWING    STEPS  IN A   FWHM   :       3.0\n"
         "NUMBER OF DRAWING    POINTS IN THE WINDOW :      21\n"
         "NUMBER OF CALCULATED POINTS IN THE WINDOW :      84\n\n"},
        {"0.294", 1,
         "NUMBER OF DRAWING    STEPS  IN A   FWHM   :       2.9\n"
         "NUMBER OF DRAWING    POINTS IN THE WINDOW :      21\n"
         "NUMBER OF CALCULATED POINTS IN THE WINDOW :      84\n"
         " !!! SAMPLING TOO SPARSE\n !!! NUMBER OF DRAWING STEPS IN A FWHM:       2.9\n !!! MUST BE >=  3.\n" + kStop},
        {"1.996", 0,
         "NUMBER OF DRAWING    STEPS  IN A   FWHM   :      20.0\n"
         "NUMBER OF DRAWING    POINTS IN THE WINDOW :      21\n"
         "NUMBER OF CALCULATED POINTS IN THE WINDOW :      21\n\n"
         " WARNING: SAMPLING TOO DENSE\n   NUMBER OF DRAWING STEPS IN A FWHM:      20.0\n   SHOULD BE <  20.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.res);
        fs::remove(dir_ / "profl.xy");
        Control ctl;
        ctl.type = "trans";
        ctl.fmin = "999";
        ctl.fmax = "1001";
        ctl.step = "0.1";
        ctl.res = c.res;
        ctl.apparatus = "gauss";
        control(ctl.text());
        put("lines.xy", lines_text({{1000.0, 1.0}}));
        EXPECT_EQ(run("profl"), c.status);
        ASSERT_GE(out_.size(), c.tail.size()) << out_;
        EXPECT_EQ(out_.substr(out_.size() - c.tail.size()), c.tail) << out_;
        EXPECT_EQ(exists("profl.xy"), c.status == 0);
    }
}

// A Doppler-limited line at 1000 cm-1 (100 g/mol, 296 K, no pressure broadening) drawn with a step of
// 1e-10 cm-1: some twelve million drawing steps in its full width, more than F9.1 holds with its decimal.
// The number keeps its field on the console and in the warning, giving up the decimal rather than
// printing asterisks, and is the closed-form Doppler width over the step.
TEST_F(Profl, DrawingStepsTooManyForTheirDecimal) {
    Control ctl;
    ctl.fmin = "999.9999999";
    ctl.fmax = "1000.0000001";
    ctl.step = "1e-10";
    ctl.files[0].cdae = 0;
    ctl.files[0].rm = 100;
    control(ctl.text());
    put("lines.xy", lines_text({{1000.0, 1.0}}));
    ASSERT_EQ(run_bounded("profl", 100), 0) << out_;
    // FWHM = (f/c) sqrt(8 ln2 k T N_A / M), M in kg/mol.
    const double fwhm =
        1000.0 / 299792458.0 * std::sqrt(8.0 * std::log(2.0) * 1.380649e-23 * 296.0 * 6.02214076e23 / 0.1);
    for (const std::string label :
         {"NUMBER OF DRAWING    STEPS  IN A   FWHM   : ", "   NUMBER OF DRAWING STEPS IN A FWHM: "}) {
        SCOPED_TRACE(label);
        const std::size_t at = out_.find("\n" + label);
        ASSERT_NE(at, std::string::npos) << out_;
        const std::string field = out_.substr(at + 1 + label.size(), 10);
        ASSERT_EQ(field.back(), '\n') << field;
        EXPECT_EQ(field.find('*'), std::string::npos) << field;
        double x = 0.0;
        ASSERT_EQ(fio::read_str(field.substr(0, 9), "(F9.1)", x), fio::ReadStatus::Ok) << field;
        EXPECT_GT(x, 9999999.95);  // the point of the fixture: too wide for F9.1
        // Within the constants of the Doppler width as the program holds them.
        EXPECT_NEAR(x, fwhm / 1e-10, 1e-4 * fwhm / 1e-10);
    }
}

// Far from every line the transmission is exactly 1 and a Raman intensity exactly 0, also after the
// apparatus convolution.
TEST_F(Profl, EmptyWingsAreExact) {
    for (const std::string type : {"trans", "raman"}) {
        SCOPED_TRACE(type);
        Control c;
        c.type = type;
        c.step = "0.001";
        c.res = "0.004";
        c.apparatus = "sinc2";
        control(c.text());
        put("lines.xy", lines_text({{1000.5, 1.0}}));
        ASSERT_EQ(run("profl"), 0) << out_;
        const auto col = xy_column2();
        EXPECT_EQ(col.front(), type == "trans" ? "  0.10000E+001" : "  0.00000E+000");
        EXPECT_EQ(col.back(), col.front());
        EXPECT_NE(col[1500], col.front());  // the line itself
    }
}

// The apparatus table and the window of the latest fine values may take 32 MB (of 2^20 bytes) together,
// wherever the window lies: a resolution of more than 575,313 drawing steps (gauss) or 41,943 (sinc) stops
// the run at once, before the table is built, naming the resolution as given, the control line it was read
// from and the bound in drawing steps, on a line that reads for any resolution (1e5 cm-1 on the worked
// example's window would have taken 2781.1 MB). A table that reaches below zero wavenumber from the window
// is no fault: such settings run. Each run ends well within its kill bound; a stop keeps the earlier outputs.
TEST_F(Profl, ApparatusWidthLimit) {
    const std::string too_large = " !!! RESOLUTION TOO LARGE IN control LINE ";
    const std::string gauss_bound = " (MORE THAN 575313 DRAWING STEPS: APPARATUS TABLE ABOVE 32 MB)\n";
    struct Case {
        const char* what;
        std::string program;
        std::string type, fmin, fmax, res, step, apparatus, out_unit;
        double line;
        std::string messages;  // "": the run ends normally
    };
    const std::vector<Case> cases = {
        {"gauss 1e5 cm-1 at 939-941 cm-1", "profl", "trans", "939", "941", "1e5", "0.002", "gauss", "", 940.0,
         too_large + "6 :  1.000000E+05" + gauss_bound},
        {"the same in profls", "profls", "trans", "939", "941", "1e5", "0.002", "gauss", "", 940.0,
         too_large + "6 :  1.000000E+05" + gauss_bound},
        {"raman, gauss 1e5 cm-1", "profl", "raman", "939", "941", "1e5", "0.002", "gauss", "", 940.0,
         too_large + "6 :  1.000000E+05" + gauss_bound},
        // The list reader passes over the blank line: the resolution is on line 7.
        {"a blank line before the resolution", "profl", "trans", "939", "941", "\n1e5", "0.002", "gauss", "", 940.0,
         too_large + "7 :  1.000000E+05" + gauss_bound},
        {"the same window and resolution in MHz, named as given", "profl", "trans", "28150511.8062",
         "28210470.2978", "2997924580", "59.9584916", "gauss", "MHz", 940.0,
         too_large + "6 :  2.997925E+09" + gauss_bound},
        // sinc on a one-point window, fine step 25/1024 cm-1: NMI = 1024*RES, 1048576 fine steps one past
        // the largest table, 16*(2*1048576+1) bytes; the resolution is 41943.04 drawing steps.
        {"one fine step beyond the largest table", "profl", "trans", "940", "940", "1024", "0.0244140625", "sinc",
         "", 940.0, too_large + "6 :  1.024000E+03 (MORE THAN 41943 DRAWING STEPS: APPARATUS TABLE ABOVE 32 MB)\n"},
        {"a resolution of 1e300 cm-1", "profl", "trans", "939", "941", "1e300", "0.002", "gauss", "", 940.0,
         too_large + "6 :  1.000000+300" + gauss_bound},
        {"a resolution of 1.7e308 cm-1, beyond the range of a real in drawing steps", "profl", "absor", "939", "941",
         "1.7e308", "0.002", "sinc2", "", 940.0,
         too_large + "6 :  1.700000+308 (MORE THAN 41943 DRAWING STEPS: APPARATUS TABLE ABOVE 32 MB)\n"},
        {"sinc 40 cm-1: 25 lobes reach 1000 cm-1, below zero wavenumber", "profl", "trans", "939", "941", "40",
         "0.002", "sinc", "", 940.0, ""},
        {"sinc2 40 cm-1", "profl", "absor", "939", "941", "40", "0.002", "sinc2", "", 940.0, ""},
        {"gauss 6.1 cm-1 at 9-11 cm-1: reach 11.12 cm-1", "profl", "trans", "9", "11", "6.1", "0.002", "gauss", "",
         10.0, ""},
        {"gauss 5.9 cm-1 at 9-11 cm-1: reach 10.75 cm-1", "profl", "trans", "9", "11", "5.9", "0.002", "gauss", "",
         10.0, ""},
        {"gauss 6.1 cm-1 at 9-11 cm-1 in MHz", "profl", "trans", "269813.2122", "329771.7038", "182873.399",
         "59.9584916", "gauss", "MHz", 10.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Control ctl;
        ctl.type = c.type;
        ctl.fmin = c.fmin;
        ctl.fmax = c.fmax;
        ctl.res = c.res;
        ctl.step = c.step;
        ctl.apparatus = c.apparatus;
        ctl.out_unit = c.out_unit;
        control(ctl.text());
        put("lines.xy", lines_text({{c.line, 1.0}}, c.program == "profls"));
        put("profl.xy", "earlier ruvazium\n");
        put("profl.log", "earlier log\n");
        const int status = run_bounded(c.program, 60);
        if (c.messages.empty()) {
            ASSERT_EQ(status, 0) << out_;
            // The column of values only (abscissae in MHz: abscissa_test.cpp).
            const auto col = xy_column2();
            EXPECT_EQ(col.size(), 1001u);
            for (std::size_t i = 0; i < col.size(); ++i) {
                const double y = std::stod(col[i]);
                EXPECT_TRUE(std::isfinite(y) && y > 0.0 && y <= 1.0) << i << col[i];
            }
            continue;
        }
        EXPECT_EQ(status, 1) << out_;
        const std::string stop = c.program == "profls" ? " !!! PROFLS : STOP ON ERROR\n\n" : kStop;
        const std::string tail = c.messages + stop;
        ASSERT_GE(out_.size(), tail.size()) << out_;
        EXPECT_EQ(out_.substr(out_.size() - tail.size()), tail) << out_;
        EXPECT_EQ(get("profl.xy"), "earlier ruvazium\n");
        EXPECT_EQ(get("profl.log"), "earlier log\n");
        EXPECT_LT(elapsed_, 20.0);
    }
}

// A Gaussian apparatus much wider than the window (10 and 100 cm-1 over 2 cm-1, 9113 and 91130 fine steps
// on each side) gives the absorbance that the program gave before its window slid by index.
TEST_F(Profl, WideGaussianApparatusKeepsItsBytes) {
    for (const std::string res : {"10", "100"}) {
        SCOPED_TRACE(res);
        control(data_text("gauss_" + res + ".control"));
        copy_data("nu3_lines.xy");
        ASSERT_EQ(run_bounded("profl", 120), 0) << out_;
        EXPECT_TRUE(get("profl.xy") == data_text("gauss_" + res + ".profl.xy"));
    }
}

// Far-infrared and millimetre windows whose apparatus table reaches below zero wavenumber: the fine
// points there lie beyond the 1 cm-1 margin of the lines read, background like any other. They give the
// bytes of profl.xy and profl.log that the program gave before it refused such tables: sinc and sinc2 of
// 0.5 cm-1 on 5-10 cm-1 (transmission, absorbance), sinc of 1 cm-1 on 10-20 cm-1 (Raman), sinc of 0.2 cm-1
// on 0-4 cm-1 from a line list in GHz (lines at 0.5 to 5.3 cm-1, the last beyond the margin).
TEST_F(Profl, LowWavenumberWindowsKeepTheirBytes) {
    for (const std::string name : {"far_ir_5_10_sinc", "far_ir_5_10_sinc2", "far_ir_10_20_sinc", "mm_0_4_sinc"}) {
        SCOPED_TRACE(name);
        control(data_text(name + ".control"));
        copy_data("far_ir_lines.xy");
        copy_data("mm_lines_ghz.xy");
        ASSERT_EQ(run_bounded("profl", 60), 0) << out_;
        EXPECT_TRUE(get("profl.xy") == data_text(name + ".profl.xy"));
        EXPECT_TRUE(get("profl.log") == data_text(name + ".profl.log"));
    }
}

// A pressure width whose profile reaches 1e-4 of its peak only some 1e4 cm-1 away (1.3e7 fine steps): the
// release that tabulated all of it needed 167 MB and more than the 100 MB address space allowed here. Each
// table now holds the points the window reads and is normalised over its whole extent as before: the same
// bytes (made by that release) within the limit. So does a far-infrared window where a Doppler-limited gas
// sets the fine step (8e-8 cm-1) and a broad gas beside it has a half profile of 2.5e8 fine steps (19.7
// cm-1), which the release before this one finished at 4.7 GB (its profl.xy, byte for byte), now within
// 400 MB: the window reads the broad line's table 0.5 cm-1 (6.25e6 fine steps) away. A half profile
// that would pass the longest table, 2147483641 fine steps, stops at once before anything is written,
// naming what made it that long: the pressure-broadening coefficient and its control line, or, for the
// Doppler width alone, the drawing step.
TEST_F(Profl, HugePressureWidths) {
    // The address space a run may take, in kB (the address sanitizer reserves far more than any limit).
    auto limit = [](int kb) {
#if defined(__SANITIZE_ADDRESS__)
        static_cast<void>(kb);
        return std::string();
#else
        return "ulimit -v " + std::to_string(kb) + ";";
#endif
    };
    struct Case {
        const char* what;
        std::string program, control;
        std::vector<std::string> lines;
        std::vector<std::pair<std::size_t, std::string>> edits;  // control lines (from 1) replaced
        std::string golden;    // "": the run stops
        std::string messages;  // the stop's lines
        int address_kb = 100000;
    };
    const std::vector<Case> cases = {
        {"profl, trans, gauss 0.01 cm-1, 9999 cm-1/atm at 10 Torr", "profl", "huge_width.control", {"nu3_lines.xy"},
         {}, "huge_width.profl.xy", ""},
        {"profls, coabs, 2000 cm-1/atm at 10 Torr", "profls", "huge_width_st.control", {"stark_lines.xy"}, {},
         "huge_width_st.profl.xy", ""},
        {"profl, far infrared: a gas at 0.02 Torr beside water at 1500 Torr", "profl", "far_ir_mixed.control",
         {"far_ir_narrow.xy", "far_ir_broad.xy"}, {}, "far_ir_mixed.profl.xy", "", 400000},
        {"profl, 2e6 cm-1/atm", "profl", "huge_width.control", {"nu3_lines.xy"}, {{10, "2e6"}}, "",
         " !!! PRESSURE-BROADENING COEFFICIENT TOO LARGE FOR THE FINE STEP IN control LINE 10 :  2.000000E+06\n"
         " !!! VOIGT HALF PROFILE OF nu3_lines.xy BEYOND 2147483641 FINE STEPS ( 2.147484E+06 cm-1)\n"
         " !!! PROFL  : STOP ON ERROR\n\n"},
        {"profls, 1e6 cm-1/atm after a blank line", "profls", "huge_width_st.control", {"stark_lines.xy"},
         {{10, "\n1e6"}}, "",
         " !!! PRESSURE-BROADENING COEFFICIENT TOO LARGE FOR THE FINE STEP IN control LINE 11 :  1.000000E+06\n"
         " !!! VOIGT HALF PROFILE OF stark_lines.xy BEYOND 2147483641 FINE STEPS ( 4.294967E+05 cm-1)\n"
         " !!! PROFLS : STOP ON ERROR\n\n"},
        // Coefficient 0 at 1000 cm-1, drawing step 1e-12 cm-1: the Doppler profile alone passes 2.2e9 fine
        // steps.
        {"profls, the Doppler width alone at a drawing step of 1e-12 cm-1", "profls", "huge_width_st.control",
         {"stark_lines.xy"}, {{4, "1000.000001"}, {7, "1e-12"}, {10, "0"}}, "",
         " !!! DRAWING STEP TOO SMALL FOR THE DOPPLER WIDTH IN control LINE 7 :  1.000000E-12\n"
         " !!! VOIGT HALF PROFILE OF stark_lines.xy BEYOND 2147483641 FINE STEPS ( 2.147484E-03 cm-1)\n"
         " !!! PROFLS : STOP ON ERROR\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> ctl = split_lines(data_text(c.control));
        for (const auto& [line, text] : c.edits) ctl[line - 1] = text;
        control(join_lines(ctl));
        for (const std::string& l : c.lines) copy_data(l);
        put("profl.xy", "earlier ruvazium\n");
        put("profl.log", "earlier log\n");
        const int status = run_bounded(c.program, kRunKillSeconds, limit(c.address_kb));
        if (!c.golden.empty()) {
            ASSERT_EQ(status, 0) << out_;
            EXPECT_TRUE(get("profl.xy") == data_text(c.golden));
            continue;
        }
        EXPECT_EQ(status, 1) << out_;
        ASSERT_GE(out_.size(), c.messages.size()) << out_;
        EXPECT_EQ(out_.substr(out_.size() - c.messages.size()), c.messages) << out_;
        EXPECT_EQ(get("profl.xy"), "earlier ruvazium\n");
        EXPECT_EQ(get("profl.log"), "earlier log\n");
        EXPECT_LT(elapsed_, 10.0);
    }
}

// A strong line through 10 m of gas at 760 Torr: the transmission underflows to 0 about its centre (and
// a sinc apparatus makes it negative on some lobes), where the release before wrote Infinity and NaN.
// Those points now carry a finite absorbance no smaller than any other point's: without an apparatus
// function the optical depth, which is the path length times the absorption coefficient; with one the
// absorbance of the smallest positive real, 1074 ln 2 = 744.44. The console counts them; every point that
// was finite keeps its bytes.
TEST_F(Profl, SaturatedAbsorbance) {
    for (const std::string apparatus : {"dirac", "gauss", "sinc"}) {
        SCOPED_TRACE(apparatus);
        control(data_text("saturated_" + apparatus + ".control"));
        copy_data("saturated_lines.xy");
        ASSERT_EQ(run_bounded("profl"), 0) << out_;
        const std::vector<std::string> before = split_lines(data_text("saturated_" + apparatus + ".profl.xy"));
        const std::vector<std::string> now = split_lines(get("profl.xy"));
        ASSERT_EQ(now.size(), before.size());
        std::vector<std::size_t> saturated;
        double largest_finite = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            const std::string old_value = before[i].substr(13);
            if (old_value.find("Infinity") == std::string::npos && old_value.find("NaN") == std::string::npos) {
                EXPECT_EQ(now[i], before[i]) << i;
                largest_finite = std::max(largest_finite, std::stod(old_value));
            } else {
                saturated.push_back(i);
            }
        }
        ASSERT_FALSE(saturated.empty());
        ASSERT_LT(saturated.size(), now.size());
        const std::string warning = "\n WARNING: TRANSMISSION NOT POSITIVE AT " + std::to_string(saturated.size()) +
                                    " DRAWING POINTS: ABSORBANCE SATURATED\n\n";
        ASSERT_GE(out_.size(), warning.size()) << out_;
        EXPECT_EQ(out_.substr(out_.size() - warning.size()), warning) << out_;
        std::vector<std::string> depth;  // dirac: the absorption coefficients of the same gas and lines
        if (apparatus == "dirac") {
            std::vector<std::string> ctl = split_lines(data_text("saturated_dirac.control"));
            ctl[1] = "coabs";
            ctl.erase(ctl.begin() + 14);  // no path length
            ctl.pop_back();               // no apparatus line
            const std::string absorbance = get("profl.xy");
            control(join_lines(ctl));
            ASSERT_EQ(run_bounded("profl"), 0) << out_;
            depth = split_lines(get("profl.xy"));
            put("profl.xy", absorbance);
        }
        for (std::size_t i : saturated) {
            const double v = std::stod(now[i].substr(13));
            EXPECT_TRUE(std::isfinite(v)) << now[i];
            EXPECT_GE(v, largest_finite) << now[i];
            if (apparatus == "dirac")
                EXPECT_NEAR(v, 1000.0 * std::stod(depth[i].substr(13)), 1e-5 * v) << now[i];
            else
                EXPECT_EQ(now[i].substr(12), "  0.74444E+003") << now[i];
        }
    }
}

// The apparatus convolution of a Raman line: a pure Gaussian of half width gD = sqrt(gD0^2 + RES^2) (no
// pressure width) seen through a Gaussian of full width RES keeps its unit area and its centre, and the
// variances add: gD^2 / (2 ln 2) + RES^2 / (8 ln 2). The drawing step is RES/1000: 1823 fine steps on each
// side of the apparatus table.
TEST_F(Profl, GaussianApparatusKeepsAreaAndCentreAndAddsVariances) {
    struct Case {
        std::string res, fmin, fmax, step;
    };
    for (const Case& c : {Case{"10", "940", "1060", "0.01"}, Case{"100", "400", "1600", "0.1"}}) {
        SCOPED_TRACE(c.res);
        Control ctl;
        ctl.type = "raman";
        ctl.fmin = c.fmin;
        ctl.fmax = c.fmax;
        ctl.res = c.res;
        ctl.step = c.step;
        ctl.apparatus = "gauss";
        control(ctl.text());
        put("lines.xy", lines_text({{1000.0, 1.0}}));
        ASSERT_EQ(run_bounded("profl", 120), 0) << out_;
        const double res = std::stod(c.res), step = std::stod(c.step);
        const auto v = xy();
        ASSERT_EQ(v.size(), 12001u);
        // Line and apparatus end within the window: its edges are exactly 0 and it holds the whole area.
        EXPECT_EQ(v.front().second, 0.0);
        EXPECT_EQ(v.back().second, 0.0);
        double area = 0, first = 0;
        for (const auto& [x, y] : v) {
            area += y * step;
            first += x * y * step;
        }
        const double centre = first / area;
        double second = 0;
        for (const auto& [x, y] : v) second += (x - centre) * (x - centre) * y * step;
        const double variance = second / area;
        const double gd0 = 3.581097e-7 * std::sqrt(296.0 / 100.0) * 1000.0;
        const double want = (gd0 * gd0 + res * res) / (2 * std::log(2.0)) + res * res / (8 * std::log(2.0));
        EXPECT_NEAR(area, 1.0, 1e-5);
        EXPECT_NEAR(centre, 1000.0, step / 10);  // a window one fine step off moves it by a step
        EXPECT_NEAR(variance / want, 1.0, 1e-3);  // the tables end at 1e-4 of their peaks
    }
}

// Every stop: its messages, the stop line, exit status 1, and the earlier outputs left as they were.
TEST_F(Profl, EveryStop) {
    const std::string t = kTitle + "\n";
    const std::string head = t + "trans\n999\n1001\n296\n0\n0.001\n0\n";
    const std::string file = "lines.xy\n0.1\n100\n1\n760\n760\n1\n";
    auto with = [](auto f) {
        Control c;
        c.type = "trans";
        c.step = "0.001";
        c.files[0].cdae = 0.1;
        f(c);
        return c.text();
    };
    struct Case {
        const char* what;
        std::string control;  // "-": no control file
        std::string messages;
    };
    const std::vector<Case> cases = {
        {"no control file", "-", " !!! ERROR OPENING CONTROL FILE\n"},
        {"empty control file", "", " !!! INCOMPLETE CONTROL FILE\n"},
        {"no type", t, " !!! INCOMPLETE CONTROL FILE\n"},
        {"unknown type", t + "trams\n", " !!! WRONG RUVAZIUM TYPE : trams\n"},
        {"short type", t + "tra\n", " !!! WRONG RUVAZIUM TYPE : tra  \n"},
        {"no threshold", t + "trans\n999\n1001\n296\n0\n0.001\n", " !!! INCOMPLETE CONTROL FILE\n"},
        {"not a number", t + "trans\n999\nabc\n", " !!! ERROR READING control LINE 4\n"},
        {"no tag", head + file, " !!! INCOMPLETE CONTROL FILE\n"},
        {"wrong tag", head + file + "ende\n", " !!! WRONG TAG ON COMMAND LINE: ende      \n"},
        {"unit then no tag", head + file + "MHz\n", " !!! INCOMPLETE CONTROL FILE\n"},
        {"no apparatus", head + file + "end\n", " !!! INCOMPLETE CONTROL FILE\n"},
        {"wrong apparatus", head + file + "end\nlorentz\n", " !!! WRONG APPARATUS FUNCTION: loren\n"},
        {"sinc with text in column 5", head + file + "end\nsincx\n", " !!! WRONG APPARATUS FUNCTION: sincx\n"},
        {"second file cut", head + file + "more\nother.xy\n0.1\n", " !!! INCOMPLETE CONTROL FILE\n"},
        {"line file missing", with([](Control& c) { c.files[0].name = "absent.xy"; }),
         " !!! ERROR OPENING LINE FILE : absent.xy\n"},
        {"line file named like an output", with([](Control& c) { c.files[0].name = "profl.xy"; }),
         " !!! LINE FILE NAMED LIKE AN OUTPUT : profl.xy\n"},
        {"FMAX below FMIN", with([](Control& c) { c.fmax = "998"; }), " !!! FMAX BELOW FMIN\n"},
        {"FMIN negative", with([](Control& c) { c.fmin = "-1"; }), " !!! FMIN MUST BE NON-NEGATIVE IN control LINE 3 : -1.000000E+00\n"},
        // The list reader passes over the blank line: the window's lower end is on line 4.
        {"FMIN negative after a blank line", with([](Control& c) { c.fmin = "\n-1"; }),
         " !!! FMIN MUST BE NON-NEGATIVE IN control LINE 4 : -1.000000E+00\n"},
        {"step zero", with([](Control& c) { c.step = "0"; }), " !!! DRAWING STEP NOT POSITIVE\n"},
        {"step negative", with([](Control& c) { c.step = "-0.1"; }), " !!! DRAWING STEP NOT POSITIVE\n"},
        {"too many points", with([](Control& c) { c.fmax = "1e9"; c.step = "0.1"; }),
         " !!! TOO MANY DRAWING POINTS IN THE WINDOW\n"},
        {"negative resolution", with([](Control& c) { c.res = "-0.1"; c.apparatus = "sinc"; }),
         " !!! RESOLUTION NEGATIVE OR NOT FINITE\n"},
        {"no line in the window", with([](Control& c) { c.fmin = "2000"; c.fmax = "2001"; }), " !!! NO LINES\n"},
        {"threshold above every line", with([](Control& c) { c.thresh = "5"; }), " !!! NO LINES\n"},
        {"temperature zero", with([](Control& c) { c.temp = "0"; }),
         " LINE FILE : lines.xy\n !!! TEMPERATURE NOT POSITIVE, LINE FILE : lines.xy\n"},
        {"molar mass negative", with([](Control& c) { c.files[0].rm = -1; }),
         " LINE FILE : lines.xy\n !!! MOLAR MASS NOT POSITIVE, LINE FILE : lines.xy\n"},
        {"window centre zero", with([](Control& c) { c.fmin = "0"; c.fmax = "0"; }),
         " LINE FILE : lines.xy\n !!! WINDOW CENTRE NOT POSITIVE, LINE FILE : lines.xy\n"},
        {"negative pressure width", with([](Control& c) { c.files[0].cdae = -0.1; }),
         " LINE FILE : lines.xy\n !!! NO USABLE LINE WIDTH, LINE FILE : lines.xy\n"},
        {"sampling too sparse", with([](Control& c) { c.files[0].cdae = 0; c.step = "0.1"; }),
         " !!! SAMPLING TOO SPARSE\n"},
    };
    const std::vector<std::pair<double, double>> lines = {{0.5, 1.0}, {1000.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / "control");
        if (c.control != "-") control(c.control);
        put("lines.xy", lines_text(lines));
        put("profl.xy", "earlier ruvazium\n");
        put("profl.log", "earlier log\n");
        EXPECT_EQ(run("profl"), 1);
        const std::string tail = c.messages + kStop;
        const std::string stop_part = out_.substr(out_.find(" !!! ") == std::string::npos ? 0 : out_.find(" !!! "));
        if (c.messages.rfind(" LINE FILE", 0) == 0)
            EXPECT_NE(out_.find(tail), std::string::npos) << out_;
        else if (std::string(c.what) == "sampling too sparse")
            EXPECT_EQ(stop_part.substr(0, c.messages.size()), c.messages) << out_;
        else
            EXPECT_EQ(stop_part, tail) << out_;
        EXPECT_EQ(get("profl.xy"), "earlier ruvazium\n");
        EXPECT_EQ(get("profl.log"), "earlier log\n");
    }
}

}  // namespace
}  // namespace vorn::test
