// lnpick run in scratch directories: the kept lines of a hand-written fixture and of random files
// (expected outputs from data/gen_random.py, which selects and orders them on its own), the console
// line, equal keys in front of the first line, short and long lines, and a file without a kept line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "tests/lnpick_lnsort/lines.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// The console output starts with an empty line. count7 is the kept-line count right-aligned in
// seven columns, as fio::format("(I7)") builds it below.
std::string count_line(const std::string& count7) { return "\nLNPICK -> NUMBER OF EXTRACTED LINES : " + count7 + "\n"; }

class LnPick : public ProgramRun {
protected:
    // The control file has three lines: a title, the selection text and the file that lnpick
    // rewrites; the Errors table shows that a control file of two lines stops as incomplete.
    void pick(const std::string& selection, const std::string& file = "assign.t") {
        control("lnpick test\n" + selection + "\n" + file + "\n");
    }
};

TEST_F(LnPick, KeepsTheMatchingLinesSortedOnTheLevelGroups) {
    copy_data("pick_hand.t");
    pick("V3", "pick_hand.t");
    EXPECT_EQ(run("lnpick"), 0);
    // Three lines of the fixture carry the V3 group.
    EXPECT_EQ(out_, count_line("      3"));
    EXPECT_EQ(get("pick_hand.t"), data_text("pick_hand.expected"));
}

TEST_F(LnPick, RandomFilesGiveTheIndependentlyComputedResult) {
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "pick_random_" + std::to_string(k);
        copy_data(name + ".t");
        put("control", data_text(name + ".control"));
        const std::string expected = data_text(name + ".expected");
        EXPECT_EQ(run("lnpick"), 0) << name;
        // Each random file's expected count is the number of lines in its expected output,
        // formatted the way lnpick prints it.
        const std::string count = fio::format("(I7)", static_cast<int>(split_lines(expected).size()));
        EXPECT_EQ(out_, count_line(count)) << name;
        EXPECT_EQ(get(name + ".t"), expected) << name;
    }
}

TEST_F(LnPick, LinesWithTheKeysOfTheFirstLineGoInFrontOfIt) {
    const std::string lo = "  1 A1+  1", hi = "  2 A1+  1";
    // t1, t2 and t3 share all keys, while u1 and u2 have upper J 3 and sort after them. t2 equals
    // the first line, t1, so it goes in front; t3 then equals t2, now first, and goes in front
    // too; the u lines are strictly greater and keep input order.
    put("assign.t", join_lines({assignment_line("t1", lo, hi, "G"), assignment_line("t2", lo, hi, "G"),
                                assignment_line("u1", lo, "  3 A1+  1", "G"), assignment_line("u2", lo, "  3 A1+  1", "G"),
                                assignment_line("t3", lo, hi, "G")}));
    pick("G");
    EXPECT_EQ(run("lnpick"), 0);
    std::string tags;
    // assignment_line starts with a blank, so each tag sits in columns 2-3.
    for (const std::string& l : split_lines(get("assign.t"))) tags += l.substr(1, 2) + " ";
    EXPECT_EQ(tags, "t3 t2 t1 u1 u2 ");
}

TEST_F(LnPick, AShortLineMatchesOnlyABlankPaddedSelection) {
    const std::string lo = "  1 A1+  1", hi = "  2 A1+  1";
    const std::string shorter = assignment_line("s", lo, hi, "GRP");  // 76 columns
    const std::string longer = assignment_line("l", lo, hi, "GRP  x");
    const std::string cut = assignment_line("e", lo, hi, "").substr(0, 58);  // ends in column 58
    put("assign.t", join_lines({shorter, longer, cut}));
    // The selection is compared with the blank-padded group text from column 74. "GRP" matches the
    // short line but not "GRP  x", and the long selection counts only to its 30th character. An
    // empty selection matches only the line cut at column 58, whose group columns are all blank.
    struct Case {
        std::string selection, count, kept;
    } cases[] = {
        {"GRP", "      1", shorter + "\n"},
        {"GRP  x", "      1", longer + "\n"},
        {pad("GRP", 30) + "too long", "      1", shorter + "\n"},  // only its first 30 characters count
        {"", "      1", cut + "\n"},
    };
    const std::string before = get("assign.t");
    for (const Case& c : cases) {
        // lnpick rewrites assign.t, so each case restores the same three lines first.
        put("assign.t", before);
        pick(c.selection);
        EXPECT_EQ(run("lnpick"), 0) << c.selection;
        EXPECT_EQ(out_, count_line(c.count)) << c.selection;
        EXPECT_EQ(get("assign.t"), c.kept) << c.selection;
    }
}

TEST_F(LnPick, NoMatchingLineLeavesTheFileByteForByte) {
    const std::string text = assignment_line("a", "  1 A1+  1", "  2 A1+  1", "V4") + "   \r\n" +
                             "a line that is no assignment\n\n" + assignment_line("b", "  0 A1+  1", "  1 A1+  1", "V3 x");
    put("assign.t", text);  // trailing blanks, a Windows line end, an empty line, no final newline
    // With zero kept lines the bytes stay exactly as they were, including the CR LF, the empty
    // line and the missing final newline.
    ASSERT_EQ(::chmod(path("assign.t").c_str(), 0600), 0);
    pick("V3");
    EXPECT_EQ(run("lnpick"), 0);
    EXPECT_EQ(out_, count_line("      0"));
    EXPECT_EQ(get("assign.t"), text);
}

TEST_F(LnPick, KeptLinesComeBackWholeAndKeepTheFilePermissions) {
    const std::string tail(97, 'x');
    const std::string l200 = pad(assignment_line("w", "  3 A1+  1", "  4 A1+  1", "G"), 103) + tail;  // 200 columns
    const std::string l80 = assignment_line("n", "  1 A1+  1", "  2 A1+  1", "G");
    ASSERT_EQ(l200.size(), 200u);
    put("assign.t", l200 + "  \n" + assignment_line("o", "  0 A1+  1", "  0 A1+  1", "H") + "\n" + l80 + "\n");
    ASSERT_EQ(::chmod(path("assign.t").c_str(), 0604), 0);
    pick("G");
    EXPECT_EQ(run("lnpick"), 0);
    // The 200-column line comes back whole, past the 152-column table width, but loses its two
    // trailing blanks. The H line is dropped, and upper J 2 sorts before upper J 4.
    EXPECT_EQ(get("assign.t"), l80 + "\n" + l200 + "\n");
    struct stat st {};
    ASSERT_EQ(::stat(path("assign.t").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // control, assign.t
}

TEST_F(LnPick, AFileOfManyLinesGrowsTheTable) {
    std::vector<std::string> lines, expected;
    // Forty lines run past the growth limits 2, 4, 7 and 11. Odd-J lines carry G and are
    // prepended, so the expected 20 lines end up in ascending upper J.
    for (int j = 40; j >= 1; --j) {
        const std::string up = fio::format("(I3,A)", j, " A1+  1");
        lines.push_back(assignment_line("m", "  0 A1+  1", up, j % 2 ? "G" : "H"));
        if (j % 2) expected.insert(expected.begin(), lines.back());
    }
    put("assign.t", join_lines(lines));
    pick("G");
    EXPECT_EQ(run("lnpick"), 0);
    EXPECT_EQ(out_, count_line("     20"));
    EXPECT_EQ(get("assign.t"), join_lines(expected));
}

}  // namespace
}  // namespace vorn::test
