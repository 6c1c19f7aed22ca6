// The frame shared by the text dumps: list-directed record lines against gfortran, the dialogue, the
// naming and cutting of the dump file, and the failures of the file layer, shown through tvedr and tvecs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "tests/dump/dump_run.hpp"
#include "tests/support/fit_files.hpp"

namespace vorn::test {
namespace {

// List-directed record lines, each as gfortran's WRITE(u,*) writes it.
TEST(DumpLine, ListDirectedAsGfortranWritesIt) {
    const std::string text20 = "twenty characters ok";
    const std::string t140 = pad(text20, 140);
    const std::string ab = pad("ab", 5), cd = pad("cd", 5);
    struct Row {
        std::vector<fio::Item> items;
        std::string line;
    };
    const std::vector<Row> rows = {
        {{3}, "           3"},
        {{1.0}, "   1.0000000000000000     "},
        {{0.1}, "  0.10000000000000001     "},
        {{0.01}, "   1.0000000000000000E-002"},
        {{0.0}, "   0.0000000000000000     "},
        {{-2.5}, "  -2.5000000000000000     "},
        {{1e17}, "   1.0000000000000000E+017"},
        {{99999999999999984.0}, "   99999999999999984.     "},
        {{1e-300}, "   1.0000000000000000E-300"},
        {{1e300}, "   1.0000000000000001E+300"},
        {{7, std::string_view(t140)}, "           7 " + t140},
        {{std::string_view(ab), std::string_view(cd)}, " ab   cd   "},
        {{5, std::string_view(ab), std::string_view(cd), 1.5}, "           5 ab   cd      1.5000000000000000     "},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto recs = fio::list_records(rows[i].items);
        ASSERT_EQ(recs.size(), 1u) << "row " << i;
        EXPECT_EQ(recs[0], rows[i].line) << "row " << i;
        if (rows[i].items.size() == 1 && rows[i].items[0].kind() == fio::Item::Kind::Real) {
            EXPECT_EQ(std::strtod(recs[0].c_str(), nullptr), rows[i].items[0].real_value()) << "row " << i;
        }
    }
    // No line length limit: 100 reals on one line.
    std::vector<double> many(100, 1.0);
    const auto recs = fio::list_records(fio::items(many));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].size(), 2600u);
}

const std::string kPrompt = "ENTER XED_ TYPE FILE NAME :";

// NSV = 2, NBOPHC = 3, one block of two states.
XedFile small_xed() {
    XedFile f;
    f.sublevels = {"SUBLEVEL ONE", pad("SUBLEVEL TWO", 96) + "XYZ"};
    f.nboph = 3;
    f.blocks.push_back({2, 1, 2, {{1.0, {0.5, -2.5, 0.0}, {60, 40}}, {0.1, {1e17, 0.01, 3.0}, {0, 100}}}});
    return f;
}

// A real with the blank before it (the record's first blank or the separator): 26 characters.
const std::string kOne = "   1.0000000000000000     ";
const std::string kTenth = "  0.10000000000000001     ";
const std::string kHalf = "  0.50000000000000000     ";
const std::string kMinus = "  -2.5000000000000000     ";
const std::string kZero = "   0.0000000000000000     ";
const std::string kE17 = "   1.0000000000000000E+017";
const std::string kCent = "   1.0000000000000000E-002";
const std::string kThree = "   3.0000000000000000     ";

const std::vector<std::string> kSmallDump = {
    " >>> NSV",
    " " + li(2),
    " " + pad("SUBLEVEL ONE", 96),
    " " + pad("SUBLEVEL TWO", 96),  // the last three of the 99 characters are cut
    " >>> NBOPHC",
    " " + li(3),
    " >>> J,IC,ICP,NFB",
    " >>> HD(K(IP))",
    " >>> (DERI(IOP),IOP=1,NBOPHC)",
    " >>> (ICENT(ISV),ISV=1,NSV)",
    " " + li(2) + " " + li(1) + " " + li(2) + " " + li(2),
    kOne,
    kHalf + kMinus + kZero,
    " " + li(60) + " " + li(40),
    kTenth,
    kE17 + kCent + kThree,
    " " + li(0) + " " + li(100),
};

class Frame : public DumpRun {};

TEST_F(Frame, TvedrConsoleAndDumpExactly) {
    records("XED_P1_", xed_records(small_xed()));
    ASSERT_EQ(dump("tvedr", "XED_P1_"), 0);
    EXPECT_EQ(out_, dump_console("TVEDR ", kPrompt, "XED_P1_"));
    EXPECT_EQ(asc("XED_P1_"), kSmallDump);
}

// Trailing blanks of the answer are dropped, "_ASC" follows directly; a longer earlier dump is cut.
TEST_F(Frame, AnswerTrimmedAndEarlierDumpCut) {
    records("XED_P1_", xed_records(small_xed()));
    put("XED_P1__ASC", std::string(10000, 'x') + "\n");
    ASSERT_EQ(dump("tvedr", "XED_P1_      "), 0);
    EXPECT_EQ(asc("XED_P1_"), kSmallDump);
}

TEST_F(Frame, BlockWithoutStatesIsFollowedByTheNextHeader) {
    XedFile f = small_xed();
    f.blocks.insert(f.blocks.begin(), XedBlock{1, 3, 1, {}});
    records("XED_P1_", xed_records(f));
    ASSERT_EQ(dump("tvedr", "XED_P1_"), 0);
    const auto lines = asc("XED_P1_");
    ASSERT_EQ(lines.size(), kSmallDump.size() + 1);
    EXPECT_EQ(lines[10], " " + li(1) + " " + li(3) + " " + li(1) + " " + li(0));
    EXPECT_EQ(lines[11], kSmallDump[10]);
}

// Where the file ends: after the operator count or a whole block it ends normally; inside a block, or
// before the blocks begin, the unexpected-end lines are written and the dump keeps what came before.
TEST_F(Frame, TvedrEndOfFile) {
    const RecordPlan plan = xed_records(small_xed());  // 1 + 2 + 1 + 1 + 3 + 3 records
    struct Case {
        std::size_t records;
        bool normal;
        std::size_t lines;
    };
    const std::vector<Case> cases = {
        {0, false, 1},   // empty: the first label line only
        {2, false, 3},   // inside the sublevel texts
        {4, true, 10},   // right after the operator count: the four block labels end the dump
        {5, false, 11},  // after a block header
        {7, false, 13},  // after the derivative record of a state
        {8, false, 14},  // after the first state
        {11, true, 17},  // whole file
    };
    for (const Case& c : cases) {
        records("XED_P1_", plan, c.records);
        const int status = dump("tvedr", "XED_P1_");
        EXPECT_EQ(status, c.normal ? 0 : 1) << c.records;
        if (c.normal)
            EXPECT_EQ(out_, dump_console("TVEDR ", kPrompt, "XED_P1_")) << c.records;
        else
            EXPECT_EQ(out_, dump_stop_console("TVEDR ", kPrompt, "XED_P1_", " !!! UNEXPECTED EOF FOR XED_P1_\n"))
                << c.records;
        const auto lines = asc("XED_P1_");
        EXPECT_EQ(lines, std::vector<std::string>(kSmallDump.begin(), kSmallDump.begin() + static_cast<long>(c.lines)))
            << c.records;
    }
}

// Failures of the file layer: one line on standard error naming the program and the file, exit status 1,
// nothing on standard output after the echo; an earlier dump is left as it was.
TEST_F(Frame, FileLayerFailures) {
    stderr_mode_ = Stderr::kept;
    put("XED_P1__ASC", "earlier\n");
    EXPECT_EQ(dump("tvedr", "XED_P1_"), 1);
    EXPECT_EQ(out_, "\nTVEDR  : \n" + kPrompt + "\n <  XED_P1_\n");
    EXPECT_NE(err_.find("TVEDR"), std::string::npos) << err_;
    EXPECT_NE(err_.find("XED_P1_"), std::string::npos) << err_;
    EXPECT_EQ(get("XED_P1__ASC"), "earlier\n");

    // A blank answer names no file (no default in tvedr).
    EXPECT_EQ(dump("tvedr", "   "), 1);
    EXPECT_NE(err_.find("TVEDR"), std::string::npos);

    // Standard input ends before the answer.
    EXPECT_EQ(run_with("tvedr", ""), 1);
    EXPECT_EQ(out_, "\nTVEDR  : \n" + kPrompt + "\n");
    EXPECT_NE(err_.find("standard input"), std::string::npos) << err_;

    // A derivative record with fewer values than NBOPHC.
    XedFile f = small_xed();
    f.blocks[0].states[1].deri = {1.0, 2.0};
    records("XED_P1_", xed_records(f));
    EXPECT_EQ(dump("tvedr", "XED_P1_"), 1);
    EXPECT_EQ(out_, "\nTVEDR  : \n" + kPrompt + "\n <  XED_P1_\n >> XED_P1__ASC\n");
    EXPECT_NE(err_.find("XED_P1_"), std::string::npos) << err_;
    EXPECT_EQ(asc("XED_P1_").size(), 15u);  // every line before the short record

    // Damaged framing: a length word that does not match.
    std::string bytes = get("XED_P1_");
    bytes[bytes.size() - 1] = '\x7f';
    put("XED_P1_", bytes);
    EXPECT_EQ(dump("tvedr", "XED_P1_"), 1);
    EXPECT_NE(err_.find("XED_P1_"), std::string::npos) << err_;

    // The dump file cannot be created.
    records("XED_P1_", xed_records(small_xed()));
    fs::remove(dir_ / "XED_P1__ASC");
    fs::create_directory(dir_ / "XED_P1__ASC");
    EXPECT_EQ(dump("tvedr", "XED_P1_"), 1);
    EXPECT_EQ(out_, "\nTVEDR  : \n" + kPrompt + "\n <  XED_P1_\n >> XED_P1__ASC\n");
    EXPECT_NE(err_.find("XED_P1__ASC"), std::string::npos) << err_;
}

TEST_F(Frame, NegativeCountStops) {
    XedFile f = small_xed();
    RecordPlan plan = xed_records(f);
    plan[0] = rec_ints({-2});
    records("XED_P1_", plan);
    EXPECT_EQ(dump("tvedr", "XED_P1_"), 1);
    EXPECT_EQ(out_, dump_stop_console("TVEDR ", kPrompt, "XED_P1_", " !!! INVALID COUNT -2 IN XED_P1_\n"));
    EXPECT_EQ(asc("XED_P1_"), std::vector<std::string>{" >>> NSV"});
}

const std::vector<std::string> kEcsLabels = {" >>> J,IC,ICP,NFB", " >>> (HD(K(IP)),IP=1,NFB)",
                                             " >>> NVCOD(JB),NRCOD(JB),(T(JB,K(IP)),IP=1,NFB)"};

TEST_F(Frame, TvecsEmptyFileEndsNormally) {
    records("XVP_P2_", {});
    ASSERT_EQ(dump("tvecs", "XVP_P2_"), 0);
    EXPECT_EQ(out_, dump_console("TVECS ", "ENTER XVP_ TYPE FILE NAME :", "XVP_P2_"));
    EXPECT_EQ(asc("XVP_P2_"), kEcsLabels);
}

TEST_F(Frame, TvecsBlocks) {
    std::vector<XvpBlock> blocks = {{0, 1, 1, {}, {}}, {1, 2, 2, {-1.0, 3.0}, {{11, 12, {0.0, 1.0}}, {21, 22, {1.0, 0.0}}}}};
    records("XVP_P2_", xvp_records(blocks));
    ASSERT_EQ(dump("tvecs", "XVP_P2_"), 0);
    std::vector<std::string> want = kEcsLabels;
    want.push_back(" " + li(0) + " " + li(1) + " " + li(1) + " " + li(0));
    want.push_back(" " + li(1) + " " + li(2) + " " + li(2) + " " + li(2));
    want.push_back("  -1.0000000000000000     " + kThree);
    want.push_back(" " + li(11) + " " + li(12) + kZero + kOne);
    want.push_back(" " + li(21) + " " + li(22) + kOne + kZero);
    EXPECT_EQ(asc("XVP_P2_"), want);

    // A file that ends after a block header: the unexpected-end lines.
    records("XVP_P2_", xvp_records(blocks), 2);
    EXPECT_EQ(dump("tvecs", "XVP_P2_"), 1);
    EXPECT_EQ(out_, dump_stop_console("TVECS ", "ENTER XVP_ TYPE FILE NAME :", "XVP_P2_",
                                      " !!! UNEXPECTED EOF FOR XVP_P2_\n"));
    EXPECT_EQ(asc("XVP_P2_").size(), 5u);
}

}  // namespace
}  // namespace vorn::test
