// The dipole model file: operator-line columns, the file name, the order line with its continuation
// record, a write-then-read round trip, the overflow report and the reader's errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/model/md_file.hpp"
#include "tests/support/scratch.hpp"
#include "tests/support/stop_capture.hpp"

namespace vorn::model {
namespace {

// Each test writes into its own scratch directory; lines() reads a written file back as its
// records.
class MdFileTest : public ::testing::Test {
protected:
    std::string path(const std::string& n) const { return dir_.path(n); }
    std::vector<std::string> lines(const std::string& n) const { return test::split_lines(test::slurp(path(n))); }
    test::ScratchDir dir_;
};

// The stop is named "TEST", which is the name the stop line shows when a count overflows.
const Stop no_overflow("TEST");  // a stop fails the test

// Columns as the layout table gives them, built by hand.
TEST(MdOperatorLine, Columns) {
    MdOperator op;
    // Each digit of rot holds one field, offset by 2 where a label is stored: 20000 + 1000 + 300 +
    // 50 + 3 = 21353, which appears as the column "   21353".
    op.rot = 10000 * 2 + 1000 * 1 + 100 * (1 + 2) + 10 * (3 + 2) + (1 + 2);  // Omega 2, K 1, k 1, Kve 3, Kel 1
    // The same packing gives 70000 + 4000 + 400 + 30 + 5 = 74435, the column "   74435".
    op.vib = 10000 * 7 + 1000 * (2 + 2) + 100 * (2 + 2) + 10 * (1 + 2) + (3 + 2);  // nv 7, Ov 2, L 2, c 1, p 3
    op.spin = 113;
    op.orb = 224;
    op.crea = 100200;
    op.anni = 1;
    op.sym = 100 * (2 + 2) + 10 * (0 + 2) + (2 + 2);  // KC 2, KA 0+, Omega_v 2
    const std::string line = md_operator_line(5, op);
    const std::string expect = std::string("   5") + "  2(1,P  )" + "  1(1,P  )" + "  2(2,D  )" + " P  " +
                               " 100200" + " D  " + " 000001" + " S+ " + " D  " + " P  " + " F  " + "   21353" +
                               "   74435" + "     113" + "     224";
    EXPECT_EQ(line, expect);
    // An operator line is always 104 characters, so the columns are fixed positions that can be
    // read back by substr.
    ASSERT_EQ(line.size(), 104u);
    EXPECT_EQ(line.substr(69, 3), "F  ");  // p, columns 70-72
}

TEST_F(MdFileTest, OrderLineNinePerRecord) {
    struct Case {
        int lower;
        std::vector<std::string> records;
    };
    // Each case expects an empty record before the order record. Nine orders fill one record; a
    // tenth goes alone on a continuation record that starts with a blank.
    const std::vector<Case> cases = {
        {0, {"", " DIPOLE MOMENT DEVELOPMENT ORDER :   7"}},
        {8, {"", " DIPOLE MOMENT DEVELOPMENT ORDER :   0 1 2 3 4 5 6 7 8"}},
        {9, {"", " DIPOLE MOMENT DEVELOPMENT ORDER :   0 1 2 3 4 5 6 7 8", " 9"}},
    };
    for (const Case& c : cases) {
        std::vector<int> orders;
        // The writer gets lower + 1 orders, for example 10 orders (0 to 9) when lower is 9. When
        // lower is 0, the single order is 7, so the number written is not its index.
        for (int k = 0; k <= c.lower; ++k) orders.push_back(c.lower == 0 ? 7 : k);
        {
            fio::TextWriter w;
            ASSERT_TRUE(w.open(path("order")));
            MdWriter md(w, no_overflow);
            md.order_line(orders);
        }
        EXPECT_EQ(lines("order"), c.records) << "l = " << c.lower;
    }
}

// A small file written piece by piece and read back whole.
TEST_F(MdFileTest, RoundTrip) {
    // The trailing blanks are part of the stamp, and the reader returns them unchanged.
    const std::string stamp = "ROUND TRIP STAMP                ";
    const std::vector<LevelQuanta> up = {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0}};
    const std::vector<LevelQuanta> lo = {{0, 0, 0, 0, 0, 0}};
    std::vector<int> orders = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const SublevelCode s4 = {0, 0, 0, 11, 0, 0, 23}, s1 = {10, 0, 0, 0, 0, 0, 22}, g = {0, 0, 0, 0, 0, 0, 22};
    std::vector<MdOperator> ops(2);
    // The aggregate fills rot, vib, spin, orb, crea, anni and sym in that order, as the fields are
    // assigned one by one above.
    ops[0] = {21353, 14435, 2, 111, 0, 100, 100 * 2 + 10 * 3 + 4};
    ops[1] = {222, 24211, 113, 2, 100, 1000, 100 * 3 + 10 * 2 + 4};
    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open(path("MD")));
        MdWriter md(w, no_overflow);
        md.head(stamp, 9, 9, up, lo);
        // Each count is followed by exactly that many sublevel lines: three upper sublevels, then
        // one lower sublevel.
        md.sublevel_count(true, 3);
        md.sublevel_line(1, s4, 0.5, 0.5);
        md.sublevel_line(2, s4, 0.5, 1.5);
        md.sublevel_line(3, s1, 1.5, 1.5);
        md.sublevel_count(false, 1);
        md.sublevel_line(1, g, 0.5, 0.5);
        // Ten orders give the order line plus its continuation record, so two order records are
        // read back.
        md.order_line(orders);
        // The second argument sets the block sign: 1 is read back as '+' and -1 as '-'.
        md.block_start(1, 1, g, s4, 1, 2, 111, -1, 1);
        md.block_elements('I', {{1, 2, -1.25}, {1, 3, 0.5}});
        md.block_rotational_count(3);
        md.block_start(2, -1, s1, g, 0, 113, 2, 1, 1);
        // A block with no elements is still written with its blank mark and its rotational count,
        // and it is read back with an empty element list.
        md.block_elements(' ', {});
        md.block_rotational_count(1);
        md.operator_list(ops);
    }
    MdFile f;
    std::string err;
    // read_md returns false with a message in err; the message is printed if the read fails.
    ASSERT_TRUE(read_md(path("MD"), f, err)) << err;
    EXPECT_EQ(f.head[0], "  EFFECTIVE ROVIBRATIONAL DIPOLE MOMENT :");
    EXPECT_EQ(f.head[1], " VIBRATIONAL REDUCED MATRIX ELEMENTS (RME)");
    EXPECT_EQ(f.stamp, stamp);
    EXPECT_EQ(f.upper, 9);
    EXPECT_EQ(f.lower, 9);
    EXPECT_EQ(f.upper_levels, up);
    EXPECT_EQ(f.lower_levels, lo);
    EXPECT_EQ(f.upper_count, 3);
    EXPECT_EQ(f.lower_count, 1);
    ASSERT_EQ(f.upper_sublevels.size(), 3u);
    EXPECT_EQ(f.upper_sublevels[1].substr(109), "S'   ]P'    >");  // Ke = 1/2, K = 3/2
    EXPECT_EQ(f.lower_sublevels[0].size(), 122u);
    // The orders written as int come back as std::int32_t.
    EXPECT_EQ(f.orders, std::vector<std::int32_t>(orders.begin(), orders.end()));
    ASSERT_EQ(f.order_records.size(), 2u);
    ASSERT_EQ(f.blocks.size(), 2u);
    EXPECT_EQ(f.blocks[0].number, 1);
    EXPECT_EQ(f.blocks[0].sign, '+');
    EXPECT_EQ(f.blocks[0].mark, 'I');
    ASSERT_EQ(f.blocks[0].elements.size(), 2u);
    EXPECT_EQ(f.blocks[0].elements[1].j, 3);
    EXPECT_DOUBLE_EQ(f.blocks[0].elements[0].value, -1.25);
    EXPECT_EQ(f.blocks[0].rotational_count, 3);
    EXPECT_EQ(f.blocks[1].sign, '-');
    EXPECT_TRUE(f.blocks[1].elements.empty());
    ASSERT_EQ(f.operator_count, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(f.operators[k].number, k + 1);
        EXPECT_EQ(f.operators[k].codes, ops[k]);
        // Each operator's stored text is checked against md_operator_line for the same number and
        // codes, so reading does not reformat the line.
        EXPECT_EQ(f.operators[k].text, md_operator_line(k + 1, ops[k]));
    }
    // Records 16-18: three empty records, the count and one empty record before the operator lines.
    const auto all = lines("MD");
    // Records are counted from the end: the last two are the operator lines. The check on n keeps
    // n - 7 from wrapping below zero.
    const std::size_t n = all.size();
    ASSERT_GE(n, 7u);
    EXPECT_EQ(all[n - 7], "");
    EXPECT_EQ(all[n - 6], "");
    EXPECT_EQ(all[n - 5], "");
    EXPECT_EQ(all[n - 4], "   2 ROVIBRATIONAL OPERATORS");
    EXPECT_EQ(all[n - 3], "");
}

TEST_F(MdFileTest, CountBeyondItsFieldIsReported) {
    fio::TextWriter w;
    ASSERT_TRUE(w.open(path("MD")));
    // Here a stop is expected, so the writer gets its own Stop and the call is captured rather
    // than failing the test.
    MdWriter md(w, Stop("TEST"));
    // The value 10000 does not fit the count field, so the writer reports it through its stop
    // instead of writing a wider field.
    const std::string msg = test::stop_output([&] { md.sublevel_count(true, 10000); });
    EXPECT_NE(msg.find("10000"), std::string::npos) << msg;
    EXPECT_EQ(msg.rfind(" !!! ", 0), 0u);
    // The message starts with " !!! ", names the value, and ends with the stop line padded after
    // "TEST" followed by an empty line.
    EXPECT_NE(msg.find("\n !!! TEST   : STOP ON ERROR\n\n"), std::string::npos) << msg;
}

TEST_F(MdFileTest, ReaderRejectsBrokenFiles) {
    MdFile f;
    std::string err;
    // Opening a file that does not exist fails with "CANNOT BE OPENED" in err.
    EXPECT_FALSE(read_md(path("missing"), f, err));
    EXPECT_NE(err.find("CANNOT BE OPENED"), std::string::npos);

    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open(path("MD")));
        MdWriter md(w, no_overflow);
        // The file has a head with no levels, zero sublevels in both sets, and an order line, but
        // no operator list; the reader rejects it for ending too early.
        md.head("S", 1, 0, {}, {});
        md.sublevel_count(true, 0);
        md.sublevel_count(false, 0);
        md.order_line({4});
    }
    EXPECT_FALSE(read_md(path("MD"), f, err));
    EXPECT_NE(err.find("END OF FILE BEFORE THE OPERATOR LIST"), std::string::npos) << err;
}

}  // namespace
}  // namespace vorn::model
