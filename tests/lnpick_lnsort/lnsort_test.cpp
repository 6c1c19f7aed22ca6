// lnsort run in scratch directories: lines of several files merged in key order (file order, then line
// order, for equal keys, with the front rule), random files against data/gen_random.py, lines cut at 188
// columns, inputs unchanged, and ASG_EXP left alone when no line is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lnpick_lnsort/lines.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

class LnSort : public ProgramRun {
protected:
    void sort(const std::vector<std::string>& files) {
        std::string c = "lnsort test\n";
        for (const auto& f : files) c += f + "\n";
        control(c);
    }
    // The tags (columns 2-3) of the lines of ASG_EXP.
    std::string tags() const {
        std::string t;
        for (const std::string& l : split_lines(get("ASG_EXP"))) t += l.substr(1, 2) + " ";
        return t;
    }
};

// Columns 74 onward with the one-character fields of column 75 and 78.
std::string fields(char c75, char c78) { return std::string(" ") + c75 + "  " + c78 + " rest"; }

TEST_F(LnSort, MergesFilesOnTheSixKeys) {
    const std::string g10 = "  1 A1+  1", g20 = "  2 A1+  1", g21 = "  2 A1+  2", g30 = "  3 A1+  1", g11 = "  1 A1+  2";
    const std::string a = join_lines({
        assignment_line("a1", g10, g20, fields('a', 'b')),
        assignment_line("a2", g10, g30, fields('a', 'a')),  // column 78 first
        assignment_line("a3", g10, g20, fields('b', 'a')),  // then column 75
        assignment_line("a4", g20, g20, fields('a', 'b')),  // then 63-69, 52-58
        assignment_line("a5", g10, g21, fields('a', 'b')),  // then 70-72
    });
    const std::string b = join_lines({
        assignment_line("b1", g11, g20, fields('a', 'b')),  // then 59-61
        assignment_line("b2", g10, g20, fields('a', 'b')),  // equal to a1, after it
        assignment_line("b3", g30, g10, fields('a', 'b')),
    });
    put("one.t", a);
    put("two.t", b);
    sort({"one.t", "two.t"});
    EXPECT_EQ(run("lnsort"), 0);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(tags(), "a2 a3 b3 a1 b2 b1 a5 a4 ");
    EXPECT_EQ(get("one.t"), a);
    EXPECT_EQ(get("two.t"), b);
}

TEST_F(LnSort, EqualKeysKeepFileThenLineOrderExceptInFrontOfTheFirstLine) {
    const std::string lo = "  1 A1+  1", hi = "  2 A1+  1", big = "  3 A1+  1";
    put("one.t", join_lines({assignment_line("p1", lo, big, "G"), assignment_line("q1", lo, hi, "G"),
                             assignment_line("p2", lo, big, "G")}));
    put("two.t", join_lines({assignment_line("p3", lo, big, "G"), assignment_line("q2", lo, hi, "G")}));
    sort({"one.t", "two.t"});
    EXPECT_EQ(run("lnsort"), 0);
    EXPECT_EQ(tags(), "q2 q1 p1 p2 p3 ");
}

TEST_F(LnSort, RandomFilesGiveTheIndependentlyComputedResult) {
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "sort_random_" + std::to_string(k);
        const std::string ctl = data_text(name + ".control");
        const std::vector<std::string> lines = split_lines(ctl);
        for (std::size_t i = 1; i < lines.size(); ++i) copy_data(lines[i]);
        put("control", ctl);
        EXPECT_EQ(run("lnsort"), 0) << name;
        EXPECT_EQ(get("ASG_EXP"), data_text(name + ".expected")) << name;
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(get(lines[i]), data_text(lines[i])) << lines[i];
    }
}

TEST_F(LnSort, LinesAreCutAt188ColumnsAndLoseTrailingBlanks) {
    const std::string base = pad(assignment_line("c", "  1 A1+  1", "  2 A1+  1", "G"), 150);
    const std::string l200 = base + std::string(38, 'y') + std::string(12, 'z');
    const std::string l190 = base + std::string(30, 'y') + "        " + "zz";  // blanks up to column 188
    put("in.t", l200 + "\n" + l190 + "\n" + "short   \n");
    sort({"in.t"});
    EXPECT_EQ(run("lnsort"), 0);
    // Equal keys: the 190-column line goes in front of the first line, the blank-keyed one before both.
    EXPECT_EQ(get("ASG_EXP"), "short\n" + base + std::string(30, 'y') + "\n" + base + std::string(38, 'y') + "\n");
}

TEST_F(LnSort, NoLineLeavesAnExistingOutputAndCreatesAMissingOneEmpty) {
    struct Case {
        std::string control;
        std::vector<std::string> empty_files;
    } cases[] = {{"lnsort test\n", {}}, {"lnsort test\nnone.t\n", {"none.t"}}};
    for (const Case& c : cases) {
        for (const auto& f : c.empty_files) put(f, "");
        put("control", c.control);
        fs::remove(dir_ / "ASG_EXP");
        EXPECT_EQ(run("lnsort"), 0);
        EXPECT_TRUE(exists("ASG_EXP"));
        EXPECT_EQ(get("ASG_EXP"), "");
        put("ASG_EXP", "an earlier sorted file\n  with its lines\n");
        EXPECT_EQ(run("lnsort"), 0);
        EXPECT_EQ(get("ASG_EXP"), "an earlier sorted file\n  with its lines\n");
        EXPECT_EQ(out_, "");
    }
}

TEST_F(LnSort, AnExistingOutputIsReplacedWhole) {
    put("ASG_EXP", std::string(500, 'o') + "\nold\nold\nold\n");
    put("in.t", "b\na\n");
    sort({"in.t"});
    EXPECT_EQ(run("lnsort"), 0);
    EXPECT_EQ(get("ASG_EXP"), "a\nb\n");  // all keys blank: the second line goes in front of the first
}

}  // namespace
}  // namespace vorn::test
