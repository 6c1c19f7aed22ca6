// The energy-derivative file layout in its settings: the C3v setting reads what eigvl writes and the
// shared test-support writer gives it back byte for byte (percentages and database fractions); the D2h
// setting writes the parity in its block header and 99-character sublevels, and reads back what it wrote.
#include <cstdint>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/levels/ed_file.hpp"
#include "common/param/param_block.hpp"
#include "tests/support/ed_writer.hpp"
#include "tests/support/ha_writer.hpp"
#include "tests/support/level_inputs.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// Reads a whole ED_ file in the given setting.
EdFile read_ed(const std::string& path, const levels::EdLayout& lay, bool fractions) {
    fio::RecordReader in;
    EXPECT_TRUE(in.open(path));
    EdFile f;
    f.fractions = fractions;
    EXPECT_EQ(param::read_block(in, lay.block_shape(), f.block), fio::ReadStatus::Ok);
    fio::Record r;
    EXPECT_TRUE(in.next(r));
    const std::int32_t nsv = r.i32();
    f.caption = r.text(static_cast<std::size_t>(lay.text_width()));
    for (std::int32_t s = 0; s < nsv; ++s) {
        EXPECT_TRUE(in.next(r));
        f.sublevels.push_back(r.text(static_cast<std::size_t>(lay.sublevel_width())));
    }
    EXPECT_TRUE(in.next(r));
    f.nboph = r.i32();
    while (in.next(r)) {
        const levels::EdBlockHeader h = levels::read_ed_block_header(r, lay);
        EXPECT_EQ(r.remaining(), 0u);
        EdBlock b{h.j, h.c, h.p, {}};
        for (std::int32_t k = 0; k < h.n; ++k) {
            EXPECT_TRUE(in.next(r));
            EdLevel l;
            l.deri.resize(static_cast<std::size_t>(f.nboph));
            if (fractions) {
                l.fractions.resize(static_cast<std::size_t>(nsv));
                levels::read_ed_level_fractions(r, f.nboph, nsv, &l.energy, l.deri.data(), l.fractions.data());
            } else {
                l.icent.resize(static_cast<std::size_t>(nsv));
                levels::read_ed_level(r, f.nboph, nsv, &l.energy, l.deri.data(), l.icent.data());
            }
            EXPECT_EQ(r.remaining(), 0u);
            b.levels.push_back(l);
        }
        f.blocks.push_back(b);
    }
    return f;
}

std::vector<std::vector<unsigned char>> bytes(const RecordPlan& plan) {
    std::vector<std::vector<unsigned char>> v;
    for (const auto& b : plan) v.push_back(b.data());
    return v;
}

std::vector<std::vector<unsigned char>> bytes(const std::vector<fio::Record>& recs) {
    std::vector<std::vector<unsigned char>> v;
    for (const auto& r : recs) v.push_back(r.data());
    return v;
}

class EdLayoutRun : public ProgramRun {};

// eigvl on a two-sublevel, two-operator C3v polyad: its ED_ read in the C3v setting and written again by
// the shared writer is the same file, record for record.
TEST_F(EdLayoutRun, C3vSettingGivesBackWhatEigvlWrites) {
    HaFile ha;
    ha.nsv = 2;
    ha.nboph = 2;
    for (int j = 0; j <= 2; ++j)
        for (int c = 1; c <= 3; ++c) {
            HaBlock& b = ha.add_block(j, c);
            if (c == 1)
                b.basis({{10, 100 * j, 7}, {20, 100 * j + 1, 8}})
                    .op(1, {{1, 1, j * (j + 1.0)}, {2, 2, j * (j + 1.0) + 3.0}})
                    .op(2, {{2, 1, 0.5}});
        }
    write_ha(dir_ / "HA_P1_D0_", kEigvlForm, ha);
    write_parameter_file(dir_ / "Pa_P1", Package::Pyxane, {2.0, 0.7});
    for (const bool database : {false, true}) {
        SCOPED_TRACE(database ? "fractions" : "percentages");
        control("ED LAYOUT TEST\nP1\nN01\nD0\n2\nPa_P1\n" + std::string(database ? "database\n" : ""));
        ASSERT_EQ(run("eigvl"), 0) << out_;
        const EdFile f = read_ed(path("ED_P1_"), levels::kEdPyxane, database);
        ASSERT_EQ(f.blocks.size(), 3u);
        EXPECT_EQ(f.blocks[2].levels.size(), 2u);
        EXPECT_EQ(bytes(ed_records(levels::kEdPyxane, f)), bytes(read_records(dir_ / "ED_P1_")));
    }
}

// The D2h setting: record lengths of every part, and the file read back as written.
TEST(EdLayout, D2hSettingRecordsAndRoundTrip) {
    const auto& lay = levels::kEdFenrik;
    EdFile f = ed_file(lay, 2, "  0.001 2");
    f.sublevels = {ed_sublevel_text("000000000000", "1"), ed_sublevel_text("100000000000", "2"),
                   ed_sublevel_text("010000000000", "3")};
    f.blocks.push_back({0, 1, 1, {{0.0, {0.0, 1.0}, {100, 0, 0}, {}}}});
    f.blocks.push_back({1, 3, 2, {{2.0, {2.0, -1.5}, {10, 60, 30}, {}}, {2.5, {2.0, 0.25}, {90, 5, 5}, {}}}});
    const RecordPlan plan = ed_records(lay, f);
    struct Row {
        std::size_t record;
        std::size_t length;
    };
    const std::vector<Row> rows = {{0, 140},  {4, 144},          {6, 140},          {7, 61 + 16},
                                   {9, 144},  {10, 99},          {12, 99},          {13, 4},
                                   {14, 16},  {15, 8 + 16 + 12}, {16, 16},          {18, 8 + 16 + 12}};
    ASSERT_EQ(plan.size(), 19u);
    for (const auto& row : rows) EXPECT_EQ(plan[row.record].size(), row.length) << "record " << row.record;
    // The twelve vibrational quantum numbers at columns 12, 19, .., 89.
    const std::string s = ed_sublevel_text("010000000000", "3");
    EXPECT_EQ(s[11], '0');
    EXPECT_EQ(s[18], '1');
    EXPECT_EQ(s[88], '0');
    EXPECT_EQ(s.size(), 99u);

    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    const std::string file = std::string("/tmp/") + t->name() + std::to_string(::getpid()) + "_ED_";
    write_records(file, plan);
    const EdFile back = read_ed(file, lay, false);
    std::remove(file.c_str());
    EXPECT_EQ(bytes(ed_records(lay, back)), bytes(plan));
    EXPECT_EQ(back.blocks[1].p, 2);
    EXPECT_EQ(back.blocks[1].levels[1].icent, (std::vector<std::int32_t>{90, 5, 5}));
    EXPECT_EQ(back.block.head[4].substr(0, 9), "  0.001 2");
}

}  // namespace
}  // namespace vorn::test
