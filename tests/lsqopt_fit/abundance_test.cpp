// Assignment values that do not read as finite numbers, and the abundance of an assignment line, in runs
// of lsqopt. A line kept for its frequency alone does not use its intensity: without a usable abundance
// (0, blank, a line ending before the field, a value below 0 or not a number) or with an intensity that
// gives no finite quotient, its intensity is not measured and the frequency mixing listing shows it as 0,
// like an unmeasured intensity; the fit and every other output stay as they are. Likewise a frequency kept
// only beside a fitted intensity is held as 0 when it is not a finite number. A fitted datum stops on such
// a value, and the files of an earlier run keep their bytes.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/lsqopt/fit_files.hpp"
#include "tests/lsqopt/fit_fixture.hpp"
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

// A selected frequency or precision that reads as Inf or NaN stops the run with the echo of its line.
TEST_F(FrequencyFit, SelectedFrequencyThatIsNotFiniteStops) {
    struct Case {
        std::string name, field;
        std::size_t at;
    };
    const std::vector<Case> cases = {
        {"frequency NaN", "         NaN", 6},
        {"frequency Infinity", "    Infinity", 6},
        {"precision NaN", "       NaN", 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = example_lines();
        lines[2].replace(c.at, c.field.size(), c.field);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        for (const char* name : {"control", "ctl", "h.par", "HA_P0_D2_", "HA_P1_D22_"})
            fs::copy_file(fs::path(VORN_SOURCE_DIR) / "examples/lsqopt" / name, dir_ / name);
        put("assignments.t", join_lines(lines));
        for (const char* name : {"f_prediction.t", "f_prediction_mix.t", "f_statistics.t", "para_estimates.t", "h.par_adj"})
            put(name, marker(name));
        const auto before = snapshot(dir_);
        EXPECT_EQ(run_bounded("lsqopt", 30), 1) << out_;
        const std::string tail =
            " !!! FREQUENCY VALUE AND PRECISION MUST BE FINITE.\n" + lines[2].substr(0, 93) + "\n" + kStopLine;
        EXPECT_EQ(out_.substr(out_.size() - std::min(out_.size(), tail.size())), tail) << out_;
        expect_earlier_files_kept(before, snapshot(dir_));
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

TEST_F(IntensityFit, FittedIntensityWithoutUsableValuesStops) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    auto with = [](double inten, double abund) {
        Assignment a = line(2);
        a.inten = inten;
        a.abund = abund;
        return assignment_line(a);
    };
    std::string tiny = with(1.0e10, 1.0);
    tiny.replace(kAbundanceAt, kAbundanceWidth, " 1.0E-300");
    auto echoed = [](const std::string& l) {
        return " !!! INTENSITY PRECISION, TEMPERATURE AND PARTITION FUNCTION MUST BE FINITE.\n" + l.substr(0, 93) + "\n";
    };
    Assignment sprec = line(2), temp = line(2), fpvib = line(2);
    sprec.sprec = nan;
    temp.temp = inf;
    fpvib.fpvib = nan;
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
        {"intensity precision NaN", assignment_line(sprec), echoed(assignment_line(sprec))},
        {"temperature Infinity", assignment_line(temp), echoed(assignment_line(temp))},
        {"partition function NaN", assignment_line(fpvib), echoed(assignment_line(fpvib))},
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

// The stored observations themselves: an unused intensity or frequency that is not a finite number is
// held as 0, a usable one as read (the intensity divided by the abundance).
class StoredObservations : public FitInProcess {
protected:
    void t_run(const std::vector<Assignment>& lines) {
        put("control", kStamp + "\n" + polyad(0, "4", 42) + polyad(1, "46", 40) + trans("P1mP0", "a.par", "46") + "end\nctl\n");
        write_parameter_file(path("a.par"), operators("H", 2), operators("Ta", 2));
        put("ctl", control_section(controls(operators("H", 2), '4')) + control_section(controls(operators("Ta", 2), '4')));
        put("assignments.t", assignments_text(lines));
    }
};

TEST_F(StoredObservations, UnusedValuesThatAreNotFiniteAreHeldAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<Assignment> lines(6);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].upper_polyad = "1";
        lines[i].lower_polyad = "0";
        lines[i].upper.n = static_cast<std::int32_t>(i) + 1;
        lines[i].inten = 3.0e-20;
    }
    lines[0].abund = 0.0;  // frequency only: no usable abundance
    lines[1].abund = 0.5;  // frequency only: divides
    lines[2].inten = nan;  // frequency only
    lines[3].abund = -1.0; // frequency only
    for (std::size_t i = 4; i < 6; ++i) {  // intensity only
        lines[i].fmark = " ";
        lines[i].smark = "+";
        lines[i].abund = 0.25;
    }
    lines[4].freq = nan;
    lines[4].fprec = inf;
    lines[5].freq = 1500.0;
    lines[5].fprec = 2.0e-3;
    t_run(lines);
    const Captured r = load(true);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto& xa = m().xassi;
    ASSERT_EQ(xa.NBOBS, 6);
    EXPECT_EQ(xa.SOBS(1), 0.0);
    EXPECT_EQ(xa.SOBS(2), 6.0e-20);
    EXPECT_EQ(xa.SOBS(3), 0.0);
    EXPECT_EQ(xa.SOBS(4), 0.0);
    EXPECT_EQ(xa.FOBS(5), 0.0);
    EXPECT_EQ(xa.SDFOBS(5), 0.0);
    EXPECT_EQ(xa.SOBS(5), 1.2e-19);
    EXPECT_EQ(xa.FOBS(6), 1500.0);
    EXPECT_EQ(xa.SDFOBS(6), 2.0e-3);
    EXPECT_EQ(m().xfonc.NBFOBZ, 4);
    EXPECT_EQ(m().xfonc.NBSOBZ, 2);
}

}  // namespace
}  // namespace vorn::test
