// The model-file layer: line layouts and widths, the reader against the writer, file names, and values
// too wide for their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/model/mh_file.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::model {
namespace {

std::vector<std::string> lines_of(const std::string& path) {
    fio::TextReader r(path);
    std::vector<std::string> out;
    std::string l;
    while (r.next_record(l)) out.push_back(l);
    return out;
}

class MhFileTest : public ::testing::Test {
protected:
    test::ScratchDir dir_;
    std::string path_ = dir_.path("mh_test");
};

TEST(MhOperatorLine, ColumnsDecodeFromTheCodes) {
    // Omega 2, K 2, component 0+ (code 2), Kel 0+; vibronic operator 12, KC 1, Kve 1, Omega_v 0-,
    // invariant label 3 (code 5); spin 1(0-) code 111, orbital 2(2) code 224; quanta 000100 / 000001.
    MhOperator op{2222, 123315, 111, 224, 100, 1, 100 * 3 + 10 * 3 + 1};
    const std::string l = operator_line(7, op);
    // The width adds up as 4 for the index, 3 * 10 for the rank fields, 4 + 7 + 4 + 7 for the two
    // quanta groups, 4 * 4 for the symmetry fields and 4 * 8 for the raw codes: 72 + 32 = 104.
    ASSERT_EQ(l.size(), 104u);
    EXPECT_EQ(l.substr(0, 4), "   7");
    EXPECT_EQ(l.substr(4, 10), "  2(2,S+ )");
    EXPECT_EQ(l.substr(14, 10), "  1(1,S- )");
    EXPECT_EQ(l.substr(24, 10), "  2(2,D  )");
    EXPECT_EQ(l.substr(34, 4), " S+ ");
    EXPECT_EQ(l.substr(38, 7), " 000100");
    EXPECT_EQ(l.substr(45, 4), " P  ");
    EXPECT_EQ(l.substr(49, 7), " 000001");
    EXPECT_EQ(l.substr(56, 4), " P  ");
    EXPECT_EQ(l.substr(60, 4), " S- ");
    EXPECT_EQ(l.substr(64, 4), " P  ");
    EXPECT_EQ(l.substr(68, 4), " F  ");
    // The four raw codes come back unchanged, each right-aligned in 8 columns, after the decoded
    // columns.
    EXPECT_EQ(l.substr(72, 32), "    2222  123315     111     224");
}

TEST_F(MhFileTest, LayoutAndReadBack) {
    {
        // The writer and the MhWriter live only in this inner scope, so both are destroyed before
        // lines_of and read_mh open the same path further down.
        fio::TextWriter w;
        ASSERT_TRUE(w.open(path_));
        MhWriter mh(w, Stop("TEST"));
        // The head takes a stamp, the polyad number and one six-quanta list per level; the two
        // levels here become the two "(v1;...;v6)" lines of the expected head.
        mh.head("A STAMP", 1, {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0}});
        mh.sublevel_count(3);
        const SublevelCode v4 = {0, 0, 0, 11, 0, 0, 33};
        mh.sublevel_line(1, v4, 0.5, 0.5);
        mh.sublevel_line(2, v4, 0.5, 1.5);
        mh.sublevel_line(3, {10, 0, 0, 0, 0, 0, 22}, 1.5, 1.5);
        mh.order_line({2, 3});
        // The second argument is the block's sign: -1 shows up as the leading "-" of the first
        // block and is read back as '-', while the +1 of the second block is read back as '+'.
        mh.block_start(1, -1, v4, {10, 0, 0, 0, 0, 0, 22}, 1, 113, 223, -1, 0);
        mh.block_elements('I', {{1, 1, 0.5}, {1, 3, -1.25}});
        mh.block_rotational_count(4);
        mh.block_start(2, +1, v4, v4, 0, 2, 2, 0, 0);
        // A block with an empty element list and a blank mark must still produce a block that
        // read_mh accepts with no elements.
        mh.block_elements(' ', {});
        mh.block_rotational_count(0);
        mh.operator_list({{2222, 13312, 2, 2, 100, 1000, 331}, {1131, 23222, 113, 223, 100, 100, 332}});
    }
    const std::vector<std::string> l = lines_of(path_);
    const std::vector<std::string> head = {
        "   EFFECTIVE ROVIBRATIONIC HAMILTONIAN :",
        " VIBRONIC REDUCED MATRIX ELEMENTS (RME)",
        "",
        "A STAMP",
        "",
        " POLYAD NUMBER :  1",
        "",
        "     (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 1; 0; 0)",
        "     (v1;v2;v3;v4;v5;v6) = ( 1; 0; 0; 0; 0; 0)",
        "",
        "   3 VIBRATIONIC SUBLEVEL(S) :",
        "",
        "     1  |[[[ 0(0,S+ )* 0(0,S+ )* 0(0,S+ )* 1(1,P  )* 0(0,S+ )]P  * 0(0,S+ )]P  *[ 1( 1,P    )*"
        "0.5(0.5,S'   )]S'   ]S'    >",
        "     2  |[[[ 0(0,S+ )* 0(0,S+ )* 0(0,S+ )* 1(1,P  )* 0(0,S+ )]P  * 0(0,S+ )]P  *[ 1( 1,P    )*"
        "0.5(0.5,S'   )]S'   ]P'    >",
        "     3  |[[[ 1(0,S+ )* 0(0,S+ )* 0(0,S+ )* 0(0,S+ )* 0(0,S+ )]S+ * 0(0,S+ )]S+ *[ 1( 1,P    )*"
        "0.5(0.5,S'   )]P'   ]P'    >",
        "",
        " HAMILTONIAN DEVELOPMENT ORDER :   2 3",
        "",
        " " + std::string(46, '-'),
        "   1 TH VIBRONIC OPERATOR",
        "",
        "-  {[[ 0(0,S+ )* 0(0,S+ )* 0(0,S+ )* 1(1,P  )* 0(0,S+ )]P  * 0(0,S+ )]P  } ",
        "   {[[ 1(0,S+ )* 0(0,S+ )* 0(0,S+ )* 0(0,S+ )* 0(0,S+ )]S+ * 0(0,S+ )]S+ }P  *[[ 1(1,P  )* 2(2,P  )]S- ]S+ ",
        "",
        "    2 NON ZERO RME",
        "",
        "  I<    1|   |    1>       0.5000000000000",
        "  I<    1|   |    3>      -1.2500000000000",
        "",
        "   4 ROTATIONAL OPERATOR(S)",
        "",
    };
    ASSERT_GE(l.size(), head.size());
    // Adding k + 1 to the failure message gives a 1-based line number, so a mismatch points
    // straight at the file line.
    for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(l[k], head[k]) << "line " << k + 1;
    // Index 12 is the first sublevel line, which the expected head splits over two literals; its
    // full width is 122 characters.
    EXPECT_EQ(l[12].size(), 122u);
    EXPECT_EQ(l[21].size(), 75u);
    EXPECT_EQ(l[22].size(), 107u);
    EXPECT_EQ(l[26].size(), 42u);
    const std::vector<std::string> tail = {"", "", "", "   2 ROVIBRONIC OPERATORS", ""};
    const std::size_t n = l.size();
    ASSERT_GE(n, 7u);
    // The last seven lines are three blanks, the count line and a blank, followed by the two
    // operator lines. So l[n - 2] is the first operator line, with the 104-column width of
    // operator_line, and l[n - 1] begins with the index 2 of the second.
    for (std::size_t k = 0; k < tail.size(); ++k) EXPECT_EQ(l[n - 7 + k], tail[k]);
    EXPECT_EQ(l[n - 2].size(), 104u);
    EXPECT_EQ(l[n - 1].substr(0, 4), "   2");

    MhFile f;
    std::string err;
    ASSERT_TRUE(read_mh(path_, f, err)) << err;
    EXPECT_EQ(f.stamp, "A STAMP");
    EXPECT_EQ(f.polyad, 1);
    ASSERT_EQ(f.levels.size(), 2u);
    EXPECT_EQ(f.levels[1], (LevelQuanta{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.sublevel_count, 3);
    // The reader keeps each sublevel line as raw text, so the third stored line must equal file
    // line l[14] exactly.
    EXPECT_EQ(f.sublevel_lines[2], l[14]);
    EXPECT_EQ(f.orders, (std::vector<std::int32_t>{2, 3}));
    ASSERT_EQ(f.blocks.size(), 2u);
    EXPECT_EQ(f.blocks[0].sign, '-');
    EXPECT_EQ(f.blocks[0].mark, 'I');
    ASSERT_EQ(f.blocks[0].elements.size(), 2u);
    EXPECT_EQ(f.blocks[0].elements[1].j, 3);
    EXPECT_EQ(f.blocks[0].elements[1].value, -1.25);
    EXPECT_EQ(f.blocks[0].rotational_count, 4);
    EXPECT_EQ(f.blocks[1].sign, '+');
    EXPECT_TRUE(f.blocks[1].elements.empty());
    ASSERT_EQ(f.operators.size(), 2u);
    EXPECT_EQ(f.operators[0].codes, (MhOperator{2222, 13312, 2, 2, 100, 1000, 331}));
    EXPECT_EQ(f.operators[1].codes, (MhOperator{1131, 23222, 113, 223, 100, 100, 332}));
}

TEST_F(MhFileTest, EmptyModelAndTruncatedFiles) {
    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open(path_));
        MhWriter mh(w, Stop("TEST"));
        mh.head("S", 0, {});
        mh.sublevel_count(0);
        mh.order_line({0});
        mh.operator_list({});
    }
    const auto l = lines_of(path_);
    // With no blocks, the order line is followed directly by the blank lines and the zero operator
    // count.
    const std::vector<std::string> tail = {" HAMILTONIAN DEVELOPMENT ORDER :   0", "", "", "", "   0 ROVIBRONIC OPERATORS", ""};
    ASSERT_GE(l.size(), tail.size());
    for (std::size_t k = 0; k < tail.size(); ++k) EXPECT_EQ(l[l.size() - tail.size() + k], tail[k]);
    MhFile f;
    std::string err;
    ASSERT_TRUE(read_mh(path_, f, err)) << err;
    EXPECT_EQ(f.operator_count, 0);

    // Every cut of the file before its operator count is reported, never read past.
    std::string text;
    for (const std::string& s : l) text += s + "\n";
    // cut + 1 < l.size() keeps at most l.size() - 2 lines. The operator count sits on the
    // next-to-last line, so every cut loses it, and each one must fail.
    for (std::size_t cut = 0; cut + 1 < l.size(); ++cut) {
        std::string part;
        for (std::size_t k = 0; k < cut; ++k) part += l[k] + "\n";
        {
            fio::TextWriter w;
            ASSERT_TRUE(w.open(path_));
            // The trailing newline is trimmed from part before it is written as one record; when
            // cut is 0 an empty record is written.
            w.write_record(part.empty() ? "" : part.substr(0, part.size() - 1));
        }
        EXPECT_FALSE(read_mh(path_, f, err)) << "cut after line " << cut;
    }
}

TEST_F(MhFileTest, TooWideValuesStopTheRunNotAsterisks) {
    struct Case {
        const char* what;
        std::function<void(MhWriter&)> write;
        const char* message;
    };
    // Only the vibronic-operators case uses g, and it captures g by reference.
    const SublevelCode g = {0, 0, 0, 0, 0, 0, 22};
    const std::vector<Case> cases = {
        {"sublevels", [](MhWriter& w) { w.sublevel_count(10000); },
         " !!! NUMBER OF VIBRONIC SUBLEVELS 10000 EXCEEDS ITS FIELD IN THE MODEL FILE (AT MOST 9999)"},
        {"vibronic operators", [&](MhWriter& w) { w.block_start(10000, 1, g, g, 0, 2, 2, 0, 0); },
         " !!! NUMBER OF VIBRONIC OPERATORS 10000 EXCEEDS ITS FIELD IN THE MODEL FILE (AT MOST 9999)"},
        {"rotational operators", [](MhWriter& w) { w.block_rotational_count(12345); },
         " !!! NUMBER OF ROTATIONAL OPERATORS 12345 EXCEEDS ITS FIELD IN THE MODEL FILE (AT MOST 9999)"},
        {"rovibronic operators", [](MhWriter& w) { w.operator_list(std::vector<MhOperator>(10000, MhOperator{2222, 12222, 2, 2, 0, 0, 222})); },
         " !!! NUMBER OF ROVIBRONIC OPERATORS 10000 EXCEEDS ITS FIELD IN THE MODEL FILE (AT MOST 9999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string got;
        {
            fio::TextWriter w;
            ASSERT_TRUE(w.open(path_));
            MhWriter mh(w, Stop("TEST"));
            // stop_output captures what the stop prints for the overflowing count.
            got = test::stop_output([&] { c.write(mh); });
        }
        // The expected output is the field message, then the stop line naming "TEST", then an
        // empty line.
        EXPECT_EQ(got, std::string(c.message) + "\n !!! TEST   : STOP ON ERROR\n\n");
        // A count too wide for its field must never show up as an asterisk fill in the last
        // written line. An empty file is compared as an empty string.
        EXPECT_EQ(std::string(lines_of(path_).empty() ? "" : lines_of(path_).back()).find('*'), std::string::npos);
    }
}

}  // namespace
}  // namespace vorn::model
