// fitjob run in scratch directories: console output byte for byte, the parameter control file against
// committed expected files (data/make_data.py lays them out from the file formats) and, independently,
// part by part against the parameter files it was made from; every control-file error as a table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

const std::string kTitle = "fitjob test run";
const std::string kBanner = "\nFITJOB : " + pad(kTitle, 32) + "\n";
const std::string kStop = " !!! FITJOB : STOP ON ERROR\n\n";
const std::string kZero = " 0.00000000000E+00 0.0000000E+00";  // E18.11 and E14.7 of 0.0

class FitJob : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        for (const char* f : {"Pa_H", "Pa_dip", "Pa_dip3", "Pa_pol", "Pa_dip_tval", "Pa_dip_hname", "Pa_empty_t", "Pa_H0",
                              "Pa_short", "Pa_badcount"})
            copy_data(f);
    }
    // A control file: the title, the given lines, then "end" and the name of the control file to write.
    void control(const std::vector<std::string>& entries, const std::string& out = "Pa_ctl") {
        std::vector<std::string> lines{kTitle};
        lines.insert(lines.end(), entries.begin(), entries.end());
        lines.push_back("end");
        lines.push_back(out);
        put("control", join_lines(lines));
    }
    vorn::param::ParamFile param(const std::string& name) {
        fio::TextReader in((dir_ / name).string());
        vorn::param::ParamFile pf;
        EXPECT_EQ(vorn::param::read_file(in, vorn::param::Layout::of(vorn::Package::Merl), pf), fio::ReadStatus::Ok);
        return pf;
    }
};

std::vector<std::string> entry(const std::string& transition, const std::string& file, const std::string& order = "",
                               bool pol = false) {
    std::vector<std::string> e{"trans", transition, file};
    if (!order.empty()) e.push_back(order);
    if (pol) e.push_back("pol");
    return e;
}

std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Checks the part of the control file that starts at line `at` against a parameter-file part: the
// seven header lines, then one line per operator with the operator's 42-character descriptor, five
// blanks, code 1, a blank and an attached value and deviation reading back as 0. Returns the next line.
std::size_t check_part(const std::vector<std::string>& ctl, std::size_t at, const vorn::param::Part& part, bool t_part) {
    const std::size_t n = part.ops.size();
    EXPECT_GE(ctl.size(), at + 7 + n);
    if (ctl.size() < at + 7 + n) return ctl.size();
    EXPECT_EQ(ctl[at], "");
    EXPECT_EQ(ctl[at + 1], "");
    EXPECT_EQ(ctl[at + 2], "");
    EXPECT_EQ(ctl[at + 3], t_part ? std::string(fio::trim(part.head[3])) : "");
    const std::string count = std::to_string(n);
    EXPECT_EQ(ctl[at + 4], std::string(4 - count.size(), ' ') + count);
    EXPECT_EQ(ctl[at + 5], "");
    EXPECT_EQ(ctl[at + 6], pad(kTitle, 32) + "       Hmn  Frdm         Attac/cm-1  St.Dev./cm-1");
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& line = ctl[at + 7 + i];
        EXPECT_EQ(line.size(), 81u) << line;
        if (line.size() != 81u) continue;
        EXPECT_EQ(line.substr(0, 42), part.ops[i].name.substr(0, 42));
        EXPECT_EQ(line.substr(42, 7), "     1 ");
        double attached = -1.0, sdev = -1.0;
        EXPECT_EQ(fio::read_str(line.substr(49), "(E18.11,E14.7)", attached, sdev), fio::ReadStatus::Ok);
        EXPECT_EQ(attached, 0.0);
        EXPECT_EQ(sdev, 0.0);
    }
    return at + 7 + n;
}

TEST_F(FitJob, HamiltonianJobWritesTheHPartOnly) {
    // One entry names the H parameter file, the others have blank file lines.
    control(cat({entry("P1mP1", ""), entry("P1mP1", "Pa_H"), entry("P2mP2", "")}));
    ASSERT_EQ(run("fitjob"), 0);
    EXPECT_EQ(out_, kBanner + " <  Pa_H\n >> Pa_ctl\n\n");
    const std::string ctl = get("Pa_ctl");
    EXPECT_EQ(ctl, data_text("expected_h_job"));
    const auto lines = split_lines(ctl);
    EXPECT_EQ(check_part(lines, 0, param("Pa_H").h, false), lines.size());
    // Neither the code slot nor the numbers of the parameter file reach the control file.
    EXPECT_NE(get("Pa_H").find("     4  0.60252345120E+00"), std::string::npos);
    EXPECT_EQ(ctl.find("0.6025"), std::string::npos);
}

TEST_F(FitJob, TransitionTypesFollowTheHPartInKeyOrder) {
    // A dipole (key 11) and a polarizability (key 10) entry of the same pair, in either order: the
    // polarizability part comes first. The H part is the larger one (Pa_pol has four H operators).
    for (bool dipole_first : {true, false}) {
        SCOPED_TRACE(dipole_first ? "dipole entry first" : "polarizability entry first");
        const auto dip = entry("P1mP0", "Pa_dip", "D4");
        const auto pol = entry("P1mP0", "Pa_pol", "D4", true);
        control(dipole_first ? cat({dip, pol}) : cat({pol, dip}));
        ASSERT_EQ(run("fitjob"), 0);
        EXPECT_EQ(out_, kBanner + " <  Pa_pol\n <  Pa_pol\n <  Pa_dip\n >> Pa_ctl\n\n");
        const std::string ctl = get("Pa_ctl");
        EXPECT_EQ(ctl, data_text("expected_two_types"));
        const auto lines = split_lines(ctl);
        std::size_t at = check_part(lines, 0, param("Pa_pol").h, false);
        at = check_part(lines, at, *param("Pa_pol").t, true);
        at = check_part(lines, at, *param("Pa_dip").t, true);
        EXPECT_EQ(at, lines.size());
    }
}

TEST_F(FitJob, EightTypesGrowTheTablesAndKeepKeyOrder) {
    // Four pairs, each with a dipole and a polarizability entry: keys 1, 0, 11, 10, 21, 20, 31, 30 in the
    // control file; eight entries and eight types grow MXATR and MXATRT past several steps.
    std::vector<std::string> e;
    for (const char* tr : {"P0mP0", "P1mP0", "P2mP0", "P3mP0"}) {
        e = cat({e, entry(tr, "Pa_dip", "D2"), entry(tr, "Pa_pol", "D2", true)});
    }
    control(e);
    ASSERT_EQ(run("fitjob"), 0);
    std::string echo = " <  Pa_pol\n";
    for (int i = 0; i < 4; ++i) echo += " <  Pa_pol\n <  Pa_dip\n";
    EXPECT_EQ(out_, kBanner + echo + " >> Pa_ctl\n\n");
    const auto lines = split_lines(get("Pa_ctl"));
    std::size_t at = check_part(lines, 0, param("Pa_pol").h, false);
    for (int i = 0; i < 4; ++i) {
        at = check_part(lines, at, *param("Pa_pol").t, true);
        at = check_part(lines, at, *param("Pa_dip").t, true);
    }
    EXPECT_EQ(at, lines.size());
}

TEST_F(FitJob, TheLargerTPartIsTheReferenceOfItsType) {
    // Same transition and order twice: Pa_dip3 has three T operators, Pa_dip repeats its first two.
    // Both H parts have three operators: the first entry is the H reference.
    control(cat({entry("P1mP0", "Pa_dip", "D4"), entry("P1mP0", "Pa_dip3", "D4")}));
    ASSERT_EQ(run("fitjob"), 0);
    EXPECT_EQ(out_, kBanner + " <  Pa_dip\n <  Pa_dip3\n >> Pa_ctl\n\n");
    EXPECT_EQ(get("Pa_ctl"), data_text("expected_dip3"));
    const auto lines = split_lines(get("Pa_ctl"));
    EXPECT_EQ(check_part(lines, check_part(lines, 0, param("Pa_dip").h, false), *param("Pa_dip3").t, true), lines.size());
}

TEST_F(FitJob, DeclarationOrderAndEntriesWithoutType) {
    // P0mP0 before P1mP0 before P2mP1 passes the order check (the last two share key 11).
    control(cat({entry("P0mP0", "Pa_dip", "D4"), entry("P1mP0", "Pa_dip", "D4"), entry("P2mP1", "Pa_dip", "D4")}));
    ASSERT_EQ(run("fitjob"), 0);
    EXPECT_EQ(out_, kBanner + " <  Pa_dip\n <  Pa_dip\n <  Pa_dip\n >> Pa_ctl\n\n");
    auto lines = split_lines(get("Pa_ctl"));
    std::size_t at = check_part(lines, 0, param("Pa_dip").h, false);
    at = check_part(lines, at, *param("Pa_dip").t, true);
    EXPECT_EQ(check_part(lines, at, *param("Pa_dip").t, true), lines.size());

    // P0mP2 (lower polyad first) forms no type: its file takes part in the H reference choice and the H
    // comparison only.
    control(cat({entry("P1mP0", "Pa_dip", "D4"), entry("P0mP2", "Pa_pol", "D4", true)}));
    ASSERT_EQ(run("fitjob"), 0);
    EXPECT_EQ(out_, kBanner + " <  Pa_pol\n <  Pa_dip\n >> Pa_ctl\n\n");
    const auto two = split_lines(data_text("expected_two_types"));  // H(4) 11 lines, T pol 10, T dip 9
    std::vector<std::string> want(two.begin(), two.begin() + 11);
    want.insert(want.end(), two.begin() + 21, two.end());
    EXPECT_EQ(get("Pa_ctl"), join_lines(want));
}

TEST_F(FitJob, TypeWhoseTPartsAreEmptyGetsAnEmptyPart) {
    // Every file of the type has a T count of 0: the first entry stands as reference and the control
    // file holds the seven header lines of an empty part.
    control(cat({entry("P1mP0", "Pa_empty_t", "D4"), entry("P1mP0", "Pa_empty_t", "D4")}));
    ASSERT_EQ(run("fitjob"), 0);
    EXPECT_EQ(out_, kBanner + " <  Pa_empty_t\n <  Pa_empty_t\n >> Pa_ctl\n\n");
    EXPECT_EQ(get("Pa_ctl"), data_text("expected_empty_t"));
}

TEST_F(FitJob, ReplacedControlFile) {
    put("Pa_ctl", "an older control file, longer than the new one\n" + std::string(5000, 'x') + "\n");
    control(entry("P1mP1", "Pa_H"));
    ASSERT_EQ(run("fitjob"), 0);
    EXPECT_EQ(get("Pa_ctl"), data_text("expected_h_job"));
}

// ---------------------------------------------------------------------------------------------------
// Control-file and parameter-file errors: each prints its lines, the stop line and an empty line, and
// the run ends with status 1 without writing the control file.

struct ErrorCase {
    const char* name;
    std::optional<std::string> control;  // none: no control file
    std::string out;                     // whole standard output
};

std::string ctl(std::initializer_list<std::vector<std::string>> entries, std::vector<std::string> tail = {"end", "Pa_ctl"}) {
    std::vector<std::string> lines{kTitle};
    for (const auto& e : entries) lines.insert(lines.end(), e.begin(), e.end());
    lines.insert(lines.end(), tail.begin(), tail.end());
    return join_lines(lines);
}

// The name field (49 characters) of operator line i (1-based) of a part of a data file.
std::string name_field(const std::string& file, std::size_t line) {
    return split_lines(slurp(data_path(file))).at(line - 1).substr(0, 49);
}

std::vector<ErrorCase> error_cases() {
    const std::string eof = " !!! UNEXPECTED EOF OF CONTROL FILE\n";
    const std::string bad_tag = " !!! BAD TAG IN CONTROL FILE\n     polyad, trans OR end EXPECTED, BUT FOUND : ";
    const std::string order = " !!! TRANSITIONS HAVE TO BE DECLARED IN\n !!! LOWER THEN UPPER POLYAD INCREASING ORDER\n";
    const std::string no_file = " !!! NO PARAMETER FILE DEFINED\n";
    const auto dip = entry("P1mP0", "Pa_dip", "D4");
    return {
        {"no control file", std::nullopt, " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"empty control file", "", eof + kStop},
        {"end of file after the title", kTitle + "\n", kBanner + eof + kStop},
        {"end of file inside an entry", ctl({}, {"trans", "P1mP0"}), kBanner + eof + kStop},
        {"end of file after a D line", ctl({}, {"trans", "P1mP0", "Pa_dip", "D4"}), kBanner + eof + kStop},
        {"end of file before the output name", ctl({entry("P1mP1", "Pa_H")}, {"end"}), kBanner + eof + kStop},
        {"upper polyad not a digit", ctl({entry("PxmP0", "Pa_H")}), kBanner + eof + kStop},
        {"lower polyad not a digit", ctl({entry("P1mPx", "Pa_H")}), kBanner + eof + kStop},
        {"parameter file line is end", ctl({}, {"trans", "P1mP0", "end  "}),
         kBanner + " !!! PARAMETER FILE MISSING OR INVALID NAME\n     polyad, trans OR end : end\n" + kStop},
        {"parameter file line is polyad", ctl({}, {"trans", "P1mP0", "polyad"}),
         kBanner + " !!! PARAMETER FILE MISSING OR INVALID NAME\n     polyad, trans OR end : polyad\n" + kStop},
        {"development order not an integer", ctl({entry("P1mP0", "Pa_dip", "D4x")}),
         kBanner + " !!! BAD DEVELOPMENT ORDER: " + pad("D4x", 120) + "\n" + kStop},
        {"polyad where a tag is expected", ctl({}, {"polyad", "P1", "end", "Pa_ctl"}),
         kBanner + bad_tag + pad("polyad", 120) + "\n" + kStop},
        {"pol after an entry without D line", ctl({entry("P1mP0", "Pa_H")}, {"pol", "end", "Pa_ctl"}),
         kBanner + bad_tag + pad("pol", 120) + "\n" + kStop},
        {"no entry", ctl({}), kBanner + " !!! NO TRANSITION DEFINED\n" + kStop},
        {"H and T entries mixed", ctl({entry("P1mP0", "Pa_H"), entry("P2mP0", "Pa_dip", "D4")}),
         kBanner + " !!! ALL PARAMETER FILES MUST BE OF THE SAME TYPE:\n     H or T\n" + kStop},
        {"same transition, different orders", ctl({dip, entry("P1mP0", "Pa_dip", "D5")}),
         kBanner + " !!! SAME P*mP* TRANSITIONS MUST HAVE SAME DEVELOPPMENT ORDER\n" + kStop},
        {"lower polyad decreasing", ctl({entry("P2mP1", "Pa_dip", "D4"), dip}), kBanner + order + kStop},
        {"upper polyad decreasing", ctl({entry("P2mP0", "Pa_dip", "D4"), dip}), kBanner + order + kStop},
        {"two H parameter files", ctl({entry("P1mP1", "Pa_H"), entry("P2mP2", "Pa_H")}),
         kBanner + " !!! A SINGLE H PARAMETER FILE IS REQUIRED\n" + kStop},
        {"no parameter file named", ctl({entry("P1mP1", ""), entry("P2mP2", " ")}), kBanner + no_file + kStop},
        {"no H operator in the named file", ctl({entry("P1mP1", "Pa_H0")}), kBanner + no_file + kStop},
        {"parameter file missing", ctl({entry("P1mP1", "Pa_none")}),
         kBanner + " !!! ERROR OPENING PARAMETER FILE : " + pad("Pa_none", 120) + "\n" + kStop},
        {"count line not a number", ctl({entry("P1mP1", "Pa_badcount")}),
         kBanner + " !!! ERROR READING PARAMETER FILE : " + pad("Pa_badcount", 120) + "\n" + kStop},
        {"file ends inside its H operators", ctl({entry("P1mP0", "Pa_pol", "D4", true), entry("P1mP0", "Pa_short", "D4", true)}),
         kBanner + " <  Pa_pol\n !!! UNEXPECTED EOF IN PARAMETER FILE : " + pad("Pa_short", 120) + "\n" + kStop},
        {"H reference ends inside its operators", ctl({entry("P1mP1", "Pa_short")}),
         kBanner + " <  Pa_short\n !!! UNEXPECTED EOF IN IOPH\n" + kStop},
        {"T entry file without T part", ctl({entry("P1mP0", "Pa_H", "D4")}),
         kBanner + " <  Pa_H\n !!! UNEXPECTED EOF IN PARAMETER FILE : " + pad("Pa_H", 120) + "\n" + kStop},
        {"T entry with a blank parameter file line", ctl({dip, entry("P1mP0", "", "D4")}),
         kBanner + " <  Pa_dip\n !!! ERROR OPENING PARAMETER FILE : " + std::string(120, ' ') + "\n" + kStop},
        {"H operators differ", ctl({dip, entry("P1mP0", "Pa_dip_hname", "D4")}),
         kBanner + " <  Pa_dip\n" +
             join_lines({" !!! INCONSISTENT HAMILTONIAN PARAMETERS :",
                       "     " + name_field("Pa_dip_hname", 10) + " 0.00000000000E+00 : Pa_dip_hname",
                       "     " + name_field("Pa_dip", 10) + " 0.00000000000E+00 : Pa_dip"}) +
             kStop},
        {"T values differ", ctl({dip, entry("P1mP0", "Pa_dip_tval", "D4")}),
         kBanner + " <  Pa_dip\n <  Pa_dip\n" +
             join_lines({" !!! INCONSISTENT TRANSITION  PARAMETERS :",
                       "     " + name_field("Pa_dip_tval", 19) + "-0.25000000010E-02 : Pa_dip_tval",
                       "     " + name_field("Pa_dip", 19) + "-0.25000000000E-02 : Pa_dip"}) +
             kStop},
        {"control file cannot be opened", ctl({entry("P1mP1", "Pa_H")}, {"end", "nodir/Pa_ctl"}),
         kBanner + " <  Pa_H\n >> nodir/Pa_ctl\n !!! ERROR OPENING PARAMETER CONTROL FILE : " + pad("nodir/Pa_ctl", 120) +
             "\n" + kStop},
        {"control file would replace a parameter file", ctl({dip, entry("P1mP0", "Pa_dip3", "D4")}, {"end", "Pa_dip3"}),
         kBanner + " <  Pa_dip\n <  Pa_dip3\n >> Pa_dip3\n !!! PARAMETER CONTROL FILE WOULD REPLACE PARAMETER FILE : Pa_dip3\n" +
             kStop},
    };
}

TEST_F(FitJob, ErrorsStopTheRun) {
    for (const ErrorCase& c : error_cases()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_ / "control");
        if (c.control) put("control", *c.control);
        EXPECT_EQ(run("fitjob"), 1);
        EXPECT_EQ(out_, c.out);
        EXPECT_FALSE(exists("Pa_ctl"));
        EXPECT_EQ(get("Pa_dip3"), data_text("Pa_dip3"));  // parameter files are never written
    }
}

// An operator count that the rest of its parameter file can not hold (9999, the largest of its four
// digits, in a file of a few operators) stops at once with the end-of-file lines of the part being
// loaded, before the tables grow to that count (they once grew for minutes); the earlier control file
// keeps its bytes.
TEST_F(FitJob, CountBeyondTheFileStopsAtOnce) {
    struct Case {
        const char* what;
        const char* from;  // data file the parameter file Pa_big is made from
        int line;          // its count line, given the count 9999
        std::vector<std::string> entry;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"H part", "Pa_H", 5, entry("P1mP1", "Pa_big"), kBanner + " <  Pa_big\n !!! UNEXPECTED EOF IN IOPH\n" + kStop},
        {"T part", "Pa_dip", 15, entry("P1mP0", "Pa_big", "D4"),
         kBanner + " <  Pa_big\n <  Pa_big\n !!! UNEXPECTED EOF IN IOPT\n" + kStop},
    };
    const std::string earlier = "control file of an earlier run\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = split_lines(data_text(c.from));
        std::string& count = lines.at(static_cast<std::size_t>(c.line - 1));
        ASSERT_NE(count.find("operators"), std::string::npos) << count;
        count.replace(0, 4, "9999");
        put("Pa_big", join_lines(lines));
        put("Pa_ctl", earlier);
        control(c.entry);
        // The count once drove a growth of minutes. The kill bound ends a run that never stops (status
        // 137); the limit of 5 s, far above the stop's own time even in a sanitizer build on a loaded
        // machine, fails a stop that comes only after the tables grew.
        EXPECT_EQ(run_bounded("fitjob"), 1);
        EXPECT_LT(elapsed_, 5.0);
        EXPECT_EQ(out_, c.out);
        EXPECT_EQ(get("Pa_ctl"), earlier);
    }
}

}  // namespace
}  // namespace vorn::test
