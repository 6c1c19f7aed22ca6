// The abundance of an assignment line, in whole runs of lsqopt. A line kept for its frequency alone does
// not use its intensity: without a usable abundance (0, blank, a line ending before the field, a value
// below 0 or not a number) or with an intensity that gives no finite quotient, its intensity is not
// measured and the frequency mixing listing shows it as 0, like an unmeasured intensity; the fit and every
// other output stay as they are. A line whose intensity is fitted stops on such a value, and the files of
// an earlier run keep their bytes.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/lsqopt/fit_files.hpp"
#include "tests/support/assignments_writer.hpp"
#include "tests/support/earlier_files.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

using namespace fit;

const std::string kStopLine = " !!! LSQOPT : STOP ON ERROR\n\n";

// Columns of an assignment line (0-based start, width): intensity E11.4, abundance F9.5.
constexpr std::size_t kIntensityAt = 20, kIntensityWidth = 11, kAbundanceAt = 105, kAbundanceWidth = 9;

// Text outputs of a run: every file but the inputs and the level files, and the standard output.
bool text_output(const std::string& name) {
    return name != "assignments.t" && name != "control" && name != "ctl" && name != "h.par" &&
           name.rfind("XED_", 0) != 0 && name.rfind("HA_", 0) != 0;
}

bool holds_non_finite(const std::string& text) {
    return text.find("NaN") != std::string::npos || text.find("Inf") != std::string::npos;
}

// The worked example's frequency fit: fifteen frequency lines of P1mP0, none with a fitted intensity.
class FrequencyFit : public ProgramRun {
protected:
    static std::vector<std::string> example_lines() {
        return split_lines(slurp(fs::path(VORN_SOURCE_DIR) / "examples/lsqopt/assignments.t"));
    }
    // The example's inputs, with `lines` as assignments.t; the run's files and standard output.
    std::map<std::string, std::string> run_with_lines(const std::vector<std::string>& lines) {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        for (const char* name : {"control", "ctl", "h.par", "HA_P0_D2_", "HA_P1_D22_"})
            fs::copy_file(fs::path(VORN_SOURCE_DIR) / "examples/lsqopt" / name, dir_ / name);
        put("assignments.t", join_lines(lines));
        const int status = run_bounded("lsqopt", 60);
        EXPECT_EQ(status, 0) << out_;
        std::map<std::string, std::string> files = snapshot(dir_);
        files["(standard output)"] = out_;
        return files;
    }
    // The mixing line of line code L0003 in f_prediction_mix.t.
    static std::string mixing_line(const std::map<std::string, std::string>& files) {
        for (const std::string& l : split_lines(files.at("f_prediction_mix.t")))
            if (l.find("  R   2 A g  1   3 A g  1") != std::string::npos) return l;
        return "";
    }
};

TEST_F(FrequencyFit, LineWithoutUsableAbundanceShowsAnUnmeasuredIntensity) {
    const std::vector<std::string> example = example_lines();
    ASSERT_EQ(example.size(), 15u);
    ASSERT_EQ(example[2].substr(kAbundanceAt), "  1.00000");
    // The intensity of the third line not measured: blank field, abundance 1.
    std::vector<std::string> unmeasured = example;
    unmeasured[2].replace(kIntensityAt, kIntensityWidth, std::string(kIntensityWidth, ' '));
    const std::map<std::string, std::string> want = run_with_lines(unmeasured);
    ASSERT_EQ(mixing_line(want), " +  1003.0674  1003.0672     0.1907   0.0000E+00  R   2 A g  1   3 A g  1");

    struct Case {
        std::string name;
        std::function<void(std::string&)> edit;  // of the third line
    };
    auto abundance = [](const std::string& f) {
        return [f](std::string& l) { l.replace(kAbundanceAt, kAbundanceWidth, f); };
    };
    auto intensity = [](const std::string& f) {
        return [f](std::string& l) { l.replace(kIntensityAt, kIntensityWidth, f); };
    };
    const std::vector<Case> cases = {
        {"abundance 0", abundance("  0.00000")},
        {"abundance blank", abundance("         ")},
        {"line ending after the state, intensity 0", [](std::string& l) { l = l.substr(0, 93); l.replace(kIntensityAt, kIntensityWidth, " 0.0000E+00"); }},
        {"line ending before the abundance", [](std::string& l) { l.resize(105); }},
        {"abundance below 0", abundance(" -1.00000")},
        {"abundance NaN", abundance("      NaN")},
        {"intensity NaN", intensity("        NaN")},
        {"intensity Infinity", intensity("   Infinity")},
        {"quotient beyond the double range", [](std::string& l) {
             l.replace(kIntensityAt, kIntensityWidth, "   1.0E+300");
             l.replace(kAbundanceAt, kAbundanceWidth, " 1.0E-300");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = example;
        c.edit(lines[2]);
        const std::map<std::string, std::string> got = run_with_lines(lines);
        for (const auto& [name, bytes] : got) {
            if (text_output(name)) {
                EXPECT_FALSE(holds_non_finite(bytes)) << name << "\n" << bytes;
            }
        }
        // The input differs; every output is that of the unmeasured intensity.
        std::map<std::string, std::string> outputs = got;
        outputs["assignments.t"] = want.at("assignments.t");
        EXPECT_EQ(outputs, want);
    }
}

// A positive abundance still divides the intensity of a frequency line, down to the smallest positive
// value whose quotient the listing can show.
TEST_F(FrequencyFit, PositiveAbundanceDividesTheIntensity) {
    struct Case {
        std::string abundance, intensity, shown;
    };
    const std::vector<Case> cases = {
        {"  0.50000", " 0.1000E-19", "0.2000E-19"},
        {" 1.0E-300", " 0.1000E-19", "0.1000+281"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abundance);
        std::vector<std::string> lines = example_lines();
        lines[2].replace(kIntensityAt, kIntensityWidth, c.intensity);
        lines[2].replace(kAbundanceAt, kAbundanceWidth, c.abundance);
        const std::string mix = mixing_line(run_with_lines(lines));
        EXPECT_EQ(mix, " +  1003.0674  1003.0672     0.1907   " + c.shown + "  R   2 A g  1   3 A g  1");
    }
}

// An intensity fit (T parameters free) whose second line carries a fitted intensity without a usable
// abundance or quotient: the run stops while reading assignments.t.
class IntensityFit : public ProgramRun {
protected:
    void inputs(const std::string& second) {
        control(kStamp + "\n" + polyad(0, "4", 42) + polyad(1, "46", 40) + trans("P1mP0", "a.par", "46") + "end\nctl\n");
        write_parameter_file(dir_ / "a.par", operators("H", 2), operators("Ta", 2));
        put("ctl", control_section(controls(operators("H", 2))) + control_section(controls(operators("Ta", 2), '4')));
        put("assignments.t", assignment_line(line(1)) + "\n" + second + "\n");
    }
    static Assignment line(int n) {
        Assignment a;
        a.fmark = " ";
        a.smark = "+";
        a.inten = 2.0e-20;
        a.upper_polyad = "1";
        a.lower_polyad = "0";
        a.upper.n = n;
        return a;
    }
};

TEST_F(IntensityFit, FittedIntensityWithoutUsableAbundanceStops) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    auto with = [](double inten, double abund) {
        Assignment a = line(2);
        a.inten = inten;
        a.abund = abund;
        return assignment_line(a);
    };
    std::string tiny = with(1.0e10, 1.0);
    tiny.replace(kAbundanceAt, kAbundanceWidth, " 1.0E-300");
    const std::string no_abundance = " !!! ABUNDANCE MUST BE >0. IN assignments.t LINE 2\n";
    const std::string not_finite = " !!! INTENSITY / ABUNDANCE NOT FINITE IN assignments.t LINE 2\n";
    struct Case {
        std::string name, second, message;
    };
    const std::vector<Case> cases = {
        {"abundance 0", with(2.0e-20, 0.0), no_abundance},
        {"abundance below 0", with(2.0e-20, -0.5), no_abundance},
        {"abundance NaN", with(2.0e-20, nan), no_abundance},
        {"abundance blank", with(2.0e-20, 1.0).substr(0, 105), no_abundance},
        {"quotient beyond the double range", tiny, not_finite},
        {"intensity Infinity", with(inf, 1.0), not_finite},
        {"intensity NaN", with(nan, 1.0), not_finite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        inputs(c.second);
        for (const char* name : {"f_prediction_mix.t", "s_prediction.t", "s_prediction_mix.t", "para_estimates.t", "a.par_adj"})
            put(name, marker(name));
        const auto before = snapshot(dir_);
        EXPECT_EQ(run_bounded("lsqopt", 30), 1) << out_;
        const std::string tail = c.message + kStopLine;
        EXPECT_EQ(out_.substr(out_.size() - std::min(out_.size(), tail.size())), tail) << out_;
        expect_earlier_files_kept(before, snapshot(dir_));
    }
}

}  // namespace
}  // namespace vorn::test
