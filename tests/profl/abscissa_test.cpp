// profl and profls in MHz above 100,000 MHz, where the abscissa has more integer digits than its F12.6
// field holds with six decimals, and the console counts of a window with more than seven digits of
// points: the worked example's line list (lns -> bandc) in MHz against the same run in cm-1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "tests/support/example_run.hpp"

namespace vorn::test {
namespace {

constexpr double kMhz = 29979.2458;  // MHz in one cm-1

// A real with every digit it needs to read back as the same double.
std::string exact(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The example's control file (window on lines 3-4, resolution on 6, drawing step on 7) with its window,
// resolution and step replaced and, with `mhz`, the output unit MHz after the apparatus line.
std::string example_control(const std::string& example, double fmin, double fmax, double res, double step,
                            bool mhz) {
    std::vector<std::string> l = split_lines(example);
    l.at(2) = exact(fmin);
    l.at(3) = exact(fmax);
    l.at(5) = exact(res);
    l.at(6) = exact(step);
    if (mhz) l.push_back("MHz");
    return join_lines(l);
}

// The example's line list with every position moved by `shift` cm-1, in the layout of profl or profls.
std::string moved_lines(const std::string& xy, double shift, bool stark) {
    std::string out;
    for (const std::string& l : split_lines(xy)) {
        double f = 0, t = 0;
        EXPECT_EQ(fio::read_str(l, "(F12.6,E9.2)", f, t), fio::ReadStatus::Ok) << l;
        out += fio::format(stark ? "(F12.6,1PE11.4)" : "(F12.6,E9.2)", f + shift, t) + "\n";
    }
    return out;
}

struct Window {
    const char* what;
    const char* program;
    double fmin, fmax, res, step;  // MHz
    bool move_lines;               // the strongest line moved to the window's centre
    std::size_t points;
};

// Each abscissa of profl.xy in MHz reads back (F12.6 read) to the drawing grid FMIN + k STEP within half a
// unit of the last decimal it keeps; the values are those of the same run in cm-1 (its window, resolution
// and step the MHz ones over the factor, as the program turns them), byte for byte, whose abscissae times
// the factor are the MHz ones to the cm-1 field's rounding.
TEST(ProflAbscissa, MegahertzAbove100000KeepsTheColumn) {
    const Window windows[] = {
        {"the example's window 939-941 cm-1 in MHz", "profl", 939 * kMhz, 941 * kMhz, 0.01 * kMhz, 0.002 * kMhz,
         false, 1001},
        {"110000-110100 MHz, the example's lines moved there", "profl", 110000, 110100, 1, 0.1, true, 1001},
        {"the same in profls", "profls", 110000, 110100, 1, 0.1, true, 1001},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.what);
        ExampleRun run;
        auto setup = [&](ExampleRun& r) {
            r.example("lns", {"EN_P1_", "EN_P0_", "TR_P1mP0_D10_"});
            r.prepare("lns", "lns/control");
            r.prepare("bandc", "bandc/control");
        };
        if (!prepared(w.what, run, setup)) continue;
        const bool stark = std::string(w.program) == "profls";
        if (w.move_lines) {
            double fstrong = 0, tstrong = -1;
            for (const std::string& l : split_lines(run.get("ruvazi.xy"))) {
                double f = 0, t = 0;
                ASSERT_EQ(fio::read_str(l, "(F12.6,E9.2)", f, t), fio::ReadStatus::Ok);
                if (t > tstrong) fstrong = f, tstrong = t;
            }
            run.put("ruvazi.xy", moved_lines(run.get("ruvazi.xy"), (w.fmin + w.fmax) / 2 / kMhz - fstrong, stark));
        } else if (stark) {
            run.put("ruvazi.xy", moved_lines(run.get("ruvazi.xy"), 0.0, true));
        }
        const std::string example = slurp(ExampleRun::examples() / "profl" / "control");

        run.control(example_control(example, w.fmin / kMhz, w.fmax / kMhz, w.res / kMhz, w.step / kMhz, false));
        ASSERT_EQ(run.run_bounded(w.program, 60), 0) << run.out_;
        const std::vector<std::string> cm = split_lines(run.get("profl.xy"));
        const std::string cm_console = run.out_;

        run.control(example_control(example, w.fmin, w.fmax, w.res, w.step, true));
        ASSERT_EQ(run.run_bounded(w.program, 60), 0) << run.out_;
        const std::vector<std::string> mhz = split_lines(run.get("profl.xy"));
        EXPECT_EQ(run.out_, cm_console);
        EXPECT_EQ(split_lines(run.get("profl.log")).back(), " OUTPUT UNIT               : MHz ");

        ASSERT_EQ(mhz.size(), w.points);
        ASSERT_EQ(cm.size(), w.points);
        bool varies = false;
        for (std::size_t k = 0; k < mhz.size(); ++k) {
            SCOPED_TRACE(mhz[k]);
            ASSERT_EQ(mhz[k].size(), 26u);
            const std::string field = mhz[k].substr(0, 12);
            ASSERT_EQ(field.find('*'), std::string::npos);
            double x = 0;
            ASSERT_EQ(fio::read_str(field, "(F12.6)", x), fio::ReadStatus::Ok);
            const std::size_t decimals = field.size() - field.find('.') - 1;
            const double half_unit = 0.5 * std::pow(10.0, -static_cast<double>(decimals));
            const double grid = w.fmin + static_cast<double>(k) * w.step;
            EXPECT_NEAR(x, grid, half_unit + 1e-12 * grid);
            double xcm = 0;
            ASSERT_EQ(fio::read_str(cm[k].substr(0, 12), "(F12.6)", xcm), fio::ReadStatus::Ok);
            EXPECT_NEAR(x, xcm * kMhz, 0.5e-6 * kMhz + half_unit);
            EXPECT_EQ(mhz[k].substr(12), cm[k].substr(12));
            if (mhz[k].substr(12) != mhz[0].substr(12)) varies = true;
        }
        EXPECT_TRUE(varies) << "no line reaches the window";
    }
}

// A window of 2,000,001 drawing points and 5 fine points in each drawing step: the count of calculated
// points passes seven digits and widens its field; the count of drawing points still fills its own.
TEST(ProflAbscissa, CountsPastSevenDigitsWiden) {
    const double step = 1.0 / 8192;  // exact in binary: the counts are whole
    const double fmin = 1000.0, fmax = fmin + 2000000 * step;
    const std::int64_t drawing = static_cast<std::int64_t>((fmax - fmin) / step) + 1;
    const std::int64_t calculated = drawing * 5;  // a resolution below twice the step: 5 fine steps
    ASSERT_EQ(drawing, 2000001);
    ExampleRun run;
    run.control("COUNTS                          \nabsor\n" + exact(fmin) + "\n" + exact(fmax) + "\n296\n" +
                exact(step) + "\n" + exact(step) + "\n0\nlines.xy\n0\n100\n1\n760\n760\n1\nend\nsinc\n");
    run.put("lines.xy", fio::format("(F12.6,E9.2)", 1100.0, 1.0e-3) + "\n");
    ASSERT_EQ(run.run_bounded("profl", 120), 0) << run.out_;
    EXPECT_NE(run.out_.find("NUMBER OF DRAWING    POINTS IN THE WINDOW : " + std::to_string(drawing) + "\n"
                            "NUMBER OF CALCULATED POINTS IN THE WINDOW : " + std::to_string(calculated) + "\n"),
              std::string::npos)
        << run.out_;
    EXPECT_EQ(std::to_string(calculated).size(), 8u);
}

}  // namespace
}  // namespace vorn::test
