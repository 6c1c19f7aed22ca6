// Species and parity tables of the point groups: every label by its number, the number of every label
// back, and what lies outside a table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/coupling/species.hpp"

namespace {

using namespace vorn::species;

struct Group {
    const char* name;
    const Table& table;
    std::vector<std::string_view> species;   // the labels as the level files print them, species 1 first
    std::vector<std::string_view> parities;  // "g", "u" where the levels carry a parity
};

const std::vector<Group>& groups() {
    static const std::vector<Group> g = {
        {"O", kO, {"A1", "A2", "E ", "F1", "F2"}, {"g", "u"}},
        {"D2h", kD2h, {"A ", "B1", "B2", "B3"}, {"g", "u"}},
        {"C4v", kC4v, {"a1", "a2", "b1", "b2", "e "}, {}},
        {"C3v", kC3v, {"A1", "A2", "E "}, {}},
    };
    return g;
}

TEST(SpeciesTables, EveryLabelByItsNumberAndBack) {
    for (const Group& g : groups()) {
        SCOPED_TRACE(g.name);
        ASSERT_EQ(g.table.count(), static_cast<int>(g.species.size()));
        ASSERT_EQ(g.table.parities(), static_cast<int>(g.parities.size()));
        for (int c = 1; c <= g.table.count(); ++c) {
            EXPECT_TRUE(species_ok(g.table, c)) << c;
            EXPECT_EQ(g.table.label(c), g.species[c - 1]) << c;
            EXPECT_EQ(label_or_blanks(g.table, c), g.species[c - 1]) << c;
            EXPECT_EQ(species_of(g.table, g.species[c - 1]), c) << c;
        }
        for (int p = 1; p <= g.table.parities(); ++p) {
            EXPECT_TRUE(parity_ok(g.table, p)) << p;
            EXPECT_EQ(g.table.parity(p), g.parities[p - 1]) << p;
            EXPECT_EQ(parity_or_blank(g.table, p), g.parities[p - 1]) << p;
            EXPECT_EQ(parity_of(g.table, g.parities[p - 1]), p) << p;
        }
    }
}

TEST(SpeciesTables, NumbersOutsideATableAreRefusedAndLabelledBlank) {
    for (const Group& g : groups()) {
        SCOPED_TRACE(g.name);
        const int n = g.table.count(), np = g.table.parities();
        for (int c : {0, -1, n + 1, 10, 1000}) {
            EXPECT_FALSE(species_ok(g.table, c)) << c;
            EXPECT_EQ(label_or_blanks(g.table, c), "  ") << c;
        }
        for (int p : {0, -1, np + 1, 3}) {
            EXPECT_FALSE(parity_ok(g.table, p)) << p;
            EXPECT_EQ(parity_or_blank(g.table, p), " ") << p;
        }
    }
}

TEST(SpeciesTables, LabelsOfNoSpeciesGiveZero) {
    // Half a label, a label without its trailing blank, two labels run together, another group's label.
    for (std::string_view t : {"", "A", "E", "A1A2", "a1", "B1 ", "  ", "F3"})
        EXPECT_EQ(species_of(kO, t), 0) << '"' << t << '"';
    for (std::string_view t : {"A", "A1", "B4", "b1"}) EXPECT_EQ(species_of(kD2h, t), 0) << '"' << t << '"';
    for (std::string_view t : {"", " ", "gu", "G", "U", "g "}) EXPECT_EQ(parity_of(kO, t), 0) << '"' << t << '"';
    EXPECT_EQ(parity_of(kC4v, "g"), 0);  // no parity in the subgroup's table
}

}  // namespace
