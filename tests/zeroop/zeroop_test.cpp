// zeroop run in scratch directories: console output byte for byte, the output parameter file against
// committed expected files (data/make_data.py lays them out from the file formats) and, independently,
// line by line against its input: code 0 zeroes value and deviation, every other code leaves the line
// as it was; a code column without a digit stops the run.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

const std::string kTitle = "zeroop test run";
const std::string kBanner = "\nZEROOP : " + pad(kTitle, 32) + "\n";
const std::string kStop = " !!! ZEROOP : STOP ON ERROR\n\n";
const std::string kZero = " 0.00000000000E+00 0.0000000E+00";  // E18.11 and E14.7 of 0.0
constexpr std::size_t kName = 47;                                  // name field: descriptor 40 + 7
constexpr std::size_t kCode = 46;                                  // code column

class ZeroOp : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        for (const char* f : {"Pa_z", "Pa_zh", "ctl_H", "ctl_T", "ctl_wide"}) copy_data(f);
    }
    void control(const std::string& part, const std::string& ctl, const std::string& par = "Pa_z",
                 const std::string& out = "Pa_out") {
        put("control", kTitle + "\n" + part + "\n" + ctl + "\n" + par + "\n" + out + "\n");
    }
    static std::string echo(const std::string& ctl, const std::string& par = "Pa_z", const std::string& out = "Pa_out") {
        return " <  " + ctl + "\n <  " + par + "\n >> " + out + "\n";
    }
};

// The operator lines of a part of a control file (after its seven header lines), without dependency
// lines, paired with their codes.
std::vector<char> codes_of(const std::vector<std::string>& ctl) {
    std::vector<char> codes;
    for (std::size_t i = 7; i < ctl.size(); ++i) {
        if (ctl[i].find('*') != std::string::npos) continue;
        if (ctl[i].empty() || ctl[i].size() < kCode) break;  // the next part
        codes.push_back(ctl[i][kCode - 1]);
    }
    return codes;
}

// Checks the operator lines of one part: out and in start their operator lines at `at`.
void check_operators(const std::vector<std::string>& out, const std::vector<std::string>& in, std::size_t at,
                     const std::vector<char>& codes) {
    ASSERT_GE(out.size(), at + codes.size());
    ASSERT_GE(in.size(), at + codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& o = out[at + i];
        const std::string& p = in[at + i];
        SCOPED_TRACE("operator " + std::to_string(i + 1) + " code " + std::string(1, codes[i]));
        if (codes[i] == '0') {
            EXPECT_EQ(o, p.substr(0, kName) + kZero);
        } else {
            EXPECT_EQ(o, p);  // byte for byte
        }
    }
}

// Header lines as written: cut to 112 characters, trailing blanks removed.
std::string cleaned(const std::string& h) {
    std::string s = h.substr(0, 112);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST_F(ZeroOp, HamiltonianRunZeroesCodeZeroAndCopiesTheTPart) {
    control("H", "ctl_H");
    ASSERT_EQ(run("zeroop"), 0);
    EXPECT_EQ(out_, kBanner + echo("ctl_H") + "\n");
    const std::string out = get("Pa_out");
    EXPECT_EQ(out, data_text("expected_H"));

    const auto o = split_lines(out);
    const auto p = split_lines(get("Pa_z"));
    const auto codes = codes_of(split_lines(get("ctl_H")));
    ASSERT_EQ(codes, (std::vector<char>{'0', '1', '2', '5', '9', '0'}));
    ASSERT_EQ(o.size(), p.size());
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(o[i], i == 4 ? p[i].substr(0, 4) + cleaned(p[i].substr(4)) : cleaned(p[i]));
    check_operators(o, p, 7, codes);
    for (std::size_t i = 13; i < 20; ++i) EXPECT_EQ(o[i], cleaned(p[i]));
    check_operators(o, p, 20, {'1', '1', '1'});
    EXPECT_EQ(get("Pa_z"), data_text("Pa_z"));
}

TEST_F(ZeroOp, TransitionRunCopiesTheHPartAndZeroesTheTPart) {
    // The control file begins with the T control part; the part that follows it is not read.
    control("T", "ctl_T");
    ASSERT_EQ(run("zeroop"), 0);
    EXPECT_EQ(out_, kBanner + echo("ctl_T") + "\n");
    const std::string out = get("Pa_out");
    EXPECT_EQ(out, data_text("expected_T"));

    const auto o = split_lines(out);
    const auto p = split_lines(get("Pa_z"));
    ASSERT_EQ(o.size(), p.size());
    check_operators(o, p, 7, {'1', '1', '1', '1', '1', '1'});
    const auto codes = codes_of(split_lines(get("ctl_T")));
    ASSERT_EQ(codes, (std::vector<char>{'4', '0', '3'}));
    check_operators(o, p, 20, codes);
}

TEST_F(ZeroOp, HamiltonianFileWithoutTPart) {
    control("H", "ctl_H", "Pa_zh");
    ASSERT_EQ(run("zeroop"), 0);
    EXPECT_EQ(out_, kBanner + echo("ctl_H", "Pa_zh") + "\n");
    EXPECT_EQ(get("Pa_out"), data_text("expected_Hh"));
}

TEST_F(ZeroOp, EveryDigitIsACode) {
    // The first operator under each digit: 0 zeroes it, 1..9 leave it byte for byte.
    const auto ctl = split_lines(data_text("ctl_H"));
    const auto p = split_lines(data_text("Pa_z"));
    for (char c = '0'; c <= '9'; ++c) {
        SCOPED_TRACE(std::string("code ") + c);
        auto edited = ctl;
        edited[7][kCode - 1] = c;
        put("ctl_H", join_lines(edited));
        control("H", "ctl_H");
        ASSERT_EQ(run("zeroop"), 0);
        const auto o = split_lines(get("Pa_out"));
        ASSERT_GT(o.size(), 7u);
        EXPECT_EQ(o[7], c == '0' ? p[7].substr(0, kName) + kZero : p[7]);
    }
}

TEST_F(ZeroOp, CodeColumnWithoutDigitStops) {
    // A control file of another descriptor width (code in column 48, column 46 blank), and single
    // operator lines whose code column holds a blank or another character: the run stops on that line;
    // the parameter file and an earlier output file are left unchanged.
    struct Case {
        std::string name;
        std::optional<char> code;  // replaces column 46 of operator 3 of ctl_H (line 10)
        long line;
    };
    const std::vector<Case> cases = {
        {"ctl_wide", std::nullopt, 8}, {"ctl_H", ' ', 10}, {"ctl_H", 'x', 10}, {"ctl_H", '-', 10}, {"ctl_H", '+', 10}};
    const auto pristine = split_lines(data_text("ctl_H"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.code ? " '" + std::string(1, *c.code) + "'" : ""));
        if (c.code) {
            auto edited = pristine;
            edited[9][kCode - 1] = *c.code;
            put("ctl_H", join_lines(edited));
        }
        control("H", c.name);
        put("Pa_out", "output of an earlier run\n");
        EXPECT_EQ(run("zeroop"), 1);
        EXPECT_EQ(out_, kBanner + echo(c.name) + " !!! NO FIT CODE IN COLUMN 46 OF LINE " + std::to_string(c.line) +
                            " OF PARAMETER CONTROL FILE : " + c.name + "\n" + kStop);
        EXPECT_EQ(get("Pa_z"), data_text("Pa_z"));
        EXPECT_EQ(get("Pa_out"), "output of an earlier run\n");
    }
}

// ---------------------------------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    std::optional<std::string> control;  // none: no control file
    std::string out;                     // whole standard output
};

TEST_F(ZeroOp, ErrorsStopTheRun) {
    const auto ctl = split_lines(data_text("ctl_H"));
    // The control file cut after the first operator line (and its code 0 line being the last).
    put("ctl_cut", join_lines(std::vector<std::string>(ctl.begin(), ctl.begin() + 8)));
    put("ctl_head", join_lines(std::vector<std::string>(ctl.begin(), ctl.begin() + 3)));
    auto renamed = ctl;
    renamed[8].replace(5, 3, "XX2");  // descriptor of operator 2
    put("ctl_renamed", join_lines(renamed));
    auto bad_count = ctl;
    bad_count[4] = "  6x";
    put("ctl_badcount", join_lines(bad_count));
    const auto par = split_lines(data_text("Pa_z"));
    put("Pa_cut", join_lines(std::vector<std::string>(par.begin(), par.begin() + 17)));  // inside T headers
    auto bad_value = par;
    bad_value[9].replace(50, 3, "abc");
    put("Pa_badvalue", join_lines(bad_value));

    const std::string head = kTitle + "\n";
    auto ctlfile = [&](const std::string& part, const std::string& c, const std::string& p, const std::string& o) {
        return head + part + "\n" + c + "\n" + p + "\n" + o + "\n";
    };
    const std::string incomplete = " !!! INCOMPLETE CONTROL FILE\n";
    const std::string ctl_eof = " !!! UNEXPECTED EOF WHILE READING PARAMETER CONTROL FILE\n";
    const std::vector<ErrorCase> cases = {
        {"no control file", std::nullopt, " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"empty control file", "", incomplete + kStop},
        {"title only", head, kBanner + incomplete + kStop},
        {"four lines", head + "H\nctl_H\nPa_z\n", kBanner + incomplete + kStop},
        {"neither H nor T", head + "X\nctl_H\nPa_z\nPa_out\n", kBanner + " !!! H/T COMMAND LINE PARAMETER MISSING\n" + kStop},
        {"lower-case h", head + "h\n", kBanner + " !!! H/T COMMAND LINE PARAMETER MISSING\n" + kStop},
        {"parameter control file missing", ctlfile("H", "ctl_none", "Pa_z", "Pa_out"),
         kBanner + " <  ctl_none\n !!! ERROR OPENING PARAMETER CONTROL FILE\n" + kStop},
        {"parameter file missing", ctlfile("H", "ctl_H", "Pa_none", "Pa_out"),
         kBanner + " <  ctl_H\n <  Pa_none\n !!! ERROR OPENING PARAMETER FILE\n" + kStop},
        {"output cannot be opened", ctlfile("H", "ctl_H", "Pa_z", "nodir/Pa_out"),
         kBanner + echo("ctl_H", "Pa_z", "nodir/Pa_out") + " !!! ERROR OPENING OUTPUT PARAMETER FILE\n" + kStop},
        {"output would replace the parameter file", ctlfile("H", "ctl_H", "Pa_z", "Pa_z"),
         kBanner + echo("ctl_H", "Pa_z", "Pa_z") + " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : Pa_z\n" + kStop},
        {"output would replace the control file", ctlfile("T", "ctl_T", "Pa_z", "./ctl_T"),
         kBanner + echo("ctl_T", "Pa_z", "./ctl_T") + " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : ./ctl_T\n" + kStop},
        {"counts differ", ctlfile("H", "ctl_T", "Pa_z", "Pa_out"),
         kBanner + echo("ctl_T") +
             join_lines({" !!! NB OF OPERATORS MUST BE EQUAL IN", "         PARAMETER CONTROL FILE:       3  ctl_T",
                       "     AND PARAMETER         FILE:       6  Pa_z"}) +
             kStop},
        {"control file ends before an operator line", ctlfile("H", "ctl_cut", "Pa_z", "Pa_out"),
         kBanner + echo("ctl_cut") + ctl_eof + kStop},
        {"control file ends in its header", ctlfile("H", "ctl_head", "Pa_z", "Pa_out"),
         kBanner + echo("ctl_head") + ctl_eof + kStop},
        {"control count not a number", ctlfile("H", "ctl_badcount", "Pa_z", "Pa_out"),
         kBanner + echo("ctl_badcount") + " !!! ERROR READING ctl_badcount LINE 5\n" + kStop},
        {"descriptors differ", ctlfile("H", "ctl_renamed", "Pa_z", "Pa_out"),
         kBanner + echo("ctl_renamed") +
             join_lines({" !!! INCONSISTENT H PARAMETERS :", "     " + par[8].substr(0, 40) + " : Pa_z",
                       "     " + renamed[8].substr(0, 40) + " : ctl_renamed"}) +
             kStop},
        {"parameter file ends inside its T part", ctlfile("H", "ctl_H", "Pa_cut", "Pa_out"),
         kBanner + echo("ctl_H", "Pa_cut") + " !!! UNEXPECTED EOF WHILE READING PARAMETER FILE\n" + kStop},
        {"value not a number", ctlfile("H", "ctl_H", "Pa_badvalue", "Pa_out"),
         kBanner + echo("ctl_H", "Pa_badvalue") + " !!! ERROR READING Pa_badvalue LINE 10\n" + kStop},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_ / "control");
        if (c.control) put("control", *c.control);
        EXPECT_EQ(run("zeroop"), 1);
        EXPECT_EQ(out_, c.out);
        EXPECT_EQ(get("Pa_z"), data_text("Pa_z"));
        EXPECT_EQ(get("ctl_T"), data_text("ctl_T"));
    }
}

}  // namespace
}  // namespace vorn::test
