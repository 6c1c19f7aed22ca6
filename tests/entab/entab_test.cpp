// entab run in scratch directories on energy-derivative files of the shared writer (D2h setting): the
// listing against a committed file (JMIN and JMAX cutting both ends, ground-state parameters), the
// composition order with its tie rule, assignment marks from both mixing-listing forms, the grouping
// table, the level database and every stop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "tests/support/ed_writer.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

// Title line of every control file; the expected banners repeat it as it stands, trailing spaces
// included, so a changed title changes every expected output.
const std::string kTitle = "entab test stamp                ";
// Every ED_ file of these tests is built and serialised with this one layout, passed to both
// ed_file and ed_records.
const auto& kLay = levels::kEdFenrik;

// The name field of an operator (61 characters).
std::string op_name(const std::string& s) { return fio::pad(s, 61); }

// A file of polyad 1 with NSV sublevels and two operators named without the runs of zeros.
EdFile small_file(int nsv) {
    // Two operators, so the listing's parameter block is 2 + 7 lines and levels_part is called
    // with 2 for these files.
    EdFile f = ed_file(kLay, 2, "  0.001 2");
    // Codes are ten zeros plus a two-digit number from 10 to 99: i = 0 gives "000000000010", i =
    // 22 gives "000000000032"; i % 90 keeps the number two digits wide.
    for (int i = 0; i < nsv; ++i) f.sublevels.push_back(ed_sublevel_text("0000000000" + std::to_string(10 + i % 90)));
    return f;
}

// Two derivatives, one per operator of small_file; icent holds one percentage per sublevel, in
// sublevel order.
EdLevel level(double e, std::vector<std::int32_t> icent) {
    EdLevel l;
    l.energy = e;
    l.deri = {0.5, -0.5};
    l.icent = std::move(icent);
    return l;
}

class Entab : public ProgramRun {
protected:
    // The default name matches the label P1 that control_for writes, so entab finds this file.
    void write_ed(const EdFile& f, const std::string& name = "ED_P1_") { write_records(dir_ / name, ed_records(kLay, f)); }
    void control_for(int jmin, int jmax, const std::string& options = "") {
        // Control layout: title, label, JMIN, JMAX, then option lines; each option already ends in
        // a newline.
        control(kTitle + "\nP1\n" + std::to_string(jmin) + "\n" + std::to_string(jmax) + "\n" + options);
    }
    // The lines of the listing after the parameter block (count + 7 lines), the ground-state and the
    // sublevel-count lines.
    std::vector<std::string> levels_part(const std::string& name, int nops) {
        auto lines = split_lines(get(name));
        // Too short a listing yields no lines, so the size assertions in the tests fail instead of
        // indexing past the end.
        if (lines.size() < static_cast<std::size_t>(nops + 9)) return {};
        // Skips nops + 9 lines: 2 operators skip 11, 6 operators skip 15, which is why a listing
        // with no level has exactly 15 lines.
        return std::vector<std::string>(lines.begin() + nops + 9, lines.end());
    }
};

// The composition runs from the largest percentage down; among equal values the order of the ascending
// insertion read backwards (a value not above the front goes to the front).
TEST_F(Entab, CompositionOrderWithItsTieRule) {
    struct Case {
        std::vector<std::int32_t> icent;
        std::string composition;
    } cases[] = {
        {{50, 50, 0}, "          " "   1  50%   2  50%   3   0%"},
        {{0, 30, 30, 40}, "          " "   4  40%   3  30%   2  30%   1   0%"},
        {{0, 5, 0}, "          " "   2   5%   1   0%   3   0%"},
        {{100}, "          " "   1 100%"},
    };
    // Trace of {0, 5, 0}: sublevel 1 (0) starts the list, 2 (5) is above the front and goes in
    // ascending place giving [1, 2], 3 (0) is not above the front and goes first giving [3, 1, 2];
    // read backwards that is 2, 1, 3.
    for (const Case& c : cases) {
        // One sublevel per percentage, so every sublevel number in the composition has a sublevel
        // text.
        EdFile f = small_file(static_cast<int>(c.icent.size()));
        // By the expected lines, the block's second value picks the symmetry (1 A, 2 B1, 3 B2, 4
        // B3) and the third the parity (1 g, 2 u); here J = 0, A g.
        f.blocks.push_back({0, 1, 1, {level(0.0, c.icent)}});
        write_ed(f);
        control_for(0, 10);
        ASSERT_EQ(run("entab"), 0) << out_;
        const auto lines = levels_part("Ener_P1", 2);
        ASSERT_EQ(lines.size(), 2u);
        // Column 2 holds the assignment mark; "-" is what a level shows with no mark.
        EXPECT_EQ(lines[0], " -     0 A g  1        0.000000");
        EXPECT_EQ(lines[1], c.composition);
    }
}

TEST_F(Entab, MoreThanTwentySublevelsWrapAfterTwentyPairs) {
    std::vector<std::int32_t> icent(23);
    // Sublevel s gets s - 1 percent, so the composition runs 23 22%, 22 21%, down to 1 0%.
    for (int i = 0; i < 23; ++i) icent[static_cast<std::size_t>(i)] = i;  // ascending: the last comes first
    EdFile f = small_file(23);
    f.blocks.push_back({2, 4, 2, {level(-12.5, icent)}});
    write_ed(f);
    control_for(0, 10);
    ASSERT_EQ(run("entab"), 0) << out_;
    const auto lines = levels_part("Ener_P1", 2);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " -     2 B3u  1      -12.500000");
    std::string first = std::string(10, ' '), second = std::string(10, ' ');
    // The first composition line holds twenty pairs, sublevels 23 down to 4, each written as two
    // I4 fields and a percent sign.
    for (int s = 23; s >= 4; --s) first += fio::format("(2I4,'%')", s, s - 1);
    // The three pairs left over go on a second line with the same ten-space indent.
    for (int s = 3; s >= 1; --s) second += fio::format("(2I4,'%')", s, s - 1);
    EXPECT_EQ(lines[1], first);
    EXPECT_EQ(lines[2], second);
}

// A file whose operators give the ground-state parameters, blocks below JMIN (with their levels), an
// empty block, and a block above JMAX followed by one inside the range, which is not listed.
EdFile range_file() {
    // Six operators put the ground-state line at index 13 (6 + 7) of the listing.
    EdFile f = ed_file(kLay, 6, "  0.001 2");
    // Name 3 has '1' in column 9 and name 4 a non-zero first run, so neither may supply a
    // ground-state parameter; names 1, 2 and 5 do.
    const char* names[] = {"   1 ABC0 000000000000 000000000000 ground", "   2 ABC0 000000000000 000000000000",
                           "   3 ABC1 000000000000 000000000000", "   4 ABC0 000000000001 000000000000",
                           "   5 ABC0 000000000000 000000000000", "   6 ABC0 000000000000 000000000000"};
    // The listing must show 5.0, -0.25 and 0.125; 9.0 and 7.0 must never appear in the
    // ground-state line.
    const double values[] = {5.0, 0.25, 9.0, 9.0, 0.125, 7.0};
    for (int i = 0; i < 6; ++i) {
        f.block.ops[static_cast<std::size_t>(i)].name = op_name(names[i]);
        f.block.ops[static_cast<std::size_t>(i)].value = values[i];
    }
    f.sublevels = {ed_sublevel_text("000000000000", "    1"), ed_sublevel_text("100000000000", "    2"),
                   ed_sublevel_text("010000000000", "    3")};
    // Six derivatives, one per operator of this file, and one percentage per sublevel.
    auto lvl = [](double e, std::vector<std::int32_t> p) {
        EdLevel l;
        l.energy = e;
        l.deri = std::vector<double>(6, 0.25);
        l.icent = std::move(p);
        return l;
    };
    // With JMIN 1 and JMAX 3 the listed levels are 10.1, 12.25, 30.5, 31.0 and 60.75: J = 0 lies
    // below the range, the empty J = 2 block adds nothing, and after the J = 4 block the J = 3
    // level at 61.0 is not reached.
    f.blocks = {
        {0, 1, 1, {lvl(0.0, {100, 0, 0})}},
        {1, 2, 2, {lvl(10.1, {90, 10, 0}), lvl(12.25, {10, 80, 10})}},
        {2, 1, 1, {}},
        {2, 3, 1, {lvl(30.5, {20, 20, 60}), lvl(31.0, {33, 34, 33})}},
        {3, 2, 2, {lvl(60.75, {0, 0, 100})}},
        {4, 1, 1, {lvl(100.0, {50, 50, 0})}},
        {3, 4, 1, {lvl(61.0, {1, 2, 97})}},
    };
    return f;
}

TEST_F(Entab, ListingBetweenJminAndJmaxEqualsTheCommittedFile) {
    write_ed(range_file());
    control_for(1, 3);
    ASSERT_EQ(run("entab"), 0) << out_;
    // "<" lines name the files read and ">>" the file written, in the order the run opens them.
    EXPECT_EQ(out_, "\nENTAB  : " + kTitle + "\n <  ED_P1_\n >> Ener_P1\n\n");
    EXPECT_EQ(get("Ener_P1"), data_text("range.listing"));
    // BETA0 from operator 1, GAMA0 minus operator 2, PI0 operator 5: 3 fails column 9, 4 a run of zeros.
    const auto lines = split_lines(get("Ener_P1"));
    // The listing must reach index 13 before the ground-state line is read.
    ASSERT_GT(lines.size(), 13u);
    EXPECT_EQ(lines[13], fio::format("(3(1X,E18.11),4X,'(BETA0,GAMA0,PI0)')", 5.0, -0.25, 0.125));
    // Only this file is written.
    EXPECT_FALSE(exists("Ener_P1.s"));
    EXPECT_FALSE(exists("components_P1"));
}

// JMIN above JMAX, and a range above every block: both leave only the header lines.
TEST_F(Entab, RangesThatListNoLevel) {
    for (auto [jmin, jmax] : {std::pair{3, 1}, std::pair{9, 12}}) {
        write_ed(range_file());
        control_for(jmin, jmax);
        ASSERT_EQ(run("entab"), 0) << out_;
        EXPECT_EQ(levels_part("Ener_P1", 6).size(), 0u) << jmin << " " << jmax;
        EXPECT_EQ(split_lines(get("Ener_P1")).size(), 15u);
    }
}

TEST_F(Entab, FirstOperatorWithoutTwoRunsOfZerosGivesNoGroundStateParameters) {
    EdFile f = range_file();
    // The second run has eleven zeros, and all three parameters then print as zero although
    // operators 2 and 5 are unchanged.
    f.block.ops[0].name = op_name("   1 ABC0 000000000000 00000000000 one run");
    write_ed(f);
    control_for(1, 3);
    ASSERT_EQ(run("entab"), 0) << out_;
    EXPECT_EQ(split_lines(get("Ener_P1"))[13], fio::format("(3(1X,E18.11),4X,'(BETA0,GAMA0,PI0)')", 0.0, 0.0, 0.0));
}

// Mixing listings: the mark of column 2 on the upper level of columns 64-73; "-" dropped; the first
// stored mark of a level wins.
std::string mix_data_line(const std::string& mark, const std::string& lower, const std::string& upper) {
    // Widths 1 + 1 + 3 × 11 + 13 + 2 + 2 = 52, lower level 53-62, a space at 63, so the upper
    // level fills columns 64-73.
    return fio::format("(2A,3F11.4,E13.4,2X,A)", " ", mark, 1000.0, 1000.0, 0.0, 0.0, "R ") + lower + " " + upper;
}

TEST_F(Entab, MarksFromAPredictionMixingListing) {
    // With 0 greater percentages no percentage line follows a data line; with 3 each data line is
    // followed by one.
    for (int mix : {0, 3}) {
        std::string pct = mix == 0 ? "\n" : "            1  90%   2  10%   3   0%\n";
        // Header: the sublevel count, one line per sublevel, then the percentage count and a blank
        // line.
        std::string t = "   3 UPPER VIBRATIONAL SUBLEVEL(S)\n s1\n s2\n s3\n" +
                        fio::format("(I4,' GREATER VIBRATIONAL PERCENTAGE(S)',/)", mix) + "\n";
        t += mix_data_line("+", "  0 A g  1", "  1 B1u  1") + "\n" + (mix ? pct : "");
        t += mix_data_line("-", "  0 A g  1", "  2 B2g  1") + "\n" + (mix ? pct : "");
        // Same upper level as the "+" line, so the level keeps "+".
        t += mix_data_line("*", "  0 A g  1", "  1 B1u  1") + "\n" + (mix ? pct : "");
        // Upper level J = 2, B2g, second level: the 31.0 level becomes "a" while 30.5 stays
        // unmarked.
        t += mix_data_line("a", "  0 A g  1", "  2 B2g  2") + "\n" + (mix ? pct : "");
        put("prediction_mix.t", t);
        write_ed(range_file());
        control_for(1, 3, "assign\nprediction_mix.t\n");
        ASSERT_EQ(run("entab"), 0) << out_;
        EXPECT_EQ(out_, "\nENTAB  : " + kTitle + "\n <  ED_P1_\n <  prediction_mix.t\n >> Ener_assign_P1\n\n");
        std::string marks;
        for (const auto& l : levels_part("Ener_assign_P1", 6))
            if (l.substr(0, 2) != "  ") marks += l.substr(1, 1);
        EXPECT_EQ(marks, "+--a-") << mix;
        // In assign mode the listing is named Ener_assign_P1 and Ener_P1 is not written.
        EXPECT_FALSE(exists("Ener_P1"));
    }
}

TEST_F(Entab, MarksFromAFitMixingListingOfTheSamePolyadOnly) {
    // A section gives the upper polyad's digit, its data count, then a number and each data line
    // followed by one percentage line.
    auto section = [](char upper, const std::vector<std::string>& data, int m) {
        std::string s = "\n" + std::string(" ") + upper + " m 0  transition\n\n" + fio::format("(I8)", static_cast<int>(data.size())) +
                        "\n\n";
        if (data.empty()) return s;  // a transition without assignment ends at its count
        s += fio::format("(I4)", m) + "\n\n";
        for (const auto& d : data) s += d + "\n" + std::string(10, ' ') + "   1  90%   2  10%\n";
        return s;
    };
    // Headers of polyads P1 and P0, each with its sublevel lines, before the transition sections.
    std::string t = "P1\n\n   2\n s1\n s2\n\n  10\n\nP0\n\n   1\n s1\n\n  10\n\n";
    // Upper polyad 2: the "x" mark must not reach the P1 levels, so the first level stays "-".
    t += section('2', {mix_data_line("x", "  1 A g  1", "  1 B1u  1")}, 2);
    t += section('1', {}, 2);
    // "-" is dropped and "+" marks the second J = 1 level, B1u 2.
    t += section('1', {mix_data_line("-", "  0 A g  1", "  2 B2g  2"), mix_data_line("+", "  0 A g  1", "  1 B1u  2")}, 2);
    // The earlier "-" was not stored, so "y" becomes the first mark of J = 2 B2g 2.
    t += section('1', {mix_data_line("y", "  0 A g  1", "  2 B2g  2")}, 2);
    put("f_prediction_mix.t", t);
    write_ed(range_file());
    control_for(1, 3, "assign\nf_prediction_mix.t\n");
    ASSERT_EQ(run("entab"), 0) << out_;
    std::string marks;
    for (const auto& l : levels_part("Ener_assign_P1", 6))
        if (l.substr(0, 2) != "  ") marks += l.substr(1, 1);
    EXPECT_EQ(marks, "-+-y-");
}

// components_P1: runs of sublevels with one vibrational code (columns 12, 19, .., 89).
std::string mh_sublevel(const std::string& code) { return ed_sublevel_text(code, "    x"); }

TEST_F(Entab, GroupingTableFromTheModelFile) {
    // Five sublevel codes 0, 0, 1, 0, 0 give three runs of equal code: 1-2, 3-3 and 4-5.
    std::string mh = "title\nmore\n   5 VIBRATIONAL SUBLEVEL(S) :\n\n";
    for (const char* c : {"000000000000", "000000000000", "100000000000", "000000000000", "000000000000"})
        mh += mh_sublevel(c) + "\n";
    mh += "rest of the model\n";
    put("MH_P1_D0", mh);
    // With no sublevel header the run still succeeds and writes an empty table.
    put("MH_none", "title\nno sublevels here\n");
    struct Case {
        std::string model, table;
    } cases[] = {{"MH_P1_D0", "   1     2\n   3     3\n   4     5\n"}, {"MH_none", ""}};
    for (const Case& c : cases) {
        write_ed(range_file());
        control_for(1, 3, "comp\n" + c.model + "\n");
        ASSERT_EQ(run("entab"), 0) << out_;
        // The model file is read after Ener_P1 is written.
        EXPECT_EQ(out_, "\nENTAB  : " + kTitle + "\n <  ED_P1_\n >> Ener_P1\n <  " + c.model + "\n\n");
        EXPECT_EQ(get("components_P1"), c.table) << c.model;
    }
}

// The level database: records read back field by field.
TEST_F(Entab, DatabaseRecordsAndStatisticalWeight) {
    EdFile f = small_file(3);
    f.block.head[1] = "  1.0 2.0 3.0 4.0  0.5  5.0 4.0 3.0";  // SPIN of A, B1, B2, B3
    // Levels carry fractions instead of integer percentages, the form the database mode reads.
    f.fractions = true;
    EdLevel l;
    l.energy = 42.0;
    l.deri = {0.0, 0.0};
    l.fractions = {0.124, 0.125, 0.751};  // 12 %, 13 % (int(12.5 + 0.5)), 75 %
    f.blocks.push_back({2, 3, 2, {l}});
    write_ed(f);
    // The database option is followed by SPINX 0.5; the comp option follows with a file name that
    // is never created, and no grouping table is written.
    control_for(0, 5, "database\n0.5\ncomp\nnot read\n");
    ASSERT_EQ(run("entab"), 0) << out_;
    EXPECT_FALSE(exists("components_P1"));
    const auto lines = levels_part("Ener_P1", 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " -     2 B2u  1       42.000000");
    // Percentages come from the fractions, sorted from the largest down.
    EXPECT_EQ(lines[1], "             3  75%   2  13%   1  12%");

    fio::RecordReader in;
    ASSERT_TRUE(in.open(path("Ener_P1.s")));
    fio::Record r;
    ASSERT_TRUE(in.next(r));
    // The first record is one double, here 0.0.
    EXPECT_EQ(r.f64(), 0.0);
    ASSERT_TRUE(in.next(r));
    // Then the sublevel count alone in its record.
    EXPECT_EQ(r.i32(), 3);
    EXPECT_EQ(r.remaining(), 0u);
    ASSERT_TRUE(in.next(r));
    // Level record of 20 bytes: mark, J, symmetry, parity, level number and energy, read in that
    // order below.
    EXPECT_EQ(r.size(), 1u + 4 + 2 + 1 + 4 + 8);
    EXPECT_EQ(r.text(1), "-");
    EXPECT_EQ(r.i32(), 2);
    EXPECT_EQ(r.text(2), "B2");
    EXPECT_EQ(r.text(1), "u");
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.f64(), 42.0);
    ASSERT_TRUE(in.next(r));
    // Three sublevels at 8 bytes each: an int32 number and a 4-byte fraction, largest fraction
    // first.
    ASSERT_EQ(r.size(), 3u * 8);
    for (auto [s, frac] : {std::pair{3, 0.751f}, std::pair{2, 0.125f}, std::pair{1, 0.124f}}) {
        EXPECT_EQ(r.i32(), s);
        const std::string b = r.text(4);
        float x;
        std::memcpy(&x, b.data(), 4);
        // The fraction is 4 bytes, read as a float, so it is compared with a float literal, not
        // the double written into the level.
        EXPECT_EQ(x, frac);
    }
    ASSERT_TRUE(in.next(r));
    // (2J + 1) (2 SPINX + 1)^2 SPIN(B2) = 5 x 4 x 3.
    EXPECT_EQ(r.i32(), 60);
    // The weight record ends the file.
    EXPECT_FALSE(in.next(r));
}

TEST_F(Entab, EveryStop) {
    // Each case writes the whole of this plan, a cut prefix of it, or nothing.
    const RecordPlan full = ed_records(kLay, range_file());
    const std::string stop = " !!! ENTAB  : STOP ON ERROR\n\n";
    const std::string banner = "\nENTAB  : " + kTitle + "\n";
    struct Case {
        std::string name, control;
        std::size_t records;  // records of the ED_ file written (0: none)
        std::string message;
    } cases[] = {
        {"no control", "", full.size(), " !!! ERROR OPENING CONTROL FILE\n"},
        {"no ED_ file", kTitle + "\nP1\n1\n3\n", 0,
         banner + " <  ED_P1_\n !!! ERROR OPENING UPPER EIGENVALUES AND EIGENVECTORS FILE\n"},
        {"no JMAX", kTitle + "\nP1\n1\n", full.size(), banner + " <  ED_P1_\n !!! INCOMPLETE CONTROL FILE\n"},
        {"end inside the parameter block", kTitle + "\nP1\n1\n3\n", 6, banner + " <  ED_P1_\n !!! UNEXPECTED EOF IN INBGP\n"},
        {"comp on the last line", kTitle + "\nP1\n1\n3\ncomp\n", full.size(),
         banner + " <  ED_P1_\n !!! MH_ FILE NAME MISSING AFTER comp OPTION\n"},
        {"assign on the last line", kTitle + "\nP1\n1\n3\nassign\n", full.size(),
         banner + " <  ED_P1_\n !!! PREDICTION FILE NAME MISSING AFTER assign OPTION\n"},
        {"missing mixing listing", kTitle + "\nP1\n1\n3\nassign\nnone.t\n", full.size(),
         banner + " <  ED_P1_\n <  none.t\n !!! ERROR OPENING PREDICTION FILE: " + fio::pad("none.t", 120) + "\n"},
        {"SPINX not a number", kTitle + "\nP1\n1\n3\ndatabase\nhalf\n", full.size(),
         banner + " <  ED_P1_\n !!! ERROR READING SPINX\n"},
        {"SPINX missing", kTitle + "\nP1\n1\n3\ndatabase\n", full.size(), banner + " <  ED_P1_\n !!! UNEXPECTED EOF IN control\n"},
        {"bad option", kTitle + "\nP1\n1\n3\nCOMP\n", full.size(),
         banner + " <  ED_P1_\n !!! BAD OPTION IN CONTROL FILE: COMP      \n"},
        {"missing model file", kTitle + "\nP1\n1\n3\ncomp\nMH_none\n", full.size(),
         banner + " <  ED_P1_\n >> Ener_P1\n <  MH_none\n !!! ERROR OPENING MH_ FILE: " + fio::pad("MH_none", 120) + "\n"},
        // End of the file inside the (NSV, text) record, the sublevel texts and a block's levels.
        {"end before the sublevel count", kTitle + "\nP1\n1\n3\n", 13,
         banner + " <  ED_P1_\n >> Ener_P1\n !!! UNEXPECTED EOF IN ED_P1_\n"},
        {"end before NBOPH", kTitle + "\nP1\n1\n3\n", 17, banner + " <  ED_P1_\n >> Ener_P1\n !!! UNEXPECTED EOF IN ED_P1_\n"},
        {"end inside a block", kTitle + "\nP1\n1\n3\n", 21, banner + " <  ED_P1_\n >> Ener_P1\n !!! UNEXPECTED EOF IN ED_P1_\n"},
        // Percentages where the database mode reads fractions: the first level record is too short.
        {"percentages read as fractions", kTitle + "\nP1\n1\n3\ndatabase\n0.5\n", full.size(),
         banner + " <  ED_P1_\n >> Ener_P1\n !!! ERROR READING ED_P1_ LINE 22\n"},
        {"label out of the directory", kTitle + "\nP/\n1\n3\n", full.size(),
         banner + " !!! INVALID LABEL IN A FILE NAME : P/\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The "no control" case writes no control file, so no banner precedes its message.
        if (!c.control.empty()) control(c.control);
        // A count below full.size() cuts the ED_ file after that many records.
        if (c.records > 0) write_records(dir_ / "ED_P1_", full, c.records);
        // An earlier listing that every stop must leave in place, except the one written before
        // the model file is opened.
        put("Ener_P1", "old listing\n");
        // Every stop exits with status 1 and ends with the STOP ON ERROR line.
        EXPECT_EQ(run("entab"), 1) << c.name;
        EXPECT_EQ(out_, c.message + stop) << c.name;
        // The listing written before the model file is opened stays; nothing else is replaced.
        if (c.name != "missing model file") {
            EXPECT_EQ(get("Ener_P1"), "old listing\n") << c.name;
        }
    }
}

TEST_F(Entab, MixingListingEndingInsideAHeader) {
    // Both mixing forms are cut before their sublevel lines end; each stops with an EOF message
    // naming the file.
    put("f_prediction_mix.t", "P1\n\n   2\n s1\n");
    put("prediction_mix.t", "   3 UPPER VIBRATIONAL SUBLEVEL(S)\n s1\n");
    for (const char* name : {"f_prediction_mix.t", "prediction_mix.t"}) {
        write_ed(range_file());
        control_for(1, 3, std::string("assign\n") + name + "\n");
        EXPECT_EQ(run("entab"), 1) << name;
        EXPECT_EQ(out_, "\nENTAB  : " + kTitle + "\n <  ED_P1_\n <  " + name + "\n !!! UNEXPECTED EOF IN " + name +
                            "\n !!! ENTAB  : STOP ON ERROR\n\n");
    }
}

}  // namespace
}  // namespace vorn::test
