// entab on the mixing listing that nq_frq writes: nq_frq run in the scratch directory on two polyads
// (three upper sublevels), with mix 0 (an empty percentage line after every data line) and mix 3, then
// entab with "assign" on the upper polyad's level file. The marks are the frequency selection flags of
// the assignments, "-" dropped, the first stored one of a level kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nq_frq/nq_frq_fixture.hpp"

namespace vorn::test {
namespace {

class EntabOnNqFrq : public NqFrqRun {
protected:
    void SetUp() override {
        NqFrqRun::SetUp();
        parameter_file(1, 1);
        control_codes({4});
        auto lvl = [](double e, std::vector<std::int32_t> icent) { return EdLevel{e, {1.0}, std::move(icent), {}}; };
        EdFile low = ed_file(levels::kEdFenrik, 1, " 0.0 0");
        low.sublevels = {ed_sublevel_text("000000000000", "GROUND")};
        low.blocks = {{0, 1, 1, {lvl(0.0, {100})}}, {1, 1, 1, {lvl(2.0, {100})}}, {2, 1, 1, {lvl(6.0, {100})}}};
        ed("ED_P0_", low);
        EdFile up = ed_file(levels::kEdFenrik, 1, " 0.0 0");
        up.sublevels = {ed_sublevel_text("100000000000", "V1"), ed_sublevel_text("010000000000", "V2"),
                        ed_sublevel_text("001000000000", "V3")};
        up.blocks = {{0, 1, 1, {lvl(1000.0, {60, 30, 10})}},
                     {1, 2, 2, {lvl(1001.0, {10, 80, 10}), lvl(1002.0, {33, 33, 34})}},
                     {2, 1, 1, {lvl(1005.0, {0, 0, 100})}},
                     {3, 4, 1, {lvl(1010.0, {50, 50, 0})}}};
        ed("ED_P1_", up);
        const Level a0{0, "A ", "g", 1}, a1{1, "A ", "g", 1}, a2{2, "A ", "g", 1};
        struct L {
            Level lo, up;
            const char* mark;
        };
        // Upper levels (0 A g 1), (1 B1u 1), (1 B1u 2), (2 A g 1), (3 B3g 1).
        const std::vector<L> ls = {
            {a1, {0, "A ", "g", 1}, "+"},
            {a0, {1, "B1", "u", 1}, "-"},  // dropped: the level keeps "-"
            {a0, {1, "B1", "u", 2}, "a"},
            {a2, {1, "B1", "u", 2}, "+"},  // a second mark of the level: the first stays
            {a1, {2, "A ", "g", 1}, "-"},
            {a1, {2, "A ", "g", 1}, "*"},  // the mark after a dropped one
            {a2, {3, "B3", "g", 1}, "+"},
        };
        std::vector<FrequencyLine> v;
        for (const L& l : ls) {
            FrequencyLine a;
            a.freq = 1000.0;
            a.fmark = l.mark;
            a.lower = l.lo;
            a.upper = l.up;
            v.push_back(a);
        }
        assignments(v);
    }
    // The marks of the level lines of the assigned listing (lines whose first two columns are not blank).
    std::string marks() {
        std::string m;
        for (const auto& l : split_lines(get("Ener_assign_P1")))
            if (l.size() > 20 && l.substr(0, 2) != "  " && (l[0] == ' ' && l[2] == ' ' && l.find('.') != std::string::npos))
                m += l.substr(1, 1);
        return m;
    }
};

TEST_F(EntabOnNqFrq, MarksFromTheMixingListingOfNqFrq) {
    std::string listing[2];
    int i = 0;
    for (const char* mix : {"0", "3"}) {
        SCOPED_TRACE(mix);
        control_file("P1", "P0", "3", std::string("mix\n") + mix + "\n");
        ASSERT_EQ(run("nq_frq"), 0) << out_;
        const std::string m = get("prediction_mix.t");
        if (std::string(mix) == "0")
            EXPECT_NE(m.find("   3 B3g  1\n\n"), std::string::npos) << m;  // the empty percentage line
        else
            EXPECT_NE(m.find("   3 B3g  1\n             2  50%   1  50%   3   0%\n"), std::string::npos) << m;
        control("entab chain stamp               \nP1\n0\n3\nassign\nprediction_mix.t\n");
        ASSERT_EQ(run("entab"), 0) << out_;
        EXPECT_EQ(out_, "\nENTAB  : entab chain stamp               \n <  ED_P1_\n <  prediction_mix.t\n"
                        " >> Ener_assign_P1\n\n");
        EXPECT_EQ(marks(), "+-a*+");
        listing[i++] = get("Ener_assign_P1");
    }
    EXPECT_EQ(listing[0], listing[1]);
}

}  // namespace
}  // namespace vorn::test
