// The polarizability model file: record layouts by column, the writer read back by the reader, and the
// reader's refusal of files that leave the layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/model/mp_file.hpp"
#include "tests/support/scratch.hpp"

namespace {

namespace model = vorn::model;
using vorn::test::slurp;
using vorn::test::spill;

constexpr model::MpSublevel kGround = {11, 11, 11, 11, 11, 11, 11111, 11111};
// v2 = 2 (l = 2, E), v3 = 1 (F1u), v5 = 1 (F2g), v6 = 3 (l = 3, n = 1, stored F1, parity u); coupled species
// E x F1 -> F2 (u), x A1 -> F2, x F2 -> E, x F1 -> F1 (g); parities u, u, u, g.
constexpr model::MpSublevel kMixed = {11, 22031, 11042, 11, 11051, 33142, 35534, 12221};

TEST(MpLayout, GroundSublevelLine) {
    const std::string g = model::mp_sublevel_line(1, kGround);
    EXPECT_EQ(g, "     1  |[[[[ 0(0,0A1g)* 0(0,0A1g)* 0(0,0A1g)]A1g* 0(0,0A1g)]A1g* 0(0,0A1g)]A1g* 0(0,0A1g)]A1g >");
    EXPECT_EQ(g.size(), 96u);
}

TEST(MpLayout, SublevelLinesReadBackToTheirWords) {
    const std::string s = model::mp_sublevel_line(12345, kMixed);
    ASSERT_EQ(s.size(), 96u);
    // Columns: the index in 1-6, mode 2 from column 25, the E label of mode 2 and of the coupled E after mode 5.
    EXPECT_EQ(s.substr(0, 6), " 12345");
    EXPECT_EQ(s.substr(24, 10), " 2(2,0E g)");
    EXPECT_EQ(s.substr(80, 10), " 3(3,1F1u)");
    EXPECT_EQ(s.substr(75, 5), "]E u*");
    EXPECT_EQ(s.substr(90), "]F1g >");
    for (const auto& w : {kGround, kMixed}) {
        int index = 0;
        EXPECT_EQ(model::parse_sublevel_line(model::mp_sublevel_line(7, w), index), w);
        EXPECT_EQ(index, 7);
    }
}

TEST(MpLayout, OperatorSideLines) {
    const std::string c = model::mp_creation_line(true, kMixed);
    const std::string a = model::mp_annihilation_line(kGround, 5, 1);
    ASSERT_EQ(c.size(), 85u);
    ASSERT_EQ(a.size(), 88u);
    EXPECT_EQ(c.substr(0, 8), "-  {[[[[");
    EXPECT_EQ(c.substr(8, 10), " 0(0,A1g)*");
    EXPECT_EQ(c.substr(18, 10), " 2(2,E g)*");
    EXPECT_EQ(c.substr(79), "]F1g} ");
    EXPECT_EQ(model::mp_creation_line(false, kGround)[0], '+');
    EXPECT_EQ(a.substr(0, 8), "   {[[[[");
    EXPECT_EQ(a.substr(79), "]A1g} F2g");
}

TEST(MpLayout, OperatorLineColumns) {
    // Omega 2, K 2, F2, n 1; creation level 100000 (sublevel A1g), annihilation 012003 (sublevel E g),
    // vibrational operator E; block 123; component E of rank 2.
    const model::MpOperator op{2251, 23, 10000, 1200, 13303, 1233111};
    const std::string l = model::mp_operator_line(4711, op);
    ASSERT_EQ(l.size(), 58u);
    EXPECT_EQ(l.substr(0, 4), "4711");
    EXPECT_EQ(l.substr(4, 3), "  2");
    EXPECT_EQ(l.substr(7, 9), "(2,1F2g) ");
    EXPECT_EQ(l.substr(16, 6), "100000");
    EXPECT_EQ(l.substr(22, 3), "A1g");
    EXPECT_EQ(l.substr(26, 6), "012003");
    EXPECT_EQ(l.substr(32, 3), "E g");
    EXPECT_EQ(l.substr(36, 3), "E g");
    EXPECT_EQ(l.substr(39, 8), "    2251");
    EXPECT_EQ(l.substr(47, 7), "   1233");
    EXPECT_EQ(l.substr(54, 4), "  23");
}

class MpRoundTrip : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.path(name); }
    vorn::test::ScratchDir dir_;
};

const std::string kTitle = "stamp of the test run" + std::string(11, ' ');

std::string write_model(const std::string& path, int lower, const std::vector<int>& orders, bool with_blocks) {
    fio::TextWriter w;
    EXPECT_TRUE(w.open(path));
    model::MpWriter mp(w);
    mp.head(kTitle, lower + 1, lower, {{0, 0, 0, 0, 1, 0}, {0, 2, 0, 0, 0, 0}},
            {{0, 0, 0, 0, 0, 0}});
    mp.sublevel_count(true, 2);
    mp.sublevel_line(1, kMixed);
    mp.sublevel_line(2, kGround);
    mp.sublevel_count(false, 1);
    mp.sublevel_line(1, kGround);
    mp.order_line(orders);
    std::vector<model::MpOperator> ops;
    if (with_blocks) {
        mp.block_start(1, true, kGround, kMixed, 5, 1);
        mp.block_elements(true, {{1, 1, -0.25}, {1, 2, 1.0 / 3.0}});
        mp.block_rotational_count(2);
        mp.block_start(2, false, kGround, kGround, 1, 1);
        mp.block_elements(false, {});  // a block without elements is written all the same
        mp.block_rotational_count(1);
        // Block 1: ground (A1g) to the mixed sublevel (F1g, level 0 2 1 0 1 3), operator F2; block 2: ground.
        ops = {{1140, 25, 0, 2101, 14503, 14111}, {10, 1, 0, 0, 11100, 21111}, {2230, 23, 0, 2101, 14503, 14111}};
    }
    mp.operator_list(ops);
    w.close();
    return slurp(path);
}

TEST_F(MpRoundTrip, WrittenModelReadsBack) {
    const std::string text = write_model(path("m"), 7, {1, 2, 3, 4, 5, 6, 7, 8}, true);
    // Eight orders: seven on the order record, the eighth on a record of its own.
    EXPECT_NE(text.find("\n POLARIZABILITY DEVELOPMENT ORDER :   1 2 3 4 5 6 7\n 8\n"), std::string::npos);
    const model::MpFile f = model::read_mp(path("m"));
    EXPECT_EQ(f.title, kTitle);
    EXPECT_EQ(f.title.size(), 32u);
    EXPECT_EQ(f.upper, 8);
    EXPECT_EQ(f.lower, 7);
    ASSERT_EQ(f.upper_levels.size(), 2u);
    EXPECT_EQ(f.upper_levels[1], (model::MpLevel{0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(f.upper_sublevels, (std::vector<model::MpSublevel>{kMixed, kGround}));
    EXPECT_EQ(f.lower_sublevels, (std::vector<model::MpSublevel>{kGround}));
    EXPECT_EQ(f.orders, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(f.blocks.size(), 2u);
    EXPECT_EQ(f.blocks[0].sign, '-');
    EXPECT_EQ(f.blocks[0].mark, 'I');
    EXPECT_EQ(f.blocks[0].gamma, 5);
    EXPECT_EQ(f.blocks[0].creation, kGround);
    // The operator lines carry no multiplicity index: n of mode 6 reads back as 0.
    model::MpSublevel mixed_without_n = kMixed;
    mixed_without_n[5] -= 100;
    EXPECT_EQ(f.blocks[0].annihilation, mixed_without_n);
    EXPECT_EQ(f.blocks[0].elements, (std::vector<model::MpElement>{{1, 1, -0.25}, {1, 2, 0.3333333333333}}));
    EXPECT_EQ(f.blocks[0].rotational_count, 2);
    EXPECT_EQ(f.blocks[1].sign, '+');
    EXPECT_TRUE(f.blocks[1].elements.empty());
    ASSERT_EQ(f.operators.size(), 3u);
    EXPECT_EQ(f.operators[0].rot_code, 1140);
    EXPECT_EQ(f.operators[0].block_code, 14);
    EXPECT_EQ(f.operators[0].annihilation_level, (model::MpLevel{0, 2, 1, 0, 1, 3}));
    EXPECT_EQ(f.operators[0].annihilation_species, 4);
    EXPECT_EQ(f.operators[2].k, 2);
    EXPECT_EQ(f.operators[2].rot_species, 3);
    EXPECT_EQ(f.operators[0].gamma, 5);
    EXPECT_EQ(f.operators[1].rank, 0);
    EXPECT_EQ(f.operators[1].component, 1);
    EXPECT_EQ(f.operators[1].block_code, 21);
}

TEST_F(MpRoundTrip, ModelWithoutOperatorsEndsWithTheEmptyCount) {
    const std::string text = write_model(path("m"), 0, {3}, false);
    const std::string tail = " POLARIZABILITY DEVELOPMENT ORDER :   3\n\n\n\n   0 ROVIBRATIONAL OPERATORS\n\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    const model::MpFile f = model::read_mp(path("m"));
    EXPECT_TRUE(f.blocks.empty());
    EXPECT_TRUE(f.operators.empty());
}

TEST_F(MpRoundTrip, ReaderRefusesFilesOutsideTheLayout) {
    const std::string good = write_model(path("m"), 1, {1, 2}, true);
    struct Case {
        const char* what;
        std::string from, to;
    };
    const std::vector<Case> cases = {
        {"missing empty record before a block", "\n\n -----", "\n -----"},
        {"RME count too large", "    2 NON ZERO RME", "    3 NON ZERO RME"},
        {"operator count too large", "   3 ROVIBRATIONAL", "   4 ROVIBRATIONAL"},
        {"unknown species label", "} F2g", "} F3g"},
        {"sublevel index out of sequence", "\n     2  |[[[[", "\n     3  |[[[["},
        {"two empty records before the count", "\n\n\n\n   3 ROVIBRATIONAL", "\n\n\n   3 ROVIBRATIONAL"},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        const auto at = bad.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        bad.replace(at, c.from.size(), c.to);
        spill(path("bad"), bad);
        EXPECT_THROW(model::read_mp(path("bad")), model::MpFormatError) << c.what;
    }
    spill(path("cut"), good.substr(0, good.size() / 2));
    EXPECT_THROW(model::read_mp(path("cut")), model::MpFormatError);
    EXPECT_THROW(model::read_mp(path("absent")), model::MpFormatError);
}

}  // namespace
